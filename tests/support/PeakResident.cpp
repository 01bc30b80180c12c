/*
 * Reads and resets the kernel's peak memory figures through procfs, getrusage and wait4, turning
 * kilobytes into bytes.
 */
#include "tests/support/PeakResident.h"

#include <cerrno>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>

namespace vtest {

bool resetPeakResident() {
    // Writing 5 resets the high-water mark of the resident set (Linux 4.0 and later).
    std::ofstream f("/proc/self/clear_refs");
    if (!f) return false;
    f << "5";
    // Pushes the buffered byte to the kernel now, so a refused write shows in the stream state
    // returned below.
    f.flush();
    return static_cast<bool>(f);
}

std::int64_t peakResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024; // kilobytes on Linux
}

std::int64_t waitForChildPeakResident(int pid, int& exitCode) {
    exitCode = -1;
    int status = 0;
    rusage usage{};
    pid_t got = -1;
    do {
        // wait4 reports this child's usage alone, whereas RUSAGE_CHILDREN would mix in children
        // reaped earlier.
        got = wait4(pid, &status, 0, &usage);
    } while (got < 0 && errno == EINTR);
    if (got != pid) return 0;
    if (WIFEXITED(status)) exitCode = WEXITSTATUS(status);
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

} // namespace vtest
