// The program as users run it, with the map tile service and the terrain server set through the
// environment to a loopback tile server: the first run downloads the tiles into the data folder's
// "cache/", the second run, with the server gone, shows the same picture from the cache and still
// reaches "loaded". A run with the host gone and an empty cache shows something else (the error
// image), so the comparison would catch a cache that is not used.
#include "platform/image/ImageCodec.h"
#include "platform/storage/Files.h"
#include "platform/storage/Preferences.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/tiles/LoopbackTileServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

ProgramRun runProgramOnce(const std::string& host, const fs::path& data, const fs::path& shot);

// Runs the program headless until the map has loaded, with both tile hosts at `host`. Under the
// sanitizer build, LeakSanitizer's own exit-time tracer can crash on a loaded machine ("has
// encountered a fatal error", not a leak report); such a run is made once more.
ProgramRun runProgram(const std::string& host, const fs::path& data, const fs::path& shot) {
    ProgramRun r = runProgramOnce(host, data, shot);
    if (r.exitCode != 0 && r.output.find("LeakSanitizer has encountered a fatal error") != std::string::npos)
        r = runProgramOnce(host, data, shot);
    return r;
}

ProgramRun runProgramOnce(const std::string& host, const fs::path& data, const fs::path& shot) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view v(*e);
        if (!v.starts_with("VALLORA_HOST_MAP_TILE_SERVICE=") && !v.starts_with("VALLORA_HOST_TERRAIN="))
            env.emplace_back(v);
    }
    env.push_back("VALLORA_HOST_MAP_TILE_SERVICE=" + host);
    env.push_back("VALLORA_HOST_TERRAIN=" + host);
    std::vector<std::string> args = {VALLORA_APP_PATH, "--headless",   "--until-loaded", "--frames",
                                     "3000",           "--size",       "320x200",        "--data-dir",
                                     data.string(),    "--screenshot", shot.string()};
    auto pointers = [](std::vector<std::string>& v) {
        std::vector<char*> p;
        for (auto& s : v)
            p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> argv = pointers(args), envp = pointers(env);
    const fs::path log = data.parent_path() / (shot.stem().string() + ".log");
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    ProgramRun r;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (auto text = plat::readTextFile(log)) r.output = *text;
    return r;
}

plat::Image readShot(const fs::path& file) {
    auto bytes = plat::readFile(file);
    EXPECT_TRUE(bytes) << file;
    auto decoded = plat::decodeImage(*bytes);
    EXPECT_TRUE(decoded) << decoded.error().message;
    return plat::toRGBA8(*decoded);
}

// Pixels whose colour differs by more than a few units in some channel.
int differingPixels(const plat::Image& a, const plat::Image& b) {
    if (a.width != b.width || a.height != b.height) return a.width * a.height;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t* p = a.row(y) + 4 * x;
            const std::uint8_t* q = b.row(y) + 4 * x;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(p[c]) - int(q[c])) > 3) {
                    ++n;
                    break;
                }
        }
    return n;
}

std::size_t filesIn(const fs::path& dir) {
    std::error_code ec;
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file()) ++n;
    return n;
}

TEST(ProgramCache, TheSecondRunShowsTheTilesFromTheCacheWithTheHostGone) {
    vtest::TempDataFolder tmp;
    const fs::path data = tmp.path() / "data", fresh = tmp.path() / "fresh";
    vtest::LoopbackTileServer server;
    const std::string host = server.baseUrl();
    // Returning users: the first visit's guided tour, which would cover the first run's globe, is done.
    for (const fs::path& folder : {data, fresh}) {
        fs::create_directories(folder);
        ASSERT_TRUE(plat::writeFileAtomic(folder / std::string(plat::Preferences::kFileName),
                                          plat::encodePreferences({{"startGeneralOverviewTutorial", 1}})));
    }

    const ProgramRun first = runProgram(host, data, tmp.path() / "first.png");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("Map loaded after"), std::string::npos) << first.output;
    const std::size_t served =
        server.requestCount(vtest::TileClass::Imagery) + server.requestCount(vtest::TileClass::Terrain);
    EXPECT_GT(served, 16u);
    EXPECT_EQ(filesIn(data / "cache"), served) << "every tile image answer is cached";

    server.stop();
    const ProgramRun second = runProgram(host, data, tmp.path() / "second.png");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("Map loaded after"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("[error]"), std::string::npos) << second.output;

    const ProgramRun uncached = runProgram(host, fresh, tmp.path() / "uncached.png");
    ASSERT_EQ(uncached.exitCode, 0) << uncached.output;

    const plat::Image a = readShot(tmp.path() / "first.png"), b = readShot(tmp.path() / "second.png"),
                      c = readShot(tmp.path() / "uncached.png");
    EXPECT_EQ(differingPixels(a, b), 0) << "the cached run shows what the first run showed";
    EXPECT_GT(differingPixels(a, c), a.width * a.height / 20)
        << "without the cache the globe looks different";
}

} // namespace
