// Both programs answer the questions any command-line program answers, before they touch a
// display or a file.

#include <gtest/gtest.h>

#include "support/Processes.h"

namespace zentavio {
namespace {

using namespace test;

TEST(Programs, VersionGoesToStandardOutputWithSuccess)
{
    const struct {
        const char* program;
        const char* line;
    } cases[] = {
        {ZENTAVIO_PROGRAM, "zentavio 1.0\n"},
        {ZENTAVIO_FLM_PROGRAM, "zentavio-flm 1.0\n"},
    };
    for (const auto& c : cases) {
        // No display: the version must not need one.
        const ProgramRun run = runProgram(c.program, {"--version"}, "unset DISPLAY WAYLAND_DISPLAY; export QT_QPA_PLATFORM=xcb;");
        EXPECT_EQ(run.status, 0) << c.program << ": " << run.err;
        EXPECT_EQ(run.out, c.line);
        EXPECT_EQ(run.err, "");
    }
}

TEST(Programs, TheRecorderRefusesABadScaleBeforeItStarts)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--scale"}, {"--scale", "two"}, {"--scale", "2x"}, {"--scale", ""}, {"--scale", "99999999999999999999"}}) {
        const ProgramRun run = runProgram(ZENTAVIO_PROGRAM, args, "unset DISPLAY WAYLAND_DISPLAY; export QT_QPA_PLATFORM=xcb;");
        EXPECT_EQ(run.status, 2) << args.size();
        EXPECT_NE(run.err.find("zentavio: --scale needs"), std::string::npos) << run.err;
    }
}

} // namespace
} // namespace zentavio
