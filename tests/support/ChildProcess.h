#pragma once
// A helper program run as a child process for the tests that kill writers at random moments: its
// stdout is a pipe the test reads lines from, its stderr goes nowhere. Killed and reaped when the
// object goes.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace vtest {

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // The next line the child prints (without its newline); empty when it ends first or the time runs out.
    std::string readLine(std::chrono::milliseconds limit);
    // SIGKILL and reap: nothing of the child runs any more.
    void kill();
    // Waits for the child to end; its exit code, or -1 when it was killed by a signal.
    int wait();

private:
    pid_t pid_ = -1;
    int readEnd_ = -1;
    std::string buffered_;
};

// Wakes when a temporary file of an atomic write appears in a folder: kills timed by it land inside a
// write (between the temporary file's creation and its rename) far more often than blind ones.
class TempFileWatch {
public:
    explicit TempFileWatch(const std::filesystem::path& folder);
    ~TempFileWatch();
    TempFileWatch(const TempFileWatch&) = delete;
    TempFileWatch& operator=(const TempFileWatch&) = delete;

    // Drops what was seen so far.
    void drain();
    // Waits (bounded) until a temporary file is created.
    bool waitForTempFile(std::chrono::milliseconds limit);

private:
    int fd_;
};

} // namespace vtest
