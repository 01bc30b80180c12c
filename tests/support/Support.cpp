/*
 * Implements the scoped helpers that swap process-wide platform settings for a test: a log sink
 * that gathers lines, and a fresh data folder. Constructors install the replacement and
 * destructors undo it, so the object's lifetime bounds the effect.
 */
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include "platform/storage/DataFolder.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <unistd.h>

namespace vtest {

// Kept on the heap because the sink holds a pointer to it; the mutex allows logging from several
// threads.
struct LogCapture::State {
    mutable std::mutex m;
    std::vector<std::string> lines;
};

LogCapture::LogCapture() : state_(new State) {
    previous_ = plat::setLogSink([s = state_](plat::LogLevel, std::string_view text) {
        std::lock_guard lock(s->m);
        s->lines.emplace_back(text);
    });
}

LogCapture::~LogCapture() {
    // The sink must be replaced before the state it writes to is deleted.
    plat::setLogSink(previous_);
    delete state_;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(state_->m);
    return state_->lines;
}

bool LogCapture::contains(const std::string& text) const {
    std::lock_guard lock(state_->m);
    return std::any_of(state_->lines.begin(), state_->lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

void LogCapture::clear() {
    std::lock_guard lock(state_->m);
    state_->lines.clear();
}

TempDataFolder::TempDataFolder() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The process id separates parallel test runs, the counter separates folders within one run.
    path_ = std::filesystem::temp_directory_path() /
            ("vallora-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
             std::to_string(rd() % 100000));
    std::filesystem::create_directories(path_);
    plat::setDataFolder(path_);
}

TempDataFolder::~TempDataFolder() {
    plat::setDataFolder({}); // back to the default, found again when next asked for
    std::error_code ec;
    // With the error code, a failed removal is ignored instead of throwing from a destructor.
    std::filesystem::remove_all(path_, ec);
}

} // namespace vtest
