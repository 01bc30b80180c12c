// Writes the seed corpora of the fuzz targets into <folder>/<target>/: small files made by our own
// encoders and writers (and the libraries' writers for the layouts ours never write), so that the
// fuzzers start from every shape the decoders accept. Usage: vallora-fuzz-seeds <folder>
#include "engine/geo/VL_Location.h"
#include "fuzz/RecordChecks.h"
#include "platform/image/ImageCodec.h"
#include "platform/storage/Preferences.h"
#include "platform/text/DateTime.h"
#include "tools/sample-area/SampleArea.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/VL_RouteWayPoint.h"
#include "tracks/VL_UserTrack.h"
#include "tracks/VL_UserTrackLocalPersistanceHandler.h"

#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using plat::Image;
using plat::PixelFormat;

namespace {

// Set by main before the corpus functions run; writeBytes puts each target's folder under it.
fs::path outRoot;
// Counts seeds that could not be made or written. A failure does not stop the run; main turns a
// count above 0 into exit status 1.
int failures = 0;

// The other write helpers end here. The folder is made on first use, and truncation lets a second
// run replace the seeds of the first.
void writeBytes(std::string_view target, std::string_view name, std::span<const std::uint8_t> bytes) {
    const fs::path dir = outRoot / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Empty bytes count as a failure because libpngFile, webp and floatTiff report their errors by
    // returning an empty array. A seed meant to be empty therefore cannot be written this way.
    if (!out || bytes.empty()) {
        std::cerr << "vallora-fuzz-seeds: " << target << "/" << name << " not written\n";
        ++failures;
    }
}

void writeText(std::string_view target, std::string_view name, std::string_view text) {
    // The length goes along with the pointer, so a text may contain zero bytes, as some date_time
    // seeds do.
    writeBytes(target, name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// For encoders that return a Result: an error is printed with its message and counted, and no file
// is created for it.
void writeResult(std::string_view target, std::string_view name, const plat::Result<Bytes>& bytes) {
    if (!bytes) {
        std::cerr << "vallora-fuzz-seeds: " << target << "/" << name << ": " << bytes.error().message << "\n";
        ++failures;
        return;
    }
    writeBytes(target, name, *bytes);
}

// A small picture whose channels change at different rates. The values wrap at 256: at x = 7, y =
// 0 the first byte is 259 - 256 = 3 and the fourth is 255 - 63 = 192, so an RGBA8 pattern is
// partly transparent from the second column on.
Image pattern(int w, int h, PixelFormat f) {
    Image img(w, h, f);
    const std::size_t bpp = plat::bytesPerPixel(f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t v[4] = {static_cast<std::uint8_t>(x * 37), static_cast<std::uint8_t>(y * 53),
                                       static_cast<std::uint8_t>((x + y) * 11),
                                       static_cast<std::uint8_t>(255 - x * 9)};
            // Copies the first bpp of the four values: Gray8 takes the x ramp alone, RGB8 drops
            // the alpha. A format of more than 4 bytes per pixel would read past v.
            std::memcpy(img.row(y) + static_cast<std::size_t>(x) * bpp, v, bpp);
        }
    return img;
}

// ---------------------------------------------------------------- PNG layouts our encoder never writes

struct PngLayout {
    int width, height, bitDepth, colorType, interlace;
};

// Encodes straight through libpng into memory, for bit depths, colour types and interlacing given
// by the layout. Returns an empty array when libpng reports an error.
Bytes libpngFile(const PngLayout& l) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Declared ahead of setjmp, so that a jump back from a libpng error does not skip their
    // destructors.
    std::vector<std::vector<std::uint8_t>> rows;
    std::vector<png_bytep> ptrs;
    // libpng reports an error by jumping back here, where setjmp then returns non-zero. The result
    // is a fresh empty array, since `out` may already hold the start of a broken file.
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
    png_set_IHDR(png, info, static_cast<png_uint_32>(l.width), static_cast<png_uint_32>(l.height), l.bitDepth,
                 l.colorType, l.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A palette file needs its PLTE chunk before the pixels, so both chunks are set before
    // png_write_info. The tRNS chunk has one entry: palette index 0 is fully transparent and the
    // two others stay opaque.
    if (l.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[3] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}};
        png_set_PLTE(png, info, palette, 3);
        png_byte alpha[1] = {0};
        png_set_tRNS(png, info, alpha, 1, nullptr);
    }
    png_write_info(png, info);
    // Samples per pixel; grey and palette share the last case. RGB with alpha has no case here and
    // needs one before a layout may use it.
    const std::size_t channels = l.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                 : l.colorType == PNG_COLOR_TYPE_RGB      ? 3
                                                                          : 1;
    // Bits rounded up to whole bytes: 13 pixels of 1 bit give (13 + 7) / 8 = 2 bytes, and 3 pixels
    // of 16-bit grey with alpha give (96 + 7) / 8 = 12.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(l.width) * channels * static_cast<std::size_t>(l.bitDepth) + 7) / 8;
    for (int y = 0; y < l.height; ++y) {
        std::vector<std::uint8_t> row(rowBytes);
        // Palette bytes are indices and must stay below the 3 entries set above, hence the
        // remainder; this takes one byte per pixel, so a bit depth of 8. Other types take any byte
        // value.
        for (std::size_t i = 0; i < rowBytes; ++i)
            row[i] = l.colorType == PNG_COLOR_TYPE_PALETTE
                         ? static_cast<std::uint8_t>((i + static_cast<std::size_t>(y)) % 3)
                         : static_cast<std::uint8_t>(i * 29 + static_cast<std::size_t>(y) * 71);
        rows.push_back(std::move(row));
    }
    for (auto& r : rows)
        ptrs.push_back(r.data());
    // Takes the whole picture at once because Adam7 goes over the rows in several passes; libpng
    // runs those passes itself from the full, non-interlaced rows.
    png_write_image(png, ptrs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---------------------------------------------------------------- JPEG and WebP

Bytes progressiveJpeg(const Image& rgba) {
    // Encodes a progressive JPEG with restart markers. The standard error manager ends the process
    // on a fatal error, so there is no error return here.
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one and grows it as needed. `out` and `size` are
    // final only after jpeg_finish_compress, and the buffer is ours to release with free.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(rgba.width);
    c.image_height = static_cast<JDIMENSION>(rgba.height);
    c.input_components = 4;
    // A libjpeg-turbo extension: pixels of 4 bytes are read as they lie and the alpha is ignored.
    // The picture must be RGBA8.
    c.in_color_space = JCS_EXT_RGBA;
    // Has to follow the input colour space, from which it picks the JPEG's own, and come before
    // quality, progression and restart interval, which it would otherwise reset.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 60, TRUE);
    jpeg_simple_progression(&c);
    // A restart marker after every MCU. With the default chroma subsampling, 16x16 pixels are a
    // single MCU in a scan of all components, but 4 luma blocks in a scan of luma alone, so such a
    // scan gets markers between its blocks.
    c.restart_interval = 1;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // JSAMPROW is not const, but the compressor only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(rgba.row(static_cast<int>(c.next_scanline)));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes b(out, out + size);
    std::free(out);
    return b;
}

// Encodes an RGBA8 picture; the stride of width * 4 relies on that format. On failure libwebp
// returns 0 and a null buffer, which yields an empty array that writeBytes counts. The buffer must
// go back through WebPFree.
Bytes webp(const Image& rgba, bool lossless) {
    std::uint8_t* out = nullptr;
    const std::size_t n =
        lossless ? WebPEncodeLosslessRGBA(rgba.pixels.data(), rgba.width, rgba.height, rgba.width * 4, &out)
                 : WebPEncodeRGBA(rgba.pixels.data(), rgba.width, rgba.height, rgba.width * 4, 50.f, &out);
    Bytes b(out, out + n);
    WebPFree(out);
    return b;
}

// ---------------------------------------------------------------- float TIFF layouts

struct TiffLayout {
    // The corpora fill these fields by position, so a new field belongs at the end, with a
    // default.
    std::uint32_t width, height;
    std::uint16_t compression;
    // Value of the TIFF predictor tag; 0 leaves the tag out.
    std::uint16_t predictor = 0;
    std::uint32_t tile = 0; // side, 0 for strips
    // Ignored when `tile` is set.
    std::uint32_t rowsPerStrip = 1;
    bool bigEndian = false;
};

// libtiff writes to a file only when it may also read it back; a scratch file it is.
Bytes floatTiff(const TiffLayout& s) {
    const fs::path path =
        fs::temp_directory_path() / ("vallora-fuzz-seed-" + std::to_string(::getpid()) + ".tif");
    // In libtiff's modes "b" means big-endian, not binary, and "l" little-endian. Naming the order
    // makes the seed independent of the machine's own.
    TIFF* t = TIFFOpen(path.c_str(), s.bigEndian ? "wb" : "wl");
    if (!t) return {};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 32);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, s.compression);
    // After the compression tag, because the predictor tag belongs to the codec and is unknown to
    // libtiff until one that supports it is chosen.
    if (s.predictor) TIFFSetField(t, TIFFTAG_PREDICTOR, s.predictor);
    // The height at a pixel, exact in a float: (0, 0) gives -0.5, the one negative value, and (2,
    // 3) gives 22.5.
    auto sample = [](std::uint32_t x, std::uint32_t y) {
        return static_cast<float>(x) * 10.f + static_cast<float>(y) - 0.5f;
    };
    if (s.tile) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, s.tile);
        TIFFSetField(t, TIFFTAG_TILELENGTH, s.tile);
        // TIFF tiles are stored whole even where they overhang the picture. A 20 x 18 picture with
        // tiles of 16 takes four; the last starts at (16, 16) and runs to 32, its overhang filled
        // with the same formula.
        std::vector<float> buf(std::size_t{s.tile} * s.tile);
        for (std::uint32_t ty = 0; ty < s.height; ty += s.tile)
            for (std::uint32_t tx = 0; tx < s.width; tx += s.tile) {
                for (std::uint32_t r = 0; r < s.tile; ++r)
                    for (std::uint32_t c = 0; c < s.tile; ++c)
                        buf[std::size_t{r} * s.tile + c] = sample(tx + c, ty + r);
                TIFFWriteTile(t, buf.data(), tx, ty, 0, 0);
            }
    } else {
        // The last strip may be shorter: 5 rows at 2 per strip make strips of 2, 2 and 1.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, s.rowsPerStrip);
        std::vector<float> row(s.width);
        for (std::uint32_t y = 0; y < s.height; ++y) {
            for (std::uint32_t x = 0; x < s.width; ++x)
                row[x] = sample(x, y);
            // Lines go in order from the top, as compressed strips require. The row is refilled
            // for each line because libtiff may swap its bytes in place when the file's byte order
            // is not the machine's.
            TIFFWriteScanline(t, row.data(), y, 0);
        }
    }
    // Closing writes the directory of tags, so the file is complete, and can be read back, only
    // from here on.
    TIFFClose(t);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ec;
    // With an error code instead of an exception: a scratch file left behind does not spoil the
    // seed.
    fs::remove(path, ec);
    return bytes;
}

// ---------------------------------------------------------------- the corpora

void images() {
    writeResult("png", "rgba_6x4.png", plat::encodePng(pattern(6, 4, PixelFormat::RGBA8)));
    writeResult("png", "rgb_5x3.png", plat::encodePng(pattern(5, 3, PixelFormat::RGB8)));
    writeResult("png", "gray_9x2.png", plat::encodePng(pattern(9, 2, PixelFormat::Gray8)));
    // The two Adam7 sizes each leave a different pass empty. Pass 2 starts at column 4 and pass 3
    // at row 4, so this 5 x 4 picture has no pass 3 and the 4 x 5 one below has no pass 2.
    writeBytes("png", "palette_trns_adam7.png",
               libpngFile({5, 4, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_ADAM7}));
    // 13 pixels of 1 bit fill one byte and 5 bits of the next, leaving 3 bits of padding in each
    // row.
    writeBytes("png", "gray_1bit.png", libpngFile({13, 3, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE}));
    writeBytes("png", "gray_alpha_16bit.png",
               libpngFile({3, 3, 16, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_NONE}));
    writeBytes("png", "rgb_16bit_adam7.png", libpngFile({4, 5, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7}));

    writeResult("jpeg", "rgb_16x8.jpg", plat::encodeJpeg(pattern(16, 8, PixelFormat::RGB8), 60));
    writeResult("jpeg", "gray_8x8.jpg", plat::encodeJpeg(pattern(8, 8, PixelFormat::Gray8), 80));
    // Neither side is a multiple of the 8-pixel block: 17 rows reach into a third row of blocks.
    writeResult("jpeg", "rgb_3x17.jpg", plat::encodeJpeg(pattern(3, 17, PixelFormat::RGBA8), 30));
    writeBytes("jpeg", "progressive_restart_16x16.jpg", progressiveJpeg(pattern(16, 16, PixelFormat::RGBA8)));

    writeBytes("webp", "lossy_16x16.webp", webp(pattern(16, 16, PixelFormat::RGBA8), false));
    writeBytes("webp", "lossless_7x5.webp", webp(pattern(7, 5, PixelFormat::RGBA8), true));
    // Alpha forced to 255 everywhere: libwebp then stores no alpha plane, which gives the plain
    // lossy layout that the 16x16 seed, with its varying alpha, does not have.
    Image opaque = pattern(12, 6, PixelFormat::RGBA8);
    for (int y = 0; y < opaque.height; ++y)
        for (int x = 0; x < opaque.width; ++x)
            opaque.row(y)[x * 4 + 3] = 255;
    writeBytes("webp", "lossy_opaque_12x6.webp", webp(opaque, false));

    writeBytes("tiff_float", "strips_none.tif", floatTiff({6, 5, COMPRESSION_NONE, 0, 0, 2}));
    writeBytes("tiff_float", "strips_deflate_be.tif",
               floatTiff({7, 4, COMPRESSION_ADOBE_DEFLATE, 0, 0, 3, true}));
    // Predictor 3 is TIFF's floating-point predictor, which regroups the bytes of the floats
    // before LZW packs them.
    writeBytes("tiff_float", "strips_lzw_predictor.tif", floatTiff({9, 3, COMPRESSION_LZW, 3, 0, 1}));
    writeBytes("tiff_float", "strips_packbits.tif", floatTiff({5, 5, COMPRESSION_PACKBITS, 0, 0, 5}));
    writeBytes("tiff_float", "tiles_deflate.tif", floatTiff({20, 18, COMPRESSION_ADOBE_DEFLATE, 0, 16}));
}

void terrain() {
    const auto options = vallora::sample::defaultOptions("unused");
    // Samples per side of the grids below, and the side the terrarium lambda assumes for its
    // input.
    const int n = 65;
    const GoogleTile mountains(4252, 2919, 13), plain(4200, 2919, 13);
    // Whole metres: the low mantissa bits of the generated relief would not compress, and small
    // seeds mutate faster.
    auto relief = vallora::sample::terrainSamples(mountains, n, options.reliefBox);
    // Rounded in place, so the Terrarium seed made from the same heights has a blue channel of 0.
    for (float& h : relief)
        h = std::round(h);
    writeResult("terrain_tiff", "relief_65.tif", vallora::sample::encodeFloatTiff(relief, n));
    writeResult(
        "terrain_tiff", "flat_65.tif",
        vallora::sample::encodeFloatTiff(vallora::sample::terrainSamples(plain, n, options.reliefBox), n));
    // No-data values and a sample that is no number: both become 0.
    std::vector<float> holes(std::size_t(n) * n, 1200.f);
    // 97 is odd, so the index changes parity at every step and the two kinds of hole alternate:
    // NaN at 0, -9999 at 97, NaN at 194. In 4225 samples that makes 22 of each.
    for (std::size_t i = 0; i < holes.size(); i += 97)
        holes[i] = i % 2 ? -9999.f : std::numeric_limits<float>::quiet_NaN();
    writeResult("terrain_tiff", "nodata_65.tif", vallora::sample::encodeFloatTiff(holes, n));
    // A well-formed file with 17 samples a side instead of 65.
    writeResult("terrain_tiff", "wrong_size_17.tif",
                vallora::sample::encodeFloatTiff(std::vector<float>(17 * 17, 1200.f), 17));

    // Terrarium: height + 32768 = R * 256 + G + B / 256, rows from the top (north).
    auto terrarium = [&](const std::vector<float>& heights) {
        Image img(n, n, PixelFormat::RGBA8);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                // Added in double, so the fraction of the height survives. 1234.5 gives 34002.5: R
                // = 132, G = 210 and B = 0.5 * 256 = 128. Heights must lie from -32768 to below
                // 32768, or R no longer fits its byte.
                const double v = heights[static_cast<std::size_t>(r * n + c)] + 32768.0;
                const auto whole = static_cast<std::uint32_t>(v);
                std::uint8_t* p = img.row(r) + c * 4;
                p[0] = static_cast<std::uint8_t>(whole >> 8);
                p[1] = static_cast<std::uint8_t>(whole & 0xFF);
                p[2] = static_cast<std::uint8_t>((v - whole) * 256);
                p[3] = 255;
            }
        return plat::encodePng(img);
    };
    writeResult("terrain_terrarium", "relief_65.png", terrarium(relief));
    writeResult("terrain_terrarium", "sea_level_65.png",
                terrarium(std::vector<float>(std::size_t(n) * n, 0.f)));
    // The right size but one channel, where the encoding above needs three.
    writeResult("terrain_terrarium", "gray_65.png", plat::encodePng(pattern(n, n, PixelFormat::Gray8)));
}

void texts() {
    const plat::DateTime when(2021, 7, 3, 9, 5, 7, 250, plat::DateTimeKind::Utc);
    auto summit = std::make_shared<VL_Location>(45.8326f, 6.8652f, 4808.7f, 271.5f, 3.f, 4.5f, when);
    auto valley =
        std::make_shared<VL_Location>(45.9237f, 6.8694f, 1035.f, 0.f, 12.f, 30.f, when.addSeconds(5400));

    writeText("location_json", "full.json",
              R"({"lat":45.8326,"lng":6.8652,"altitude":4808.7,"bearing":271.5,"vertical_accuracy":3,)"
              R"("horizontal_accuracy":4.5,"dateTime":"2021-07-03T09:05:07.250Z"})");
    writeText("location_json", "texts_and_null.json",
              R"({"lat":"45.5","lng":null,"altitude":-1e30,"dateTime":"7/3/2021 9:05:07 AM"})");
    writeText("location_json", "offset_date.json",
              R"({"lat":-33.9,"lng":151.2,"dateTime":"2024-05-01 10:20:30,5+0200"})");

    // The summit again, its fields in the order of the constructor, with vertical accuracy before
    // horizontal. The next seeds vary that line: exponent and NaN numbers, extra pieces and a
    // trailing carriage return, then no date at all.
    writeText("location_text", "us_date.txt", "45.8326,6.8652,4808.7,271.5,3,4.5,7/3/2021 9:05:07 AM");
    writeText("location_text", "iso_date_more_pieces.txt",
              "-0.5,1E-05,NaN,0,0,0,2021-07-03T09:05:07.1234567Z,x,y\r");
    writeText("location_text", "short.txt", "45.5,6.25,1000,90,3,5");

    writeText("location_list", "objects.json", VL_Location::LocationList2Json({summit, valley}));
    // Positions put longitude first, as GeoJSON does. 1625303107 is `when` in Unix seconds without
    // its milliseconds; the second time is 5400.5 s later and, like that altitude, written as
    // text. The last position has neither altitude nor time.
    writeText("location_list", "positions.json",
              R"([[6.8652,45.8326,4808.7,1625303107],[6.87,45.9,"1035","1625308507.5"],[7,46]])");
    writeText("location_list", "empty.json", "[]");

    // The first byte picks the reader (see date_time.cpp): 0 and 1 parse, 2 and 3 parseExact.
    using namespace std::string_literals;
    // The s suffix keeps the zero byte, which would end a plain literal. The selector also stands
    // in a literal of its own because a hex escape swallows any hex digits after it, such as those
    // of the year.
    writeText("date_time", "iso_offset.txt", "\x00"s + "2024-05-01T10:20:30.1234567+02:00");
    writeText("date_time", "iso_utc_roundtrip.txt", "\x01"s + when.toIsoString());
    writeText("date_time", "us_pm.txt", "\x00"s + "12/31/9999 11:59:59 PM");
    writeText("date_time", "slashes_space.txt", "\x01"s + " 2024/05/01 14:20 \r\n");
    // For the exact readers the format comes first, then a newline, then the text to read.
    writeText("date_time", "exact_numeric.txt", "\x02"s + "yyyy-MM-dd HH:mm:ss.fff\n2024-02-29 23:59:59.999");
    // A wall time that central European clocks skipped when summer time began that day; the
    // written offset still makes it a definite instant.
    writeText("date_time", "exact_us_zone.txt", "\x03"s + "M/d/yyyy h:mm tt zzz\n3/31/2024 2:30 AM +01:00");
    writeText("date_time", "exact_literals.txt", "\x02"s + "'day' d 'of' M, yyyy\\T\nday 1 of 1, 0001T");

    // Values at the edges of each kind: a signed zero, NaN, the smallest float, the smallest int,
    // and a key and text with non-ASCII letters, quotes and a newline that the writer has to carry
    // through.
    plat::PreferenceValues prefs;
    prefs["FirstUse"] = 1;
    prefs["LastLat"] = 45.8326f;
    prefs["NegativeZero"] = -0.f;
    prefs["NotANumber"] = std::numeric_limits<float>::quiet_NaN();
    prefs["Tiny"] = std::numeric_limits<float>::denorm_min();
    prefs["Schlüssel ✓"] = std::string("Wert mit \"Anführungszeichen\"\n");
    prefs["MinInt"] = std::numeric_limits<int>::min();
    writeText("preferences", "written.json", plat::encodePreferences(prefs));
    // Shapes apart from the plain one: an integer of 2^32, beyond 32 bits, a number under
    // "string", an entry with no value, and one with two, the second a number written as text.
    writeText(
        "preferences", "hand_edited.json",
        R"({"a":{"float":1.5},"b":{"int":4294967296},"c":{"string":1},"d":{},"e":{"int":-7,"float":"2"}})");

    // Adjacent raw literals join with nothing between them, so the address split across two lines
    // is whole in the file.
    writeText(
        "host_settings", "settings.json",
        R"({"hosts":{"terrain":"https://terrain.example.org","main":"127.0.0.1:8080","filesBucket":"http://)"
        R"(files.example:65535"},"keys":{"mapTileToken":"pk.secret-token","frenchWmtsKey":"abcd"},)"
        R"("caFile":"/etc/ssl/extra-ca.pem"})");
    writeText(
        "host_settings", "bad_entries.json",
        R"({"hosts":{"nowhere":"x.example","download":"ftp://x.example","weather":42,"geocoding":"a b"},)"
        R"("keys":{"unknown":"v","fitnessClientId":7}})");
    writeText("host_settings", "bare_host.txt", "https://user@host.example:0/path");

    writeText(
        "bing_metadata", "answer.json",
        R"({"resourceSets":[{"resources":[{"imageUrl":"https://{subdomain}.tiles.example/tiles/a{quadkey}.jpeg?g=1",)"
        R"("imageUrlSubdomains":["t0","t1","t2"]}]}]})");
    writeText(
        "bing_metadata", "no_subdomains.json",
        R"({"resourceSets":[{"resources":[{"imageUrl":"https://a.example/{quadkey}","imageUrlSubdomains":[]}]}]})");
}

void recordFiles() {
    const plat::DateTime when(2021, 7, 3, 9, 5, 7, 250, plat::DateTimeKind::Utc);
    // A null entry between two points, then a point with a negative zero, a NaN and a local time,
    // for values that are easily lost in storing.
    VL_LocationList points{std::make_shared<VL_Location>(45.8326f, 6.8652f, 4808.7f, 271.5f, 3.f, 4.5f, when),
                           nullptr,
                           std::make_shared<VL_Location>(-0.f, std::numeric_limits<float>::quiet_NaN(), 0.f,
                                                         when.toLocalTime())};
    points.front()->trackReferenceGUID = "track-1";
    points.back()->locationID = "0f8fad5b-d9cb-469f-a165-70867728950e";
    auto writeList = [](std::string_view name, const VL_LocationList* list) {
        writeResult("record_file", name, VL_SerializedFileWriter<VL_LocationList>::ToBytes(list));
    };
    writeList("points.bin", &points);
    const VL_LocationList empty;
    writeList("no_points.bin", &empty);
    // A null pointer stands for no list at all, a separate case from the empty list before it.
    writeList("no_list.bin", nullptr);

    // Gives each field of FuzzRecord a value that differs from its default, mostly at the edge of
    // its range. A field added to that type is stored with its default until it is set here.
    vfuzz::FuzzRecord record;
    record.GUID = "dev1user2-5b1f0c1e-8e57-4c43-9d5e-0a0a0a0a0a0a";
    record.ModificationDate = when;
    record.CreatedOnServer = true;
    // Present but empty; plain_record.bin below has the note absent.
    record.note = "";
    record.i32 = std::numeric_limits<std::int32_t>::min();
    record.i64 = -1;
    record.f = std::numeric_limits<float>::denorm_min();
    record.d = -0.0;
    record.flag = true;
    record.when = plat::DateTime(plat::DateTime::kMaxTicks, plat::DateTimeKind::Local);
    record.span = plat::TimeSpan{-1234567};
    record.kind = vfuzz::FuzzKind::b;
    record.texts = {"", "Col de l\xE2\x80\x99Iseran"};
    record.points = points;
    // A chain of two links: "a" points to one with an empty name, whose own next is null.
    record.link =
        std::make_shared<vfuzz::FuzzLink>(vfuzz::FuzzLink{"a", std::make_shared<vfuzz::FuzzLink>()});
    auto writeRecord = [](std::string_view name, const vfuzz::FuzzRecord* r) {
        writeResult("record_file", name, VL_SerializedFileWriter<vfuzz::FuzzRecord>::ToBytes(r));
    };
    writeRecord("record.bin", &record);
    // A record with nothing set. The temporary lives until the call has returned, so the raw
    // pointer stays valid while the bytes are made.
    writeRecord("plain_record.bin", std::make_unique<vfuzz::FuzzRecord>().get());
}

// The track store's metadata files and the server's answers to a list and a read.
void trackStore() {
    // The last millisecond of a leap day in local time. RecordDate below is converted from it, so
    // that value follows the time zone of the machine.
    const plat::DateTime when(2024, 2, 29, 23, 59, 59, 999, plat::DateTimeKind::Local);
    VL_UserTrack track;
    track.GUID = "dev1user2-5b1f0c1e-8e57-4c43-9d5e-0a0a0a0a0a0a";
    track.ModificationDate = when;
    track.CreatedOnServer = true;
    track.TrackName = "Col \"du\" Lac";
    track.RecordDate = when.toUniversalTime();
    track.ActivityType = std::make_shared<VL_ActivityType>();
    track.ActivityType->serverID = 9;
    track.ActivityType->name = "Paragliding";
    track.ActivityType->enumCorrespondance = activities::paragliding;
    // One waypoint with a location and one built without any.
    track.Waypoints = {
        std::make_shared<VL_RouteWayPoint>(std::make_shared<VL_Location>(45.f, 6.f, 1000.f, when)),
        std::make_shared<VL_RouteWayPoint>()};
    track.EstimatedElevationGain = std::numeric_limits<float>::quiet_NaN();
    track.EstimatedDuration = plat::TimeSpan::fromSeconds(3599.9);
    track.MinAlt = -0.f;
    writeResult("track_store", "metadata.bin", VL_UserTrackLocalPersistanceHandler::metadataBytes(track));
    VL_UserTrack bare;
    bare.GUID = "t";
    writeResult("track_store", "bare_metadata.bin", VL_UserTrackLocalPersistanceHandler::metadataBytes(bare));
    // One complete entry among three odd ones: an id that contains a path upwards, a bare number,
    // and an entry with no id.
    writeText("track_store", "list.json",
              R"([{"track_uid":"a-1","name":"x","updated_at":"2026-06-01T10:00:00Z"},)"
              R"({"track_uid":"../up","name":"bad"},7,{"name":"no uid"}])");
    writeText("track_store", "read.json",
              R"({"track_uid":"a-1","name":"x","public":true,"updated_at":"2026-06-01T10:00:00Z",)"
              R"("metadata":null,"linestring":{"type":"LineString","coordinates":[[6.5,45.5,1500,1.7e9]]}})");
}

} // namespace

// Exit status 2 for wrong usage, 1 if any seed failed, else 0. The corpora do not depend on each
// other, and a seed counted as failed does not keep the later ones from being written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vallora-fuzz-seeds <folder>\n";
        return 2;
    }
    outRoot = argv[1];
    images();
    terrain();
    texts();
    recordFiles();
    trackStore();
    return failures == 0 ? 0 : 1;
}
