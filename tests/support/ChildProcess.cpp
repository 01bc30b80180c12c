/*
 * Starts a program with its standard output on a pipe, reads that output line by line and ends the
 * process, and separately watches a folder for the temporary files of atomic writes. In
 * ChildProcess, a pid_ of -1 stands for "nothing to wait for", so kill() and wait() may be called
 * again. Both waiting loops poll in short slices and check their deadline in between, so they can
 * overrun it by about one slice.
 */
#include "tests/support/ChildProcess.h"

#include "platform/storage/Files.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vtest {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    readEnd_ = fds[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard output doesn't inherit O_CLOEXEC, so it alone stays open in the
    // new program.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must stay unchanged until the spawn.
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    // The parent's write end is closed next; while it stayed open, the reader would never see the
    // end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
}

ChildProcess::~ChildProcess() {
    kill();
    if (readEnd_ >= 0) ::close(readEnd_);
}

// Bytes after the newline wait for the next call: from "a\nb\n" the first call gives "a", the
// second "b". An empty result means a blank line, a timeout or the end of the output.
std::string ChildProcess::readLine(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (buffered_.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{readEnd_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        const ssize_t n = ::read(readEnd_, buf, sizeof buf);
        if (n <= 0) break; // it ended
        buffered_.append(buf, static_cast<std::size_t>(n));
    }
    const std::size_t nl = buffered_.find('\n');
    if (nl == std::string::npos) return {};
    std::string line = buffered_.substr(0, nl);
    buffered_.erase(0, nl + 1);
    return line;
}

void ChildProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    (void)wait();
}

// Gives the exit code, or -1 if a signal ended the child or it was already collected.
int ChildProcess::wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TempFileWatch::TempFileWatch(const std::filesystem::path& folder)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) (void)::inotify_add_watch(fd_, folder.c_str(), IN_CREATE);
}

TempFileWatch::~TempFileWatch() {
    if (fd_ >= 0) ::close(fd_);
}

// Discards events already queued. The descriptor is non-blocking, so the read fails once the queue
// is empty and the loop ends.
void TempFileWatch::drain() {
    alignas(inotify_event) char buf[4096];
    while (::read(fd_, buf, sizeof buf) > 0) {
    }
}

bool TempFileWatch::waitForTempFile(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        alignas(inotify_event) char buf[4096];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->len > 0 && plat::isAtomicWriteTempName(e->name)) return true;
            // Events vary in length: the header is followed by len bytes of padded name, so a
            // 16-byte header with len 16 puts the next event 32 bytes on.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    return false;
}

} // namespace vtest
