/*
 * Runs the built command-line tool as a separate process and checks its exit status, its two
 * output streams and the files it leaves in a temporary folder. The tests build small movies in
 * memory, give them to the tool, and compare the results with exact texts, with ffmpeg's decoding,
 * or with what the movie library produces in-process from the same input. Status 0 stands for
 * done, 1 for a file or system that refuses, and 2 for a command line that is wrong. Most checks
 * also list the folder afterwards, because a file left behind counts as a failure just as a wrong
 * message does. Tests on the fixture start with one movie of five frames, and the others make
 * their own folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <regex>
#include <thread>

#include "movie/FlmReader.h"
#include "movie/FlmWriter.h"
#include "movie/FrameExport.h"
#include "platform/kernel/DateTime.h"
#include "support/Processes.h"
#include "support/RefusedOpens.h"
#include "video/ColorTable.h"
#include "video/PixelEncoder.h"
#include "video/Y4m.h"

namespace zentavio {
namespace {

using namespace test;

// Runs the program under test and hands back its status and both outputs. The prefix is shell text
// put before the command, such as "ulimit -f 1;", so that a limit holds for the tool and not for
// the test process. With /dev/null as the default input, a command that reads standard input meets
// its end at once instead of waiting.
ProgramRun tool(const std::vector<std::string>& args, const std::string& prefix = "", const std::string& input = "/dev/null")
{
    return runProgram(ZENTAVIO_FLM_PROGRAM, args, prefix, input);
}

ProgramRun ffmpeg(std::vector<std::string> args)
{
    return runFfmpeg(std::move(args));
}

// A small movie whose frames are real pictures: moving colour bars in the card's format.
Bytes cardFrames(std::uint16_t width, std::uint16_t height, std::uint16_t frames)
{
    // Collects the encoded frames one after another without gaps, so frame k, counted from 0,
    // starts at byte k * width * height. A frame of 48 x 32 takes 1536 bytes, and five of them
    // 7680.
    Bytes data;
    // Both buffers serve all frames: each pass overwrites every pixel, so nothing of the frame
    // before shows through. The RGB picture needs three bytes for a pixel, the card's format one.
    Bytes rgb(std::size_t{width} * height * 3);
    Bytes card(std::size_t{width} * height);
    for (unsigned k = 0; k < frames; ++k) {
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x) {
                std::uint8_t* p = &rgb[(std::size_t{y} * width + x) * 3];
                // The cast keeps the value modulo 256, which turns the ramp into repeating bars:
                // in the first frame x = 85 gives 255 and x = 86 gives 258, stored as 2. Each
                // frame moves the pattern 9 pixels to the left: x = 28 in the first frame and x =
                // 10 in the third both give 84. Frames that differ let a test notice when the
                // wrong one is exported.
                p[0] = static_cast<std::uint8_t>((x + k * 9) * 3);
                p[1] = static_cast<std::uint8_t>(y * 4);
                // Falls from 255 to 1 at x = 127. Beyond that the unsigned subtraction wraps, and
                // the cast makes 255 of x = 128, so wide pictures repeat the ramp.
                p[2] = static_cast<std::uint8_t>(255 - x * 2);
            }
        encodeFrame(rgb.data(), width * 3, width, height, card.data());
        data.insert(data.end(), card.begin(), card.end());
    }
    return data;
}

// Gives each test a fresh folder holding movie.flm, 5 frames of 48 x 32, and keeps the raw frame
// data for tests that build variants of it. The tests list the folder's names exactly, so another
// file written here would have to be added to their expected sets.
struct FlmToolFixture : ::testing::Test {
    FlmToolFixture()
    {
        FlmFields fields = flmFields(48, 32, 5);
        // Counted in hundredths of a second: 40 is the 0.4 seconds that info prints.
        fields.length = 40;
        fields.author = "Ann";
        // The quotes, the line break and the byte 0xE4 below are there for the info test. It
        // expects the quotes escaped in JSON only, the line break shown as \r\n in both forms, and
        // the single byte turned into the UTF-8 letter ä.
        fields.company = "Zentavio \"Film\"";
        fields.information = "first line\r\nsecond \xE4 line";
        data = cardFrames(48, 32, 5);
        writeBytes(dir / "movie.flm", flmFile(fields, data));
    }
    TempDir dir;
    Bytes data;
};

TEST_F(FlmToolFixture, UsageErrorsExitWith2AndSayWhy)
{
    const std::string movie = dir / "movie.flm";
    // Covers no command, an unknown one, an option before the command, too few and too many files,
    // an unknown option, and a frame number that is absent, zero, not a number or combined with
    // --all. Frames count from 1, so 0 is wrong whatever the movie holds. That makes it a usage
    // error with status 2, where a frame past the movie's end gives status 1.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"play", movie},
        {"--json", "info", movie},
        {"info"},
        {"info", movie, movie},
        {"info", movie, "--verbose"},
        {"export", movie},
        {"export", movie, dir / "f.bmp", "--frame"},
        {"export", movie, dir / "f.bmp", "--frame", "0"},
        {"export", movie, dir / "f.bmp", "--frame", "two"},
        {"export", movie, dir / "f.bmp", "--frame", "2", "--all"},
        {"to-y4m", movie, dir / "a.y4m", dir / "b.y4m"},
        {"from-y4m", dir / "in.y4m"},
        {"upgrade", movie},
    };
    for (const auto& args : cases) {
        const ProgramRun run = tool(args);
        // The list may be empty, so its first word is read only after a check; the count tells
        // apart cases that share a command.
        EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]) << " " << args.size();
        EXPECT_NE(run.err.find("zentavio-flm: "), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    // A refused command line must not have created or touched an output, not even for the cases
    // that name one.
    EXPECT_EQ(dir.names(), std::set<std::string>{"movie.flm"});
}

// "-" is standard input or output where a stream can go and refused where it cannot; outputs
// keep to the extensions their command writes; empty names are refused; short options.
TEST_F(FlmToolFixture, CommandLinesKeepTheConventionsOfFilters)
{
    const std::string movie = dir / "movie.flm";
    const std::string stream = dir / "in.y4m";
    // One whole 4:4:4 frame: three planes of 16 x 8 samples are 384 bytes.
    const std::string y4m = "YUV4MPEG2 W16 H8 F25:1 C444\nFRAME\n" + std::string(384, 'a');
    writeBytes(stream, Bytes(y4m.begin(), y4m.end()));
    // The same frame written to a file serves as the expected content of standard output. The file
    // is removed again because the folder is compared name by name after each case.
    ASSERT_EQ(tool({"export", movie, dir / "frame2.bmp", "--frame", "2"}).status, 0);
    const Bytes frame2 = readBytes(dir / "frame2.bmp");
    std::filesystem::remove(dir / "frame2.bmp");
    const std::string bmp(frame2.begin(), frame2.end());

    struct Case {
        std::vector<std::string> args;
        std::string input; // standard input
        int status;
        std::string out;               // standard output, or its start for outStart
        bool outStart;
        std::string err;               // a part of the message
        std::set<std::string> written; // files beside the movie and the stream afterwards
    };
    const Case cases[] = {
        // "-" where a stream goes.
        {{"export", movie, "-", "-f", "2"}, "/dev/null", 0, bmp, false, "", {}},
        {{"export", movie, "-", "--png"}, "/dev/null", 0, "\x89PNG\r\n", true, "", {}},
        {{"to-y4m", movie, "-"}, "/dev/null", 0, "YUV4MPEG2 W48 H32 ", true, "", {}},
        {{"thumbnail", movie, "-"}, "/dev/null", 0, "\x89PNG\r\n", true, "", {}},
        {{"from-y4m", "-", dir / "m.flm"}, stream, 0, "", false, "", {"m.flm"}},
        // "-" where no stream can go.
        {{"info", "-"}, movie, 2, "", false, "a movie is read from a file", {}},
        {{"upgrade", "-", dir / "m.flm"}, movie, 2, "", false, "a movie is read from a file", {}},
        {{"from-y4m", stream, "-"}, "/dev/null", 2, "", false, "a movie is written to a file", {}},
        {{"upgrade", movie, "-"}, "/dev/null", 2, "", false, "a movie is written to a file", {}},
        {{"export", movie, "-", "--all"}, "/dev/null", 2, "", false, "--all writes a file for each frame", {}},
        // Extensions the command does not write, and empty names.
        {{"export", movie, dir / "out.xyz"}, "/dev/null", 2, "", false, "export writes .bmp, .dib or .png files, not .xyz", {}},
        {{"export", movie, dir / "out.BMP", "--png"}, "/dev/null", 2, "", false, "--png does not write .bmp files", {}},
        {{"to-y4m", movie, dir / "out.bmp"}, "/dev/null", 2, "", false, "to-y4m writes .y4m files, not .bmp", {}},
        {{"from-y4m", stream, dir / "out.y4m"}, "/dev/null", 2, "", false, "from-y4m writes .flm files, not .y4m", {}},
        {{"upgrade", movie, dir / "out.dib"}, "/dev/null", 2, "", false, "upgrade writes .flm files, not .dib", {}},
        {{"thumbnail", movie, dir / "t.jpg"}, "/dev/null", 2, "", false, "thumbnail writes .png files, not .jpg", {}},
        {{"thumbnail", "-", dir / "t.png"}, movie, 2, "", false, "a movie is read from a file", {}},
        {{"export", movie, "", "--all"}, "/dev/null", 2, "", false, "a file name is empty", {}},
        {{"info", ""}, "/dev/null", 2, "", false, "a file name is empty", {}},
        // Names in any letter case and without an extension; short options.
        {{"export", movie, dir / "ONE.DIB", "-f3"}, "/dev/null", 0, "", false, "", {"ONE.DIB"}},
        {{"to-y4m", movie, dir / "stream"}, "/dev/null", 0, "", false, "", {"stream"}},
        {{"export", "-a", movie, dir / "all.png"}, "/dev/null", 0, "", false, "",
         {"all001.png", "all002.png", "all003.png", "all004.png", "all005.png"}},
        {{"export", movie, dir / "x.bmp", "-f"}, "/dev/null", 2, "", false, "option -f needs a value", {}},
        {{"export", movie, dir / "x.bmp", "-x"}, "/dev/null", 2, "", false, "unknown option -x", {}},
        {{"info", movie, "-a"}, "/dev/null", 2, "", false, "unknown option -a", {}},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& word : c.args)
            line += word + " ";
        SCOPED_TRACE(line);
        const ProgramRun run = tool(c.args, "", c.input);
        EXPECT_EQ(run.status, c.status) << run.err;
        // An exact comparison suits the bitmap, whose bytes are known from the file written above.
        // For the PNG and Y4M outputs only the start is fixed here. In the exact branch a failure
        // prints a size, as the content may be binary.
        if (c.outStart)
            EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
        else
            EXPECT_TRUE(run.out == c.out) << run.out.size() << " bytes";
        // An empty expected message means that nothing at all may be said on standard error, so a
        // success must be silent. Otherwise the text given has to occur somewhere in the message.
        if (c.err.empty())
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        std::set<std::string> expected = c.written;
        expected.insert({"movie.flm", "in.y4m"});
        EXPECT_EQ(dir.names(), expected);
        // Takes the case's own outputs away so that the next case starts with just the movie and
        // the stream. Otherwise they would show up in its list of names.
        for (const std::string& name : c.written)
            std::filesystem::remove(dir / name);
    }
}

// A reader that stops reading ends the tool at once and without a word, as it ends other filters.
TEST(FlmToolPipes, AClosedPipeEndsTheToolQuietly)
{
    TempDir dir;
    // Far more than a pipe holds, so that the tool is still writing when the reader goes.
    writeBytes(dir / "big.flm", flmFile(flmFields(384, 288, 20), cardFrames(384, 288, 20)));
    // The first form names no output and the second gives "-", so both stream to standard output.
    // Twenty frames of 384 x 288 are about 2.2 million pixels, and each pixel takes more than a
    // byte in the stream.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"to-y4m", dir / "big.flm"}, {"to-y4m", dir / "big.flm", "-", "--444"}}) {
        // A pipeline returns the status of its last command, here head, which would hide how the
        // tool ended. The braces therefore keep an echo of the tool's own status beside it on the
        // left of the pipe and send it to a file. Errors go to another file, since the pipe
        // carries only standard output.
        std::string command = "{ " + shellQuote(ZENTAVIO_FLM_PROGRAM);
        for (const std::string& arg : args) {
            command += ' ';
            command += shellQuote(arg);
        }
        command += " 2>" + shellQuote(dir / "err") + "; echo $? >" + shellQuote(dir / "status") + "; } | head -c 100 >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const Bytes status = readBytes(dir / "status");
        // SIGPIPE is signal 13, so the shell reports 128 + 13 = 141. A tool that caught the failed
        // write and exited by itself would give another number, and one that complained would fill
        // the error file checked next.
        EXPECT_EQ(std::string(status.begin(), status.end()), "141\n"); // 128 + SIGPIPE
        EXPECT_TRUE(readBytes(dir / "err").empty());
    }
}

TEST_F(FlmToolFixture, HelpIsThereForTheToolAndEachCommand)
{
    // Help wins over an otherwise incomplete command line: "upgrade x --help" lacks its output
    // file and still ends with 0. The text goes to standard output and must start with the usage
    // line, which is why the position found has to be 0.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"info", "--help"}, {"export", "-h"}, {"to-y4m", "--help"},
             {"from-y4m", "--help"}, {"upgrade", "x", "--help"}, {"thumbnail", "--help"}}) {
        const ProgramRun run = tool(args);
        EXPECT_EQ(run.status, 0) << args[0];
        EXPECT_EQ(run.out.rfind("Usage: zentavio-flm", 0), 0u) << run.out;
    }
    // "help COMMAND" is "COMMAND --help"; "help" alone the tool's help.
    for (const char* command : {"info", "export", "to-y4m", "from-y4m", "to-video", "from-video", "upgrade", "thumbnail"}) {
        const ProgramRun help = tool({"help", command});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_EQ(help.out, tool({command, "--help"}).out) << command;
    }
    EXPECT_EQ(tool({"help"}).out, tool({"--help"}).out);
    // Asking for help on a command that does not exist is a usage error like running it, with the
    // full message fixed here, including the hint on its second line.
    const ProgramRun unknown = tool({"help", "play"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "zentavio-flm: unknown command play\nTry \"zentavio-flm --help\".\n");
}

TEST_F(FlmToolFixture, FilesTheRecorderRefusesAreRefusedWithTheSameReason)
{
    // Three ways to be refused: a header with zero frames, a width of 400 where the other tests go
    // up to 384, and a signature whose third byte is changed. The last one has sound fields and
    // data otherwise, so the signature alone decides.
    FlmFields noFrames;
    noFrames.frames = 0;
    FlmFields tooWide;
    tooWide.width = 400;
    Bytes flx = flmFile(FlmFields{}, patternData(384));
    flx[2] = 'X';
    writeBytes(dir / "flx.flm", flx);
    writeBytes(dir / "empty.flm", flmFile(noFrames, {}));
    writeBytes(dir / "wide.flm", flmFile(tooWide, {}));
    struct Case {
        std::string file;
        std::string reason;
    };
    const Case cases[] = {
        {dir / "missing.flm", "No such file or directory"},
        {dir / "flx.flm", "bad file format"},
        {dir / "wide.flm", "bad file format"},
        {dir / "empty.flm", "no frames"},
    };
    for (const Case& c : cases) {
        // Each command has to open the movie before it makes its output. The message must name the
        // file and give the reason, and the status is 1 because the command line itself is right.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"info", c.file}, {"export", c.file, dir / "out.bmp"}, {"to-y4m", c.file, dir / "out.y4m"},
                 {"upgrade", c.file, dir / "out.flm"}}) {
            const ProgramRun run = tool(args);
            EXPECT_EQ(run.status, 1) << args[0] << " " << c.file;
            EXPECT_NE(run.err.find(c.file + ": "), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        }
    }
    // None of the outputs named above may exist, and missing.flm must not have been created by
    // trying to open it.
    EXPECT_EQ(dir.names(), (std::set<std::string>{"movie.flm", "flx.flm", "empty.flm", "wide.flm"}));
}

TEST_F(FlmToolFixture, InfoShowsEachVersionAsTheInformationDialogDoes)
{
    const ProgramRun text = tool({"info", dir / "movie.flm"});
    ASSERT_EQ(text.status, 0) << text.err;
    // The data length is 5 * 48 * 32 = 7680 bytes, and the data begins right after a header of 608
    // bytes. Text output shows the length in seconds and dates in day order, while the JSON below
    // keeps the raw 40 hundredths and writes dates in ISO form for other programs.
    EXPECT_EQ(text.out, "version: 1.0\n"
                        "width: 48\n"
                        "height: 32\n"
                        "frames: 5\n"
                        "length: 0.4\n"
                        "data length: 7680\n"
                        "data offset: 608\n"
                        "recorded: 09.06.1993, 14:35:58\n"
                        "changed: 09.06.1993, 14:35:58\n"
                        "author: Ann\n"
                        "company: Zentavio \"Film\"\n"
                        "information: first line\\r\\nsecond ä line\n");
    const ProgramRun json = tool({"info", "--json", dir / "movie.flm"});
    ASSERT_EQ(json.status, 0);
    EXPECT_EQ(json.out, "{\"version\": 1, \"width\": 48, \"height\": 32, \"frames\": 5, \"length\": 40, "
                        "\"dataLength\": 7680, \"dataOffset\": 608, \"recorded\": \"1993-06-09T14:35:58\", "
                        "\"changed\": \"1993-06-09T14:35:58\", \"author\": \"Ann\", \"company\": "
                        "\"Zentavio \\\"Film\\\"\", \"information\": \"first line\\r\\nsecond ä line\", "
                        "\"consistent\": true}\n");

    // The oldest version has a header of 10 bytes with no room for dates or texts, which show as
    // undefined in text and null in JSON. The width goes in as 24 and comes out as 48. The length
    // of 0.4 seconds for 5 frames is 8 hundredths a frame.
    writeBytes(dir / "old.flm", flmFileVersion0(24, 32, 5, data));
    const ProgramRun old = tool({"info", dir / "old.flm"});
    ASSERT_EQ(old.status, 0);
    EXPECT_NE(old.out.find("version: 0.0\nwidth: 48\n"), std::string::npos) << old.out;
    EXPECT_NE(old.out.find("length: 0.4\ndata length: 7680\ndata offset: 10\nrecorded: undefined\n"
                           "changed: undefined\nauthor: undefined\ncompany: undefined\ninformation: \n"),
              std::string::npos)
        << old.out;
    const ProgramRun oldJson = tool({"info", dir / "old.flm", "--json"});
    EXPECT_NE(oldJson.out.find("\"recorded\": null, \"changed\": null, \"author\": null"), std::string::npos);
    EXPECT_NE(oldJson.out.find("\"consistent\": true"), std::string::npos);

    // A version number above 1 and another data offset do not stop info: it reports them as they
    // stand and ends with 0. That the header does not fit the file shows only in the "consistent"
    // field.
    FlmFields newer;
    newer.version = 2;
    newer.dataOffset = 700;
    writeBytes(dir / "newer.flm", flmFile(newer, patternData(200)));
    const ProgramRun cut = tool({"info", "--json", dir / "newer.flm"});
    ASSERT_EQ(cut.status, 0);
    EXPECT_EQ(cut.out.rfind("{\"version\": 2,", 0), 0u);
    EXPECT_NE(cut.out.find("\"dataOffset\": 700"), std::string::npos);
    EXPECT_NE(cut.out.find("\"consistent\": false"), std::string::npos);
}

// The export as the recorder runs it: Open, then exportFrame at each position.
Bytes recorderExport(const std::string& movie, std::uint16_t position, const std::string& path)
{
    FlmReader reader;
    std::unique_ptr<FrameStore> store;
    // The order matters: load works on the file that open has accepted, and the short circuit
    // skips it when open fails. Only after a successful load does the store exist for the lines
    // below.
    if (reader.open(movie) != FlmStatus::ok || reader.load(store, 16) != FlmStatus::ok)
        return {};
    store->setPosition(position);
    std::vector<std::uint16_t> table(colorTableEntries);
    buildTable555(table.data());
    if (exportFrame(path, store.get(), table.data(), 15) != 0)
        return {};
    return readBytes(path);
}

TEST_F(FlmToolFixture, ExportGivesTheRecordersBytes)
{
    // A wide stride as a file may have it: frames are found where the recorder finds them.
    FlmFields wide = flmFields(48, 32, 5);
    // The claimed length divided by the frame count gives the stride, 10000 / 5 = 2000 bytes,
    // although a picture needs only 1536. Frame 3 then starts at byte 4000, and code that
    // multiplied width by height would look at 3072 instead.
    wide.dataLength = 5 * 2000;
    Bytes wideData;
    for (unsigned k = 0; k < 5; ++k) {
        wideData.insert(wideData.end(), data.begin() + k * 1536, data.begin() + (k + 1) * 1536);
        // Fills the rest of the frame's 2000 bytes, 464 of them, with 0x55, a value that would
        // spoil the picture if it were taken for pixels.
        wideData.resize((k + 1) * 2000, 0x55);
    }
    writeBytes(dir / "wide.flm", flmFile(wide, wideData));
    // The reference pictures get a folder of their own, because the list of names in "pics" is
    // compared exactly.
    std::filesystem::create_directory(dir / "mine");
    std::filesystem::create_directory(dir / "pics");
    for (const std::string name : {"movie.flm", "wide.flm"}) {
        SCOPED_TRACE(name);
        const std::string movie = dir / name;
        // The second movie's pictures replace the first one's.
        ASSERT_EQ(tool({"export", "-y", movie, dir / "one.bmp", "--frame", "3"}).status, 0);
        EXPECT_EQ(readBytes(dir / "one.bmp"), recorderExport(movie, 3, dir / "mine/3.bmp"));
        // Without --frame the export takes the first frame, hence position 1 in the reference.
        ASSERT_EQ(tool({"export", "-y", movie, dir / "first.dib"}).status, 0);
        EXPECT_EQ(readBytes(dir / "first.dib"), recorderExport(movie, 1, dir / "mine/1.bmp"));

        const ProgramRun all = tool({"export", "-y", movie, "--all", dir / "pics/HOLIDAY.DIB"});
        ASSERT_EQ(all.status, 0) << all.err;
        // The name is cut to five letters to make room for three digits, so HOLIDAY becomes
        // HOLID001, eight letters in all, and the extension keeps its letter case.
        EXPECT_EQ(TempDir::namesIn(dir / "pics"),
                  (std::set<std::string>{"HOLID001.DIB", "HOLID002.DIB", "HOLID003.DIB", "HOLID004.DIB", "HOLID005.DIB"}));
        for (std::uint16_t k = 1; k <= 5; ++k)
            EXPECT_EQ(readBytes(numberedExportName(dir / "pics/HOLIDAY.DIB", k)),
                      recorderExport(movie, k, dir / "mine/k.bmp"))
                << k;
    }
    // The command line is well formed, and only the movie shows that frame 6 of 5 does not exist;
    // so the status is 1, not 2.
    const ProgramRun beyond = tool({"export", dir / "movie.flm", dir / "x.bmp", "--frame", "6"});
    EXPECT_EQ(beyond.status, 1);
    EXPECT_NE(beyond.err.find("only 5 frames"), std::string::npos);
}

// Pictures are written on several threads at once: the first one that cannot be written is the
// one reported, the ones before it are complete, and no half-written file is left.
TEST_F(FlmToolFixture, AnExportOfAllFramesReportsTheFirstPictureThatCannotBeWritten)
{
    // A folder with the third picture's name stands in the way, so that one picture cannot be
    // written while its neighbours can.
    std::filesystem::create_directories(dir / "pics/HOLID003.DIB");
    const ProgramRun all = tool({"export", dir / "movie.flm", "--all", dir / "pics/HOLIDAY.DIB"});
    EXPECT_EQ(all.status, 1);
    EXPECT_NE(all.err.find("HOLID003.DIB: "), std::string::npos) << all.err;
    // Searches on from just behind the first mention: a second picture's name there would mean
    // that more than one failure was reported.
    EXPECT_EQ(all.err.find("HOLID00", all.err.find("HOLID003.DIB") + 1), std::string::npos) << all.err;
    // Only frames 1 and 2 are certain to be complete. Whether 4 and 5 were written depends on the
    // threads, so the test does not ask.
    std::filesystem::create_directory(dir / "mine");
    for (std::uint16_t k = 1; k <= 2; ++k)
        EXPECT_EQ(readBytes(numberedExportName(dir / "pics/HOLIDAY.DIB", k)),
                  recorderExport(dir / "movie.flm", k, dir / "mine/k.bmp"))
            << k;
    // Finished names have twelve characters, five letters, three digits and an extension with its
    // dot. A leftover under a temporary name would differ in length or in its start.
    for (const std::string& name : TempDir::namesIn(dir / "pics"))
        EXPECT_TRUE(name.size() == 12 && name.compare(0, 5, "HOLID") == 0) << name;
}

// An export of all frames that a full disk ends (here the file-size limit, which only the large
// PNG picture of a noisy frame exceeds): the pictures left are exactly the frames before the
// one reported, also where other threads had already made pictures after it.
TEST_F(FlmToolFixture, AnExportEndedByAFullDiskLeavesTheFramesBeforeTheReportedOne)
{
    const std::uint16_t frames = 24;
    Bytes card = cardFrames(48, 32, frames);
    std::mt19937 noise(5);
    // Replaces the tenth frame, which starts after nine frames of 1536 bytes, by noise. The
    // generator has a fixed seed, so the picture is the same in each run and the limit is met at
    // the same frame.
    std::generate_n(card.begin() + 48 * 32 * 9, 48 * 32, [&] { return static_cast<std::uint8_t>(noise()); });
    writeBytes(dir / "m.flm", flmFile(flmFields(48, 32, frames), card));
    std::filesystem::create_directory(dir / "pics");
    // Four blocks of 512 bytes allow files of up to 2048 bytes. The smooth frames compress to less
    // than that, the noisy tenth does not.
    const ProgramRun run = tool({"export", "--all", "--png", dir / "m.flm", dir / "pics/o.png"}, "ulimit -f 4;");
    EXPECT_EQ(run.status, 1);
    // Two lines are expected: the picture that failed with the system's reason, then what is left
    // of the whole export. The exact text also proves that no other thread added a message of its
    // own.
    EXPECT_EQ(run.err, "zentavio-flm: " + dir / "pics/o010.png" + ": File too large\nzentavio-flm: " + dir / "pics/o.png" +
                           ": the pictures of frames 1 to 9 are written, none after them\n");
    std::set<std::string> before;
    for (unsigned k = 1; k <= 9; ++k)
        before.insert(std::filesystem::path(numberedExportName(dir / "pics/o.png", k)).filename());
    EXPECT_EQ(TempDir::namesIn(dir / "pics"), before);
}

// Pictures are written under their own names from the start: an interrupt at any moment of an
// export leaves only whole pictures, and nothing under a hidden name.
TEST_F(FlmToolFixture, AnInterruptedExportLeavesOnlyWholePictures)
{
    writeBytes(dir / "big.flm", flmFile(flmFields(384, 288, 300), cardFrames(384, 288, 300)));
    ASSERT_EQ(tool({"export", dir / "big.flm", dir / "one.bmp", "--frame", "300"}).status, 0);
    // Bitmaps are not compressed, so all pictures of this movie have one size, and a file of that
    // size is taken as whole. The last frame is exported alone to learn it.
    const std::uintmax_t whole = std::filesystem::file_size(dir / "one.bmp");
    // Seeded differently in each run on purpose: the signal falls at another moment each time,
    // from 0 to 60 milliseconds after the start, and repeated runs cover more of the export.
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> moment(0, 60);
    for (int signal : {SIGINT, SIGTERM, SIGINT, SIGTERM, SIGINT, SIGTERM}) {
        std::filesystem::remove_all(dir / "pics");
        std::filesystem::create_directory(dir / "pics");
        // Empties the output buffers before the process is doubled, so that the child holds no
        // copy of text still waiting to be printed.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        // The child becomes the tool itself, with no shell between, so that the signal reaches the
        // tool and its status comes straight back. If the program cannot be started, _exit leaves
        // without running the test process's exit handlers, and 127 fails the check below.
        if (child == 0) {
            ::execl(ZENTAVIO_FLM_PROGRAM, ZENTAVIO_FLM_PROGRAM, "export", "--all", (dir / "big.flm").c_str(),
                    (dir / "pics/f.bmp").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        ::kill(child, signal);
        // Waiting must come before the folder is listed: only then is the tool surely gone and no
        // picture still growing.
        int status = 0;
        ::waitpid(child, &status, 0);
        // Both outcomes are right. The export may finish before the signal comes and exit with 0,
        // or the signal ends it; then the process must have died of that very signal, not exited
        // with a status of its own.
        EXPECT_TRUE(WIFEXITED(status) ? WEXITSTATUS(status) == 0 : WTERMSIG(status) == signal) << status;
        for (const std::string& name : TempDir::namesIn(dir / "pics")) {
            // Hidden names begin with a dot, so a first letter f rules them out.
            EXPECT_EQ(name.rfind("f", 0), 0u) << name;
            EXPECT_EQ(std::filesystem::file_size(dir / ("pics/" + name)), whole) << name;
        }
    }
}

// What a killed writer left under a hidden name beside a picture goes with the next picture of
// that name, as beside a movie.
TEST_F(FlmToolFixture, PicturesRemoveWhatAKilledWriterLeft)
{
    // Makes a process number that belongs to no running process: the child ends at once, and
    // waitpid clears it away. Without that wait it would remain as a zombie and its number would
    // still be in use.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    for (const std::string name : {"thumb.png", "frame.bmp"}) {
        // Has the form of a writer's temporary name: a dot, the picture's name, the writer's
        // process number, a counter and ".part". The number of a dead process marks it as
        // abandoned.
        const std::string left = "." + name + "." + std::to_string(gone) + "-3.part";
        writeBytes(dir / left, {1, 2, 3});
        const ProgramRun run = name == "thumb.png" ? tool({"thumbnail", dir / "movie.flm", dir / name})
                                                   : tool({"export", dir / "movie.flm", dir / name});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / left)) << left;
        EXPECT_TRUE(std::filesystem::exists(dir / name));
    }
}

// A movie written over its old file in place (a folder that takes no new file, here an immutable
// one, which lets no file go either) that fails says that the old file is cut and no longer a movie.
TEST_F(FlmToolFixture, AFailedWriteInPlaceSaysWhatBecameOfTheOldFile)
{
    std::filesystem::create_directory(dir / "shared");
    const std::string out = dir / "shared/old.flm";
    // A whole movie of 40 frames has 608 + 40 * 1536 = 62,048 bytes. The limit of 40 blocks used
    // below is 20,480 bytes, so the old file starts out longer than what the failed write can
    // reach.
    writeBytes(out, flmFile(flmFields(48, 32, 40), cardFrames(48, 32, 40)));
    writeBytes(dir / "long.flm", flmFile(flmFields(48, 32, 40), cardFrames(48, 32, 40)));
    // Has to come after the old file is written, since the folder takes no new names from here on.
    // As a local of the test it is destroyed before the fixture's folder, which is deleted last.
    // Not every file system or user can set the flag, hence the skip.
    const ImmutableFolder immutable(dir / "shared");
    if (!immutable.able())
        GTEST_SKIP() << "the file system here takes no immutable flag";
    const ProgramRun run = tool({"upgrade", "-y", dir / "long.flm", out}, "ulimit -f 40;");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zentavio-flm: " + out +
                           ": File too large; the old file, already partly overwritten, could not be deleted: it is cut "
                           "to the bytes written and no longer opens as a movie\n");
    // The size proves what the message says: the file ends where the limit stopped the writing,
    // with nothing of the old movie's tail behind it.
    EXPECT_EQ(std::filesystem::file_size(out), 40u * 512);
    const ProgramRun info = tool({"info", out});
    EXPECT_EQ(info.status, 1);
}

TEST_F(FlmToolFixture, PngPicturesHoldTheBitmapsPixels)
{
    ASSERT_EQ(tool({"export", dir / "movie.flm", dir / "f.bmp", "--frame", "4"}).status, 0);
    ASSERT_EQ(tool({"export", dir / "movie.flm", dir / "f.png", "--frame", "4"}).status, 0);
    ASSERT_EQ(tool({"export", "--png", dir / "movie.flm", dir / "g", "--frame", "4"}).status, 0);
    ASSERT_EQ(tool({"export", "--all", dir / "movie.flm", dir / "all.png"}).status, 0);
    // All four files show frame 4, reached in different ways: as a bitmap, as PNG by extension, as
    // PNG by option under a name without an extension, and as the fourth of a whole export.
    // Decoded to plain RGB they can be compared byte for byte, whatever their formats do with row
    // order and padding.
    for (const std::string& name : {std::string("f.bmp"), std::string("f.png"), std::string("g"),
                                    std::string("all004.png")}) {
        const ProgramRun run = ffmpeg({"-i", dir / name, "-f", "rawvideo", "-pix_fmt", "rgb24", "-y", dir / (name + ".rgb")});
        ASSERT_EQ(run.status, 0) << name << run.err;
    }
    const Bytes bmpPixels = readBytes(dir / "f.bmp.rgb");
    EXPECT_EQ(bmpPixels.size(), 48u * 32 * 3);
    EXPECT_TRUE(readBytes(dir / "f.png.rgb") == bmpPixels);
    EXPECT_TRUE(readBytes(dir / "g.rgb") == bmpPixels);
    EXPECT_TRUE(readBytes(dir / "all004.png.rgb") == bmpPixels);
    // The name "g" says nothing about the format, so the content has to: the PNG signature has P
    // as its second byte, a bitmap has M there.
    EXPECT_EQ(readBytes(dir / "g")[1], 'P');
}

// Decibels for luma and the two colour planes. The zeros stand for "nothing measured" and lie
// below every floor the tests set, so a failed comparison cannot pass.
struct Psnr {
    double y = 0, u = 0, v = 0;
};

// Lets ffmpeg compare two videos and reads the averages from its log, which goes to standard
// error; the decoded video itself is thrown away. If the summary line is not found, all three
// values stay 0.
Psnr psnr(const std::string& a, const std::string& b)
{
    const ProgramRun run = runProgram(FFMPEG_PROGRAM, {"-nostdin", "-i", a, "-i", b, "-lavfi", "[0][1]psnr", "-f", "null", "-"});
    std::smatch found;
    Psnr result;
    if (std::regex_search(run.err, found, std::regex("PSNR y:([0-9.]+) u:([0-9.]+) v:([0-9.]+)"))) {
        result.y = std::stod(found[1]);
        result.u = std::stod(found[2]);
        result.v = std::stod(found[3]);
    }
    return result;
}

// ffmpeg's test picture through the card's format and back. The format holds 5 bits of
// luminance (steps of 8) and 5-bit colour differences shared by four pixels; colours within its
// gamut come back at about 40 dB. The fully saturated bars of the test picture lie far outside
// that gamut and come back desaturated, at about 25 dB of luma and 20 dB of colour.
TEST(FlmToolRoundTrip, Y4mThroughTheCardFormatKeepsThePicture)
{
    TempDir dir;
    struct Case {
        const char* name;
        const char* filter;
        double lumaFloor, colourFloor;
    };
    // The floors lie a little below the values usually reached, so that small differences between
    // ffmpeg builds do not fail the test while a wrong matrix or shifted colours would.
    const Case cases[] = {
        {"colours within the card's gamut", "testsrc2=size=384x288:rate=25,hue=s=0.35", 38, 36},
        {"saturated test picture", "testsrc2=size=384x288:rate=25", 24, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ffmpeg({"-f", "lavfi", "-i", c.filter, "-frames:v", "10", "-pix_fmt", "yuv420p", "-y",
                          dir / "in.y4m"}).status, 0);
        const ProgramRun in = tool({"from-y4m", "-y", dir / "in.y4m", dir / "m.flm"});
        ASSERT_EQ(in.status, 0) << in.err;
        const ProgramRun out = tool({"to-y4m", "-y", dir / "m.flm", dir / "out.y4m"});
        ASSERT_EQ(out.status, 0) << out.err;
        // 10 frames at 25 a second: 40 hundredths, and back to 25 frames a second.
        FlmReader reader;
        ASSERT_EQ(reader.open(dir / "m.flm"), FlmStatus::ok);
        EXPECT_EQ(std::uint16_t{reader.header().frameCount}, 10);
        EXPECT_EQ(std::uint32_t{reader.header().movieLength}, 40u);
        EXPECT_EQ(reader.header().fileVersion, 1);
        EXPECT_TRUE(reader.consistent());
        const std::string header = "YUV4MPEG2 W384 H288 F25:1 Ip A1:1 C420jpeg XCOLORRANGE=LIMITED\n";
        // Each frame is the six bytes of "FRAME" and its line end, then 4:2:0 planes with one and
        // a half bytes a pixel: 384 * 288 * 3 / 2 = 165,888.
        EXPECT_EQ(readBytes(dir / "out.y4m").size(), header.size() + 10 * (6 + 384 * 288 * 3 / 2));
        const Psnr quality = psnr(dir / "in.y4m", dir / "out.y4m");
        EXPECT_GE(quality.y, c.lumaFloor);
        EXPECT_GE(quality.u, c.colourFloor);
        EXPECT_GE(quality.v, c.colourFloor);
    }
}

TEST(FlmToolRoundTrip, LargerPicturesAreCroppedCentredAndTheRateBecomesTheLength)
{
    TempDir dir;
    // A 500 x 300 picture at 29.97 frames a second whose centre differs from its border.
    ASSERT_EQ(ffmpeg({"-f", "lavfi", "-i", "color=c=blue:size=500x300:rate=30000/1001", "-vf",
                      "drawbox=x=58:y=6:w=384:h=288:color=white:t=fill", "-frames:v", "7", "-pix_fmt", "yuv444p",
                      "-strict", "-1", "-y", dir / "in.y4m"}).status, 0);
    ASSERT_EQ(tool({"from-y4m", dir / "in.y4m", dir / "m.flm"}).status, 0);
    FlmReader reader;
    ASSERT_EQ(reader.open(dir / "m.flm"), FlmStatus::ok);
    EXPECT_EQ(std::uint16_t{reader.header().frameWidth}, 384);
    EXPECT_EQ(std::uint16_t{reader.header().frameHeight}, 288);
    // 7007 / 300 is 23.36, and the fraction is dropped.
    EXPECT_EQ(std::uint32_t{reader.header().movieLength}, 23u); // 7 x 1001 / 300
    Bytes frame(384 * 288);
    ASSERT_TRUE(reader.readFrame(7, frame.data()));
    // Only the white box is left: every pixel has full luminance.
    for (std::size_t i = 0; i < frame.size(); ++i)
        ASSERT_GE(frame[i] >> 3, 29) << i;

    const ProgramRun stream = tool({"to-y4m", dir / "m.flm"});
    EXPECT_EQ(stream.status, 0);
    // The rate is computed back from the rounded length: 7 frames in 23 hundredths are 700 / 23,
    // about 30.43 a second and not the 29.97 that went in.
    EXPECT_EQ(stream.out.rfind("YUV4MPEG2 W384 H288 F700:23 ", 0), 0u) << stream.out.substr(0, 60);

    // Widths are cut to whole groups of 8; 4:4:4 on request.
    ASSERT_EQ(ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=150x20:rate=12", "-frames:v", "2", "-pix_fmt", "yuv420p",
                      "-y", dir / "small.y4m"}).status, 0);
    ASSERT_EQ(tool({"from-y4m", dir / "small.y4m", dir / "small.flm"}).status, 0);
    ASSERT_EQ(reader.open(dir / "small.flm"), FlmStatus::ok);
    // 150 / 8 leaves 18 whole groups, and 18 * 8 = 144. The height needs no such cut and stays at
    // 20.
    EXPECT_EQ(std::uint16_t{reader.header().frameWidth}, 144);
    EXPECT_EQ(std::uint16_t{reader.header().frameHeight}, 20);
    ASSERT_EQ(tool({"to-y4m", "--444", dir / "small.flm", dir / "small444.y4m"}).status, 0);
    const ProgramRun decoded = ffmpeg({"-i", dir / "small444.y4m", "-f", "rawvideo", "-y", dir / "raw.yuv"});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(readBytes(dir / "raw.yuv").size(), 2u * 144 * 20 * 3);
}

// Frames of a file are read by their place; a FRAME line with tags moves the frames after it,
// which must not go unnoticed even where the file's length looks as if every frame were in place.
TEST(FlmToolRoundTrip, FramesOutOfTheirPlaceAreReadInTurn)
{
    TempDir dir;
    const std::string header = "YUV4MPEG2 W16 H8 F25:1 C444\n";
    std::string first(384, '\0');
    std::string second(384, '\0');
    // The two frames hold different patterns, so a frame read from the wrong place cannot look
    // like the right one.
    for (std::size_t i = 0; i < 384; ++i) {
        first[i] = static_cast<char>(i * 7);
        second[i] = static_cast<char>(255 - i * 3);
    }
    const std::string plain = header + "FRAME\n" + first + "FRAME\n" + second;
    // 390 bytes of tags: the length is that of three plain frames.
    const std::string tagged = header + "FRAME X" + std::string(388, 'a') + "\n" + first + "FRAME\n" + second;
    ASSERT_EQ((tagged.size() - header.size()) % 390, 0u);
    writeBytes(dir / "plain.y4m", Bytes(plain.begin(), plain.end()));
    writeBytes(dir / "tagged.y4m", Bytes(tagged.begin(), tagged.end()));
    ASSERT_EQ(tool({"from-y4m", dir / "plain.y4m", dir / "plain.flm"}).status, 0);
    const ProgramRun run = tool({"from-y4m", dir / "tagged.y4m", dir / "tagged.flm"});
    ASSERT_EQ(run.status, 0) << run.err;
    FlmReader plainMovie;
    FlmReader taggedMovie;
    ASSERT_EQ(plainMovie.open(dir / "plain.flm"), FlmStatus::ok);
    ASSERT_EQ(taggedMovie.open(dir / "tagged.flm"), FlmStatus::ok);
    // Counting by length would give 3. Two is right, and the loop then checks that both pictures
    // match those of the plain stream.
    ASSERT_EQ(taggedMovie.header().frameCount, 2);
    Bytes a(16 * 8), b(16 * 8);
    for (std::uint16_t k = 1; k <= 2; ++k) {
        ASSERT_TRUE(plainMovie.readFrame(k, a.data()));
        ASSERT_TRUE(taggedMovie.readFrame(k, b.data()));
        EXPECT_EQ(a, b) << k;
    }
}

TEST(FlmToolRoundTrip, BadStreamsLeaveNoMovieBehind)
{
    TempDir dir;
    const std::string header = "YUV4MPEG2 W16 H8 F25:1 C444\n";
    struct Case {
        const char* name;
        std::string stream;
        const char* reason;
    };
    // Each stream has one thing wrong. The frame 7 pixels wide is complete, 7 * 8 * 3 = 168 bytes,
    // so only its width can be the reason. The huge one would need hundreds of megabytes for a
    // frame but has three bytes, and must be reported as cut short, not fail for lack of memory.
    const Case cases[] = {
        {"not a stream", "hello\n", "not a YUV4MPEG2 stream"},
        {"no frames", header, "no frames"},
        {"cut inside a frame", header + "FRAME\n" + std::string(384, 'a') + "FRAME\n" + std::string(100, 'a'),
         "ends inside a frame"},
        {"narrower than 8", "YUV4MPEG2 W7 H8 C444\nFRAME\n" + std::string(168, 'a'), "narrower than 8"},
        {"huge frames over a short stream", "YUV4MPEG2 W20000 H20000\nFRAME\nabc", "ends inside a frame"},
        {"10-bit samples", "YUV4MPEG2 W16 H8 C420p10\n", "not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir / "in.y4m", Bytes(c.stream.begin(), c.stream.end()));
        const ProgramRun run = tool({"from-y4m", dir / "in.y4m", dir / "m.flm"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(dir / "in.y4m"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        // Neither the movie nor a temporary file may remain, also for the stream that breaks off
        // in its second frame, when one frame was already good.
        EXPECT_EQ(dir.names(), std::set<std::string>{"in.y4m"});
    }
}

TEST_F(FlmToolFixture, UpgradeWritesWhatSaveWrites)
{
    // Five frames of 1536 bytes claimed, 5000 bytes there: the fourth frame is cut short, the
    // fifth lies beyond the end.
    writeBytes(dir / "old.flm", flmFileVersion0(24, 32, 5, Bytes(data.begin(), data.begin() + 5000)));
    ASSERT_EQ(tool({"upgrade", dir / "old.flm", dir / "new.flm"}).status, 0);
    // The recorder's Open, the cut of the frame the file lacks, and Save, in-process.
    FlmReader reader;
    std::unique_ptr<FrameStore> movie;
    ASSERT_EQ(reader.open(dir / "old.flm"), FlmStatus::ok);
    ASSERT_EQ(reader.load(movie, 16), FlmStatus::ok);
    // Load gives all five claimed frames, so the one that has no bytes in the file is taken out
    // here, one frame at position 5. The header is a copy made on opening, and its length has to
    // be set again from the shortened movie before it is saved.
    movie->cut(5, 1);
    MovieHeader header = reader.header();
    header.movieLength = movie->length();
    FlmWriter writer;
    ASSERT_EQ(writer.create(dir / "saved.flm", header), FlmStatus::ok);
    ASSERT_EQ(writer.writeFrames(*movie), FlmStatus::ok);
    Bytes upgraded = readBytes(dir / "new.flm");
    Bytes saved = readBytes(dir / "saved.flm");
    ASSERT_EQ(upgraded.size(), 608u + 4 * 1536);
    // Open stamps a version-0 movie with the time it was read; the saves ran moments apart.
    for (std::size_t at = 16; at < 24; ++at)
        upgraded[at] = saved[at] = 0;
    EXPECT_EQ(upgraded, saved);

    // In place: the file becomes version 1.
    ASSERT_EQ(tool({"upgrade", dir / "old.flm", dir / "old.flm"}).status, 0);
    EXPECT_EQ(readBytes(dir / "old.flm").size(), 608u + 4 * 1536);
    EXPECT_EQ(readBytes(dir / "old.flm")[3], 1);
}

// A tiny file whose header claims many frames: the tool writes the frames the file holds bytes
// of, the one cut short with its missing rest black, and says how many it leaves out. The
// recorder's Open still shows every claimed frame, black where the file ends.
TEST(FlmToolClaims, OnlyTheFramesTheFileHoldsAreWritten)
{
    TempDir dir;
    // 672 bytes claiming 65,535 frames of 384 x 288: 64 bytes of the first frame are there.
    writeBytes(dir / "tiny.flm", flmFile(flmFields(384, 288, 65535), patternData(64)));
    // 2.5 of 4 frames of 48 x 32 are there.
    const Bytes frames = cardFrames(48, 32, 4);
    // 3840 bytes are two whole frames and half of the third. The cut one counts as held, so 3 are
    // written and 1 is left out.
    writeBytes(dir / "half.flm", flmFile(flmFields(48, 32, 4), Bytes(frames.begin(), frames.begin() + 1536 * 5 / 2)));
    writeBytes(dir / "none.flm", flmFile(flmFields(48, 32, 4), {}));
    std::filesystem::create_directory(dir / "pics");
    const std::string tinyNote = "tiny.flm: 65534 of the 65535 frames the header claims lie beyond the end of the file";
    const std::string halfNote = "half.flm: 1 of the 4 frames the header claims lie beyond the end of the file";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
        std::string output;
        std::uint64_t outputBytes; // or frames of a stream
    };
    // Leaving out frames is a note with status 0 as long as one frame remains. It becomes an error
    // with status 1 when the frame asked for is missing or no frame has any bytes. The sizes are
    // those of a single frame: 54 + 384 * 288 * 3 for the bitmap with its header, and 608 + 384 *
    // 288 for the movie.
    const Case cases[] = {
        {{"to-y4m", dir / "tiny.flm", dir / "t.y4m"}, 0, tinyNote, dir / "t.y4m", 1},
        {{"to-y4m", dir / "half.flm", dir / "h.y4m"}, 0, halfNote, dir / "h.y4m", 3},
        {{"export", "--all", dir / "tiny.flm", dir / "pics/T.BMP"}, 0, tinyNote, dir / "pics/T001.BMP", 54 + 384 * 288 * 3},
        {{"export", "--frame", "2", dir / "tiny.flm", dir / "pics/x.bmp"}, 1, "tiny.flm: frame 2 lies beyond the end", "", 0},
        {{"upgrade", dir / "tiny.flm", dir / "u.flm"}, 0, tinyNote, dir / "u.flm", 608 + 384 * 288},
        {{"to-video", dir / "tiny.flm", dir / "t.mkv"}, 0, tinyNote, "", 0},
        {{"to-y4m", dir / "none.flm", dir / "n.y4m"}, 1, "none.flm: all 4 frames the header claims lie beyond the end", "", 0},
        {{"export", "--all", dir / "none.flm", dir / "pics/N.BMP"}, 1, "all 4 frames", "", 0},
        {{"upgrade", dir / "none.flm", dir / "n.flm"}, 1, "all 4 frames", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        const ProgramRun run = tool(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A stream's frames are counted by reading them, because the number in the table means
        // frames for this command and bytes for the others. An empty output name means that there
        // is no file to measure here.
        if (c.args[0] == "to-y4m" && c.status == 0) {
            Y4mReader stream;
            ASSERT_EQ(stream.open(c.output), Y4mStatus::ok);
            std::uint64_t count = 0;
            for (Bytes planes; stream.readPlanes(planes) == Y4mStatus::ok;)
                ++count;
            EXPECT_EQ(count, c.outputBytes);
        } else if (!c.output.empty()) {
            EXPECT_EQ(readBytes(c.output).size(), c.outputBytes);
        }
    }
    // Checked before the half movie is exported below, which adds pictures to this folder.
    EXPECT_EQ(TempDir::namesIn(dir / "pics"), (std::set<std::string>{"T001.BMP"}));
    EXPECT_EQ(dir.names(),
              (std::set<std::string>{"tiny.flm", "half.flm", "none.flm", "pics", "t.y4m", "h.y4m", "u.flm", "t.mkv"}));
    // Has ffprobe decode the video and count what comes out, instead of trusting a number in the
    // container.
    const ProgramRun video = runProgram(FFPROBE_PROGRAM, {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                                          "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0",
                                                          dir / "t.mkv"});
    EXPECT_EQ(video.out, "1\n") << "to-video encodes the one frame there is";

    // The frame cut short is the recorder's, black where the file ends.
    ASSERT_EQ(tool({"export", "--all", dir / "half.flm", dir / "pics/H.BMP"}).status, 0);
    // The third frame is the one with half its bytes. The in-process export of the same position
    // shows what the missing half has to look like.
    EXPECT_EQ(readBytes(dir / "pics/H003.BMP"), recorderExport(dir / "half.flm", 3, dir / "mine.bmp"));
    FlmReader reader;
    std::unique_ptr<FrameStore> movie;
    ASSERT_EQ(reader.open(dir / "half.flm"), FlmStatus::ok);
    ASSERT_EQ(reader.load(movie, 16), FlmStatus::ok);
    EXPECT_EQ(movie->frameCount(), 4) << "the recorder keeps every claimed frame";
    FlmReader upgraded;
    ASSERT_EQ(upgraded.open(dir / "u.flm"), FlmStatus::ok);
    EXPECT_EQ(std::uint16_t{upgraded.header().frameCount}, 1);
    EXPECT_TRUE(upgraded.consistent());
}

TEST_F(FlmToolFixture, AFullDiskLeavesNoHalfWrittenOutput)
{
    // Noise compresses badly, so its PNG pictures are large too.
    const FlmFields noise = flmFields(48, 32, 3);
    writeBytes(dir / "noise.flm", flmFile(noise, patternData(48 * 32 * 3)));
    const std::string stream = "YUV4MPEG2 W64 H32 C444\nFRAME\n" + std::string(64 * 32 * 3, 'a');
    writeBytes(dir / "in.y4m", Bytes(stream.begin(), stream.end()));
    // Files may not grow beyond one block of 512 bytes, as a shell's "ulimit -f 1" has it.
    const std::string limited = "ulimit -f 1;";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"to-y4m", dir / "movie.flm", dir / "keep.y4m"},
             {"upgrade", dir / "movie.flm", dir / "keep.flm"},
             {"from-y4m", dir / "in.y4m", dir / "keep.flm"},
             {"from-video", dir / "in.y4m", dir / "keep.flm"},
             {"to-video", dir / "noise.flm", dir / "keep.mkv"},
             {"export", dir / "movie.flm", dir / "keep.bmp", "--frame", "2"},
             {"export", "--png", dir / "noise.flm", dir / "keep.png"},
             {"thumbnail", dir / "noise.flm", dir / "thumb.png"}}) {
        // The output is the last word, except where the frame number 2 stands behind it; there it
        // is the third.
        const std::string& kept = args.back() == "2" ? args[2] : args.back();
        // An old file of three bytes stands at the output's name. The option added below allows it
        // to be replaced, and after the failure it must still hold the same bytes.
        writeBytes(kept, {7, 7, 7});
        std::vector<std::string> replacing = args;
        replacing.push_back("--overwrite");
        const ProgramRun run = tool(replacing, limited);
        // Going over the file-size limit raises SIGXFSZ, which ends a process that does not deal
        // with it. Status 1 shows that the tool got an error from the write and reported it.
        EXPECT_EQ(run.status, 1) << args[0] << " (-1: killed by a signal)";
        // from-video knows the size of its movie before it begins it, and refuses it at once.
        const std::string reason = args[0] == "from-video" ? ": needs 74.3 KB (1 frame of 384 x 192), more than the "
                                                             "file-size limit of 512 bytes allows"
                                                           : ": File too large";
        EXPECT_NE(run.err.find(kept + reason), std::string::npos) << run.err;
        EXPECT_EQ(readBytes(kept), (Bytes{7, 7, 7}));
        // Only the inputs and the old file may be there, so the new output that was begun must be
        // gone, under whatever temporary name it had.
        EXPECT_EQ(dir.names(),
                  (std::set<std::string>{"movie.flm", "noise.flm", "in.y4m", std::filesystem::path(kept).filename()}));
        std::filesystem::remove(kept);
    }
}

// A file that cannot be written is reported with the reason the system gives, by every writer.
TEST_F(FlmToolFixture, WritersGiveTheReasonTheSystemGives)
{
    const std::string stream = "YUV4MPEG2 W64 H32 C444\nFRAME\n" + std::string(64 * 32 * 3, 'a');
    writeBytes(dir / "in.y4m", Bytes(stream.begin(), stream.end()));
    struct Case {
        std::string out;
        std::string reason;
    };
    // Three failures at different points: a folder that does not exist, a plain file used as a
    // folder, and the device /dev/full, which can be opened but refuses each write as a full disk
    // does. None of the names has an extension, so all commands accept them and get as far as
    // writing.
    const Case cases[] = {
        {dir / "missing/out", "No such file or directory"},
        {dir / "movie.flm/out", "Not a directory"},
        {"/dev/full", "No space left on device"},
    };
    for (const Case& c : cases) {
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"export", dir / "movie.flm", c.out, "--frame", "2"},
                 {"export", dir / "movie.flm", c.out, "--png"},
                 {"to-y4m", dir / "movie.flm", c.out},
                 {"from-y4m", dir / "in.y4m", c.out},
                 {"from-video", dir / "in.y4m", c.out},
                 {"upgrade", dir / "movie.flm", c.out},
                 {"thumbnail", dir / "movie.flm", c.out}}) {
            const ProgramRun run = tool(args);
            EXPECT_EQ(run.status, 1) << args[0] << " " << c.out;
            // Compares the whole text, so a second message or a different wording in one command
            // fails.
            EXPECT_EQ(run.err, "zentavio-flm: " + c.out + ": " + c.reason + "\n") << args[0];
        }
    }
    EXPECT_EQ(dir.names(), (std::set<std::string>{"movie.flm", "in.y4m"}));
}

// Headers with every field at its extremes and damaged data: the tool answers 0 or 1, never
// crashes, and only ever writes complete files.
TEST(FlmToolHostileFiles, NeverCrashTheTool)
{
    TempDir dir;
    // Headers that claim up to 65,535 frames over at most 1,000 bytes of them: every command
    // writes no more than the frames the file holds.
    std::vector<Bytes> files;
    for (std::uint16_t width : {1, 3, 384, 385}) {
        for (std::uint16_t frames : {1, 7, 65535}) {
            for (std::int64_t dataLength : {std::int64_t{0}, std::int64_t{5}, std::int64_t{0xFFFFFFFF}}) {
                // Width, frame count and data length are combined freely: 4 * 3 * 3 = 36 files.
                // They include widths just past 384 and below 8, and lengths of zero, fewer bytes
                // than frames, and the largest 32-bit number.
                FlmFields s;
                s.width = width;
                s.height = 288;
                s.frames = frames;
                s.length = frames % 2 ? 0 : 0xFFFFFFFF;
                s.dataLength = dataLength;
                Bytes file = flmFile(s, patternData(1000));
                // A data offset far beyond the end of the file.
                if (frames == 7)
                    put32(file, 604, 0xFFFFFFF0);
                files.push_back(file);
            }
        }
    }
    // Two files in the oldest format: one with each field at its maximum and no data at all, one
    // with tiny pictures, the largest frame count and three bytes of data.
    files.push_back(flmFileVersion0(0xFFFF, 0xFFFF, 0xFFFF, {}));
    files.push_back(flmFileVersion0(1, 1, 0xFFFF, {1, 2, 3}));
    for (std::size_t i = 0; i < files.size(); ++i) {
        writeBytes(dir / "h.flm", files[i]);
        std::filesystem::create_directory(dir / "pics");
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"info", dir / "h.flm", "--json"},
                 {"export", dir / "h.flm", dir / "h.bmp", "--frame", "7"},
                 {"export", dir / "h.flm", dir / "pics/h.bmp", "--all"},
                 {"to-y4m", dir / "h.flm", dir / "h.y4m"},
                 {"upgrade", dir / "h.flm", dir / "u.flm"}}) {
            const ProgramRun run = tool(args);
            // Either answer will do, since some of these headers are acceptable and others are
            // not. Status 2 would blame the command line, and a crash shows as neither 0 nor 1.
            EXPECT_TRUE(run.status == 0 || run.status == 1) << "file " << i << " " << args[0] << ": " << run.err;
        }
        FlmReader reader;
        // The number of frames the file has bytes for, or 0 when it cannot be opened, in which
        // case no picture may have been written at all.
        const std::uint64_t held = reader.open(dir / "h.flm") == FlmStatus::ok ? reader.framesInFile() : 0;
        EXPECT_LE(TempDir::namesIn(dir / "pics").size(), held) << "file " << i;
        // A generous upper bound: 100 bytes for the stream's header and two bytes a pixel for each
        // frame, where 4:2:0 needs one and a half.
        EXPECT_LE(readBytes(dir / "h.y4m").size(), 100 + held * 2 * 384 * 288) << "file " << i;
        // Not every command leaves an output, so the error code keeps a failed removal from
        // throwing. With the known outputs gone, any other name in the folder is a leftover, and
        // the next file starts clean.
        std::error_code error;
        for (const char* name : {"h.bmp", "h.y4m", "u.flm", "pics"})
            std::filesystem::remove_all(dir / name, error);
        ASSERT_EQ(dir.names(), std::set<std::string>{"h.flm"}) << "file " << i;
    }
}

} // namespace
} // namespace zentavio
