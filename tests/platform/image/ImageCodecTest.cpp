#include "platform/image/ImageCodec.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace {

using plat::Image;
using plat::PixelFormat;
using Bytes = std::vector<std::uint8_t>;

Image pattern(int w, int h, PixelFormat f) {
    Image img(w, h, f);
    const std::size_t bpp = plat::bytesPerPixel(f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.row(y) + static_cast<std::size_t>(x) * bpp;
            const std::uint8_t v[4] = {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5),
                                       static_cast<std::uint8_t>((x + y) * 3),
                                       static_cast<std::uint8_t>(255 - x)};
            std::memcpy(p, v, bpp);
        }
    return img;
}

// Smooth picture for lossy codecs.
Image gradient(int w, int h) {
    Image img(w, h, PixelFormat::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.row(y) + x * 4;
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            p[2] = 128;
            p[3] = 255;
        }
    return img;
}

// ---------------------------------------------------------------- TIFF writer for the tests

struct TiffLayout {
    std::uint32_t width = 4, height = 3;
    std::uint16_t bits = 32, samples = 1, sampleFormat = SAMPLEFORMAT_IEEEFP;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t predictor = 0;
    bool bigEndian = false;
    std::uint32_t tile = 0; // tile side, 0 for strips
    std::uint32_t rowsPerStrip = 1;
};

float sampleAt(std::uint32_t x, std::uint32_t y) {
    return static_cast<float>(x) * 10.f + static_cast<float>(y) - 0.5f;
}

Bytes readFile(const std::filesystem::path& p) {
    Bytes out;
    if (FILE* f = std::fopen(p.c_str(), "rb")) {
        std::uint8_t buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            out.insert(out.end(), buf, buf + n);
        std::fclose(f);
    }
    return out;
}

Bytes writeTiff(const TiffLayout& s) {
    auto path = std::filesystem::temp_directory_path() /
                ("vallora-tiff-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()) + ".tif");
    TIFFSetErrorHandler(nullptr); // combinations libtiff refuses to write are skipped quietly
    TIFFSetWarningHandler(nullptr);
    TIFF* t = TIFFOpen(path.c_str(), s.bigEndian ? "wb" : "wl");
    EXPECT_NE(t, nullptr);
    if (!t) return {};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, s.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, s.samples);
    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, s.sampleFormat);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, s.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, s.compression);
    if (s.predictor) TIFFSetField(t, TIFFTAG_PREDICTOR, s.predictor);
    const std::size_t bytesPerSample = s.bits / 8;
    auto fillRow = [&](std::uint32_t y, std::uint32_t x0, std::uint32_t n, std::uint8_t* out) {
        for (std::uint32_t x = 0; x < n; ++x)
            for (std::uint16_t c = 0; c < s.samples; ++c) {
                std::uint8_t* p = out + (std::size_t{x} * s.samples + c) * bytesPerSample;
                if (s.bits == 32 && s.sampleFormat == SAMPLEFORMAT_IEEEFP) {
                    float v = sampleAt(x0 + x, y);
                    std::memcpy(p, &v, 4);
                } else {
                    std::memset(p, static_cast<int>((x0 + x + y) & 0xFF), bytesPerSample);
                }
            }
    };
    if (s.tile) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, s.tile);
        TIFFSetField(t, TIFFTAG_TILELENGTH, s.tile);
        std::vector<std::uint8_t> buf(std::size_t{s.tile} * s.tile * s.samples * bytesPerSample, 0);
        for (std::uint32_t ty = 0; ty < s.height; ty += s.tile)
            for (std::uint32_t tx = 0; tx < s.width; tx += s.tile) {
                std::fill(buf.begin(), buf.end(), 0);
                for (std::uint32_t r = 0; r < s.tile && ty + r < s.height; ++r)
                    fillRow(ty + r, tx, std::min(s.tile, s.width - tx),
                            buf.data() + std::size_t{r} * s.tile * s.samples * bytesPerSample);
                TIFFWriteTile(t, buf.data(), tx, ty, 0, 0);
            }
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, s.rowsPerStrip);
        std::vector<std::uint8_t> row(std::size_t{s.width} * s.samples * bytesPerSample);
        for (std::uint32_t y = 0; y < s.height; ++y) {
            fillRow(y, 0, s.width, row.data());
            TIFFWriteScanline(t, row.data(), y, 0);
        }
    }
    TIFFClose(t);
    Bytes bytes = readFile(path);
    std::filesystem::remove(path);
    return bytes;
}

// A palette PNG with a transparent entry, interlaced: exercises the conversions to RGBA.
Bytes writePalettePng() {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep d, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), d, d + n);
        },
        nullptr);
    png_set_IHDR(png, info, 5, 4, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_ADAM7,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    png_set_PLTE(png, info, palette, 3);
    png_byte alpha[1] = {0};
    png_set_tRNS(png, info, alpha, 1, nullptr);
    png_write_info(png, info);
    std::uint8_t rows[4][5];
    png_bytep ptrs[4];
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x)
            rows[y][x] = static_cast<std::uint8_t>((x + y) % 3);
        ptrs[y] = rows[y];
    }
    png_write_image(png, ptrs);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes webpLossless(const Image& rgba) {
    std::uint8_t* out = nullptr;
    std::size_t n = WebPEncodeLosslessRGBA(rgba.pixels.data(), rgba.width, rgba.height, rgba.width * 4, &out);
    Bytes b(out, out + n);
    WebPFree(out);
    return b;
}

std::uint32_t crc(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void putBE32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24), p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8), p[3] = static_cast<std::uint8_t>(v);
}

// A PNG whose header claims another size, with a valid header checksum.
Bytes withPngSize(Bytes png, std::uint32_t w, std::uint32_t h) {
    putBE32(png.data() + 16, w);
    putBE32(png.data() + 20, h);
    putBE32(png.data() + 29, crc(png.data() + 12, 17));
    return png;
}

// A JPEG whose frame header claims another size.
Bytes withJpegSize(Bytes jpg, std::uint16_t w, std::uint16_t h) {
    for (std::size_t i = 2; i + 9 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && (jpg[i + 1] == 0xC0 || jpg[i + 1] == 0xC2)) {
            jpg[i + 5] = static_cast<std::uint8_t>(h >> 8), jpg[i + 6] = static_cast<std::uint8_t>(h);
            jpg[i + 7] = static_cast<std::uint8_t>(w >> 8), jpg[i + 8] = static_cast<std::uint8_t>(w);
            break;
        }
    return jpg;
}

// ---------------------------------------------------------------- round trips

TEST(ImageCodec, PngRoundTripKeepsEveryPixelOfEachFormat) {
    for (PixelFormat f : {PixelFormat::RGBA8, PixelFormat::RGB8, PixelFormat::Gray8}) {
        Image src = pattern(37, 21, f);
        auto enc = plat::encodePng(src);
        ASSERT_TRUE(enc.ok()) << enc.error;
        EXPECT_EQ(plat::sniffImageType(enc.bytes), plat::ImageFileType::Png);
        auto dec = plat::decodeImage(enc.bytes);
        ASSERT_TRUE(dec.ok()) << dec.error;
        ASSERT_EQ(dec.image.format, PixelFormat::RGBA8);
        ASSERT_EQ(dec.image.width, 37);
        ASSERT_EQ(dec.image.height, 21);
        for (int y : {0, 10, 20})
            for (int x : {0, 17, 36})
                EXPECT_EQ(dec.image.rgbaAt(x, y), src.rgbaAt(x, y)) << x << "," << y;
    }
}

TEST(ImageCodec, PalettePngWithTransparencyBecomesRgba) {
    Bytes png = writePalettePng();
    ASSERT_FALSE(png.empty());
    auto dec = plat::decodePng(png);
    ASSERT_TRUE(dec.ok()) << dec.error;
    EXPECT_EQ(dec.image.rgbaAt(0, 0), 0xFF000000u); // index 0: red, fully transparent
    EXPECT_EQ(dec.image.rgbaAt(1, 0), 0x00FF00FFu);
    EXPECT_EQ(dec.image.rgbaAt(4, 3), 0x00FF00FFu); // (4 + 3) % 3 = 1
    EXPECT_EQ(dec.image.rgbaAt(0, 2), 0x0000FFFFu);
}

TEST(ImageCodec, JpegRoundTripIsCloseAndTopRowFirst) {
    Image src = gradient(64, 48);
    auto enc = plat::encodeJpeg(src, 95);
    ASSERT_TRUE(enc.ok()) << enc.error;
    auto dec = plat::decodeImage(enc.bytes, {.source = "gradient.jpg", .limits = {}});
    ASSERT_TRUE(dec.ok()) << dec.error;
    ASSERT_EQ(dec.image.width, 64);
    ASSERT_EQ(dec.image.height, 48);
    for (int y : {2, 24, 45})
        for (int x : {2, 32, 61})
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(dec.image.row(y)[x * 4 + c], src.row(y)[x * 4 + c], 6)
                    << x << "," << y << " c" << c;
}

TEST(ImageCodec, WebpLosslessRoundTrip) {
    Image src = pattern(19, 13, PixelFormat::RGBA8);
    Bytes webp = webpLossless(src);
    auto dec = plat::decodeImage(webp);
    ASSERT_TRUE(dec.ok()) << dec.error;
    EXPECT_EQ(dec.image.pixels, src.pixels);
}

TEST(ImageCodec, FloatTiffLayoutsDecodeToTheSameSamples) {
    struct Case {
        const char* name;
        TiffLayout layout;
    };
    const Case cases[] = {
        {"strips, none", {.width = 65, .height = 65}},
        {"big-endian", {.width = 65, .height = 65, .bigEndian = true, .rowsPerStrip = 8}},
        {"deflate + float predictor",
         {.width = 65,
          .height = 65,
          .compression = COMPRESSION_ADOBE_DEFLATE,
          .predictor = 3,
          .rowsPerStrip = 16}},
        {"lzw", {.width = 30, .height = 7, .compression = COMPRESSION_LZW, .rowsPerStrip = 3}},
        {"tiles 16", {.width = 40, .height = 33, .compression = COMPRESSION_ADOBE_DEFLATE, .tile = 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes tif = writeTiff(c.layout);
        ASSERT_FALSE(tif.empty());
        auto dec = plat::decodeImage(tif);
        ASSERT_TRUE(dec.ok()) << dec.error;
        ASSERT_EQ(dec.image.format, PixelFormat::R32F);
        ASSERT_EQ(dec.image.width, static_cast<int>(c.layout.width));
        ASSERT_EQ(dec.image.height, static_cast<int>(c.layout.height));
        for (std::uint32_t y = 0; y < c.layout.height; y += 5)
            for (std::uint32_t x = 0; x < c.layout.width; x += 3)
                ASSERT_EQ(dec.image.floatAt(static_cast<int>(x), static_cast<int>(y)), sampleAt(x, y))
                    << x << "," << y;
        const std::uint32_t lx = c.layout.width - 1, ly = c.layout.height - 1;
        EXPECT_EQ(dec.image.floatAt(static_cast<int>(lx), static_cast<int>(ly)), sampleAt(lx, ly));
    }
}

// ---------------------------------------------------------------- hostile input

TEST(ImageCodec, TiffOfTheWrongKindIsRefused) {
    const struct {
        const char* name;
        TiffLayout layout;
        const char* why;
    } cases[] = {
        {"16-bit integers", {.bits = 16, .sampleFormat = SAMPLEFORMAT_UINT}, "single-band 32-bit float"},
        {"32-bit integers", {.bits = 32, .sampleFormat = SAMPLEFORMAT_INT}, "single-band 32-bit float"},
        {"three bands", {.samples = 3}, "single-band 32-bit float"},
        {"other compression", {.compression = COMPRESSION_CCITTRLE}, "unsupported compression"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes tif = writeTiff(c.layout);
        if (tif.empty()) continue; // libtiff would not write this combination
        auto dec = plat::decodeTiffFloat(tif, {.source = "tile 3/5/4", .limits = {}});
        ASSERT_FALSE(dec.ok());
        EXPECT_NE(dec.error.find("tile 3/5/4"), std::string::npos) << dec.error;
        EXPECT_NE(dec.error.find(c.why), std::string::npos) << dec.error;
        EXPECT_TRUE(dec.image.pixels.empty());
    }
}

// Rewrites the width and height entries of a little-endian classic TIFF's first directory.
Bytes withTiffSize(Bytes tif, std::uint32_t w, std::uint32_t h) {
    std::uint32_t ifd;
    std::memcpy(&ifd, tif.data() + 4, 4);
    std::uint16_t n;
    std::memcpy(&n, tif.data() + ifd, 2);
    for (std::uint16_t i = 0; i < n; ++i) {
        std::uint8_t* e = tif.data() + ifd + 2 + i * 12;
        std::uint16_t tag, type;
        std::memcpy(&tag, e, 2);
        std::memcpy(&type, e + 2, 2);
        if (tag != TIFFTAG_IMAGEWIDTH && tag != TIFFTAG_IMAGELENGTH) continue;
        std::uint32_t v = tag == TIFFTAG_IMAGEWIDTH ? w : h;
        if (type == TIFF_SHORT) {
            std::uint16_t t32 = TIFF_LONG;
            std::memcpy(e + 2, &t32, 2);
        }
        std::memcpy(e + 8, &v, 4);
    }
    return tif;
}

TEST(ImageCodec, TiffClaimingAHugeSizeIsRefusedBeforeAllocating) {
    Bytes small = writeTiff({.width = 8, .height = 8, .rowsPerStrip = 8});
    // Beyond the pixel limit, then within it but far more than the few bytes of data can hold.
    for (auto [w, h] : {std::pair<std::uint32_t, std::uint32_t>{100000, 100000},
                        {4000000000u, 2},
                        {8000, 8000},
                        {8, 8000}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto dec = plat::decodeTiffFloat(withTiffSize(small, w, h));
        EXPECT_FALSE(dec.ok());
        EXPECT_TRUE(dec.image.pixels.empty());
    }
}

TEST(ImageCodec, ClaimedSizesBeyondTheLimitsAreRefused) {
    Bytes png = plat::encodePng(pattern(16, 16, PixelFormat::RGBA8)).bytes;
    auto hugePng = plat::decodePng(withPngSize(png, 30000, 30000));
    EXPECT_FALSE(hugePng.ok());
    auto tallPng = plat::decodePng(withPngSize(png, 16, 2000000)); // fits no limit the data could hold
    EXPECT_FALSE(tallPng.ok());

    Bytes jpg = plat::encodeJpeg(gradient(16, 16)).bytes;
    auto hugeJpg = plat::decodeJpeg(withJpegSize(jpg, 60000, 60000));
    EXPECT_FALSE(hugeJpg.ok());
    EXPECT_NE(hugeJpg.error.find("limit"), std::string::npos) << hugeJpg.error;

    // A caller's own lower limit holds as well.
    plat::DecodeOptions tight{.source = "", .limits = {.maxSide = 8, .maxPixels = 64}};
    EXPECT_FALSE(plat::decodePng(png, tight).ok());
    EXPECT_FALSE(plat::decodeWebp(webpLossless(pattern(16, 16, PixelFormat::RGBA8)), tight).ok());
}

TEST(ImageCodec, TruncatedFilesAreErrors) {
    const struct {
        const char* name;
        Bytes bytes;
    } files[] = {
        {"png", plat::encodePng(pattern(64, 64, PixelFormat::RGBA8)).bytes},
        {"jpeg", plat::encodeJpeg(gradient(64, 64)).bytes},
        {"webp", webpLossless(pattern(64, 64, PixelFormat::RGBA8))},
        {"tiff",
         writeTiff(
             {.width = 65, .height = 65, .compression = COMPRESSION_ADOBE_DEFLATE, .rowsPerStrip = 65})},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(plat::decodeImage(f.bytes).ok());
        for (std::size_t keep :
             {f.bytes.size() / 2, f.bytes.size() * 9 / 10, std::size_t{20}, std::size_t{5}}) {
            Bytes cut(f.bytes.begin(), f.bytes.begin() + static_cast<std::ptrdiff_t>(keep));
            auto dec = plat::decodeImage(cut, {.source = "cut", .limits = {}});
            EXPECT_FALSE(dec.ok()) << "kept " << keep << " bytes";
            EXPECT_TRUE(dec.image.pixels.empty());
        }
    }
}

TEST(ImageCodec, GarbageNeverCrashes) {
    std::mt19937 rng(1234);
    EXPECT_FALSE(plat::decodeImage({}).ok());
    Bytes noise(300);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(rng());
    auto r = plat::decodeImage(noise);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("not a PNG, JPEG, WebP or TIFF"), std::string::npos);
    for (auto* decode : {&plat::decodePng, &plat::decodeJpeg, &plat::decodeWebp, &plat::decodeTiffFloat})
        EXPECT_FALSE((*decode)(noise, {}).ok());

    // Flipped bytes in otherwise valid files: any outcome but a crash, and a failure leaves no pixels.
    const Bytes seeds[] = {
        plat::encodePng(pattern(24, 24, PixelFormat::RGBA8)).bytes,
        plat::encodeJpeg(gradient(24, 24)).bytes,
        webpLossless(pattern(24, 24, PixelFormat::RGBA8)),
        writeTiff({.width = 24, .height = 24, .compression = COMPRESSION_LZW, .rowsPerStrip = 4}),
        writeTiff({.width = 24, .height = 24, .tile = 16}),
    };
    for (const Bytes& seed : seeds)
        for (int round = 0; round < 150; ++round) {
            Bytes b = seed;
            const int flips = 1 + static_cast<int>(rng() % 6);
            for (int k = 0; k < flips; ++k)
                b[rng() % b.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
            auto d = plat::decodeImage(b);
            if (!d.ok())
                EXPECT_TRUE(d.image.pixels.empty());
            else
                EXPECT_EQ(d.image.pixels.size(),
                          d.image.rowBytes() * static_cast<std::size_t>(d.image.height));
        }
}

TEST(ImageCodec, EncodersRefuseWhatTheyCannotWrite) {
    Image f(4, 4, PixelFormat::R32F);
    EXPECT_FALSE(plat::encodePng(f).ok());
    EXPECT_FALSE(plat::encodeJpeg(f).ok());
    Image broken(4, 4, PixelFormat::RGBA8);
    broken.pixels.resize(10);
    EXPECT_FALSE(plat::encodePng(broken).ok());
    EXPECT_FALSE(plat::encodeJpeg(broken).ok());
    EXPECT_FALSE(plat::encodePng(Image{}).ok());
}

} // namespace
