/*
 * Tests the decoding and encoding of PNG, JPEG, WebP and float TIFF pictures. Helpers build the
 * input in memory, calling the image libraries directly for variants such as palette PNGs,
 * progressive JPEGs and tiled TIFFs. Each group of tests starts from valid bytes and then compares
 * the pixels, or cuts, rewrites or corrupts the bytes and expects an error that carries a message.
 * Sizes are tested both as claimed by a header and as decoded, because a small file can describe a
 * huge picture.
 */
#include "platform/image/ImageCodec.h"
#include "tests/support/HostileImages.h"
#include "tests/support/PeakResident.h"

#include <cstdio> // jpeglib.h needs FILE
#include <gtest/gtest.h>
#include <jpeglib.h>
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
using vtest::withJpegSize;
using vtest::withPngSize;
using Bytes = std::vector<std::uint8_t>;

// Gives pixels values that depend on their position, so swapped axes or shifted rows show up. A
// format takes as many of the four bytes as it has room for: the pixel at (17, 10) is 119, 50, 81,
// 238 in RGBA8 and just 119 in Gray8. Products above 255 wrap.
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
            // Dividing by w - 1 makes the last column reach 255, so width and height must be at
            // least 2. In a picture 64 wide, column 32 gets 32 * 255 / 63 = 129.
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            p[2] = 128;
            p[3] = 255;
        }
    return img;
}

// ---------------------------------------------------------------- TIFF writer for the tests

struct TiffLayout {
    // The defaults describe the kind of TIFF the decoder accepts, a single 32-bit float band, and
    // tests override what they vary. They do so with designated initialisers, which must follow
    // the order of declaration, so moving a field can stop them compiling.
    std::uint32_t width = 4, height = 3;
    std::uint16_t bits = 32, samples = 1, sampleFormat = SAMPLEFORMAT_IEEEFP;
    std::uint16_t compression = COMPRESSION_NONE;
    // 0 leaves the tag unset; 3 is libtiff's floating-point predictor.
    std::uint16_t predictor = 0;
    bool bigEndian = false;
    std::uint32_t tile = 0; // tile side, 0 for strips
    std::uint32_t rowsPerStrip = 1;
};

// The values are small multiples of one half, which a float holds exactly, so tests can compare
// with == instead of a tolerance. Pixel (3, 2) is 31.5.
float sampleAt(std::uint32_t x, std::uint32_t y) {
    return static_cast<float>(x) * 10.f + static_cast<float>(y) - 0.5f;
}

// A file that cannot be opened gives an empty result, which callers test for.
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

// Writes a TIFF of the given layout to a temporary file, reads it back and deletes it. The process
// id and a random number keep the names of concurrent runs apart.
Bytes writeTiff(const TiffLayout& s) {
    auto path = std::filesystem::temp_directory_path() /
                ("vallora-tiff-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()) + ".tif");
    // These handlers are global to libtiff and stay off for the rest of the process.
    TIFFSetErrorHandler(nullptr); // combinations libtiff refuses to write are skipped quietly
    TIFFSetWarningHandler(nullptr);
    // In libtiff's mode string "b" asks for big-endian and "l" for little-endian; "b" does not
    // mean binary here.
    TIFF* t = TIFFOpen(path.c_str(), s.bigEndian ? "wb" : "wl");
    EXPECT_NE(t, nullptr);
    if (!t) return {};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, s.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, s.samples);
    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, s.sampleFormat);
    // Samples of one pixel lie side by side, which is the layout fillRow computes its offsets for.
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, s.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, s.compression);
    // Must come after the compression tag, because libtiff knows the predictor tag only once a
    // codec that supports it has been chosen.
    if (s.predictor) TIFFSetField(t, TIFFTAG_PREDICTOR, s.predictor);
    const std::size_t bytesPerSample = s.bits / 8;
    // Writes n pixels of row y, starting at picture column x0, to the front of out, so strips and
    // tiles can share it. Float samples get the values the tests compare with; other types get
    // filler, since those files only have to be refused.
    auto fillRow = [&](std::uint32_t y, std::uint32_t x0, std::uint32_t n, std::uint8_t* out) {
        for (std::uint32_t x = 0; x < n; ++x)
            for (std::uint16_t c = 0; c < s.samples; ++c) {
                // With three 32-bit samples, channel 1 of pixel 2 lies at byte (2 * 3 + 1) * 4 =
                // 28.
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
        // A tile is stored at full size even where it sticks out of the picture. A 40 x 33 picture
        // in tiles of 16 takes 3 x 3 tiles, the right-hand ones using 8 columns and the bottom
        // ones a single row.
        std::vector<std::uint8_t> buf(std::size_t{s.tile} * s.tile * s.samples * bytesPerSample, 0);
        for (std::uint32_t ty = 0; ty < s.height; ty += s.tile)
            for (std::uint32_t tx = 0; tx < s.width; tx += s.tile) {
                // Cleared each time, or the unused part of an edge tile would hold samples of the
                // tile before it.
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
    // Closing writes out the directory and remaining data, so it has to happen before the file is
    // read back.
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
    // libpng reports an error by jumping back to this point, so a failed write ends in an empty
    // result.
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
    // The transparency list may be shorter than the palette: entry 0 becomes fully transparent and
    // the other two stay opaque.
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
    // Writes the whole picture at once because Adam7 goes over the rows in several passes; libpng
    // handles those itself when it has all the row pointers.
    png_write_image(png, ptrs);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Expects RGBA8 pixels, as the stride is four bytes per pixel. The encoder allocates the buffer,
// which has to go back through WebPFree, and a failure returns size 0 and so an empty result.
Bytes webpLossless(const Image& rgba) {
    std::uint8_t* out = nullptr;
    std::size_t n = WebPEncodeLosslessRGBA(rgba.pixels.data(), rgba.width, rgba.height, rgba.width * 4, &out);
    Bytes b(out, out + n);
    WebPFree(out);
    return b;
}

// An RGB PNG of 3 x 2 pixels carrying text, compressed text and gamma chunks before its data.
Bytes writePngWithTextChunks() {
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
    png_set_IHDR(png, info, 3, 2, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_text text[2] = {};
    text[0].compression = PNG_TEXT_COMPRESSION_NONE;
    text[0].key = const_cast<char*>("Comment");
    text[0].text = const_cast<char*>("a map tile");
    text[1].compression = PNG_TEXT_COMPRESSION_zTXt;
    text[1].key = const_cast<char*>("Source");
    text[1].text = const_cast<char*>("the tile server");
    // Set before png_write_info, which writes the chunks that precede the pixel data. The second
    // text is stored compressed, so both kinds of text chunk occur.
    png_set_text(png, info, text, 2);
    png_set_gAMA(png, info, 0.45455);
    png_write_info(png, info);
    std::uint8_t rows[2][9] = {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {10, 20, 30, 40, 50, 60, 70, 80, 90}};
    png_bytep ptrs[2] = {rows[0], rows[1]};
    png_write_image(png, ptrs);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A progressive JPEG (libjpeg's standard scan script) of an RGBA picture.
Bytes progressiveJpeg(const Image& rgba) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The standard error handler ends the process on a fatal error, so there is no failure path to
    // handle here.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and may replace it as it grows; pointer and size are final only
    // after jpeg_finish_compress, and the buffer is released with free.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(rgba.width);
    c.image_height = static_cast<JDIMENSION>(rgba.height);
    c.input_components = 4;
    c.in_color_space = JCS_EXT_RGBA;
    // The defaults depend on the input colour space, so that is set first. Quality and progression
    // come afterwards because this call would reset them.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgba.row(static_cast<int>(c.next_scanline)));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes b(out, out + size);
    std::free(out);
    return b;
}

// Offsets of the start-of-scan markers of a JPEG (0xFF 0xDA never occurs inside entropy data).
std::vector<std::size_t> scanMarkers(const Bytes& jpg) {
    std::vector<std::size_t> at;
    // Starts behind the two-byte start-of-image marker and stops one short of the end, since a
    // marker needs two bytes.
    for (std::size_t i = 2; i + 1 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xDA) at.push_back(i);
    return at;
}

// The first `keep` bytes, then an end-of-image marker.
Bytes endedAt(const Bytes& jpg, std::size_t keep) {
    Bytes b(jpg.begin(), jpg.begin() + static_cast<std::ptrdiff_t>(keep));
    if (!b.empty() && b.back() == 0xFF) b.pop_back(); // no stuffed byte cut in two
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

// The middle of the entropy-coded data of the scan starting at marker offset `sos`.
std::size_t middleOfScan(const Bytes& jpg, std::size_t sos, std::size_t scanEnd) {
    // The scan header is the two marker bytes plus a big-endian length that counts its own two
    // bytes. With a length of 12, a scan from 600 to 1000 has its data start at 614 and its middle
    // at 807.
    const std::size_t header = 2 + (std::size_t{jpg[sos + 2]} << 8 | jpg[sos + 3]);
    return sos + header + (scanEnd - sos - header) / 2;
}

// ---------------------------------------------------------------- round trips

TEST(ImageCodec, PngRoundTripKeepsEveryPixelOfEachFormat) {
    for (PixelFormat f : {PixelFormat::RGBA8, PixelFormat::RGB8, PixelFormat::Gray8}) {
        Image src = pattern(37, 21, f);
        auto enc = plat::encodePng(src);
        ASSERT_TRUE(enc.ok()) << enc.error().message;
        EXPECT_EQ(plat::sniffImageType(*enc), plat::ImageFileType::Png);
        auto dec = plat::decodeImage(*enc);
        ASSERT_TRUE(dec.ok()) << dec.error().message;
        // Whatever 8-bit format went in, RGBA8 comes out, which is why pixels are compared through
        // rgbaAt rather than byte by byte.
        ASSERT_EQ(dec->format, PixelFormat::RGBA8);
        ASSERT_EQ(dec->width, 37);
        ASSERT_EQ(dec->height, 21);
        for (int y : {0, 10, 20})
            for (int x : {0, 17, 36})
                EXPECT_EQ(dec->rgbaAt(x, y), src.rgbaAt(x, y)) << x << "," << y;
    }
}

TEST(ImageCodec, PalettePngWithTransparencyBecomesRgba) {
    Bytes png = writePalettePng();
    ASSERT_FALSE(png.empty());
    auto dec = plat::decodePng(png);
    ASSERT_TRUE(dec.ok()) << dec.error().message;
    // rgbaAt packs red into the highest byte and alpha into the lowest. A transparent pixel keeps
    // the colour of its palette entry.
    EXPECT_EQ(dec->rgbaAt(0, 0), 0xFF000000u); // index 0: red, fully transparent
    EXPECT_EQ(dec->rgbaAt(1, 0), 0x00FF00FFu);
    EXPECT_EQ(dec->rgbaAt(4, 3), 0x00FF00FFu); // (4 + 3) % 3 = 1
    EXPECT_EQ(dec->rgbaAt(0, 2), 0x0000FFFFu);
}

TEST(ImageCodec, JpegRoundTripIsCloseAndTopRowFirst) {
    Image src = gradient(64, 48);
    auto enc = plat::encodeJpeg(src, 95);
    ASSERT_TRUE(enc.ok()) << enc.error().message;
    auto dec = plat::decodeImage(*enc, {.source = "gradient.jpg", .limits = {}});
    ASSERT_TRUE(dec.ok()) << dec.error().message;
    ASSERT_EQ(dec->width, 64);
    ASSERT_EQ(dec->height, 48);
    // The loss has to stay within 6 levels per channel. Green rises from top to bottom, so a
    // picture decoded upside down would show 244 instead of 10 in row 2.
    for (int y : {2, 24, 45})
        for (int x : {2, 32, 61})
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(dec->row(y)[x * 4 + c], src.row(y)[x * 4 + c], 6) << x << "," << y << " c" << c;
}

TEST(ImageCodec, WebpLosslessRoundTrip) {
    // Alpha is 255 - x and so never below 237. Under fully transparent pixels the encoder may
    // change the colours, which would break the exact comparison.
    Image src = pattern(19, 13, PixelFormat::RGBA8);
    Bytes webp = webpLossless(src);
    auto dec = plat::decodeImage(webp);
    ASSERT_TRUE(dec.ok()) << dec.error().message;
    EXPECT_EQ(dec->pixels, src.pixels);
}

TEST(ImageCodec, FloatTiffLayoutsDecodeToTheSameSamples) {
    struct Case {
        const char* name;
        TiffLayout layout;
    };
    // The sizes are chosen to leave partial pieces: 65 rows in strips of 8 or 16 end with a strip
    // of one row, 7 rows in strips of 3 likewise, and 40 x 33 does not divide into tiles of 16.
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
        ASSERT_TRUE(dec.ok()) << dec.error().message;
        ASSERT_EQ(dec->format, PixelFormat::R32F);
        ASSERT_EQ(dec->width, static_cast<int>(c.layout.width));
        ASSERT_EQ(dec->height, static_cast<int>(c.layout.height));
        for (std::uint32_t y = 0; y < c.layout.height; y += 5)
            for (std::uint32_t x = 0; x < c.layout.width; x += 3)
                ASSERT_EQ(dec->floatAt(static_cast<int>(x), static_cast<int>(y)), sampleAt(x, y))
                    << x << "," << y;
        // The loops step by 5 and 3 and miss the last pixel of most of these sizes, so it is
        // checked on its own; it lies in the final, often partial, strip or tile.
        const std::uint32_t lx = c.layout.width - 1, ly = c.layout.height - 1;
        EXPECT_EQ(dec->floatAt(static_cast<int>(lx), static_cast<int>(ly)), sampleAt(lx, ly));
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
        // The source name given by the caller must appear both in the message and in its own
        // field, so a failed tile can be traced.
        EXPECT_NE(dec.error().message.find("tile 3/5/4"), std::string::npos) << dec.error().message;
        EXPECT_EQ(dec.error().source, "tile 3/5/4");
        EXPECT_NE(dec.error().message.find(c.why), std::string::npos) << dec.error().message;
        EXPECT_FALSE(dec.error().message.empty());
    }
}

// Rewrites the width and height entries of a little-endian classic TIFF's first directory.
Bytes withTiffSize(Bytes tif, std::uint32_t w, std::uint32_t h) {
    // Bytes 4 to 7 of the file hold the offset of the directory, which begins with a 16-bit entry
    // count. Values are copied with memcpy because they need not be aligned; this works for files
    // in the host's own little-endian order.
    std::uint32_t ifd;
    std::memcpy(&ifd, tif.data() + 4, 4);
    std::uint16_t n;
    std::memcpy(&n, tif.data() + ifd, 2);
    for (std::uint16_t i = 0; i < n; ++i) {
        // An entry takes 12 bytes: tag, type, count and value. With the directory at 264, entry 1
        // starts at 264 + 2 + 12 = 278.
        std::uint8_t* e = tif.data() + ifd + 2 + i * 12;
        std::uint16_t tag, type;
        std::memcpy(&tag, e, 2);
        std::memcpy(&type, e + 2, 2);
        if (tag != TIFFTAG_IMAGEWIDTH && tag != TIFFTAG_IMAGELENGTH) continue;
        std::uint32_t v = tag == TIFFTAG_IMAGEWIDTH ? w : h;
        // A 16-bit entry could not hold a size such as 100000, so its type becomes 32-bit before
        // the value is written.
        if (type == TIFF_SHORT) {
            std::uint16_t t32 = TIFF_LONG;
            std::memcpy(e + 2, &t32, 2);
        }
        std::memcpy(e + 8, &v, 4);
    }
    return tif;
}

TEST(ImageCodec, TiffClaimingAHugeSizeIsRefusedBeforeAllocating) {
    // The real data is 8 x 8 x 4 = 256 bytes, whereas even the mildest claim below, 8 x 8000,
    // would need 256000.
    Bytes small = writeTiff({.width = 8, .height = 8, .rowsPerStrip = 8});
    // Beyond the pixel limit, then within it but far more than the few bytes of data can hold.
    for (auto [w, h] : {std::pair<std::uint32_t, std::uint32_t>{100000, 100000},
                        {4000000000u, 2},
                        {8000, 8000},
                        {8, 8000}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto dec = plat::decodeTiffFloat(withTiffSize(small, w, h));
        EXPECT_FALSE(dec.ok());
        EXPECT_FALSE(dec.error().message.empty());
    }
}

TEST(ImageCodec, ClaimedSizesBeyondTheLimitsAreRefused) {
    Bytes png = plat::encodePng(pattern(16, 16, PixelFormat::RGBA8)).value();
    // Only the claimed size differs from a picture that decodes, so the refusal comes from the
    // size.
    auto hugePng = plat::decodePng(withPngSize(png, 30000, 30000));
    EXPECT_FALSE(hugePng.ok());
    auto tallPng = plat::decodePng(withPngSize(png, 16, 2000000)); // fits no limit the data could hold
    EXPECT_FALSE(tallPng.ok());

    Bytes jpg = plat::encodeJpeg(gradient(16, 16)).value();
    auto hugeJpg = plat::decodeJpeg(withJpegSize(jpg, 60000, 60000));
    EXPECT_FALSE(hugeJpg.ok());
    EXPECT_NE(hugeJpg.error().message.find("limit"), std::string::npos) << hugeJpg.error().message;

    // A caller's own lower limit holds as well.
    plat::DecodeOptions tight{.source = "", .limits = {.maxSide = 8, .maxPixels = 64}};
    // A 16 x 16 picture breaks both limits: its side is above 8 and its 256 pixels are above 64.
    EXPECT_FALSE(plat::decodePng(png, tight).ok());
    EXPECT_FALSE(plat::decodeWebp(webpLossless(pattern(16, 16, PixelFormat::RGBA8)), tight).ok());
}

TEST(ImageCodec, TheByteLimitCountsWhatThePictureDecodesTo) {
    // 16 x 16 decodes to 1024 bytes of RGBA, whatever the file holds.
    Bytes png = plat::encodePng(pattern(16, 16, PixelFormat::Gray8)).value();
    // Exactly the decoded size is still allowed; one byte less, as in the next options, is not.
    plat::DecodeOptions exact{.source = "", .limits = {.maxBytes = 1024}};
    EXPECT_TRUE(plat::decodePng(png, exact).ok());
    plat::DecodeOptions below{.source = "tile 4/8/5", .limits = {.maxBytes = 1023}};
    for (const Bytes& b : {png, plat::encodeJpeg(gradient(16, 16)).value(),
                           webpLossless(pattern(16, 16, PixelFormat::RGBA8))}) {
        auto dec = plat::decodeImage(b, below);
        EXPECT_FALSE(dec.ok());
        EXPECT_NE(dec.error().message.find("tile 4/8/5"), std::string::npos) << dec.error().message;
        EXPECT_NE(dec.error().message.find("1023 bytes decoded"), std::string::npos) << dec.error().message;
    }
    // A float sample also takes four bytes, so this TIFF decodes to the same 1024 bytes.
    EXPECT_FALSE(
        plat::decodeTiffFloat(writeTiff({.width = 16, .height = 16, .rowsPerStrip = 16}), below).ok());

    // A real 1-bit picture is tiny on disk: the file can hold its rows, and only the decoded size
    // tells that it is far beyond a small budget.
    Bytes oneBit = vtest::oneBitPng(2048, 2048);
    // Packed at one bit per pixel the rows alone would take 512 KiB; compression brings the file
    // below 4 KiB.
    EXPECT_LT(oneBit.size(), 4096u);
    auto whole = plat::decodePng(oneBit);
    ASSERT_TRUE(whole.ok()) << whole.error().message;
    EXPECT_EQ(whole->width, 2048);
    EXPECT_EQ(whole->rgbaAt(100, 2000), 0x000000FFu);
    // The decoded picture takes 2048 * 2048 * 4 bytes = 16 MiB, four times this budget, although
    // the default limits accepted it above.
    auto budget = plat::decodePng(oneBit, {.source = "", .limits = {.maxBytes = 4 << 20}});
    EXPECT_FALSE(budget.ok());
    EXPECT_FALSE(budget.error().message.empty());
}

TEST(ImageCodec, APngChunkClaimingGigabytesIsSkippedUnallocated) {
    const Bytes tiny = vtest::pngWithLongTextChunk(0x7FFFFFFFu);
    ASSERT_EQ(tiny.size(), 44u);
    // Without a successful reset the check can only notice growth beyond an earlier peak, so the
    // outcome is printed when it fails.
    const bool reset = vtest::resetPeakResident();
    const std::int64_t before = vtest::peakResidentBytes();
    auto dec = plat::decodePng(tiny, {.source = "tile 3/1/2", .limits = {}});
    EXPECT_FALSE(dec.ok());
    EXPECT_NE(dec.error().message.find("tile 3/1/2"), std::string::npos) << dec.error().message;
    // libpng used to allocate and clear the claimed 2 GiB before finding the file too short.
    EXPECT_LT(vtest::peakResidentBytes() - before, std::int64_t{256} << 20) << "peak reset: " << reset;

    // Text and other ancillary chunks of a real file are skipped; the picture is the same.
    const Bytes out = writePngWithTextChunks();
    ASSERT_FALSE(out.empty());
    auto withText = plat::decodePng(out);
    ASSERT_TRUE(withText.ok()) << withText.error().message;
    // Comparing known pixels shows that the skipped chunks did not shift the reading of the
    // picture data.
    EXPECT_EQ(withText->rgbaAt(1, 0), 0x00FF00FFu);
    // The last pixel was written as 70, 80, 90, which is 46, 50, 5A in hex; the opaque alpha is
    // added in decoding.
    EXPECT_EQ(withText->rgbaAt(2, 1), 0x46505AFFu);
}

TEST(ImageCodec, JpegsWhoseDataEndsEarlyAreErrors) {
    const Bytes baseline = plat::encodeJpeg(gradient(128, 128)).value();
    const Bytes progressive = progressiveJpeg(gradient(128, 128));
    ASSERT_TRUE(plat::decodeJpeg(progressive).ok()) << "a whole progressive file decodes";
    const std::vector<std::size_t> scans = scanMarkers(baseline);
    const std::vector<std::size_t> pscans = scanMarkers(progressive);
    ASSERT_EQ(scans.size(), 1u);
    // The cases below index up to the fourth scan.
    ASSERT_GT(pscans.size(), 3u);
    // The file ends with the two-byte end-of-image marker, so this is where the data of the single
    // scan stops.
    const std::size_t eoi = baseline.size() - 2;
    // libjpeg by itself only warns when data runs out and fills in the rest, so the decoder has to
    // turn that into an error. The cases cover a plain cut, an early end marker, and progressive
    // files that stop between or inside scans, which would otherwise pass as blurred pictures.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"cut inside the scan",
         Bytes(baseline.begin(),
               baseline.begin() + static_cast<std::ptrdiff_t>(middleOfScan(baseline, scans[0], eoi)))},
        {"end-of-image inside the scan", endedAt(baseline, middleOfScan(baseline, scans[0], eoi))},
        {"end-of-image before any scan", endedAt(baseline, scans[0])},
        {"progressive, end-of-image after the first scan", endedAt(progressive, pscans[1])},
        {"progressive, end-of-image inside a later scan",
         endedAt(progressive, middleOfScan(progressive, pscans[2], pscans[3]))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dec = plat::decodeJpeg(c.bytes, {.source = "tile 9/265/180", .limits = {}});
        EXPECT_FALSE(dec.ok());
        EXPECT_FALSE(dec.error().message.empty());
        EXPECT_NE(dec.error().message.find("tile 9/265/180"), std::string::npos) << dec.error().message;
    }

    // Stray bytes between two markers are only a warning: the picture is whole.
    Bytes stray = baseline;
    // Inserted just before the scan marker and free of 0xFF, so they cannot be read as a marker
    // themselves. This guards against treating every libjpeg warning as a failure.
    stray.insert(stray.begin() + static_cast<std::ptrdiff_t>(scans[0]), {0x00, 0x11, 0x22});
    auto kept = plat::decodeJpeg(stray);
    ASSERT_TRUE(kept.ok()) << kept.error().message;
    EXPECT_EQ(kept->pixels, plat::decodeJpeg(baseline)->pixels);
}

TEST(ImageCodec, TruncatedFilesAreErrors) {
    const struct {
        const char* name;
        Bytes bytes;
    } files[] = {
        {"png", plat::encodePng(pattern(64, 64, PixelFormat::RGBA8)).value()},
        {"jpeg", plat::encodeJpeg(gradient(64, 64)).value()},
        {"webp", webpLossless(pattern(64, 64, PixelFormat::RGBA8))},
        {"tiff",
         writeTiff(
             {.width = 65, .height = 65, .compression = COMPRESSION_ADOBE_DEFLATE, .rowsPerStrip = 65})},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        // Shows that the whole file decodes, so the failures below come from the cut alone.
        ASSERT_TRUE(plat::decodeImage(f.bytes).ok());
        // The cuts fall in the pixel data, near the end, inside the first headers, and before even
        // a PNG signature of 8 bytes is complete.
        for (std::size_t keep :
             {f.bytes.size() / 2, f.bytes.size() * 9 / 10, std::size_t{20}, std::size_t{5}}) {
            Bytes cut(f.bytes.begin(), f.bytes.begin() + static_cast<std::ptrdiff_t>(keep));
            auto dec = plat::decodeImage(cut, {.source = "cut", .limits = {}});
            EXPECT_FALSE(dec.ok()) << "kept " << keep << " bytes";
            EXPECT_FALSE(dec.error().message.empty());
        }
    }
}

TEST(ImageCodec, GarbageNeverCrashes) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    EXPECT_FALSE(plat::decodeImage({}).ok());
    Bytes noise(300);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(rng());
    auto r = plat::decodeImage(noise);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("not a PNG, JPEG, WebP or TIFF"), std::string::npos);
    // Called directly, the decoders meet the noise without the type check that decodeImage makes
    // first.
    for (auto* decode : {&plat::decodePng, &plat::decodeJpeg, &plat::decodeWebp, &plat::decodeTiffFloat})
        EXPECT_FALSE((*decode)(noise, {}).ok());

    // Flipped bytes in otherwise valid files: any outcome but a crash, and a failure leaves no pixels.
    const Bytes seeds[] = {
        plat::encodePng(pattern(24, 24, PixelFormat::RGBA8)).value(),
        plat::encodeJpeg(gradient(24, 24)).value(),
        webpLossless(pattern(24, 24, PixelFormat::RGBA8)),
        writeTiff({.width = 24, .height = 24, .compression = COMPRESSION_LZW, .rowsPerStrip = 4}),
        writeTiff({.width = 24, .height = 24, .tile = 16}),
    };
    for (const Bytes& seed : seeds)
        for (int round = 0; round < 150; ++round) {
            Bytes b = seed;
            // Between one and six bytes change per round. The XOR value lies between 1 and 255, so
            // a flip never leaves its byte as it was.
            const int flips = 1 + static_cast<int>(rng() % 6);
            for (int k = 0; k < flips; ++k)
                b[rng() % b.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
            auto d = plat::decodeImage(b);
            // A damaged file may still decode, for instance when the flip hits only pixel values.
            // Then the buffer has to match the reported width, height and format, since callers
            // index by those.
            if (!d.ok())
                EXPECT_FALSE(d.error().message.empty());
            else
                EXPECT_EQ(d->pixels.size(), d->rowBytes() * static_cast<std::size_t>(d->height));
        }
}

TEST(ImageCodec, EncodersRefuseWhatTheyCannotWrite) {
    // PNG and JPEG output is made from 8-bit channels, so a float picture is refused rather than
    // converted.
    Image f(4, 4, PixelFormat::R32F);
    EXPECT_FALSE(plat::encodePng(f).ok());
    EXPECT_FALSE(plat::encodeJpeg(f).ok());
    Image broken(4, 4, PixelFormat::RGBA8);
    // 4 x 4 RGBA needs 64 bytes and only 10 are left, so the encoders must compare the size before
    // reading rows, or they would run past the end.
    broken.pixels.resize(10);
    EXPECT_FALSE(plat::encodePng(broken).ok());
    EXPECT_FALSE(plat::encodeJpeg(broken).ok());
    EXPECT_FALSE(plat::encodePng(Image{}).ok());
}

} // namespace
