/*
 * Serves time through a replaceable process-wide pointer, falling back to the system clock while
 * it is null.
 */
#include "platform/core/Clock.h"

#include <atomic>
#include <chrono>

namespace plat {

double SystemClock::realtimeSeconds() const {
    using namespace std::chrono;
    // Fixed on the first call, which therefore returns about zero.
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

std::int64_t SystemClock::utcNowTicks() const {
    using namespace std::chrono;
    auto ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return kUnixEpochTicks + ns / 100;
}

namespace {
SystemClock& systemClock() {
    static SystemClock c;
    return c;
}
std::atomic<const Clock*>& current() {
    static std::atomic<const Clock*> c{nullptr};
    return c;
}
} // namespace

const Clock& clock() {
    const Clock* c = current().load(std::memory_order_acquire);
    return c ? *c : systemClock();
}

void setClock(const Clock* c) {
    // Pairs with the acquire load in clock(), so a thread that sees the new pointer also sees the
    // object's earlier initialisation.
    current().store(c, std::memory_order_release);
}

} // namespace plat
