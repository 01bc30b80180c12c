// The program as users run it, headless over a generated offline area at close views: it streams
// and shows the area's tiles until loaded while its peak resident memory stays within a bound that
// fits the few hundred tiles in view. Every host points at a closed loopback port, so tiles that the
// area lacks fail at once and nothing leaves the machine.
#include "app/scenes/MapLayers.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/HostSettings.h"
#include "platform/storage/Files.h"
#include "tests/support/HostileImages.h"
#include "tests/support/PeakResident.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/TempDataFolder.h"
#include "tools/sample-area/SampleArea.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <vector>

extern char** environ;

// Under AddressSanitizer freed blocks wait in its quarantine and every block has shadow memory: the
// peak then tells about the sanitizer, not about the program.
#if defined(__SANITIZE_ADDRESS__)
#define VALLORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VALLORA_ASAN 1
#endif
#endif

namespace {

namespace fs = std::filesystem;
using namespace vallora::sample;

struct ProgramRun {
    int exitCode = -1;
    std::int64_t peakResident = 0;
    std::string output;
};

// Runs the program headless until the map has loaded, with every host at a port nothing listens on.
ProgramRun runProgram(const fs::path& data, const std::string& name) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("VALLORA_HOST_")) env.emplace_back(*e);
    for (std::size_t r = 0; r < static_cast<std::size_t>(plat::HostRole::Count); ++r)
        env.push_back(plat::HostSettings::environmentName(static_cast<plat::HostRole>(r)) +
                      "=http://127.0.0.1:1");
    std::vector<std::string> args = {VALLORA_APP_PATH, "--headless", "--until-loaded", "--frames",   "6000",
                                     "--size",         "1280x720",   "--data-dir",     data.string()};
    auto pointers = [](std::vector<std::string>& v) {
        std::vector<char*> p;
        for (auto& s : v)
            p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> argv = pointers(args), envp = pointers(env);
    const fs::path log = data.parent_path() / (name + ".log");
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    ProgramRun r;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) return r;
    r.peakResident = vtest::waitForChildPeakResident(pid, r.exitCode);
    if (auto text = plat::readTextFile(log)) r.output = *text;
    return r;
}

// A small world picture; the imagery's colours do not matter here, only the tile count.
fs::path writeWorld(const fs::path& dir) {
    plat::Image img(360, 180, plat::PixelFormat::RGB8);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            std::uint8_t* p = img.row(y) + static_cast<std::size_t>(x) * 3;
            p[0] = static_cast<std::uint8_t>(x * 255 / 359);
            p[1] = static_cast<std::uint8_t>((179 - y) * 255 / 179);
            p[2] = 90;
        }
    const fs::path file = dir / "world.png";
    const auto png = plat::encodePng(img);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    return file;
}

void setView(const fs::path& data, int altitudeMetres) {
    std::ofstream(data / "prefs.json") << R"({"LastLat": {"float": "45.83"}, "LastLng": {"float": "6.86"}, )"
                                       << R"("LastZoom": {"float": ")" << altitudeMetres << R"("}})";
}

// What a few hundred tiles in view take: their textures, meshes and the driver's copies, with room to
// spare; a driver queue that grows with every frame, or pictures decoded at the size their headers
// claim, go far beyond it.
constexpr std::int64_t kBound = std::int64_t{512} << 20;
constexpr int kViews[] = {30000, 5000}; // altitudes in metres over the massif

// The sample's massif down to zoom 12, the world around it coarse: a few hundred tiles, quickly made.
AreaOptions closeArea(const fs::path& data, const fs::path& scratch) {
    AreaOptions o = defaultOptions(data);
    o.worldImage = writeWorld(scratch);
    o.imagery = {Tier{0, 3, std::nullopt}, Tier{4, 12, o.reliefBox}};
    o.terrain = {Tier{8, 12, o.reliefBox}};
    return o;
}

// Runs the program at each close view and checks that it loaded within the bound; gives the logs.
std::vector<std::string> loadAtCloseViews(const fs::path& data) {
    std::vector<std::string> logs;
    for (const int altitude : kViews) {
        SCOPED_TRACE(altitude);
        setView(data, altitude);
        const ProgramRun run = runProgram(data, "at-" + std::to_string(altitude));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("Map loaded after"), std::string::npos) << run.output;
        EXPECT_GT(run.peakResident, 0);
#ifndef VALLORA_ASAN
        EXPECT_LT(run.peakResident, kBound) << "peak resident " << (run.peakResident >> 20) << " MiB";
#endif
        logs.push_back(run.output);
    }
    return logs;
}

TEST(ProgramMemory, CloseViewsOfAnOfflineAreaLoadWithinAFewHundredMegabytes) {
    vtest::TempDataFolder tmp;
    const fs::path data = tmp.path() / "data";
    const auto area = generateSampleArea(closeArea(data, tmp.path()));
    ASSERT_TRUE(area.ok()) << area.error().message;
    loadAtCloseViews(data);
}

TEST(ProgramMemory, HostileImageryAtCloseViewsShowsErrorTilesWithinTheSameBound) {
    vtest::TempDataFolder tmp;
    const fs::path data = tmp.path() / "data";
    const AreaOptions o = closeArea(data, tmp.path());
    const auto area = generateSampleArea(o);
    ASSERT_TRUE(area.ok()) << area.error().message;
    // Every imagery slot holds a few kilobytes that claim a 4096- or 8192-pixel picture.
    const std::vector<vtest::ImageBytes> hostile = {
        vtest::oneBitPng(4096, 4096), vtest::oneBitPng(8192, 8192),
        vtest::withJpegSize(plat::encodeJpeg(plat::Image(16, 16, plat::PixelFormat::RGB8)).value(), 4096,
                            4096),
        vtest::withJpegSize(plat::encodeJpeg(plat::Image(16, 16, plat::PixelFormat::RGB8)).value(), 8192,
                            8192)};
    std::size_t slots = 0;
    for (const auto& e : fs::recursive_directory_iterator(areaFolder(o) / o.layerId)) {
        if (!e.is_regular_file()) continue;
        ASSERT_THAT(plat::writeFileAtomic(e.path(), hostile[slots++ % hostile.size()]), vtest::IsOk());
    }
    EXPECT_EQ(slots, static_cast<std::size_t>(area->imageryTiles));

    for (const std::string& log : loadAtCloseViews(data))
        EXPECT_NE(log.find("Cannot decode"), std::string::npos) << "the hostile tiles were tried";
}

} // namespace
