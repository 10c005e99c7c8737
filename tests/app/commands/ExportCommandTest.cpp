/*
 * Runs the export command against a started recorder and checks the picture files, message boxes
 * and remembered choices it leaves. Answers for the choice dialog and the file dialog are queued
 * first, then the command is sent and takes them as it opens each dialog. The results are read
 * from the test's temporary folder and from what the host recorded. Further tests run the export
 * under a file-size limit and compare its output with a direct call of the export function.
 */
#include "support/RecorderFixture.h"

#include "movie/FrameExport.h"
#include "platform/user/Dialog.h"

namespace zentavio::testing {
namespace {

namespace p = platform;

class ExportCommand : public RecorderFixture {
protected:
    // Both answers must be queued before the command is sent, because the dialogs open while it
    // runs. The lambda copies its captures, so it does not depend on this call's arguments when
    // the dialog finally calls it.
    void chooseAndSave(bool allFrames, bool dib, const std::string& path)
    {
        host.answerDialog([=](p::Dialog& d) {
            d.item(allFrames ? saveFrames::allFramesButton : saveFrames::frameInViewButton)->userClick();
            d.item(dib ? saveFrames::dibButton : saveFrames::bmpButton)->userClick();
            d.userAccept();
        });
        host.answerFileDialog(path);
        command(cmExport);
    }
    std::vector<std::string> files()
    {
        // The set gives the names in sorted order, so tests can compare whole lists. The settings
        // file win.ini lies in the same folder and is no export result.
        std::set<std::string> names = folder.names();
        names.erase("win.ini");
        return {names.begin(), names.end()};
    }
};

TEST_F(ExportCommand, WithoutMovieSaysSo)
{
    start();
    command(cmExport);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Noch kein Film geladen (Menü: Datei -> Öffnen)");
    EXPECT_EQ(host.boxes[0].caption, "Es tut mir leid, ein Fehler ist aufgetreten");
    EXPECT_TRUE(host.dialogs.empty());
}

TEST_F(ExportCommand, AllFramesGoLastToFirstUnderNumberedNames)
{
    start();
    FrameStore& movie = giveMovie(160, 120, 3);
    movie.setPosition(2);
    chooseAndSave(true, false, (folder / "X.BMP"));
    EXPECT_EQ(files(), (std::vector<std::string>{"X001.BMP", "X002.BMP", "X003.BMP"}));
    // 160 * 120 pixels of 3 bytes are 57,600, plus 54 bytes of bitmap headers.
    EXPECT_EQ(std::filesystem::file_size((folder / "X001.BMP")), 57'654u);
    EXPECT_EQ(movie.position(), 2) << "the position before the export";
    EXPECT_TRUE(host.boxes.empty()) << "3 frames need no warning";
    EXPECT_EQ(host.fileDialogs.back().wildcard, "*.bmp");
    EXPECT_EQ(host.fileDialogs.back().templateNumber, saveFileDialogGerman);
}

TEST_F(ExportCommand, AnExportBeyondTheFileSizeLimitLeavesTheEarlierFile)
{
    test::writeBytes(folder / "one.bmp", {1, 2, 3});
    // The limited run has a process of its own, so output still buffered here could otherwise be
    // written twice.
    std::fflush(nullptr);
    // A 384 x 288 picture takes 331,830 bytes; the program may write files of 100 KB only.
    const int result = test::runWithFileSizeLimit(100'000, [&] {
        start();
        giveMovie(384, 288, 2);
        chooseAndSave(false, false, folder / "one.bmp");
        // The outcome travels back as an exit value: 0 means that no box was shown.
        return host.boxes.empty() ? 0 : 1;
    });
    EXPECT_EQ(result, 0) << "-1: the process was killed";
    EXPECT_EQ(test::readBytes(folder / "one.bmp"), (test::Bytes{1, 2, 3}));
    EXPECT_EQ(files(), std::vector<std::string>{"one.bmp"});
}

TEST_F(ExportCommand, SameBytesAsTheExportModule)
{
    start();
    FrameStore& movie = giveMovie(64, 48, 2);
    chooseAndSave(false, true, (folder / "one.dib"));
    std::vector<std::uint16_t> table(32768);
    movie.setPosition(1);
    ASSERT_EQ(exportFrame((folder / "module.dib"), &movie, table.data(), 16), 0);
    std::ifstream a((folder / "one.dib"), std::ios::binary), b((folder / "module.dib"), std::ios::binary);
    // The four-iterator form of equal also fails when one file is longer than the other.
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b), {}));
}

TEST_F(ExportCommand, DurationWarningFromTwentyFrames)
{
    struct Case {
        std::uint16_t frames;
        std::string text; // empty: no warning
    };
    // The warning begins at 20 frames, and both figures fit a whole division by 20: 20 / 20 = 1
    // and 65 / 20 = 3.
    for (const Case& c : {Case{19, ""}, Case{20, "Das kann über 1 Minuten dauern!"}, Case{65, "Das kann über 3 Minuten dauern!"}}) {
        start();
        giveMovie(8, 8, c.frames);
        host.boxes.clear();
        host.answerBoxes({p::idCancel});
        chooseAndSave(true, false, (folder / "f.bmp"));
        if (c.text.empty()) {
            EXPECT_TRUE(host.boxes.empty());
            EXPECT_EQ(files().size(), c.frames);
        } else {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].text, c.text);
            EXPECT_EQ(host.boxes[0].caption, "Man beachte...");
            EXPECT_EQ(host.boxes[0].flags, p::mbOkCancel | p::mbIconExclamation);
            EXPECT_TRUE(files().empty()) << "Cancel writes nothing";
        }
        // The program ends before its folder is emptied, and the next case starts with an empty
        // one, so its file count holds nothing from earlier rounds.
        app.reset();
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
    }
}

TEST_F(ExportCommand, DialogRemembersTheChoice)
{
    start();
    giveMovie(8, 8, 2);
    host.answerDialog([](p::Dialog& d) {
        EXPECT_TRUE(d.isButtonChecked(saveFrames::allFramesButton));
        EXPECT_TRUE(d.isButtonChecked(saveFrames::dibButton));
        d.item(saveFrames::frameInViewButton)->userClick();
        d.item(saveFrames::bmpButton)->userClick();
        d.userAccept();
    });
    command(cmExport); // the file dialog is cancelled
    // The choice accepted before shows again although no file was named then, so accepting the
    // dialog is enough to store it.
    host.answerDialog([](p::Dialog& d) {
        EXPECT_TRUE(d.isButtonChecked(saveFrames::frameInViewButton));
        EXPECT_FALSE(d.isButtonChecked(saveFrames::allFramesButton));
        EXPECT_TRUE(d.isButtonChecked(saveFrames::bmpButton));
        d.item(saveFrames::allFramesButton)->userClick();
        d.userCancel();
    });
    command(cmExport);
    EXPECT_FALSE(window().exportsAllFrames()) << "Cancel keeps the previous choice";
    EXPECT_FALSE(window().exportsDib());
}

TEST_F(ExportCommand, DisplayKeepsItsColoursAfterAnExportOn555)
{
    start(p::DisplayMode::rgb555);
    giveMovie(8, 8, 1);
    chooseAndSave(false, false, (folder / "a.bmp"));
    const auto* table = static_cast<const std::uint16_t*>(p::globalLock(window().colorTable()));
    // The value differs from its index by one, so a table that merely maps each colour to itself
    // would fail here.
    EXPECT_EQ(table[0x41EF], 0x41F0) << "the 5-5-5 entry again";
    p::globalUnlock(window().colorTable());
}

} // namespace
} // namespace zentavio::testing
