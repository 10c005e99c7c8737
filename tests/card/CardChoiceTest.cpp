/*
 * Opens cards through openCard and checks both outcomes: default options give a card that delivers
 * a varied picture, and options that cannot be met give a null pointer with a reason in the error
 * text.
 */
#include "card/CardChoice.h"

#include "platform/kernel/Clock.h"
#include "video/CaptureCard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zentavio {
namespace {

TEST(CardChoice, SimulatedCardWithTheTestPictureIsTheDefault)
{
    platform::ScopedVirtualClock clock;
    // Starts non-empty so that the check below proves a successful open clears the text.
    std::string error = "stale";
    std::unique_ptr<PortIo> ports = openCard({}, error);
    ASSERT_NE(ports, nullptr);
    EXPECT_EQ(error, "");

    std::vector<std::uint8_t> frame(64 * 64), spare(65536);
    CaptureCard(*ports).grabFrame(15, 0, 0, 64, 64, frame.data(), spare.data());
    EXPECT_NE(std::count(frame.begin(), frame.end(), frame[0]), 64 * 64) << "the card delivered no picture";
}

TEST(CardChoice, ChoicesThatCannotBeOpenedSayWhy)
{
    struct Case {
        CardOptions options;
        const char* mentioned;
    };
    const Case cases[] = {
        {{CardOptions::Kind::simulated, "clip.y4m"}, "clip.y4m"},
        {{CardOptions::Kind::ports, "still.bmp"}, "simulated card only"},
        {{CardOptions::Kind::ports, ""}, "0x300-0x307"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentioned);
        std::string error;
        std::unique_ptr<PortIo> ports = openCard(c.options, error);
        // Whether the ports open depends on the machine, so success is accepted for this one case;
        // ports combined with a source path must still fail.
        if (ports && c.options.kind == CardOptions::Kind::ports && c.options.sourcePath.empty())
            continue; // this process may reach the real ports
        EXPECT_EQ(ports, nullptr);
        EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;
    }
}

} // namespace
} // namespace zentavio
