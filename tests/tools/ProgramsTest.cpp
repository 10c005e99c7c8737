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
        EXPECT_NE(run.err.find("--scale needs"), std::string::npos) << run.err;
    }
}

// Both programs read their options in one dialect and tell a fault of it in the same words, with
// exit status 2 and a pointer to their help.
TEST(Programs, BothTakeOptionsInOneDialect)
{
    TempDir dir;
    writeBytes(dir / "-odd.flm", flmFile(flmFields(16, 8, 1), patternData(128)));
    const std::string noDisplay = "unset DISPLAY WAYLAND_DISPLAY; export QT_QPA_PLATFORM=xcb; cd " + shellQuote(dir.path()) + ";";
    struct Case {
        const char* program;
        std::vector<std::string> args;
        int status;
        std::string out; // the start of standard output
        std::string err; // all of standard error
    };
    const std::string recorderTry = "\nTry \"zentavio --help\".\n";
    const std::string toolTry = "\nTry \"zentavio-flm thumbnail --help\".\n";
    const Case cases[] = {
        // A value as the next word or after "="; the options read in turn, so --version answers
        // once the option before it was taken.
        {ZENTAVIO_PROGRAM, {"--scale=2", "--version"}, 0, "zentavio 1.0\n", ""},
        {ZENTAVIO_PROGRAM, {"--scale", "2", "--display=555", "--version"}, 0, "zentavio 1.0\n", ""},
        {ZENTAVIO_PROGRAM, {"-h"}, 0, "usage: zentavio ", ""},
        // A name that begins with "-" is a name only after "--".
        {ZENTAVIO_FLM_PROGRAM, {"thumbnail", "-odd.flm", "-", "--size=4"}, 2, "", "zentavio-flm: thumbnail: unknown option -o" + toolTry},
        {ZENTAVIO_FLM_PROGRAM, {"thumbnail", "--size", "4", "--", "-odd.flm", "-"}, 0, "\x89PNG", ""},
        {ZENTAVIO_FLM_PROGRAM, {"info", "--", "-odd.flm"}, 0, "version: 1.0\n", ""},
        // The same faults in the same words.
        {ZENTAVIO_PROGRAM, {"--bogus"}, 2, "", "zentavio: unknown option --bogus" + recorderTry},
        {ZENTAVIO_FLM_PROGRAM, {"thumbnail", "--bogus"}, 2, "", "zentavio-flm: thumbnail: unknown option --bogus" + toolTry},
        {ZENTAVIO_PROGRAM, {"-x"}, 2, "", "zentavio: unknown option -x" + recorderTry},
        {ZENTAVIO_FLM_PROGRAM, {"thumbnail", "-x"}, 2, "", "zentavio-flm: thumbnail: unknown option -x" + toolTry},
        {ZENTAVIO_PROGRAM, {"--scale"}, 2, "", "zentavio: option --scale needs a value" + recorderTry},
        {ZENTAVIO_FLM_PROGRAM, {"thumbnail", "--size"}, 2, "", "zentavio-flm: thumbnail: option --size needs a value" + toolTry},
        {ZENTAVIO_PROGRAM, {"--help=1"}, 2, "", "zentavio: option --help takes no value" + recorderTry},
        {ZENTAVIO_FLM_PROGRAM, {"thumbnail", "--help=1"}, 2, "", "zentavio-flm: thumbnail: option --help takes no value" + toolTry},
        {ZENTAVIO_PROGRAM, {"--car", "ports"}, 2, "", "zentavio: option --car is ambiguous (--card, --card-source)" + recorderTry},
        {ZENTAVIO_PROGRAM, {"a.flm", "b.flm"}, 2, "", "zentavio: one movie file at most" + recorderTry},
        {ZENTAVIO_FLM_PROGRAM, {"thumbnail", "a.flm", "b.png", "c"}, 2, "", "zentavio-flm: thumbnail: too many file names" + toolTry},
    };
    for (const Case& c : cases) {
        std::string line = c.program;
        for (const std::string& word : c.args)
            line += " " + word;
        SCOPED_TRACE(line);
        const ProgramRun run = runProgram(c.program, c.args, noDisplay);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

} // namespace
} // namespace zentavio
