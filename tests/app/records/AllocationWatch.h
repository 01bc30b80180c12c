#pragma once
// The largest single allocation made on this thread while a watch is alive. The suite's executable
// replaces the global operator new to see them.
#include <cstddef>

namespace vtest {

class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;
    std::size_t largest() const;
};

} // namespace vtest
