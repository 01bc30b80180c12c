#pragma once
// The wall clock and the real-time clock, replaceable so that tests control time.
#include <cstdint>
#include <memory>

namespace plat {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary start, never going back.
    virtual double realtimeSeconds() const = 0;
    // UTC now, in ticks of 100 ns since 0001-01-01T00:00:00.
    virtual std::int64_t utcNowTicks() const = 0;
};

// Reads the system clocks.
class SystemClock final : public Clock {
public:
    double realtimeSeconds() const override;
    std::int64_t utcNowTicks() const override;
};

// A clock that only moves when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t utcTicks = 638000000000000000LL) : utcTicks_(utcTicks) {}
    double realtimeSeconds() const override { return realtime_; }
    std::int64_t utcNowTicks() const override { return utcTicks_; }
    void advance(double seconds) {
        realtime_ += seconds;
        utcTicks_ += static_cast<std::int64_t>(seconds * 1e7);
    }
    void setUtcTicks(std::int64_t t) { utcTicks_ = t; }

private:
    double realtime_ = 0;
    std::int64_t utcTicks_;
};

// The process clock (a SystemClock unless replaced).
const Clock& clock();
// Replaces the process clock; the caller keeps the object alive while installed. Null restores the
// system clock.
void setClock(const Clock* c);

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
// Ticks between 0001-01-01 and 1970-01-01.
inline constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;

} // namespace plat
