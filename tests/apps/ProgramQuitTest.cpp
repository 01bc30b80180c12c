// The program quit in the middle of a download storm (a slow loopback tile server), the two ways a
// headless run ends: at the end of its frames, and by SIGTERM (Ctrl-C or the session's end). Either
// way it exits normally with code 0 (under the sanitizer builds, a fault on the way out would fail
// the exit) and leaves the camera's last view in "prefs.json".
#include "platform/storage/Files.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/tiles/LoopbackTileServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Child {
    pid_t pid = -1;
    fs::path log;
};

// Starts the program headless with both tile hosts (and the remote settings' files bucket) at `host`;
// its output goes to `log`.
Child start(const std::string& host, const fs::path& data, const fs::path& log, int frames) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view v(*e);
        if (!v.starts_with("VALLORA_HOST_MAP_TILE_SERVICE=") && !v.starts_with("VALLORA_HOST_TERRAIN=") &&
            !v.starts_with("VALLORA_HOST_FILES_BUCKET="))
            env.emplace_back(v);
    }
    env.push_back("VALLORA_HOST_MAP_TILE_SERVICE=" + host);
    env.push_back("VALLORA_HOST_TERRAIN=" + host);
    env.push_back("VALLORA_HOST_FILES_BUCKET=" + host);
    std::vector<std::string> args = {VALLORA_APP_PATH, "--headless", "--frames",   std::to_string(frames),
                                     "--size",         "320x200",    "--data-dir", data.string()};
    auto pointers = [](std::vector<std::string>& v) {
        std::vector<char*> p;
        for (auto& s : v)
            p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> argv = pointers(args), envp = pointers(env);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    Child c;
    c.log = log;
    if (posix_spawn(&c.pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return c;
}

struct Ended {
    bool exited = false;
    int code = -1; // the exit code, or the signal that ended it
    std::string output;
};

Ended wait(const Child& c) {
    Ended e;
    int status = 0;
    if (c.pid > 0 && waitpid(c.pid, &status, 0) == c.pid) {
        e.exited = WIFEXITED(status);
        e.code = e.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    }
    if (auto text = plat::readTextFile(c.log)) e.output = *text;
    return e;
}

constexpr const char* kLowView =
    R"({"LastLat": {"float": "45.92"}, "LastLng": {"float": "6.87"}, "LastZoom": {"float": "3000"}})";

TEST(ProgramQuit, InTheMiddleOfADownloadStormItExitsCleanlyWithThePreferencesOnDisk) {
    enum class End { LastFrame, Signal };
    for (End end : {End::LastFrame, End::Signal}) {
        const char* name = end == End::LastFrame ? "last frame" : "SIGTERM";
        vtest::TempDataFolder tmp;
        const fs::path data = tmp.path() / "data";
        // The last view stored by an earlier run: low over the mountains, where terrain is fetched too.
        fs::create_directories(data);
        ASSERT_TRUE(plat::writeFileAtomic(data / "prefs.json", kLowView).ok());
        vtest::LoopbackTileServer tiles;
        tiles.setLatency(200ms); // answers trickle in: downloads, decodes and cache writes overlap

        const Child child =
            start(tiles.baseUrl(), data, tmp.path() / "run.log", end == End::Signal ? 100000 : 300);
        ASSERT_GT(child.pid, 0);
        auto downloading = [&] {
            return tiles.inProgress(vtest::TileClass::Imagery) + tiles.inProgress(vtest::TileClass::Terrain);
        };
        if (end == End::Signal) {
            // Well into the storm: answers have come back and more are on their way.
            for (auto until = std::chrono::steady_clock::now() + 120s;
                 std::chrono::steady_clock::now() < until &&
                 (tiles.requestCount(vtest::TileClass::Terrain) < 8 || downloading() < 2);)
                std::this_thread::sleep_for(5ms);
            EXPECT_GE(tiles.requestCount(vtest::TileClass::Terrain), 8u) << name;
            EXPECT_GE(downloading(), 2) << name;
            kill(child.pid, SIGTERM);
        }
        const Ended ended = wait(child);
        EXPECT_TRUE(ended.exited) << name << ": ended by signal " << ended.code << "\n" << ended.output;
        EXPECT_EQ(ended.code, 0) << name << "\n" << ended.output;
        EXPECT_GT(tiles.requestCount(vtest::TileClass::Terrain), 0u) << name;
        for (const char* fault : {"[error]", "threw", "Sanitizer"})
            EXPECT_EQ(ended.output.find(fault), std::string::npos) << name << "\n" << ended.output;

        auto text = plat::readTextFile(data / "prefs.json");
        ASSERT_TRUE(text) << name << ": " << text.error().message << "\n" << ended.output;
        const nlohmann::json prefs = nlohmann::json::parse(*text, nullptr, false);
        ASSERT_TRUE(prefs.is_object()) << *text;
        // Written at the quit: the layer the run used, which the earlier run had not stored.
        EXPECT_TRUE(prefs.contains("lastUsedProvider")) << name << ": " << *text;
        ASSERT_TRUE(prefs.contains("LastLat")) << name << ": " << *text;
        EXPECT_NEAR(std::stof(prefs["LastLat"].value("float", "0")), 45.92f, 0.01f) << name;
    }
}

} // namespace
