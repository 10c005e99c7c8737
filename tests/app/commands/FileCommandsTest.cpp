/*
 * Opens, saves and drops movie files in a started recorder and checks the movie in memory, the
 * bytes on disk and the message boxes. Builders produce files of known layout whose frames carry
 * their own number, so a single byte tells which frame was loaded. A test writes such a file,
 * queues the answers for the coming dialogs and boxes, sends the command and reads the window, the
 * host's records or the folder. Failure tests also check that the movie already loaded, or the
 * file already saved, survives. Work that the program posts to itself, such as a drop, is finished
 * by pumping messages before the checks.
 */
#include "support/RecorderFixture.h"

#include <cstring>

#include "movie/FlmReader.h"
#include "platform/kernel/DateTime.h"
#include "support/RefusedOpens.h"

namespace zentavio::testing {
namespace {

namespace p = platform;

using test::Bytes;

// Frames in which every byte of frame k is 8 k.
Bytes numberedFrames(std::size_t frameBytes, std::size_t bytes)
{
    // The byte wraps from frame 32 on, as 8 * 32 = 256 is stored as 0, so frame numbers can be
    // told apart up to 31 only. Frame 25, the highest one checked, holds 200.
    Bytes data(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        data[i] = static_cast<std::uint8_t>(8 * (1 + i / frameBytes));
    return data;
}

// A version-1 (or later) file with texts and stamps, its frames numbered.
Bytes version1(std::uint16_t w, std::uint16_t h, std::uint16_t n, std::uint32_t length = 500, std::uint8_t version = 1,
               std::uint32_t dataOffset = 608)
{
    test::FlmFields fields = test::flmFields(w, h, n, version);
    fields.length = length;
    fields.dataOffset = dataOffset;
    fields.author = "Mustermann";
    fields.company = "Velmaro";
    fields.information = "line one\r\nline two";
    fields.recordedDate = packDate(1993, 6, 9);
    fields.recordedTime = packTime(14, 32, 10);
    fields.changedDate = packDate(1993, 6, 10);
    fields.changedTime = packTime(9, 0, 0);
    // A width or height of 0 is a wanted case, used for a refusal. The frame size is then 0 and 1
    // stands in for it, which keeps the divisor in numberedFrames from being zero; the data stays
    // empty.
    const std::size_t frame = std::size_t{w} * h;
    return test::flmFile(fields, numberedFrames(frame ? frame : 1, frame * n));
}

// The width is handed over halved, so 80 means a picture 160 wide and a frame of 80 * 2 * 120 =
// 19,200 bytes. The amount of data is a separate argument and is not derived from the frame count;
// callers have to pass a matching one, such as 25 * 19,200 = 480,000.
Bytes version0(std::uint16_t halfWidth, std::uint16_t h, std::uint16_t n, std::size_t dataBytes)
{
    return test::flmFileVersion0(halfWidth, h, n, numberedFrames(std::size_t{halfWidth} * 2 * h, dataBytes));
}

class FileCommands : public RecorderFixture {
protected:
    // Returns the full path, ready for a dialog answer. A name may contain a subfolder, which the
    // tests create beforehand.
    std::string write(const Bytes& file, const std::string& name = "movie.flm")
    {
        const std::string path = folder / name;
        test::writeBytes(path, file);
        return path;
    }
    void open(const std::string& path)
    {
        // The file dialog runs inside the command, so its answer has to be waiting before the
        // command is sent.
        host.answerFileDialog(path);
        command(cmOpen);
    }
    // Reads the first byte of a frame, counted from 1, which is 8 times its number in a numbered
    // movie. A movie must be loaded. The offset uses the store's own stride instead of width times
    // height, so it holds whatever spacing the store keeps between frames, and the lock is
    // released before returning.
    std::uint8_t frameByte(int frame)
    {
        const FrameStore& m = *window().currentMovie();
        const std::uint8_t* data = window().currentMovie()->lock();
        const std::uint8_t b = data[m.frameStride() * static_cast<unsigned>(frame - 1)];
        window().currentMovie()->unlock();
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
    const std::string path = write(version1(160, 120, 25));
    open(path);
    ASSERT_EQ(host.fileDialogs.size(), 1u);
    EXPECT_EQ(host.fileDialogs[0].templateNumber, openFileDialogGerman);
    EXPECT_EQ(host.fileDialogs[0].caption, "Datei öffnen");
    EXPECT_EQ(host.fileDialogs[0].wildcard, "*.flm");
    EXPECT_FALSE(host.fileDialogs[0].save);
    ASSERT_NE(window().currentMovie(), nullptr);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(window().storeShown(), window().currentMovie());
    EXPECT_EQ(window().currentMovie()->frameCount(), 25);
    EXPECT_EQ(window().currentMovie()->length(), 500u);
    EXPECT_EQ(window().currentMovie()->position(), 1);
    EXPECT_EQ(frameByte(25), 200);
    EXPECT_EQ(window().movieFileName(), path);
    EXPECT_EQ(window().title(), "Zentavio v1.0 - movie.flm (160x120x25)");
    EXPECT_EQ(window().counterControl()->text(), "001/025");
    EXPECT_EQ(window().positionBarControl()->rangeMaximum(), 25);
    EXPECT_EQ(headerText(window().movieHeader().author), "Mustermann");
    // These commands need a movie, so none of them may stay grayed once one is loaded.
    for (unsigned id : {cmSave, cmSaveAs, cmExport, cmMovieInfo, cmDeleteBefore, cmDeleteAfter, cmMovieOptions})
        EXPECT_FALSE(grayed(id)) << id;
}

TEST_F(FileCommands, EnglishOpenUsesItsTemplate)
{
    start(p::DisplayMode::rgb565, "enu");
    // An empty optional stands for cancelling the file dialog; the dialog is still recorded, and
    // no movie may appear.
    host.answerFileDialog(std::nullopt);
    command(cmOpen);
    ASSERT_EQ(host.fileDialogs.size(), 1u);
    EXPECT_EQ(host.fileDialogs[0].templateNumber, openFileDialogEnglish);
    EXPECT_EQ(host.fileDialogs[0].caption, "Open file...");
    EXPECT_EQ(window().currentMovie(), nullptr);
}

// One file that must load in spite of an unusual header or missing data, with the notes expected
// in order and the movie that should result. The byte of the last frame shows whether reading
// began at the right offset and got to the end.
struct VersionCase {
    const char* name;
    Bytes file;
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
    // Switched on first so that each file is loaded with synchronous play active, the state that a
    // version 0 file has to end.
    command(cmSynchronousPlay); // synchronous play on
    open(write(c.file));
    EXPECT_EQ(boxTexts(), c.boxes);
    ASSERT_NE(window().currentMovie(), nullptr);
    EXPECT_EQ(window().currentMovie()->width(), c.width);
    EXPECT_EQ(window().currentMovie()->height(), c.height);
    EXPECT_EQ(window().currentMovie()->frameCount(), c.frames);
    EXPECT_EQ(window().currentMovie()->length(), c.length);
    EXPECT_EQ(std::uint32_t{window().movieHeader().movieLength}, c.length);
    EXPECT_EQ(frameByte(c.frames), c.lastFrameByte);
}

// Version0 is built without a length, yet 208 is expected for its 25 frames. DataOffset700 leaves
// 700 - 608 = 92 bytes between header and frames, so a reader that ignored the stored offset would
// get wrong bytes; frame 3 must still hold 24. CutAfterHalfItsData declares 4 frames but holds the
// data of 2: it loads without a note, keeps its frame count, and its last frame reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Versions, OpenVersion,
    ::testing::Values(
        VersionCase{"Version0", version0(80, 120, 25, 480000), {"Alte Dateiversion (Film wird trotzdem geladen)"},
                    160, 120, 25, 208, 200},
        VersionCase{"Version2", version1(64, 48, 3, 77, 2), {"Neuere Dateiversion (Film wird trotzdem geladen)"},
                    64, 48, 3, 77, 24},
        VersionCase{"DataOffset700", version1(64, 48, 3, 77, 1, 700), {}, 64, 48, 3, 77, 24},
        VersionCase{"CutAfterHalfItsData",
                    [] {
                        Bytes f = version1(64, 48, 4);
                        f.resize(608 + 2 * 64 * 48);
                        return f;
                    }(),
                    {}, 64, 48, 4, 500, 0}),
    [](const auto& which) { return std::string(which.param.name); });

TEST_F(FileCommands, Version0SwitchesSynchronousPlayOffAndKeepsItsOffsetsInMemory)
{
    start();
    command(cmSynchronousPlay);
    open(write(version0(80, 120, 25, 480000)));
    EXPECT_EQ(window().playsSynchronously(), 0);
    EXPECT_FALSE(checked(cmSynchronousPlay));
    // The header in memory still says version 0 after loading; only a save turns the movie into
    // the current version.
    EXPECT_EQ(window().movieHeader().fileVersion, 0);
    EXPECT_EQ(std::uint32_t{window().movieHeader().dataLength}, 480000u);
    EXPECT_EQ(std::uint32_t{window().movieHeader().dataOffset}, 608u);
    EXPECT_EQ(host.boxes[0].caption, "Man beachte...");
    EXPECT_EQ(host.boxes[0].flags, p::mbOk | p::mbIconExclamation);
}

// A file that must be refused, and the text of the box. The file is made by a function and not
// stored as a path, because the parameters are built before any test has its temporary folder.
struct RefusalCase {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string text;
};

class OpenRefused : public FileCommands, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(OpenRefused, LeavesTheLoadedMovieUntouched)
{
    start();
    open(write(version1(64, 48, 3), "old.flm"));
    const FrameStore* before = window().currentMovie();
    const std::string name = window().movieFileName();
    // Cleared so that the count below covers the refused attempt alone. Exactly one box then also
    // proves that the question about deleting the loaded movie is not asked for a file that cannot
    // be opened.
    host.boxes.clear();
    const std::string path = (folder / "bad.flm");
    GetParam().make(path);
    open(path);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, GetParam().text);
    EXPECT_EQ(host.boxes[0].caption, "Es tut mir leid, ein Fehler ist aufgetreten");
    EXPECT_EQ(host.boxes[0].flags, p::mbOk | p::mbIconExclamation);
    EXPECT_EQ(window().currentMovie(), before);
    EXPECT_EQ(window().movieFileName(), name);
}

// Missing creates nothing at the path, and a directory gets the same answer as a missing file. FLX
// spoils the third byte of an otherwise valid file, and Empty has no header at all. WidthZero and
// BeyondTheCard have a sound signature but a picture size that is not accepted.
INSTANTIATE_TEST_SUITE_P(
    Refusals, OpenRefused,
    ::testing::Values(
        RefusalCase{"Missing", [](const std::string&) {}, "Datei existiert nicht!"},
        RefusalCase{"Directory", [](const std::string& p) { std::filesystem::create_directory(p); }, "Datei existiert nicht!"},
        RefusalCase{"FLX",
                    [](const std::string& p) {
                        Bytes f = version1(8, 8, 1);
                        f[2] = 'X';
                        test::writeBytes(p, f);
                    },
                    "Dateiformat unbekannt!"},
        RefusalCase{"WidthZero", [](const std::string& p) { test::writeBytes(p, version1(0, 48, 3)); }, "Dateiformat unbekannt!"},
        RefusalCase{"BeyondTheCard", [](const std::string& p) { test::writeBytes(p, version1(400, 300, 1)); },
                    "Dateiformat unbekannt!"},
        RefusalCase{"Empty", [](const std::string& p) { std::ofstream{p}; }, "Dateiformat unbekannt!"}),
    [](const auto& which) { return std::string(which.param.name); });

TEST_F(FileCommands, NoToTheDeleteQuestionKeepsMovieHeaderAndName)
{
    start();
    open(write(version1(64, 48, 3), "first.flm"));
    const FrameStore* before = window().currentMovie();
    // A copy, not a reference, since the comparison below needs the header as it was before the
    // second file was tried.
    const MovieHeader header = window().movieHeader();
    host.answerBoxes({p::idNo});
    open(write(version1(160, 120, 5), "second.flm"));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Im Speicher befindlichen Film löschen?");
    EXPECT_EQ(host.boxes[0].caption, "Hinweis...");
    EXPECT_EQ(host.boxes[0].flags, p::mbYesNo | p::mbIconQuestion);
    EXPECT_EQ(window().currentMovie(), before);
    EXPECT_EQ(std::memcmp(&window().movieHeader(), &header, sizeof header), 0);
    EXPECT_EQ(window().movieFileName(), (folder / "first.flm"));

    // The same file opens once the question is answered with Yes, so the earlier result was due to
    // the answer and not to the file.
    host.answerBoxes({p::idYes});
    open((folder / "second.flm"));
    EXPECT_EQ(window().currentMovie()->width(), 160);
}

TEST_F(FileCommands, FileWithoutFramesLeavesNoMovie)
{
    start();
    open(write(version1(64, 48, 0)));
    // A movie of 0 frames passes the format check and fails later, so it gets the memory message
    // and not the one for an unknown format.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Kein Speicherhandle mehr frei oder zuwenig Speicher!"}));
    EXPECT_EQ(window().currentMovie(), nullptr);
    EXPECT_EQ(window().storeShown(), nullptr);
}

TEST_F(FileCommands, MovieTooLargeForMemoryIsReported)
{
    start();
    const std::string path = write(version1(384, 288, 40));
    // The limit starts after the file is written, so it bears on the opening alone. The frames
    // need 384 * 288 * 40 = 4,423,680 bytes, well over the 1,000,000 allowed.
    p::ScopedMemoryLimit limit(1'000'000);
    open(path);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Kein Speicherhandle mehr frei oder zuwenig Speicher!"}));
    EXPECT_EQ(window().currentMovie(), nullptr);
}

TEST_F(FileCommands, SaveRoundTripsByteForByte)
{
    start();
    const std::string source = write(version1(160, 120, 25), "in.flm");
    open(source);
    const std::string target = (folder / "out.flm");
    host.answerFileDialog(target);
    {
        // Fixes the clock for the save alone, so the change stamp in the file can be compared with
        // exact values.
        p::ScopedFixedDateTime now({2026, 12, 21, 10, 11, 12});
        command(cmSaveAs);
    }
    ASSERT_EQ(host.fileDialogs.back().templateNumber, saveFileDialogGerman);
    EXPECT_EQ(host.fileDialogs.back().wildcard, "*.flm");
    EXPECT_TRUE(host.fileDialogs.back().save);
    EXPECT_TRUE(host.boxes.empty());
    const auto in = test::readBytes(source);
    const auto out = test::readBytes(target);
    ASSERT_EQ(out.size(), 608u + 480000u);
    // Everything but the change stamp is the file that was opened.
    EXPECT_TRUE(std::equal(in.begin(), in.begin() + 20, out.begin()));
    // The four bytes from 20 to 23 are left out of the comparison: they are the change date and
    // change time, two 16-bit fields that the save renews.
    EXPECT_TRUE(std::equal(in.begin() + 24, in.end(), out.begin() + 24));
    MovieHeader written;
    std::memcpy(&written, out.data(), sizeof written);
    EXPECT_EQ(std::uint16_t{written.changedDate}, packDate(2026, 12, 21));
    EXPECT_EQ(std::uint16_t{written.changedTime}, packTime(10, 11, 12));
    EXPECT_EQ(std::uint16_t{written.recordedDate}, packDate(1993, 6, 9));
    EXPECT_EQ(window().movieFileName(), target);
    EXPECT_EQ(window().title(), "Zentavio v1.0 - out.flm (160x120x25)");
    EXPECT_FALSE(grayed(cmSave));

    // Saved again and opened, it is the same movie.
    command(cmSave);
    // Opening over a loaded movie asks about deleting it, so Yes has to be queued first.
    host.answerBoxes({p::idYes});
    open(target);
    EXPECT_EQ(window().currentMovie()->frameCount(), 25);
    EXPECT_EQ(frameByte(25), 200);
}

TEST_F(FileCommands, SavingAnOldOrOddFileWritesTheCurrentLayout)
{
    start();
    open(write(version1(64, 48, 3, 77, 1, 700)));
    const std::string target = (folder / "re.flm");
    host.answerFileDialog(target);
    command(cmSaveAs);
    const auto out = test::readBytes(target);
    // The 92 bytes between header and frames are gone: 608 + 3 * 3,072 = 9,824 bytes, and the
    // first frame starts right at 608 with its byte 8.
    ASSERT_EQ(out.size(), 608u + 3u * 64 * 48);
    MovieHeader written;
    std::memcpy(&written, out.data(), sizeof written);
    EXPECT_EQ(std::uint32_t{written.dataOffset}, 608u);
    EXPECT_EQ(written.fileVersion, 1);
    EXPECT_EQ(out[608], 8);

    // Two boxes come up in this order while the old file opens: the question about deleting the
    // loaded movie, then the note about the old version.
    host.answerBoxes({p::idYes, p::idOk});
    open(write(version0(32, 48, 2, 2 * 64 * 48), "old.flm"));
    host.answerFileDialog(target);
    // The target exists from the first save, so this Yes answers the overwrite question.
    host.answerBoxes({p::idYes});
    command(cmSaveAs);
    std::memcpy(&written, test::readBytes(target).data(), sizeof written);
    EXPECT_EQ(written.fileVersion, 1);
    EXPECT_EQ(window().movieHeader().fileVersion, 1) << "saved, the movie is of the current version";
}

TEST_F(FileCommands, SaveAsAsksBeforeOverwritingAFileOrADirectory)
{
    start();
    open(write(version1(64, 48, 3)));
    const std::string existing = write(version1(8, 8, 1), "existing.flm");
    const auto old = test::readBytes(existing);
    // A directory of the chosen name counts as existing too and leads to the same question. No
    // must keep both the file on disk and the name of the loaded movie.
    for (const std::string& target : {existing, folder.path()}) {
        host.boxes.clear();
        host.answerFileDialog(target);
        host.answerBoxes({p::idNo});
        command(cmSaveAs);
        ASSERT_EQ(host.boxes.size(), 1u) << target;
        EXPECT_EQ(host.boxes[0].text, "Datei existiert bereits. Überschreiben?");
        EXPECT_EQ(host.boxes[0].caption, "Man beachte...");
        EXPECT_EQ(host.boxes[0].flags, p::mbYesNo | p::mbIconExclamation);
    }
    EXPECT_EQ(test::readBytes(existing), old);
    EXPECT_EQ(window().movieFileName(), (folder / "movie.flm"));
}

TEST_F(FileCommands, SaveIntoADirectoryNameIsRefused)
{
    start();
    open(write(version1(64, 48, 3)));
    host.answerFileDialog(folder.path());
    // Yes to overwriting does not help with a directory: the save is still refused and the
    // directory stays.
    host.answerBoxes({p::idYes});
    command(cmSaveAs);
    EXPECT_EQ(host.boxes.back().text, "Zugriff verweigert!");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
}

TEST_F(FileCommands, SaveBeyondTheFileSizeLimitSaysTheDiskIsFullAndKeepsEverything)
{
    const std::string path = write(version1(384, 288, 4), "keep.flm");
    const auto before = test::readBytes(path);
    // Emptied before the limited run, which has its own process, so that buffered output is not
    // written a second time.
    std::fflush(nullptr);
    // The program runs under a file-size limit of 100 KB ("ulimit -f"): the save comes short.
    const int reported = test::runWithFileSizeLimit(100'000, [&] {
        start();
        open(path);
        const FrameStore* movie = window().currentMovie();
        host.boxes.clear();
        command(cmSave);
        const bool box = host.boxes.size() == 1 && host.boxes[0].text == "Diskette/Platte/Medium voll!";
        const bool kept = window().currentMovie() == movie && movie->frameCount() == 4 && frameByte(1) == 8 && frameByte(4) == 32;
        return box && kept ? 0 : 1;
    });
    EXPECT_EQ(reported, 0) << "the disk-full box was shown and the movie kept (-1: the process was killed)";
    // The old file must be byte for byte the same, so a save that comes short may not have touched
    // it.
    EXPECT_EQ(test::readBytes(path), before);
    EXPECT_EQ(folder.names(), (std::set<std::string>{"keep.flm", "win.ini"})) << "nothing else left behind";
}

// A folder that takes no new file, while its movie may be written (as a shared folder may be
// set up): Save writes over the movie in place, as the program always did; a new name there is
// refused.
TEST_F(FileCommands, SaveIntoAFolderThatTakesNoNewFileWritesInPlace)
{
    start();
    std::filesystem::create_directory(folder / "shared");
    const std::string path = write(version1(64, 48, 3), "shared/movie.flm");
    open(path);
    command(cmDeleteAfter); // the frames after the first are cut away
    // Set up after the movie is opened and cut, so that just the saves below meet the refusals.
    test::RefusedOpens refusals({folder / "shared", EACCES, EACCES, ""});
    host.boxes.clear();
    command(cmSave);
    EXPECT_TRUE(host.boxes.empty());
    // The file shrinks from 3 frames to 1, from 9,824 to 3,680 bytes. Writing in place without
    // shortening it would leave old frames behind the new data.
    EXPECT_EQ(test::readBytes(path).size(), 608u + 64 * 48) << "the shorter movie, not the old file's end";
    EXPECT_EQ(test::TempDir::namesIn(folder / "shared"), std::set<std::string>{"movie.flm"});

    host.answerFileDialog(folder / "shared/other.flm");
    command(cmSaveAs);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Zugriff verweigert!");
    EXPECT_EQ(test::TempDir::namesIn(folder / "shared"), std::set<std::string>{"movie.flm"});
}

// A save over the movie in place that fails (here at a file-size limit) leaves no file that opens
// as a movie, and the box says what became of it: deleted, or where the folder lets nothing go
// (an immutable one), cut short.
TEST_F(FileCommands, AFailedSaveInPlaceSaysWhatBecameOfTheFile)
{
    std::filesystem::create_directory(folder / "shared");
    const std::string path = folder / "shared/movie.flm";
    struct Case {
        bool immutable;
        const char* note;
    };
    for (const Case& c : {Case{false, "Die unvollst\u00e4ndige Datei wurde gel\u00f6scht."},
                          Case{true, "Die Datei lie\u00df sich nicht l\u00f6schen: sie ist gek\u00fcrzt und \u00f6ffnet nicht "
                                     "mehr als Film."}}) {
        SCOPED_TRACE(c.immutable ? "an immutable folder" : "a folder that lets files go");
        // Written anew for each case, since the round before deletes it, and written before the
        // folder is made immutable.
        test::writeBytes(path, version1(384, 288, 4));
        const test::ImmutableFolder immutable(c.immutable ? folder / "shared" : std::string());
        // The skip leaves the whole test, but the case of the ordinary folder comes first and has
        // run by then.
        if (c.immutable && !immutable.able())
            GTEST_SKIP() << "the file system here takes no immutable flag";
        std::fflush(nullptr);
        const int reported = test::runWithFileSizeLimit(100'000, [&] {
            start();
            open(path);
            // Placed after the opening and inside the limited process, so the save alone is driven
            // to write in place, where it then runs into the size limit.
            test::RefusedOpens refusals({folder / "shared", EACCES, EACCES, ""});
            host.boxes.clear();
            command(cmSave);
            return host.boxes.size() == 1 && host.boxes[0].text == "Diskette/Platte/Medium voll!\n" + std::string(c.note) ? 0 : 1;
        });
        EXPECT_EQ(reported, 0);
        FlmReader reader;
        // The status tells the two outcomes apart: a deleted file cannot be opened, while one that
        // was cut short is still there but no longer has a valid format.
        EXPECT_EQ(reader.open(path), c.immutable ? FlmStatus::badFormat : FlmStatus::cannotOpen);
    }
}

TEST_F(FileCommands, LongPathsAreKeptWhole)
{
    start();
    std::filesystem::path dir = folder.path();
    // Six folder names of 27 characters with their separators, plus the file name, add 193
    // characters to the temporary folder's path. The assertion below makes sure that the total
    // really passes 200.
    for (int i = 0; i < 6; ++i)
        dir /= "a-rather-long-folder-name-" + std::to_string(i);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "holiday-in-rome-1993.flm").string();
    ASSERT_GT(path.size(), 200u);
    test::writeBytes(path, version1(64, 48, 2));
    open(path);
    EXPECT_EQ(window().movieFileName(), path);
    command(cmSave);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(FileCommands, CommandsWaitWhilePlayingOrViewing)
{
    start();
    open(write(version1(64, 48, 3)));
    // The tick lets the playback get going before the commands arrive. No answer is queued, and
    // the number of recorded file dialogs must not grow.
    command(cmPlay);
    tick();
    const auto dialogs = host.fileDialogs.size();
    for (unsigned id : {cmOpen, cmSave, cmSaveAs})
        command(id);
    EXPECT_EQ(host.fileDialogs.size(), dialogs);
}

TEST_F(FileCommands, MovieNamedOnTheCommandLineOpensAfterStartUp)
{
    const std::string path = write(version1(64, 48, 3));
    // The program is built by hand here, because the path has to be passed to its constructor.
    // Display mode and language are set before that, so they are in place when it starts.
    p::setDisplayMode(p::DisplayMode::rgb565);
    useLanguageSetting(folder, "deu");
    app = std::make_unique<RecorderApp>(std::vector<std::string>{"zentavio", path}, p::swShowNormal, card.get(), path);
    app->start();
    // The movie opens through a message that waits in the queue after start-up, so nothing is
    // loaded until the queue is pumped.
    pump();
    ASSERT_NE(window().currentMovie(), nullptr);
    EXPECT_EQ(window().movieFileName(), path);
    EXPECT_EQ(window().counterControl()->text(), "001/003");
}

// A movie dragged from a file manager opens as if chosen in Open's file dialog.
TEST_F(FileCommands, ADroppedMovieOpensAsOpenOpensIt)
{
    start();
    const std::string notes = write({'n', 'o'}, "notes.txt");
    const std::string movie = write(version1(160, 120, 25), "HOLIDAY.FLM");
    const std::string later = write(version1(64, 48, 3), "later.flm");
    // The text file comes first and must be passed over, the upper-case extension must count as a
    // movie, and the second movie must be left alone. The drop is only accepted here; the opening
    // happens while messages are pumped.
    ASSERT_TRUE(host.dropFiles(window(), {notes, movie, later}, 200, 150));
    pump();
    EXPECT_TRUE(host.fileDialogs.empty());
    EXPECT_TRUE(host.boxes.empty());
    ASSERT_NE(window().currentMovie(), nullptr);
    EXPECT_EQ(window().movieFileName(), movie) << "the first movie among the files";
    EXPECT_EQ(window().title(), "Zentavio v1.0 - HOLIDAY.FLM (160x120x25)");
    EXPECT_EQ(window().counterControl()->text(), "001/025");
    EXPECT_EQ(frameByte(25), 200);

    // Onto a movie in memory: Open's question first.
    host.answerBoxes({p::idNo});
    ASSERT_TRUE(host.dropFiles(window(), {later}));
    pump();
    ASSERT_EQ(boxTexts(), (std::vector<std::string>{"Im Speicher befindlichen Film löschen?"}));
    EXPECT_EQ(window().movieFileName(), movie);
    host.answerBoxes({p::idYes});
    ASSERT_TRUE(host.dropFiles(window(), {later}));
    pump();
    EXPECT_EQ(window().movieFileName(), later);
    EXPECT_EQ(window().currentMovie()->width(), 64);

    // A dropped file that is no movie says so as Open does.
    const std::string bad = write({'F', 'L', 'X', 1}, "bad.flm");
    host.boxes.clear();
    ASSERT_TRUE(host.dropFiles(window(), {bad}));
    pump();
    // A single box means that the format is checked before the question about the loaded movie,
    // just as with Open.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Dateiformat unbekannt!"}));
    EXPECT_EQ(window().movieFileName(), later);
}

TEST_F(FileCommands, DropsAreIgnoredWhereOpenCannotBeChosen)
{
    start();
    const std::string movie = write(version1(64, 48, 3));
    // Nothing but other files: nothing happens at all.
    ASSERT_TRUE(host.dropFiles(window(), {write({'x'}, "picture.bmp"), folder / "folder.flmx", folder.path()}));
    pump();
    EXPECT_EQ(window().currentMovie(), nullptr);
    EXPECT_TRUE(host.boxes.empty());

    // While a dialog runs the window beneath it takes no drop.
    bool taken = true;
    // The drop is made from inside the running dialog. The flag starts as true, so the test also
    // fails if the dialog never opens.
    host.answerDialog([&](p::Dialog&) { taken = host.dropFiles(window(), {movie}); });
    command(cmAbout);
    EXPECT_FALSE(taken);
    EXPECT_EQ(window().currentMovie(), nullptr);

    // While a playback or the live view runs, as Open waits for Stop.
    giveMovie(32, 24, 4);
    for (unsigned transport : {cmPlay, cmView}) {
        command(transport);
        tick();
        ASSERT_TRUE(host.dropFiles(window(), {movie}));
        pump();
        // The movie given by the fixture has the name for unsaved movies, so a changed name would
        // show that the drop was opened.
        EXPECT_EQ(window().movieFileName(), RecorderWindow::unnamedFile) << transport;
        EXPECT_TRUE(host.boxes.empty()) << transport;
        command(cmStop);
        // The running playback or view needs time to end after Stop, before the next round starts
        // its own.
        tick(2);
    }
}

} // namespace
} // namespace zentavio::testing
