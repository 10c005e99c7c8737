// One step of the live view at the full 384 x 288: a grab from the simulated card and the
// conversion into display pixels. The live view takes one step per timer message (about 55 ms),
// and each step should show a new frame of the 25 Hz card, so the work of a step has to stay
// far below the 40 ms frame period: the sync wait, not the work, must set the pace.
//
// The sync is bypassed so that only work is measured. "newPicture:1" moves the clock on by one
// frame period per step, so the card takes and encodes a new picture from its source every time,
// as in a live view; "newPicture:0" reads out the same latched picture again.

#include "platform/kernel/Clock.h"
#include "card/SimulatedCard.h"
#include "card/TestPicture.h"
#include "video/CaptureCard.h"
#include "video/ColorTable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace zentavio {
namespace {

constexpr int width = cardPictureWidth;
constexpr int height = cardPictureHeight;

template <bool convert>
void liveViewStep(benchmark::State& state)
{
    platform::ScopedVirtualClock clock;
    SimulatedCard simulated(std::make_unique<TestPicture>(), true);
    CaptureCard card(simulated);
    std::vector<std::uint8_t> frame(width * height);
    std::vector<std::uint8_t> spare(65536);
    std::vector<std::uint16_t> table(colorTableEntries);
    buildTable565(table.data());
    std::vector<std::uint16_t> display(width * height);
    const bool newPicture = state.range(0) != 0;

    for (auto _ : state) {
        if (newPicture)
            clock->advance(cardFramePeriodMicros);
        card.grabFrame(15, 0, 0, width, height, frame.data(), spare.data());
        if constexpr (convert)
            convertFrame16(frame.data(), display.data(), table.data(), width, height);
        benchmark::DoNotOptimize(frame.data());
        benchmark::DoNotOptimize(display.data());
        benchmark::ClobberMemory();
    }
}

void LiveViewStep(benchmark::State& state)
{
    liveViewStep<true>(state);
}
BENCHMARK(LiveViewStep)->ArgName("newPicture")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void GrabOnly(benchmark::State& state)
{
    liveViewStep<false>(state);
}
BENCHMARK(GrabOnly)->ArgName("newPicture")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zentavio
