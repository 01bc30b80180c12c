/*
 * Builds a folder of imagery and terrain tiles from one world picture and a height function
 * computed on the fly. generateSampleArea expands the tiers into tile lists, renders the imagery
 * tiles and then the terrain tiles on a small thread pool, and moves the finished folder into
 * place as the last step. Both kinds of tile take their heights from reliefHeight, which depends
 * on nothing but its arguments and constants, so the shading matches the terrain and threads need
 * no shared state for it. Failures travel upwards as Status or Result values, and the half-written
 * folder is then removed.
 */
#include "tools/sample-area/SampleArea.h"

#include "app/scenes/MapLayers.h"
#include "engine/tiles/TileUtils.h"
#include "platform/image/ImageCodec.h"
#include "platform/storage/Files.h"
#include "platform/text/NumberText.h"

#include <fmt/format.h>
#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <numbers>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vallora::sample {
namespace {

// The degree lengths below are in km. The longitude one holds at the equator and must be scaled by
// the cosine of the latitude before use.
constexpr double kPi = std::numbers::pi;
constexpr double kKmPerDegLat = 110.574;
constexpr double kKmPerDegLonAtEquator = 111.320;

// Summits of the generated massif: place, height above the foothills (m), radius (km).
struct Summit {
    // radiusKm is where the summit's bell curve has fallen to 1/e, not where it ends: 3300 m with
    // radius 7 still adds about 1214 m at 7 km.
    double lat, lon, height, radiusKm;
};
constexpr Summit kSummits[] = {
    {45.8326, 6.8652, 3300, 7.0}, {45.8689, 6.9873, 2600, 4.0}, {45.9347, 6.9703, 2500, 4.0},
    {45.9200, 7.0500, 2200, 5.0}, {45.9375, 7.2989, 2800, 6.0}, {45.7300, 7.0500, 2000, 6.0},
    {46.0300, 6.8000, 1700, 5.0}, {46.1600, 6.9200, 1900, 5.0}, {45.8000, 6.6000, 1400, 8.0},
    {46.1000, 7.2000, 2000, 7.0}, {45.7000, 7.3500, 2100, 6.0},
};
// Gradient noise in -1..1 on a unit lattice (hashed gradients, quintic fade): the ridges' material.
double gradientNoise(double x, double y) {
    // Depends on the lattice point alone, so the cells that share a corner get the same gradient
    // and the noise is continuous across their borders. The casts to unsigned make negative
    // indices and overflowing products wrap in a defined way.
    auto hash = [](std::int64_t i, std::int64_t j) {
        std::uint64_t h = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull ^
                          static_cast<std::uint64_t>(j) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        // The low 16 bits become an angle from 0 to 2 pi, the direction of a unit gradient.
        return static_cast<double>(h & 0xFFFF) / 65535.0 * 2 * kPi;
    };
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
    const double dx = x - fx, dy = y - fy;
    auto corner = [&](std::int64_t i, std::int64_t j, double ox, double oy) {
        const double a = hash(ix + i, iy + j);
        return std::cos(a) * ox + std::sin(a) * oy;
    };
    // The first and second derivatives are zero at 0 and 1, so no creases show along the lattice
    // lines.
    auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    const double u = fade(dx), v = fade(dy);
    const double n0 = corner(0, 0, dx, dy) + (corner(1, 0, dx - 1, dy) - corner(0, 0, dx, dy)) * u;
    const double n1 =
        corner(0, 1, dx, dy - 1) + (corner(1, 1, dx - 1, dy - 1) - corner(0, 1, dx, dy - 1)) * u;
    // With unit gradients the raw value peaks near 0.707, so 1.41 stretches it to about 1. The
    // clamp catches what rounding leaves over.
    return std::clamp((n0 + (n1 - n0) * v) * 1.41, -1.0, 1.0);
}

// Sharp crests and rounded valleys, a few octaves (x, y in km).
double ridgedNoise(double x, double y) {
    // Wavelengths run 11, 5.5, 2.75, 1.375 and 0.6875 km with amplitudes from 1 down to 0.0625,
    // which bounds the sum at 1.9375.
    double sum = 0, amplitude = 1, wavelength = 11, weight = 1;
    for (int octave = 0; octave < 5; ++octave) {
        // Zero crossings of the noise become the crests, where r is 1. The offsets shift each
        // octave's lattice so that the octaves do not line up at the origin.
        double r = 1 - std::abs(gradientNoise(x / wavelength + 17.3 * octave, y / wavelength - 5.1 * octave));
        // Squares r and scales it by the weight left by the octave before, so fine detail gathers
        // on ridges and fades in valleys. Noise of 0.5 in the first octave gives r = 0.25 and a
        // weight of 0.4 for the next one.
        r *= r * weight;
        weight = std::clamp(r * 1.6, 0.0, 1.0);
        sum += r * amplitude;
        amplitude *= 0.5;
        wavelength *= 0.5;
    }
    return sum; // about 0 .. 1.9
}

double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double mercatorLat(double yFraction) {
    // Inverse Web Mercator: fraction 0 is the north edge (about 85.05 degrees), 0.5 the equator
    // and 1 the south edge.
    return std::atan(std::sinh(kPi * (1 - 2 * yFraction))) * 180.0 / kPi;
}

// Bilinear sample of the world picture (RGBA8, plate carrée) at (lat, lon), wrapping in longitude.
void worldColour(const plat::Image& world, double lat, double lon, double rgb[3]) {
    // Pixel centres lie at half positions, hence the -0.5: in a picture 2048 wide, longitude 0
    // gives 1023.5, an even mix of columns 1023 and 1024.
    const double u = (lon + 180.0) / 360.0 * world.width - 0.5;
    const double v = (90.0 - lat) / 180.0 * world.height - 0.5;
    const double fu = std::floor(u), fv = std::floor(v);
    const double au = u - fu, av = v - fv;
    auto at = [&](int x, int y, int ch) {
        // The remainder keeps the sign of x in C++, so the width is added before the second one:
        // -1 in a width of 2048 becomes 2047.
        x = ((x % world.width) + world.width) % world.width;
        // Latitude does not wrap; beyond the poles the outermost row is repeated.
        y = std::clamp(y, 0, world.height - 1);
        return static_cast<double>(
            world.row(y)[static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(ch)]);
    };
    const int x0 = static_cast<int>(fu), y0 = static_cast<int>(fv);
    for (int ch = 0; ch < 3; ++ch)
        rgb[ch] = (at(x0, y0, ch) * (1 - au) + at(x0 + 1, y0, ch) * au) * (1 - av) +
                  (at(x0, y0 + 1, ch) * (1 - au) + at(x0 + 1, y0 + 1, ch) * au) * av;
}

// The ground colour by height and slope for the shaded relief.
void reliefColour(double h, double slope, double rgb[3]) {
    struct Stop {
        double h, r, g, b;
    };
    static constexpr Stop stops[] = {{0, 92, 118, 64},      {900, 70, 102, 52},    {1700, 96, 110, 70},
                                     {2300, 128, 120, 104}, {2900, 150, 146, 140}, {5000, 170, 168, 166}};
    std::size_t i = 1;
    // Needs the stops in ascending height. Stopping at the last index lets heights above 5000 keep
    // the last colour through the clamp. A height of 1300 lies between 900 and 1700, so t = 0.5
    // and the colour is 83, 106, 61.
    while (i + 1 < std::size(stops) && h > stops[i].h)
        ++i;
    const double t = std::clamp((h - stops[i - 1].h) / (stops[i].h - stops[i - 1].h), 0.0, 1.0);
    rgb[0] = stops[i - 1].r + (stops[i].r - stops[i - 1].r) * t;
    rgb[1] = stops[i - 1].g + (stops[i].g - stops[i - 1].g) * t;
    rgb[2] = stops[i - 1].b + (stops[i].b - stops[i - 1].b) * t;
    // Snow on the gentler slopes high up.
    const double snow = smoothstep(2600, 3100, h) * (1 - smoothstep(0.45, 0.75, slope));
    for (double& c : std::span(rgb, 3))
        c = c + (246 - c) * snow;
}

plat::Status writeFile(const fs::path& file, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    // The error code is not looked at here: without its folder the file does not open, and the
    // stream check below reports that. Several threads may create the same folder at once, and one
    // that already exists is no error.
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return plat::fail("cannot write " + file.string(), file.string());
    return {};
}

fs::path tilePath(const fs::path& root, const std::string& folder, const GoogleTile& t,
                  const std::string& ext) {
    return root / folder / plat::intText(t.z) / plat::intText(t.x) / (plat::intText(t.y) + "." + ext);
}

// A tier without a box takes GeoBox's defaults, the full Mercator square. Tiles are not
// deduplicated, so tiers of one list should not share a zoom over overlapping boxes; otherwise two
// threads could write the same path.
std::vector<GoogleTile> tilesOf(const std::vector<Tier>& tiers) {
    std::vector<GoogleTile> out;
    for (const Tier& tier : tiers)
        for (int z = tier.minZoom; z <= tier.maxZoom; ++z)
            for (const GoogleTile& t : tilesCovering(tier.box.value_or(GeoBox{}), z))
                out.push_back(t);
    return out;
}

// Runs job(i) for i in 0..count-1 on a few threads; the first failure wins.
template <typename Job>
plat::Status forEachParallel(std::size_t count, Job job) {
    // Hands each index to a single thread. The job itself is shared, so it must bear being called
    // from several threads at once, and it must report trouble through its Status, as an exception
    // leaving a thread ends the program.
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    plat::Status first;
    // hardware_concurrency may return 0 when the number is unknown; the clamp then gives one
    // thread.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < threads; ++k)
        pool.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++) {
                plat::Status done = job(i);
                if (!done) {
                    std::lock_guard lock(mutex);
                    // A Status tests true on success, so this stores a failure just while none has
                    // been stored.
                    if (first) first = std::move(done);
                    // Stops the handing out of further indices. Jobs already running still finish.
                    next = count;
                }
            }
        });
    // After the joins no thread touches the result or the caller's captured references, so it can
    // be read without the lock.
    for (auto& t : pool)
        t.join();
    return first;
}

// ---- an in-memory TIFF writer

struct MemoryFile {
    // The position may lie past the end of the bytes: a read there returns 0, and a write first
    // grows the buffer, filling the gap with zeros.
    std::vector<std::uint8_t> bytes;
    std::uint64_t pos = 0;
};
tmsize_t memRead(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<MemoryFile*>(h);
    if (n <= 0 || m->pos >= m->bytes.size()) return 0;
    const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), m->bytes.size() - m->pos);
    std::memcpy(buf, m->bytes.data() + m->pos, take);
    m->pos += take;
    return static_cast<tmsize_t>(take);
}
tmsize_t memWrite(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<MemoryFile*>(h);
    if (n <= 0) return 0;
    // Grows but never shrinks, because the TIFF library also seeks back to patch offsets in what
    // it has already written.
    if (m->pos + static_cast<std::uint64_t>(n) > m->bytes.size())
        m->bytes.resize(m->pos + static_cast<std::size_t>(n));
    std::memcpy(m->bytes.data() + m->pos, buf, static_cast<std::size_t>(n));
    m->pos += static_cast<std::uint64_t>(n);
    return n;
}
toff_t memSeek(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<MemoryFile*>(h);
    const std::uint64_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->bytes.size() : 0;
    // The offset type is unsigned, so a negative offset arrives wrapped and the addition wraps it
    // back: -8 from the end of 100 bytes gives 92.
    m->pos = base + off;
    return m->pos;
}
int memClose(thandle_t) {
    // Nothing to free: the MemoryFile belongs to encodeFloatTiff, which still needs its bytes
    // after the close.
    return 0;
}
toff_t memSize(thandle_t h) {
    return static_cast<MemoryFile*>(h)->bytes.size();
}
int memMap(thandle_t, void**, toff_t*) {
    // Zero means that mapping is not available, so the library goes through memRead instead.
    return 0;
}
void memUnmap(thandle_t, void*, toff_t) {}

} // namespace

AreaOptions defaultOptions(const fs::path& dataFolder) {
    AreaOptions o;
    o.dataFolder = dataFolder;
    o.areaName = kSampleAreaName;
    o.layerId = kSampleLayerProviderId;
    o.layerExtension = kSampleLayerExtension;
    // Around the Mont Blanc massif.
    o.reliefBox = GeoBox{6.45, 45.62, 7.45, 46.25};
    // GeoBox values run west, south, east, north, whereas the functions here take latitude before
    // longitude.
    const GeoBox alps{5.0, 43.5, 15.5, 48.2};
    o.imagery = {Tier{0, 5, std::nullopt}, Tier{6, 9, alps}, Tier{10, 13, o.reliefBox},
                 Tier{14, 17, kDemoWalkBox}};
    o.terrain = {Tier{8, 13, o.reliefBox}};
    return o;
}

fs::path areaFolder(const AreaOptions& options) {
    return options.dataFolder / "downloaded" / options.areaName;
}

float reliefHeight(double lat, double lon, const GeoBox& box) {
    if (!box.contains(lat, lon)) return 0.f;
    // One longitude scale, taken at the middle latitude, serves the whole box. For the default box
    // it is about 77.4 km per degree.
    const double lat0 = (box.south + box.north) / 2;
    const double kmPerDegLon = kKmPerDegLonAtEquator * std::cos(lat0 * kPi / 180);
    const double edgeKm = std::min({(lon - box.west) * kmPerDegLon, (box.east - lon) * kmPerDegLon,
                                    (lat - box.south) * kKmPerDegLat, (box.north - lat) * kKmPerDegLat});
    // Fades the relief in over the outer 7 km: 0 at the edge, 0.5 at 3.5 km, 1 from 7 km inwards.
    // A box narrower than 14 km never reaches full height.
    const double window = smoothstep(0.0, 7.0, edgeKm);
    if (window <= 0) return 0.f;
    double summits = 0;
    for (const Summit& s : kSummits) {
        const double dx = (lon - s.lon) * kmPerDegLon, dy = (lat - s.lat) * kKmPerDegLat;
        summits += s.height * std::exp(-(dx * dx + dy * dy) / (s.radiusKm * s.radiusKm));
    }
    // Noise is measured from the box's south-west corner, so moving the box also changes the
    // ridges, while the summits stay at their coordinates.
    const double x = (lon - box.west) * kmPerDegLon, y = (lat - box.south) * kKmPerDegLat;
    const double rough = ridgedNoise(x, y) / 1.9;
    const double envelope = std::min(summits / 2000, 1.0);
    // Ridges shape the summits and add relief of their own, a quarter as strong far from them.
    // With summits = 2000 and rough = 0.5 the sum is 500 + 1500 + 750 = 2750 m; with summits = 0
    // it is 687.5 m.
    const double h = 500 + summits * (0.5 + 0.5 * rough) + 1500 * rough * (0.25 + 0.75 * envelope);
    return static_cast<float>(std::max(h * window, 0.0));
}

std::vector<GoogleTile> tilesCovering(const GeoBox& box, int z) {
    const std::int64_t n = TileUtils::tilesPerSide(z);
    const auto side = static_cast<double>(n);
    auto column = [&](double lon) {
        const double x = std::floor((lon + 180.0) / 360.0 * side);
        // Longitude 180 would give column n, one too many, so it is held at n - 1. With 16384
        // tiles a side, 6.86 to 6.885 degrees covers columns 8504 and 8505.
        return std::clamp<std::int64_t>(static_cast<std::int64_t>(x), 0, n - 1);
    };
    auto row = [&](double lat) {
        // The tangent grows without bound towards the poles; the limit is the latitude where the
        // square Mercator map ends.
        const double l = std::clamp(lat, -85.0511287798, 85.0511287798) * kPi / 180;
        const double y = (1 - std::log(std::tan(l) + 1 / std::cos(l)) / kPi) / 2;
        return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(y * side)), 0, n - 1);
    };
    std::vector<GoogleTile> out;
    // Rows count from the north, so the loop inside starts at the box's north side. The box must
    // run from west to east; one across the 180 degree line has to be split.
    for (std::int64_t x = column(box.west); x <= column(box.east); ++x)
        for (std::int64_t y = row(box.north); y <= row(box.south); ++y)
            out.emplace_back(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), z);
    return out;
}

std::vector<float> terrainSamples(const GoogleTile& tile, int n, const GeoBox& reliefBox) {
    const TileBounds b = TileUtils::getGoogleTileBounds(tile);
    std::vector<float> out(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
        // The edges exactly, so that neighbours evaluate the very same points.
        const double lat = r == 0       ? b.northLat
                           : r == n - 1 ? b.southLat
                                        : b.northLat + (b.southLat - b.northLat) * r / (n - 1);
        for (int c = 0; c < n; ++c) {
            const double lon = c == 0       ? b.westLong
                               : c == n - 1 ? b.eastLong
                                            : b.westLong + (b.eastLong - b.westLong) * c / (n - 1);
            out[static_cast<std::size_t>(r) * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)] =
                reliefHeight(lat, lon, reliefBox);
        }
    }
    return out;
}

plat::Result<std::vector<std::uint8_t>> encodeFloatTiff(const std::vector<float>& samples, int n) {
    // The copy loop below reads n full rows, so the size must match exactly.
    if (n < 1 || samples.size() != static_cast<std::size_t>(n) * static_cast<std::size_t>(n))
        return plat::fail("wrong sample count");
    MemoryFile out;
    // The mode creates a file and fixes little-endian byte order. The handle keeps a pointer to
    // the buffer, which must therefore outlive it.
    TIFF* tif = TIFFClientOpen("in-memory", "wl", &out, memRead, memWrite, memSeek, memClose, memSize, memMap,
                               memUnmap);
    if (!tif) return plat::fail("the TIFF writer did not open");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(n));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(n));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 32);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // The whole tile forms a single strip.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(n));
    // The library takes a non-const buffer and may change it while encoding, so each row goes
    // through a copy and the caller's samples stay intact.
    std::vector<float> row(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
        std::memcpy(row.data(), samples.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(n),
                    row.size() * sizeof(float));
        if (TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(r), 0) < 0) {
            TIFFClose(tif);
            return plat::fail("a TIFF scanline was not written");
        }
    }
    // Closing flushes the remaining strip data and the directory into the buffer, so the bytes may
    // be taken only afterwards.
    TIFFClose(tif);
    return std::move(out.bytes);
}

plat::Image imageryTile(const plat::Image& world, const GoogleTile& tile, int size, const GeoBox& reliefBox) {
    plat::Image out(size, size, plat::PixelFormat::RGBA8);
    // Pixels around the whole world at this zoom; dividing a global pixel position by it gives the
    // 0..1 map fraction.
    const double side = static_cast<double>(size) * static_cast<double>(TileUtils::tilesPerSide(tile.z));
    // Enough samples per pixel to average the world picture where a pixel covers many of its pixels.
    const int sub = std::clamp(static_cast<int>(std::ceil(world.width / side)), 1, 8);
    const TileBounds bounds = TileUtils::getGoogleTileBounds(tile);
    const GeoBox tileBox{bounds.westLong, bounds.southLat, bounds.eastLong, bounds.northLat};
    // Tiles that merely touch the box count as outside, which loses nothing since the relief is 0
    // on its edge.
    const bool relief = !(tileBox.east <= reliefBox.west || tileBox.west >= reliefBox.east ||
                          tileBox.north <= reliefBox.south || tileBox.south >= reliefBox.north);
    // Heights at the pixel corners, for the shading.
    std::vector<float> corner;
    if (relief) {
        // One more corner than pixels each way, so that the last row and column also have four
        // corners.
        corner.resize(static_cast<std::size_t>(size + 1) * static_cast<std::size_t>(size + 1));
        for (int py = 0; py <= size; ++py) {
            // Rows are evenly spaced in Mercator here, unlike the rows of terrainSamples, which
            // are even in degrees.
            const double lat = mercatorLat((tile.y * static_cast<double>(size) + py) / side);
            for (int px = 0; px <= size; ++px) {
                const double lon = (tile.x * static_cast<double>(size) + px) / side * 360.0 - 180.0;
                corner[static_cast<std::size_t>(py) * static_cast<std::size_t>(size + 1) +
                       static_cast<std::size_t>(px)] = reliefHeight(lat, lon, reliefBox);
            }
        }
    }
    // Light from the north-west, 40 degrees up (x east, y north, z up).
    const double lx = -0.541, ly = 0.541, lz = 0.643;
    for (int py = 0; py < size; ++py) {
        std::uint8_t* rowPtr = out.row(py);
        const double latC = mercatorLat((tile.y * static_cast<double>(size) + py + 0.5) / side);
        for (int px = 0; px < size; ++px) {
            double rgb[3] = {0, 0, 0};
            // Samples sit at the centres of a sub by sub grid inside the pixel, at 0.25 and 0.75
            // when sub is 2.
            for (int sy = 0; sy < sub; ++sy)
                for (int sx = 0; sx < sub; ++sx) {
                    const double lat =
                        mercatorLat((tile.y * static_cast<double>(size) + py + (sy + 0.5) / sub) / side);
                    const double lon =
                        (tile.x * static_cast<double>(size) + px + (sx + 0.5) / sub) / side * 360.0 - 180.0;
                    double c[3];
                    worldColour(world, lat, lon, c);
                    for (int ch = 0; ch < 3; ++ch)
                        rgb[ch] += c[ch];
                }
            for (double& c : rgb)
                c /= sub * sub;
            if (relief) {
                auto h = [&](int x, int y) {
                    return static_cast<double>(
                        corner[static_cast<std::size_t>(y) * static_cast<std::size_t>(size + 1) +
                               static_cast<std::size_t>(x)]);
                };
                const double h00 = h(px, py), h10 = h(px + 1, py), h01 = h(px, py + 1),
                             h11 = h(px + 1, py + 1);
                const double height = (h00 + h10 + h01 + h11) / 4;
                if (height > 0) {
                    // Mercator stretches both directions alike, so one ground size serves x and y.
                    // At 2097152 pixels around the world and latitude 45.9 it is about 13.3 m.
                    const double pixelKm = 360.0 / side * kKmPerDegLonAtEquator * std::cos(latC * kPi / 180);
                    const double pixelM = pixelKm * 1000;
                    // Averages the differences along the pixel's two opposite sides, hence the 2
                    // in the divisor.
                    const double dhdx = ((h10 + h11) - (h00 + h01)) / (2 * pixelM);
                    const double dhdy = ((h00 + h10) - (h01 + h11)) / (2 * pixelM); // rows run south
                    const double len = std::sqrt(dhdx * dhdx + dhdy * dhdy + 1);
                    const double nx = -dhdx / len, ny = -dhdy / len, nz = 1 / len;
                    // Dividing by the light's vertical part makes level ground exactly 1, so flat
                    // land keeps its colour and slopes turn lighter or darker around it.
                    const double shade = std::max(0.0, nx * lx + ny * ly + nz * lz) / lz;
                    double ground[3];
                    reliefColour(height, 1 - nz, ground);
                    // Mixes the ground colour in over the first 400 m, so the relief grows out of
                    // the world picture without a visible border.
                    const double blend = std::min(1.0, height / 400);
                    for (int ch = 0; ch < 3; ++ch) {
                        const double base = rgb[ch] + (ground[ch] - rgb[ch]) * blend;
                        // Full shadow keeps 0.35 of the colour, level ground keeps all of it, and
                        // the brightest slopes reach 1.26 times. That can pass 255, which the
                        // clamp at the store handles.
                        rgb[ch] = base * (0.35 + 0.65 * std::min(shade, 1.4));
                    }
                }
            }
            std::uint8_t* p = rowPtr + static_cast<std::size_t>(px) * 4;
            for (int ch = 0; ch < 3; ++ch)
                p[ch] = static_cast<std::uint8_t>(std::clamp(rgb[ch] + 0.5, 0.0, 255.0));
            p[3] = 255;
        }
    }
    return out;
}

plat::Result<AreaSummary> generateSampleArea(const AreaOptions& options, bool replace) {
    AreaSummary summary;
    const fs::path target = areaFolder(options);
    std::error_code ec;
    // Checked before the world picture is opened, so an area that is already there needs no
    // picture.
    if (fs::exists(target, ec) && !replace) {
        summary.skipped = true;
        return summary;
    }
    std::vector<std::uint8_t> worldBytes;
    {
        std::ifstream in(options.worldImage, std::ios::binary);
        if (!in) {
            return plat::fail("cannot read the world picture " + options.worldImage.string() +
                                  " (Debian package xplanet-images)",
                              options.worldImage.string());
        }
        worldBytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    plat::DecodeOptions decodeOptions;
    const std::string worldName = options.worldImage.string();
    decodeOptions.source = worldName;
    auto decoded = plat::decodeImage(worldBytes, decodeOptions);
    if (!decoded) return std::move(decoded).failure();
    // worldColour steps four bytes per pixel, so the picture must be RGBA8 whatever its file held.
    // From here on the threads only read it.
    const plat::Image world = plat::toRGBA8(*decoded);

    // Written beside "downloaded", then moved in whole.
    const fs::path partial = options.dataFolder / fmt::format(".sample-area-{}", ::getpid());
    // Clears what an earlier run with the same process id may have left. The next call overwrites
    // the error code, so the check below concerns the creation alone.
    fs::remove_all(partial, ec);
    fs::create_directories(partial, ec);
    if (ec) return plat::fail("cannot create " + partial.string() + ": " + ec.message(), partial.string());

    const std::vector<GoogleTile> imageryTiles = tilesOf(options.imagery);
    plat::Status written = forEachParallel(imageryTiles.size(), [&](std::size_t i) -> plat::Status {
        const GoogleTile& t = imageryTiles[i];
        const plat::Image img = imageryTile(world, t, options.imageSize, options.reliefBox);
        // Anything other than "png" is encoded as JPEG, while the file name takes the extension as
        // given.
        auto encoded = options.layerExtension == "png" ? plat::encodePng(img)
                                                       : plat::encodeJpeg(img, options.jpegQuality);
        if (!encoded) return std::move(encoded).failure();
        return writeFile(tilePath(partial, options.layerId, t, options.layerExtension), *encoded);
    });
    const std::vector<GoogleTile> terrainTiles = tilesOf(options.terrain);
    // After an imagery failure the terrain is skipped, so the first failure is the one returned.
    if (written)
        written = forEachParallel(terrainTiles.size(), [&](std::size_t i) -> plat::Status {
            const GoogleTile& t = terrainTiles[i];
            auto tiff = encodeFloatTiff(terrainSamples(t, options.terrainSize, options.reliefBox),
                                        options.terrainSize);
            if (!tiff) return std::move(tiff).failure();
            return writeFile(tilePath(partial, "terrain", t, "tif"), *tiff);
        });
    if (!written) {
        fs::remove_all(partial, ec);
        return written.failure();
    }
    fs::create_directories(target.parent_path(), ec);
    // The old area goes only once the new one is fully written. It has to go first, because a
    // folder cannot be renamed onto one that has content.
    if (replace) fs::remove_all(target, ec);
    fs::rename(partial, target, ec);
    if (ec) {
        // The message is built before the cleanup, which reuses the same error code and would
        // overwrite the reason.
        plat::Error failed =
            plat::fail("cannot move the area into " + target.string() + ": " + ec.message(), target.string());
        fs::remove_all(partial, ec);
        return failed;
    }
    summary.imageryTiles = static_cast<int>(imageryTiles.size());
    summary.terrainTiles = static_cast<int>(terrainTiles.size());
    return summary;
}

} // namespace vallora::sample
