// An output that exists already is replaced only when the user says so: -y replaces it, -n
// refuses it, and otherwise the tool asks on a terminal and refuses elsewhere, every command
// alike, and a refusal changes nothing.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/Processes.h"

namespace zentavio {
namespace {

using namespace test;

struct OverwriteFixture : ::testing::Test {
    OverwriteFixture()
    {
        writeBytes(dir / "movie.flm", flmFile(flmFields(16, 8, 2), patternData(256)));
        const std::string y4m = "YUV4MPEG2 W16 H8 F25:1 C444\nFRAME\n" + std::string(384, 'a');
        writeBytes(dir / "in.y4m", Bytes(y4m.begin(), y4m.end()));
    }
    TempDir dir;
    const Bytes old{1, 2, 3};
};

// Each command with the output it is given and the one that is there already.
struct Command {
    std::vector<std::string> args;
    std::string existing;
};

TEST_F(OverwriteFixture, AnExistingOutputIsReplacedOnlyWhenTheUserSaysSo)
{
    const std::string movie = dir / "movie.flm";
    const Command commands[] = {
        {{"export", movie, dir / "out.bmp"}, dir / "out.bmp"},
        {{"export", "--all", movie, dir / "P.BMP"}, dir / "P002.BMP"},
        {{"to-y4m", movie, dir / "out.y4m"}, dir / "out.y4m"},
        {{"from-y4m", dir / "in.y4m", dir / "out.flm"}, dir / "out.flm"},
        {{"from-video", "lavfi:testsrc2=size=64x48", dir / "out.flm", "--frames", "1"}, dir / "out.flm"},
        {{"to-video", movie, dir / "out.mkv"}, dir / "out.mkv"},
        {{"upgrade", movie, dir / "copy.flm"}, dir / "copy.flm"},
        {{"thumbnail", movie, dir / "out.png"}, dir / "out.png"},
    };
    struct Way {
        const char* name;
        std::vector<std::string> options;
        const char* answer; // typed on a terminal, or null for standard input from /dev/null
        bool asked;         // the question is on the terminal
        bool replaced;
        std::string said; // on standard error, after the file's name
    };
    const Way ways[] = {
        {"no terminal to ask", {}, nullptr, false, false, ": already exists; -y (--overwrite) replaces it\n"},
        {"-y", {"-y"}, nullptr, false, true, ""},
        {"--overwrite", {"--overwrite"}, nullptr, false, true, ""},
        {"-n", {"-n"}, nullptr, false, false, ": already exists; not overwritten\n"},
        {"-n on a terminal", {"--no-overwrite"}, "y\n", false, false, ": already exists; not overwritten\n"},
        {"-y on a terminal", {"-y"}, "n\n", false, true, ""},
        {"answered y", {}, "y\n", true, true, ""},
        {"answered Yes", {}, " Yes\n", true, true, ""},
        {"answered n", {}, "n\n", true, false, ": not overwritten\n"},
        {"answered with Enter alone", {}, "\n", true, false, ": not overwritten\n"},
        {"answered with the end of input", {}, "\x04", true, false, ": not overwritten\n"},
    };
    for (const Command& command : commands) {
        for (const Way& way : ways) {
            SCOPED_TRACE(command.args[0] + " " + command.args[1] + ", " + way.name);
            writeBytes(command.existing, old);
            const std::set<std::string> before = dir.names();
            std::vector<std::string> args = command.args;
            args.insert(args.begin() + 1, way.options.begin(), way.options.end());
            ProgramRun run = way.answer ? runOnTerminal(ZENTAVIO_FLM_PROGRAM, args, "[y/N] ", way.answer)
                                        : runProgram(ZENTAVIO_FLM_PROGRAM, args);
            EXPECT_EQ(run.status, way.replaced ? 0 : 1) << run.err;
            if (!way.answer) {
                EXPECT_EQ(run.err, way.said.empty() ? "" : "zentavio-flm: " + command.existing + way.said);
            } else {
                // The terminal ends its lines with a carriage return too, and shows the answer typed.
                for (std::size_t at; (at = run.err.find("\r\n")) != std::string::npos;)
                    run.err.erase(at, 1);
                const std::string question = "File '" + command.existing + "' already exists. Overwrite? [y/N] ";
                EXPECT_EQ(run.err.find(question) != std::string::npos, way.asked) << run.err;
                if (!way.said.empty()) {
                    EXPECT_NE(run.err.find("zentavio-flm: " + command.existing + way.said), std::string::npos) << run.err;
                }
            }
            if (way.replaced) {
                EXPECT_NE(readBytes(command.existing), old);
            } else {
                EXPECT_EQ(readBytes(command.existing), old);
                EXPECT_EQ(dir.names(), before) << "a refusal writes nothing";
            }
            for (const std::string& name : dir.names())
                if (name != "movie.flm" && name != "in.y4m")
                    std::filesystem::remove(dir / name);
        }
    }
}

TEST_F(OverwriteFixture, NewOutputsAndRewritingInPlaceNeedNoLeave)
{
    const std::string movie = dir / "movie.flm";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    writeBytes(dir / "v0.flm", flmFileVersion0(8, 8, 2, patternData(256)));
    std::filesystem::create_symlink(dir / "v0.flm", dir / "link.flm");
    ::mkfifo((dir / "fifo.y4m").c_str(), 0600);
    const Case cases[] = {
        // A new output is written, with -n as well.
        {{"export", "-n", movie, dir / "new.bmp"}, 0, ""},
        {{"thumbnail", movie, dir / "new.png"}, 0, ""},
        // "upgrade IN IN" rewrites the movie in place, also by another name of the same file.
        {{"upgrade", dir / "v0.flm", dir / "v0.flm"}, 0, ""},
        {{"upgrade", "-n", dir / "v0.flm", dir / "link.flm"}, 0, ""},
        // Standard output and a device replace no file.
        {{"export", "-n", movie, "-"}, 0, ""},
        {{"to-y4m", "-n", movie, "/dev/null"}, 0, ""},
        {{"info", "-y", movie}, 2, "zentavio-flm: info: unknown option -y\nTry \"zentavio-flm info --help\".\n"},
        {{"export", "-yn", movie, dir / "x.bmp"}, 2,
         "zentavio-flm: export: -y (--overwrite) and -n (--no-overwrite) exclude each other\n"
         "Try \"zentavio-flm export --help\".\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args.back());
        const ProgramRun run = runProgram(ZENTAVIO_FLM_PROGRAM, c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(dir.names(), (std::set<std::string>{"movie.flm", "in.y4m", "v0.flm", "link.flm", "fifo.y4m", "new.bmp",
                                                  "new.png"}));
    EXPECT_EQ(readBytes(dir / "v0.flm")[3], 1) << "version 1 now";
}

} // namespace
} // namespace zentavio
