/*
 * Makes tile contents that a test can compute again from the tile numbers alone. Imagery is
 * painted in colours derived from x, y, z and the quarter of the tile, then encoded as PNG, JPEG
 * or WebP. Terrain samples a smooth height formula over the tile's bounds and is written as a
 * float TIFF by libtiff, through callbacks that work on a byte vector in place of a file. Encoding
 * failures are thrown as exceptions.
 */
#include "tests/support/tiles/TileImages.h"

#include "engine/tiles/TileUtils.h"
#include "platform/image/ImageCodec.h"

#include <tiffio.h>
#include <webp/encode.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace vtest {

TileColour tileColour(const GoogleTile& t, int quarter) {
    // Blue packs zoom and quarter together: eight values per zoom leave room for quarters 0 to 3.
    // Tile x 300, y 5, zoom 3, quarter 2 gives {44, 5, 26}; x and y repeat every 256 tiles.
    return TileColour{static_cast<std::uint8_t>(t.x & 0xff), static_cast<std::uint8_t>(t.y & 0xff),
                      static_cast<std::uint8_t>((8 * t.z + quarter) & 0xff)};
}

plat::Image tileImage(const GoogleTile& t, int size) {
    plat::Image img(size, size, plat::PixelFormat::RGBA8);
    const int half = size / 2;
    for (int row = 0; row < size; ++row) {
        std::uint8_t* p = img.row(row);
        for (int col = 0; col < size; ++col, p += 4) {
            // Quarters run 0 top left, 1 top right, 2 bottom left, 3 bottom right, so a flipped or
            // shifted tile can be told by its colours.
            int q = (row < half ? 0 : 2) + (col < half ? 0 : 1);
            TileColour c = tileColour(t, q);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    }
    return img;
}

std::string contentType(ImageFormat f) {
    switch (f) {
    case ImageFormat::Png:
        return "image/png";
    case ImageFormat::Jpeg:
        return "image/jpeg";
    case ImageFormat::WebP:
        return "image/webp";
    }
    return {};
}

// PNG and WebP keep the exact colours. JPEG is lossy even at quality 95, so comparisons with
// tileColour need a tolerance there.
std::vector<std::uint8_t> encodeTileImage(const GoogleTile& t, ImageFormat format, int size) {
    plat::Image img = tileImage(t, size);
    if (format == ImageFormat::WebP) {
        std::uint8_t* out = nullptr;
        std::size_t n = WebPEncodeLosslessRGBA(img.pixels.data(), img.width, img.height,
                                               static_cast<int>(img.rowBytes()), &out);
        // The encoder reports failure as size 0. On success the buffer belongs to the WebP
        // library's allocator, so it is copied and then released with WebPFree.
        if (n == 0) throw std::runtime_error("WebP encoding failed");
        std::vector<std::uint8_t> bytes(out, out + n);
        WebPFree(out);
        return bytes;
    }
    auto r = format == ImageFormat::Png ? plat::encodePng(img) : plat::encodeJpeg(img, 95);
    if (!r) throw std::runtime_error(r.error().message);
    return std::move(r).value();
}

float terrainHeight(double lat, double lon) {
    const double k = 3.14159265358979323846 / 180.0;
    // Heights stay between 100 and 3900, as the waves add at most 1200 and 700 to either side of
    // 2000. At latitude 0, longitude 1 the first wave is zero and the second is at its top, which
    // gives 2700.
    double h = 2000.0 + 1200.0 * std::sin(lat * k * 40.0) * std::cos(lon * k * 30.0) +
               700.0 * std::sin(lon * k * 90.0);
    return static_cast<float>(h);
}

std::vector<float> terrainSamples(const GoogleTile& t, int n) {
    TileBounds b = TileUtils::getGoogleTileBounds(t);
    const auto side = static_cast<std::size_t>(n);
    std::vector<float> s(side * side);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            // Row 0 lies on the north edge and row n - 1 on the south edge, so neighbouring tiles
            // sample their common edge at the same places. With n = 65 there are 64 steps and row
            // 32 is the middle latitude. The division needs n of at least 2.
            double lat = b.northLat - r * (b.northLat - b.southLat) / (n - 1);
            double lon = b.westLong + c * (b.eastLong - b.westLong) / (n - 1);
            s[static_cast<std::size_t>(r) * side + static_cast<std::size_t>(c)] = terrainHeight(lat, lon);
        }
    return s;
}

namespace {

// The growing file and its current position, passed to the callbacks below as libtiff's client
// handle.
struct MemOut {
    std::vector<std::uint8_t> bytes;
    std::uint64_t pos = 0;
};

tmsize_t outRead(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<MemOut*>(h);
    if (n <= 0 || m->pos >= m->bytes.size()) return 0;
    std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), m->bytes.size() - m->pos);
    std::memcpy(buf, m->bytes.data() + m->pos, take);
    m->pos += take;
    return static_cast<tmsize_t>(take);
}
tmsize_t outWrite(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<MemOut*>(h);
    if (n <= 0) return 0;
    const auto count = static_cast<std::size_t>(n);
    // Grows only when the write passes the end, because libtiff also goes back to overwrite bytes
    // such as the directory offset in the header.
    if (m->pos + count > m->bytes.size()) m->bytes.resize(m->pos + count);
    std::memcpy(m->bytes.data() + m->pos, buf, count);
    m->pos += count;
    return n;
}
toff_t outSeek(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<MemOut*>(h);
    std::uint64_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->bytes.size() : 0;
    // The position may go past the end; the vector grows, filled with zeros, only at the next
    // write.
    m->pos = base + off;
    return m->pos;
}
// Nothing to release, since the MemOut belongs to encodeFloatTiff and its bytes are still needed
// after closing.
int outClose(thandle_t) {
    return 0;
}
toff_t outSize(thandle_t h) {
    return static_cast<MemOut*>(h)->bytes.size();
}
// Zero means that the file cannot be mapped, so libtiff uses the read callback instead.
int outMap(thandle_t, void**, toff_t*) {
    return 0;
}
void outUnmap(thandle_t, void*, toff_t) {}

} // namespace

std::vector<std::uint8_t> encodeFloatTiff(const std::vector<float>& samples, int width, int height,
                                          const TiffOptions& options) {
    if (samples.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("sample count");
    MemOut out;
    // The second mode letter sets the byte order of the file: b for big-endian, l for
    // little-endian. Samples are passed in the machine's own order and libtiff swaps them where
    // needed.
    TIFF* tif = TIFFClientOpen("in-memory", options.bigEndian ? "wb" : "wl", &out, outRead, outWrite, outSeek,
                               outClose, outSize, outMap, outUnmap);
    if (!tif) throw std::runtime_error("TIFF writer did not open");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 32);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, options.deflate ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
    // 65 rows make five strips, the last with a single row.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    // libtiff may swap bytes inside the buffer it is given, so each row is copied first and the
    // caller's samples stay unchanged.
    std::vector<float> row(static_cast<std::size_t>(width));
    for (int r = 0; r < height; ++r) {
        std::memcpy(row.data(), samples.data() + static_cast<std::size_t>(r) * row.size(),
                    row.size() * sizeof(float));
        if (TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(r), 0) < 0) {
            TIFFClose(tif);
            throw std::runtime_error("TIFF scanline not written");
        }
    }
    // Closing writes out the last strip and the directory, so the bytes are complete only after
    // this call.
    TIFFClose(tif);
    return std::move(out.bytes);
}

std::vector<std::uint8_t> encodeTerrainTiff(const GoogleTile& t, int n, const TiffOptions& options) {
    return encodeFloatTiff(terrainSamples(t, n), n, n, options);
}

} // namespace vtest
