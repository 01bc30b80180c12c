#pragma once
// Watches the heap allocations of the calling thread while alive: the largest single one and the
// sum. The test program replaces the global allocation functions for it (under AddressSanitizer it
// uses the sanitizer's allocation hooks instead).
#include <cstddef>

namespace vtest {

class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    std::size_t largest() const;
    std::size_t total() const;
};

} // namespace vtest
