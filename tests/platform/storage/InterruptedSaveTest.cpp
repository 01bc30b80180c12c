// A process saving its preferences is killed at random moments, again and again, as a phone kills an
// app or a user pulls the plug: the file must always be whole, and the temporary files that the
// kills leave must not pile up.
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/storage/Preferences.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::size_t countTemporaryFiles(const fs::path& folder) {
    std::size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        n += plat::isAtomicWriteTempName(e.path().filename().string());
    return n;
}

// The save loop, started in `folder`; its stdout is a pipe, its log goes nowhere.
class SaveLoop {
public:
    explicit SaveLoop(const fs::path& folder) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        readEnd_ = fds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string program = VALLORA_SAVE_LOOP_CHILD;
        const std::string dir = folder.string();
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(dir.c_str()), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
    }
    ~SaveLoop() {
        kill();
        if (readEnd_ >= 0) ::close(readEnd_);
    }
    SaveLoop(const SaveLoop&) = delete;
    SaveLoop& operator=(const SaveLoop&) = delete;

    bool started() const { return pid_ > 0; }

    // Waits (bounded) for the child's "ready": it has tidied the folder and saved once.
    bool waitReady() {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (got.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd p{readEnd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[64];
            const ssize_t n = ::read(readEnd_, buf, sizeof buf);
            if (n <= 0) return false; // it died
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got.starts_with("ready\n");
    }

    // SIGKILL and reap: nothing of the child runs any more.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int readEnd_ = -1;
};

// Wakes when a temporary file appears in a folder: kills timed by it land inside a save (between
// the temporary file's creation and its rename) far more often than blind ones.
class TempFileWatch {
public:
    explicit TempFileWatch(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) (void)::inotify_add_watch(fd_, folder.c_str(), IN_CREATE);
    }
    ~TempFileWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    TempFileWatch(const TempFileWatch&) = delete;
    TempFileWatch& operator=(const TempFileWatch&) = delete;

    // Drops what was seen so far.
    void drain() {
        alignas(inotify_event) char buf[4096];
        while (::read(fd_, buf, sizeof buf) > 0) {
        }
    }
    // Waits (bounded) until a temporary file is created.
    bool waitForTempFile(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            alignas(inotify_event) char buf[4096];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->len > 0 && plat::isAtomicWriteTempName(e->name)) return true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return false;
    }

private:
    int fd_;
};

} // namespace

TEST(InterruptedSaveTest, KillsDuringSavesLeaveAWholeFileAndNoPileOfTemporaryFiles) {
    vtest::TempDataFolder folder;
    const fs::path prefs = folder.path() / "prefs.json";
    std::mt19937 rng(16);
    std::uniform_int_distribution<int> delayMicros(0, 6000);

    // Kills go on until enough of them landed inside a save (or the bounds are reached), so the
    // test shows the leftovers being removed, not merely absent.
    constexpr int kMaxKills = 300;
    constexpr std::size_t kWantedLeftovers = 8;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    int kills = 0;
    std::size_t leftovers = 0;
    int lastCounter = -1;
    TempFileWatch watch(folder.path());
    while (kills < kMaxKills && leftovers < kWantedLeftovers && std::chrono::steady_clock::now() < deadline) {
        SaveLoop child(folder.path());
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitReady()) << "after " << kills << " kills";
        // The child's start removed what the previous kill left. Every other kill comes at a random
        // moment, the others as soon as a save has made its temporary file.
        watch.drain();
        if (kills % 2 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        else
            (void)watch.waitForTempFile(5s);
        child.kill();
        ++kills;

        const std::size_t now = countTemporaryFiles(folder.path());
        ASSERT_LE(now, 1u) << "after " << kills << " kills: earlier leftovers were not removed";
        leftovers += now;

        // Never torn: always one complete version.
        auto read = plat::readTextFile(prefs, plat::kMaxSettingsFileBytes);
        ASSERT_TRUE(read.ok()) << read.error().message;
        auto doc = nlohmann::json::parse(*read, nullptr, false);
        ASSERT_TRUE(doc.is_object()) << "torn after " << kills << " kills";
        ASSERT_TRUE(doc.contains("counter") && doc["counter"].contains("int"));
        ASSERT_EQ(doc["blob"]["string"].get_ref<const std::string&>().size(), std::size_t(1) << 18);
        lastCounter = doc["counter"]["int"].get<int>();
    }
    EXPECT_GE(leftovers, 1u) << "no kill out of " << kills << " landed inside a save";
    EXPECT_GE(lastCounter, 0);

    // The program's own start does the same.
    plat::setDataFolder(folder.path());
    const std::size_t before = countTemporaryFiles(folder.path());
    EXPECT_EQ(plat::removeInterruptedSaves(), before);
    EXPECT_EQ(countTemporaryFiles(folder.path()), 0u);
    plat::Preferences::resetForTests();
    EXPECT_EQ(plat::Preferences::getInt("counter", -1), lastCounter);
    EXPECT_FALSE(fs::exists(folder.path() / "prefs.json.damaged"));
    plat::Preferences::resetForTests();
}
