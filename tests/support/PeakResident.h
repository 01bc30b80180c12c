#pragma once
// The process's peak resident memory, for tests that show a workload stays within a memory bound.
#include <cstdint>

namespace vtest {

// Brings the peak back down to what is resident now, where the kernel allows it; false when it
// does not (the peak then only tells about the whole run so far).
bool resetPeakResident();
// Peak resident memory of this process in bytes.
std::int64_t peakResidentBytes();
// Waits for the child process `pid` to end and gives its peak resident memory in bytes (0 when it
// cannot be waited for); `exitCode` is its exit status, or -1 when it did not exit normally.
std::int64_t waitForChildPeakResident(int pid, int& exitCode);

} // namespace vtest
