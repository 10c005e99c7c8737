/*
 * Routes time readings through clock(), which picks the installed clock or else the wall clock, so
 * tickClock() follows whichever is in use at that moment.
 */
#include "platform/kernel/Clock.h"

#include <chrono>
#include <thread>

namespace zentavio::platform {
namespace {

class WallClock : public Clock {
public:
    std::uint64_t microseconds() override
    {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
    }
    void sleepUntil(std::uint64_t when) override
    {
        std::this_thread::sleep_until(start_ + std::chrono::microseconds(when));
    }

private:
    // Steady time does not jump when the system date is changed.
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

WallClock& wallClock()
{
    static WallClock wall;
    return wall;
}

Clock* installed = nullptr;

} // namespace

Clock& clock()
{
    return installed ? *installed : wallClock();
}

void setClock(Clock* replacement)
{
    installed = replacement;
}

std::int32_t tickClock()
{
    // Two million microseconds give 2 * 18.2 = 36.4, cut to 36 ticks.
    return static_cast<std::int32_t>(static_cast<double>(clock().microseconds()) * ticksPerSecond / 1e6);
}

} // namespace zentavio::platform
