/*
 * Runs the recorder's open and save commands against real files in a test folder and checks the
 * movie, header, title, dialogs and boxes that result. FlmBytes builds the files byte by byte, and
 * the FileCommands fixture writes and opens them. Answers to dialogs and boxes are handed to the
 * host before the command that asks for them, and the host records what was shown. Full frames are
 * filled with their number times 8, so one byte tells which frame was loaded.
 */
#include "support/RecorderFixture.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "platform/DateTime.h"

namespace zentavio::testing {
namespace {

namespace p = platform;

// Bytes of an FLM file made by hand, so that every field can be what a test needs.
struct FlmBytes {
    std::vector<std::uint8_t> bytes;

    // Builds a file with the full header: the header first, filler up to dataOffset, then n frames
    // of w x h bytes. The dataOffset must not be smaller than the header, or the resize would cut
    // the header off.
    static FlmBytes version1(std::uint16_t w, std::uint16_t h, std::uint16_t n, std::uint32_t length = 500,
                             std::uint8_t version = 1, std::uint32_t dataOffset = 608)
    {
        // Zeroed first, so that fields and text tails not set below are the same in every run.
        MovieHeader header{};
        std::memcpy(header.magic, "FLM", 3);
        header.fileVersion = version;
        header.frameWidth = w;
        header.frameHeight = h;
        header.frameCount = n;
        header.movieLength = length;
        header.formatTag = 16;
        header.recordedDate = packDate(1993, 6, 9);
        header.recordedTime = packTime(14, 32, 10);
        header.changedDate = packDate(1993, 6, 10);
        header.changedTime = packTime(9, 0, 0);
        std::strcpy(header.author, "Mustermann");
        std::strcpy(header.company, "Velmaro");
        std::strcpy(header.information, "line one\r\nline two");
        header.dataLength = std::uint32_t{w} * h * n;
        header.dataOffset = dataOffset;
        FlmBytes f;
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&header);
        f.bytes.assign(raw, raw + sizeof header);
        // 0xEE is 238, not a multiple of 8, so filler read as picture data cannot pass for a
        // frame.
        f.bytes.resize(dataOffset, 0xEE);
        // Frame 1 is filled with 8 and frame 25 with 200; from frame 32 on the value wraps at 256.
        for (unsigned k = 0; k < n; ++k)
            f.bytes.insert(f.bytes.end(), std::size_t{w} * h, static_cast<std::uint8_t>((k + 1) * 8));
        return f;
    }

    // Builds the old layout: the magic, a zero version byte and three 16-bit fields, 10 bytes in
    // all, with the data right behind. The width is stored halved, so 80 means 160 pixels. The
    // data size is passed separately and need not match the header.
    static FlmBytes version0(std::uint16_t halfWidth, std::uint16_t h, std::uint16_t n, std::size_t dataBytes)
    {
        FlmBytes f;
        f.bytes = {'F', 'L', 'M', 0};
        // Low byte first.
        for (std::uint16_t v : {halfWidth, h, n}) {
            f.bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
            f.bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        }
        // The division gives the frame a byte belongs to: with 80 x 2 x 120 = 19200 bytes a frame,
        // byte 19200 is the first of frame 2 and gets 16.
        for (std::size_t i = 0; i < dataBytes; ++i)
            f.bytes.push_back(static_cast<std::uint8_t>(8 * (1 + i / (std::size_t{halfWidth} * 2 * h))));
        return f;
    }

    void save(const std::string& path) const
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
};

std::vector<std::uint8_t> readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileCommands : public RecorderFixture {
protected:
    std::string write(const FlmBytes& f, const std::string& name = "movie.flm")
    {
        const std::string path = folder.file(name);
        f.save(path);
        return path;
    }
    void open(const std::string& path)
    {
        // The answer has to be there first, because the dialog is asked for while the command
        // runs.
        host.answerFileDialog(path);
        command(102);
    }
    // Reads the first byte of a frame, counted from 1. A movie must be loaded, and its data is
    // locked just for the read.
    std::uint8_t frameByte(int frame)
    {
        const FrameStore& m = *window().movie;
        const std::uint8_t* data = window().movie->lock();
        const std::uint8_t b = data[m.frameStride() * static_cast<unsigned>(frame - 1)];
        window().movie->unlock();
        return b;
    }
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& b : host.boxes)
            texts.push_back(b.text);
        return texts;
    }
};

TEST_F(FileCommands, OpenShowsTheFirstFrameAndTheMovie)
{
    start();
    const std::string path = write(FlmBytes::version1(160, 120, 25));
    open(path);
    ASSERT_EQ(host.fileDialogs.size(), 1u);
    EXPECT_EQ(host.fileDialogs[0].templateNumber, 3001);
    EXPECT_EQ(host.fileDialogs[0].caption, "Datei öffnen");
    EXPECT_EQ(host.fileDialogs[0].wildcard, "*.flm");
    EXPECT_FALSE(host.fileDialogs[0].save);
    ASSERT_NE(window().movie, nullptr);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(window().shownStore, window().movie);
    EXPECT_EQ(window().movie->frameCount(), 25);
    EXPECT_EQ(window().movie->length(), 500u);
    EXPECT_EQ(window().movie->position(), 1);
    // 25 x 8 = 200: the last frame arrived, not just the first.
    EXPECT_EQ(frameByte(25), 200);
    EXPECT_EQ(window().fileName, path);
    // The title shows the bare file name, while fileName keeps the whole path.
    EXPECT_EQ(window().title(), "Zentavio v1.0 - movie.flm (160x120x25)");
    EXPECT_EQ(window().counterText->text(), "001/025");
    EXPECT_EQ(window().positionBar->rangeMaximum(), 25);
    EXPECT_EQ(headerText(window().header.author), "Mustermann");
    for (unsigned id : {103u, 104u, 108u, 109u, 210u, 211u, 310u})
        EXPECT_FALSE(grayed(id)) << id;
}

TEST_F(FileCommands, EnglishOpenUsesItsTemplate)
{
    start(p::DisplayMode::rgb565, "enu");
    // No path stands for a cancelled dialog, so no movie may appear.
    host.answerFileDialog(std::nullopt);
    command(102);
    ASSERT_EQ(host.fileDialogs.size(), 1u);
    EXPECT_EQ(host.fileDialogs[0].templateNumber, 3002);
    EXPECT_EQ(host.fileDialogs[0].caption, "Open file...");
    EXPECT_EQ(window().movie, nullptr);
}

// A file together with the boxes, sizes and length expected after opening it. For a complete file
// lastFrameByte is 8 times the frame count.
struct VersionCase {
    const char* name;
    FlmBytes file;
    std::vector<std::string> boxes;
    int width, height, frames;
    std::uint32_t length;
    int lastFrameByte;
};

class OpenVersion : public FileCommands, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(OpenVersion, LoadsWithItsNotes)
{
    const VersionCase& c = GetParam();
    start();
    command(311); // synchronous play on
    open(write(c.file));
    EXPECT_EQ(boxTexts(), c.boxes);
    ASSERT_NE(window().movie, nullptr);
    EXPECT_EQ(window().movie->width(), c.width);
    EXPECT_EQ(window().movie->height(), c.height);
    EXPECT_EQ(window().movie->frameCount(), c.frames);
    EXPECT_EQ(window().movie->length(), c.length);
    EXPECT_EQ(window().header.movieLength, c.length);
    EXPECT_EQ(frameByte(c.frames), c.lastFrameByte);
}

// The version 0 header has no length field, so the expected 208 has to come from the loader.
// Versions 0 and 2 load with a note; an unusual data offset or a short file loads without one.
INSTANTIATE_TEST_SUITE_P(
    Versions, OpenVersion,
    ::testing::Values(
        VersionCase{"Version0", FlmBytes::version0(80, 120, 25, 480000), {"Alte Dateiversion (Film wird trotzdem geladen)"},
                    160, 120, 25, 208, 200},
        VersionCase{"Version2", FlmBytes::version1(64, 48, 3, 77, 2), {"Neuere Dateiversion (Film wird trotzdem geladen)"},
                    64, 48, 3, 77, 24},
        VersionCase{"DataOffset700", FlmBytes::version1(64, 48, 3, 77, 1, 700), {}, 64, 48, 3, 77, 24},
        VersionCase{"CutAfterHalfItsData",
                    [] {
                        FlmBytes f = FlmBytes::version1(64, 48, 4);
                        // Keeps frames 1 and 2 of 4. The header still promises four, and the last
                        // one is expected to read as 0.
                        f.bytes.resize(608 + 2 * 64 * 48);
                        return f;
                    }(),
                    {}, 64, 48, 4, 500, 0}),
    [](const auto& which) { return std::string(which.param.name); });

TEST_F(FileCommands, Version0SwitchesSynchronousPlayOffAndKeepsItsOffsetsInMemory)
{
    start();
    // Switched on first, so that the load has something to switch off.
    command(311);
    open(write(FlmBytes::version0(80, 120, 25, 480000)));
    EXPECT_EQ(window().synchronousPlay, 0);
    EXPECT_FALSE(checked(311));
    EXPECT_EQ(window().header.fileVersion, 0);
    EXPECT_EQ(window().header.dataLength, 480000u);
    // The header in memory describes the current layout, although the data in this file begins at
    // byte 10. The length is 160 x 120 x 25 = 480000.
    EXPECT_EQ(window().header.dataOffset, 608u);
    EXPECT_EQ(host.boxes[0].caption, "Man beachte...");
    EXPECT_EQ(host.boxes[0].flags, p::mbOk | p::mbIconExclamation);
}

// The make function puts the unsuitable file at the path it is given, or leaves the path empty,
// and text is the one box expected.
struct RefusalCase {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string text;
};

class OpenRefused : public FileCommands, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(OpenRefused, LeavesTheLoadedMovieUntouched)
{
    start();
    open(write(FlmBytes::version1(64, 48, 3), "old.flm"));
    // Compared by address afterwards: the very same store must survive, not a reloaded copy.
    const FrameStore* before = window().movie;
    const std::string name = window().fileName;
    // Leaves just the boxes of the refused open to count. A single box also shows that the file is
    // refused before the question about deleting the loaded movie comes up.
    host.boxes.clear();
    const std::string path = folder.file("bad.flm");
    GetParam().make(path);
    open(path);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, GetParam().text);
    EXPECT_EQ(host.boxes[0].caption, "Es tut mir leid, ein Fehler ist aufgetreten");
    EXPECT_EQ(host.boxes[0].flags, p::mbOk | p::mbIconExclamation);
    EXPECT_EQ(window().movie, before);
    EXPECT_EQ(window().fileName, name);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, OpenRefused,
    ::testing::Values(
        RefusalCase{"Missing", [](const std::string&) {}, "Datei existiert nicht!"},
        RefusalCase{"Directory", [](const std::string& p) { std::filesystem::create_directory(p); }, "Datei existiert nicht!"},
        RefusalCase{"FLX",
                    [](const std::string& p) {
                        FlmBytes f = FlmBytes::version1(8, 8, 1);
                        // Changes the magic alone, so nothing else in this file gives a reason to
                        // refuse it.
                        f.bytes[2] = 'X';
                        f.save(p);
                    },
                    "Dateiformat unbekannt!"},
        RefusalCase{"WidthZero", [](const std::string& p) { FlmBytes::version1(0, 48, 3).save(p); }, "Dateiformat unbekannt!"},
        RefusalCase{"BeyondTheCard", [](const std::string& p) { FlmBytes::version1(400, 300, 1).save(p); },
                    "Dateiformat unbekannt!"},
        RefusalCase{"Empty", [](const std::string& p) { std::ofstream{p}; }, "Dateiformat unbekannt!"}),
    [](const auto& which) { return std::string(which.param.name); });

TEST_F(FileCommands, NoToTheDeleteQuestionKeepsMovieHeaderAndName)
{
    start();
    open(write(FlmBytes::version1(64, 48, 3), "first.flm"));
    const FrameStore* before = window().movie;
    const MovieHeader header = window().header;
    // With a movie loaded, opening a good file asks first whether to delete it.
    host.answerBoxes({p::idNo});
    open(write(FlmBytes::version1(160, 120, 5), "second.flm"));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Im Speicher befindlichen Film löschen?");
    EXPECT_EQ(host.boxes[0].caption, "Hinweis...");
    EXPECT_EQ(host.boxes[0].flags, p::mbYesNo | p::mbIconQuestion);
    EXPECT_EQ(window().movie, before);
    // Compares the whole header at once, so a field taken from the second file would show.
    EXPECT_EQ(std::memcmp(&window().header, &header, sizeof header), 0);
    EXPECT_EQ(window().fileName, folder.file("first.flm"));

    // The same file loads after a yes, so the answer alone made the difference.
    host.answerBoxes({p::idYes});
    open(folder.file("second.flm"));
    EXPECT_EQ(window().movie->width(), 160);
}

TEST_F(FileCommands, FileWithoutFramesLeavesNoMovie)
{
    start();
    // A frame count of zero passes the format check and fails when the movie is created, hence the
    // memory message.
    open(write(FlmBytes::version1(64, 48, 0)));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Kein Speicherhandle mehr frei oder zuwenig Speicher!"}));
    EXPECT_EQ(window().movie, nullptr);
    EXPECT_EQ(window().shownStore, nullptr);
}

TEST_F(FileCommands, MovieTooLargeForMemoryIsReported)
{
    start();
    const std::string path = write(FlmBytes::version1(384, 288, 40));
    // The frames need 384 x 288 x 40 = 4,423,680 bytes. The limit is set after start-up, so that
    // it meets the movie and not the window.
    p::ScopedMemoryLimit limit(1'000'000);
    open(path);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Kein Speicherhandle mehr frei oder zuwenig Speicher!"}));
    EXPECT_EQ(window().movie, nullptr);
}

TEST_F(FileCommands, SaveRoundTripsByteForByte)
{
    start();
    const std::string source = write(FlmBytes::version1(160, 120, 25), "in.flm");
    open(source);
    const std::string target = folder.file("out.flm");
    host.answerFileDialog(target);
    {
        // Fixes the clock for the save, so that the change stamp can be checked exactly.
        p::ScopedFixedDateTime now({2026, 12, 21, 10, 11, 12});
        command(104);
    }
    ASSERT_EQ(host.fileDialogs.back().templateNumber, 3003);
    EXPECT_EQ(host.fileDialogs.back().wildcard, "*.flm");
    EXPECT_TRUE(host.fileDialogs.back().save);
    EXPECT_TRUE(host.boxes.empty());
    const auto in = readFile(source);
    const auto out = readFile(target);
    ASSERT_EQ(out.size(), 608u + 480000u);
    // Everything but the change stamp is the file that was opened.
    EXPECT_TRUE(std::equal(in.begin(), in.begin() + 20, out.begin()));
    // Bytes 20 to 23 are left out: they hold the changed date and time, two bytes each.
    EXPECT_TRUE(std::equal(in.begin() + 24, in.end(), out.begin() + 24));
    MovieHeader written;
    std::memcpy(&written, out.data(), sizeof written);
    EXPECT_EQ(written.changedDate, packDate(2026, 12, 21));
    EXPECT_EQ(written.changedTime, packTime(10, 11, 12));
    EXPECT_EQ(written.recordedDate, packDate(1993, 6, 9));
    EXPECT_EQ(window().fileName, target);
    EXPECT_EQ(window().title(), "Zentavio v1.0 - out.flm (160x120x25)");
    EXPECT_FALSE(grayed(103));

    // Saved again and opened, it is the same movie.
    command(103);
    // The movie just saved is still loaded, so opening asks the delete question again.
    host.answerBoxes({p::idYes});
    open(target);
    EXPECT_EQ(window().movie->frameCount(), 25);
    EXPECT_EQ(frameByte(25), 200);
}

TEST_F(FileCommands, SavingAnOldOrOddFileWritesTheCurrentLayout)
{
    start();
    // Data that starts at byte 700 must move to byte 608 when it is saved.
    open(write(FlmBytes::version1(64, 48, 3, 77, 1, 700)));
    const std::string target = folder.file("re.flm");
    host.answerFileDialog(target);
    command(104);
    const auto out = readFile(target);
    ASSERT_EQ(out.size(), 608u + 3u * 64 * 48);
    MovieHeader written;
    std::memcpy(&written, out.data(), sizeof written);
    EXPECT_EQ(written.dataOffset, 608u);
    EXPECT_EQ(written.fileVersion, 1);
    // The first byte of frame 1, and not the 0xEE filler that stood here in the source.
    EXPECT_EQ(out[608], 8);

    // Two answers in the order of the boxes: yes to deleting the loaded movie, then OK to the note
    // about the old version.
    host.answerBoxes({p::idYes, p::idOk});
    open(write(FlmBytes::version0(32, 48, 2, 2 * 64 * 48), "old.flm"));
    host.answerFileDialog(target);
    // The target exists from the first save, so this save asks before overwriting.
    host.answerBoxes({p::idYes});
    command(104);
    std::memcpy(&written, readFile(target).data(), sizeof written);
    EXPECT_EQ(written.fileVersion, 1);
    EXPECT_EQ(window().header.fileVersion, 1) << "saved, the movie is of the current version";
}

TEST_F(FileCommands, SaveAsAsksBeforeOverwritingAFileOrADirectory)
{
    start();
    open(write(FlmBytes::version1(64, 48, 3)));
    const std::string existing = write(FlmBytes::version1(8, 8, 1), "existing.flm");
    const auto old = readFile(existing);
    // A directory counts as an existing name too and brings up the same question.
    for (const std::string& target : {existing, folder.path().string()}) {
        host.boxes.clear();
        host.answerFileDialog(target);
        host.answerBoxes({p::idNo});
        command(104);
        ASSERT_EQ(host.boxes.size(), 1u) << target;
        EXPECT_EQ(host.boxes[0].text, "Datei existiert bereits. Überschreiben?");
        EXPECT_EQ(host.boxes[0].caption, "Man beachte...");
        EXPECT_EQ(host.boxes[0].flags, p::mbYesNo | p::mbIconExclamation);
    }
    // After a no, neither the file on disk nor the movie's own name may change.
    EXPECT_EQ(readFile(existing), old);
    EXPECT_EQ(window().fileName, folder.file("movie.flm"));
}

TEST_F(FileCommands, SaveIntoADirectoryNameIsRefused)
{
    start();
    open(write(FlmBytes::version1(64, 48, 3)));
    host.answerFileDialog(folder.path().string());
    host.answerBoxes({p::idYes});
    command(104);
    // The last box, because the overwrite question came before it.
    EXPECT_EQ(host.boxes.back().text, "Zugriff verweigert!");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
}

TEST_F(FileCommands, FailedSaveKeepsThePreviousFile)
{
    start();
    const std::string path = write(FlmBytes::version1(384, 288, 4), "keep.flm");
    open(path);
    const auto before = readFile(path);
    // Empties the output buffers, so that the child does not inherit text it could print a second
    // time.
    std::fflush(nullptr);
    // The save runs in a child process, because the ignored signal and the lowered hard limit
    // would otherwise stay in force for the tests that follow.
    const pid_t child = fork();
    if (child == 0) {
        // A disk that takes only 100 KB more: the save comes short.
        std::signal(SIGXFSZ, SIG_IGN);
        // The file needs 608 + 4 x 384 x 288 = 442,976 bytes, well over the limit. With SIGXFSZ
        // ignored the write fails with an error instead of ending the process.
        rlimit limit{100'000, 100'000};
        setrlimit(RLIMIT_FSIZE, &limit);
        host.boxes.clear();
        command(103);
        const bool reported = host.boxes.size() == 1 && host.boxes[0].text == "Diskette/Platte/Medium voll!";
        // The exit code carries the result, since a failed expectation in the child would not
        // reach the parent. _exit also skips exit handlers and destructors, which could otherwise
        // clean up what the parent still uses.
        _exit(reported ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // False if a signal ended the child, in which case there is no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the disk-full box was shown";
    EXPECT_EQ(readFile(path), before);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        left.push_back(entry.path().filename().string());
    // A directory is listed in no particular order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"keep.flm", "win.ini"})) << "nothing else left behind";
}

TEST_F(FileCommands, LongPathsAreKeptWhole)
{
    start();
    std::filesystem::path dir = folder.path();
    // Six names of 27 characters with their separators make 168; the file name and the test folder
    // bring the path past 200.
    for (int i = 0; i < 6; ++i)
        dir /= "a-rather-long-folder-name-" + std::to_string(i);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "holiday-in-rome-1993.flm").string();
    ASSERT_GT(path.size(), 200u);
    FlmBytes::version1(64, 48, 2).save(path);
    open(path);
    EXPECT_EQ(window().fileName, path);
    command(103);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(FileCommands, CommandsWaitWhilePlayingOrViewing)
{
    start();
    open(write(FlmBytes::version1(64, 48, 3)));
    command(303);
    tick();
    // Counted after the open above, which has already shown a dialog of its own.
    const auto dialogs = host.fileDialogs.size();
    for (unsigned id : {102u, 103u, 104u})
        command(id);
    EXPECT_EQ(host.fileDialogs.size(), dialogs);
}

TEST_F(FileCommands, MovieNamedOnTheCommandLineOpensAfterStartUp)
{
    const std::string path = write(FlmBytes::version1(64, 48, 3));
    // Builds the app by hand instead of calling start(), because the path goes in through the
    // constructor. Display mode and language are set before that.
    p::setDisplayMode(p::DisplayMode::rgb565);
    useLanguageSetting(folder, "deu");
    app = std::make_unique<RecorderApp>(std::vector<std::string>{"zentavio", path}, p::swShowNormal, card.get(), path);
    app->start();
    pump();
    ASSERT_NE(window().movie, nullptr);
    EXPECT_EQ(window().fileName, path);
    EXPECT_EQ(window().counterText->text(), "001/003");
}

} // namespace
} // namespace zentavio::testing
