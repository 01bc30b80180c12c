/*
 * Replaces the global allocation operators with malloc and free, and records the largest request
 * per thread while at least one watch is alive on it.
 */
#include "tests/app/records/AllocationWatch.h"

#include <cstdlib>
#include <new>

namespace {
thread_local int gWatching = 0;
thread_local std::size_t gLargest = 0;

void* allocate(std::size_t n) {
    if (gWatching > 0 && n > gLargest) gLargest = n;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace vtest {

AllocationWatch::AllocationWatch() {
    // Nested watches share one maximum: just the outermost resets it, so an inner watch can report
    // a block allocated before it began.
    if (gWatching++ == 0) gLargest = 0;
}
AllocationWatch::~AllocationWatch() {
    --gWatching;
}
std::size_t AllocationWatch::largest() const {
    return gLargest;
}

} // namespace vtest
