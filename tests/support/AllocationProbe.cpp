/*
 * Records the size of each heap request a thread makes while its probe is armed. The allocation
 * functions, or the sanitizer's hooks, pass sizes to note(), which updates a per-thread record;
 * the probe's constructor clears and arms that record, and its destructor disarms it. The probe
 * holds no data itself, so it must be read on the thread that made it, and a second probe on that
 * thread restarts the count.
 */
#include "tests/support/AllocationProbe.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (GCC ships no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

struct Watch {
    bool armed = false;
    std::size_t largest = 0;
    std::size_t total = 0;
};
// Constant-initialised: safe to touch from the first allocation of the thread on.
thread_local Watch watch;

// Runs inside the allocation functions, so it must not allocate: that would call it again without
// end.
void note(std::size_t size) {
    if (!watch.armed) return;
    if (size > watch.largest) watch.largest = size;
    watch.total += size;
}

#if defined(__SANITIZE_ADDRESS__)
void onMalloc(const volatile void*, std::size_t size) {
    note(size);
}
void onFree(const volatile void*) {}
const bool hooked = [] {
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    return true;
}();
#endif

} // namespace

#if !defined(__SANITIZE_ADDRESS__)
// Every plain allocation of the program goes through here (the aligned forms keep their defaults).
void* operator new(std::size_t size) {
    // Noted before the attempt, so a request that fails is counted too.
    note(size);
    // malloc(0) may return null, which would look like a failure here, so zero bytes become one.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single form, which does the counting; a note here would count arrays twice.
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    note(size);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
// The memory comes from malloc, so each matching delete form has to give it back with free.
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
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
#endif

namespace vtest {

AllocationProbe::AllocationProbe() {
    watch = Watch{};
    watch.armed = true;
}
AllocationProbe::~AllocationProbe() {
    watch.armed = false;
}
std::size_t AllocationProbe::largest() const {
    return watch.largest;
}
std::size_t AllocationProbe::total() const {
    return watch.total;
}

} // namespace vtest
