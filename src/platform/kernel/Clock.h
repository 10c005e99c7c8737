#pragma once

// Time since the program started. The run-time library's tick clock counts 18.2 ticks a second;
// the finer reading serves the simulated card's frame sync and the timers. Tests put a virtual
// clock in place, on which waiting moves time on at once.

#include <cstdint>

namespace zentavio::platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint64_t microseconds() = 0;
    // Returns once microseconds() has reached `when` (at once if it has).
    virtual void sleepUntil(std::uint64_t when) = 0;
};

// The clock in use: wall time from the first reading unless a clock was installed.
Clock& clock();
// Installs `replacement` (nullptr: back to wall time). The caller keeps it alive while installed.
void setClock(Clock* replacement);

constexpr double ticksPerSecond = 18.2;

// Ticks of 1/18.2 second since the program started.
std::int32_t tickClock();

// Time that moves only when told to; sleeping moves it to the wake-up time.
class VirtualClock : public Clock {
public:
    std::uint64_t microseconds() override { return now_; }
    void sleepUntil(std::uint64_t when) override
    {
        if (when > now_)
            now_ = when;
    }
    void advance(std::uint64_t micros) { now_ += micros; }
    void set(std::uint64_t micros) { now_ = micros; }

private:
    std::uint64_t now_ = 0;
};

// Installs a virtual clock for the lifetime of this object.
class ScopedVirtualClock {
public:
    ScopedVirtualClock() { setClock(&clock_); }
    ~ScopedVirtualClock() { setClock(nullptr); }
    ScopedVirtualClock(const ScopedVirtualClock&) = delete;
    ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;
    VirtualClock& operator*() { return clock_; }
    VirtualClock* operator->() { return &clock_; }

private:
    VirtualClock clock_;
};

} // namespace zentavio::platform
