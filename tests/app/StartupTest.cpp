/*
 * Brings the recorder up under simulated displays, languages and command lines, then checks the
 * state it starts in, when it lets itself be closed and what is left once it is gone. Answers to
 * message boxes are queued in the host before the step that asks for them, since the box comes up
 * inside that step. The boxes shown collect in host.boxes over a whole test, so a test that goes
 * on after a box clears the list or looks at its last entry. The window serves for reading state,
 * while the application object tells whether the message loop still runs and has to be destroyed
 * before leftovers are counted.
 */
#include "support/RecorderFixture.h"

#include "platform/user/MessageQueue.h"
#include "app/SoundRecorder.h"
#include "video/ColorTable.h"

namespace zentavio::testing {
namespace {

using platform::DisplayMode;
namespace p = platform;

using Startup = RecorderFixture;

// Depth and layout are separate values: rgb555 is 16 bits deep but has layout 15. For the two
// unsupported displays the layout equals the depth, 8 or 24.
struct DisplayCase {
    DisplayMode mode;
    std::vector<int> answers; // to the colour-mode question, when asked
    int displayBits;
    int colorMode;
    // True for rgb4444 alone, where the answer settles the layout: Yes gives 16, No gives 15.
    bool asked;
    bool unsupported;
};

class StartupOnDisplay : public RecorderFixture, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(StartupOnDisplay, DetectsTheColourLayout)
{
    const DisplayCase& c = GetParam();
    // Queued before start, because the question comes up while the window is being made.
    for (int a : c.answers)
        host.answerBoxes({a});
    start(c.mode);
    EXPECT_EQ(window().displayDepth(), c.displayBits);
    EXPECT_EQ(window().colorLayout(), c.colorMode);
    EXPECT_EQ(window().refusesColorMode(), c.unsupported ? 1 : 0);
    // The emptiness test comes first, as a supported display shows no box and there is no element
    // 0 to read. The caption tells the question from the refusal, which also is a first box.
    const bool asked = !host.boxes.empty() && host.boxes[0].caption == "Unbekannter Farbmodi";
    EXPECT_EQ(asked, c.asked);
    if (asked) {
        EXPECT_EQ(host.boxes[0].text, "Läuft Windows im 64K-Farbmodus?");
        EXPECT_EQ(host.boxes[0].flags, p::mbYesNo);
    }
    if (c.unsupported) {
        // Stops the test here if the box is missing, before element 0 is read.
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].caption, "Zentavio");
        EXPECT_EQ(host.boxes[0].text, "Bitte starten Sie Zentavio im 64K- oder 32K-Farbmodi erneut.\n"
                                      "Der 256 Farbenmodus wird in einer späteren Version verwirklicht sein.");
        EXPECT_EQ(host.boxes[0].flags, p::mbOk);
    } else {
        EXPECT_EQ(host.boxes.size(), asked ? 1u : 0u);
        // The table is the one of the layout found: code 0x41EF is 0x83D0 in 5-6-5, 0x41F0 in 5-5-5.
        const auto* table = static_cast<const std::uint16_t*>(p::globalLock(window().colorTable()));
        // Both values are the same colour: 0x83D0 holds red 16, green 30 of six bits and blue 16,
        // while 0x41F0 holds red 16, green 15 of five bits and blue 16.
        EXPECT_EQ(table[0x41EF], c.colorMode == 16 ? 0x83D0 : 0x41F0);
        p::globalUnlock(window().colorTable());
    }
}

// The index is part of the test name because rgb4444 occurs twice, and names within a suite must
// be unique.
INSTANTIATE_TEST_SUITE_P(
    Displays, StartupOnDisplay,
    ::testing::Values(DisplayCase{DisplayMode::rgb565, {}, 16, 16, false, false},
                      DisplayCase{DisplayMode::rgb555, {}, 16, 15, false, false},
                      DisplayCase{DisplayMode::rgb555Bits15, {}, 15, 15, false, false},
                      DisplayCase{DisplayMode::rgb4444, {p::idYes}, 16, 16, true, false},
                      DisplayCase{DisplayMode::rgb4444, {p::idNo}, 16, 15, true, false},
                      DisplayCase{DisplayMode::indexed8, {}, 8, 8, false, true},
                      DisplayCase{DisplayMode::rgb24, {}, 24, 24, false, true}),
    [](const auto& which) { return "mode" + std::string(p::displayModeName(which.param.mode)) + "_" + std::to_string(which.index); });

TEST_F(Startup, RefusalBoxFollowsTheLanguage)
{
    // The language goes in with start, as the refusal is already on screen when start returns.
    start(DisplayMode::indexed8, "enu");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text,
              "Please restart Zentavio in 64K- or 32K-color mode.\nThe 256 color mode will be supported by future version.");
    EXPECT_EQ(host.boxes[0].caption, "Zentavio");
}

TEST_F(Startup, UnsupportedDisplayOffersOnlyExitAndClosesWithoutAsking)
{
    start(DisplayMode::rgb24);
    for (unsigned id : {cmNew, cmOpen, cmSave, cmSaveAs, cmExport, cmMovieInfo, cmDeleteBefore, cmDeleteAfter,
                        cmRewind, cmForward, cmPlay, cmStop, cmView, cmRecord, cmMoreContrast, cmLessContrast,
                        cmMovieOptions, cmSynchronousPlay, cmGerman, cmEnglish, cmAbout})
        EXPECT_TRUE(grayed(id)) << id;
    EXPECT_FALSE(grayed(p::cmExit));
    // Drops the refusal box from start, so an empty list afterwards proves that Exit asked
    // nothing.
    host.boxes.clear();
    command(p::cmExit);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_FALSE(app->processWaiting()) << "the loop has ended";
}

TEST_F(Startup, FieldsStartAsTheRecorderNeedsThem)
{
    start();
    RecorderWindow& w = window();
    EXPECT_EQ(w.title(), "Zentavio v1.0");
    EXPECT_EQ(host.titles.front(), "Zentavio v1.0");
    ASSERT_NE(w.counterControl(), nullptr);
    EXPECT_EQ(w.counterControl()->text(), "000/000");
    ASSERT_NE(w.positionBarControl(), nullptr);
    EXPECT_EQ(w.positionBarControl()->rangeMinimum(), 1);
    // Without a movie the bar has a single position, 1, rather than an empty range.
    EXPECT_EQ(w.positionBarControl()->rangeMaximum(), 1);
    EXPECT_EQ(w.currentMovie(), nullptr);
    // The live store exists from the start but is not shown until viewing begins.
    EXPECT_EQ(w.storeShown(), nullptr);
    ASSERT_NE(w.liveStore(), nullptr);
    EXPECT_EQ(w.liveStore()->width(), 160);
    EXPECT_EQ(w.liveStore()->height(), 120);
    EXPECT_EQ(w.liveStore()->frameCount(), 0);
    EXPECT_EQ(w.cardContrast(), 15);
    EXPECT_FLOAT_EQ(w.recordingRate(), 12.5f);
    EXPECT_EQ(w.isPlaying(), 0);
    EXPECT_EQ(w.isViewing(), 0);
    EXPECT_EQ(w.playsSynchronously(), 0);
    ASSERT_NE(w.soundTrack(), nullptr);
    // This is just the name held by the track; SoundTrackStaysSilent checks that no such file
    // appears.
    EXPECT_EQ(w.soundTrack()->soundFile(), "tmp.wav");
    EXPECT_EQ(w.messageTexts().quitQuestion, "Zentavio wirklich beenden?");
    EXPECT_NE(app->accelerators, nullptr);
    EXPECT_EQ(w.clientRect(), (p::Rect{0, 0, 426, 386}));
}

TEST_F(Startup, QuitQuestionDecides)
{
    start();
    host.answerBoxes({p::idNo});
    command(p::cmExit);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Zentavio wirklich beenden?");
    EXPECT_EQ(host.boxes[0].caption, "Zentavio beenden...");
    // The second button of a Yes/No box is No, so pressing Enter by habit keeps the program
    // running.
    EXPECT_EQ(host.boxes[0].flags, p::mbYesNo | p::mbDefaultButton2);
    EXPECT_TRUE(app->processWaiting()) << "No keeps the program running";

    host.answerBoxes({p::idYes});
    // The second round closes the window instead of using the menu, so both ways out are seen to
    // obey the answer.
    host.close(window());
    pump();
    EXPECT_FALSE(app->processWaiting());
    EXPECT_EQ(app->status, 0);
}

TEST_F(Startup, QuitQuestionInEnglish)
{
    start(DisplayMode::rgb565, "enu");
    host.answerBoxes({p::idNo});
    command(p::cmExit);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Do you really want to quit Zentavio?");
    EXPECT_EQ(host.boxes[0].caption, "Exit Zentavio...");
}

TEST_F(Startup, ClosingIsRefusedWhilePlayingOrViewing)
{
    start();
    // Play needs a movie; without one it acts as Stop and the loop below would test nothing.
    giveMovie(160, 120, 5);
    for (unsigned transport : {cmPlay, cmView}) {
        command(transport);
        // Makes sure the transport really runs, otherwise the refusals below would have no cause.
        ASSERT_TRUE(window().isPlaying() || window().isViewing());
        host.boxes.clear();
        host.close(window());
        pump();
        command(p::cmExit);
        EXPECT_FALSE(host.endSession(window()));
        EXPECT_TRUE(host.boxes.empty()) << "refused without a question";
        EXPECT_TRUE(app->processWaiting());
        // Stop merely begins the winding down, which the following timer messages finish before
        // the next transport is tried.
        command(cmStop);
        tick(2);
    }
    host.answerBoxes({p::idYes});
    EXPECT_TRUE(host.endSession(window())) << "after Stop the question is asked";
    EXPECT_EQ(host.boxes.back().text, "Zentavio wirklich beenden?");
}

TEST_F(Startup, TheEndReleasesEverything)
{
    // Counted before start, so the comparison covers what the recorder allocates and leaves out
    // what was there already.
    const auto blocks = p::liveBlockCount();
    const auto objects = p::liveGdiObjectCount();
    start();
    giveMovie(64, 48, 3);
    host.answerBoxes({p::idYes});
    command(p::cmExit);
    EXPECT_FALSE(app->processWaiting());
    // The end of the loop does not destroy the application object, so it is released before
    // counting.
    app.reset();
    EXPECT_EQ(p::liveBlockCount(), blocks);
    EXPECT_EQ(p::liveGdiObjectCount(), objects);
}

TEST_F(Startup, SoundTrackStaysSilent)
{
    // Recording and playing a movie open no device and write no sound file.
    struct Recorder : p::MciInterface {
        int calls = 0;
        p::MciError sendCommand(p::MciDeviceId, unsigned, std::uint32_t, p::MciParameters&) override
        {
            // Success is reported for whatever is sent, so a caller would carry on and the count
            // would show it.
            ++calls;
            return 0;
        }
    } mci;
    // Installed before start, to catch a device opened during start-up too.
    p::setMciInterface(&mci);
    const auto cwd = std::filesystem::current_path();
    // The track's file name is relative, so the working directory decides where a stray tmp.wav
    // would land: in the folder checked below.
    std::filesystem::current_path(folder.path());
    start();
    giveMovie(64, 48, 3);
    command(cmRecord);
    command(cmPlay);
    tick(3);
    command(cmStop);
    tick(2);
    window().soundTrack()->stop();
    EXPECT_EQ(mci.calls, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "tmp.wav"));
    // Destroyed while the counting interface is still installed, so that a command sent on the way
    // out is counted as well.
    app.reset();
    EXPECT_EQ(mci.calls, 0);
    // The working directory belongs to the whole process, and later tests would inherit the
    // temporary folder.
    std::filesystem::current_path(cwd);
    // The interface is a local object, so the global pointer must be cleared before the test
    // returns.
    p::setMciInterface(nullptr);
}

TEST_F(Startup, AMovieOnTheCommandLineIsOpenedOrTheReasonIsSaid)
{
    struct Case {
        const char* name;
        std::function<std::string(const test::TempDir&)> make; // the path given
        const char* box;                                        // none for a movie that opens
        const char* reason;
        DisplayMode display = DisplayMode::rgb565;
    };
    // Three frames of 16 by 8 pixels at one byte each, 384 bytes. The same movie serves the case
    // that opens and the one refused, so the display alone makes the difference.
    const auto goodMovie = [](const test::TempDir& d) {
        test::writeBytes(d / "good.flm", test::flmFile(test::flmFields(16, 8, 3), test::patternData(16 * 8 * 3)));
        return d / "good.flm";
    };
    // The first two cases share their box text; the reason on the error stream tells them apart.
    const Case cases[] = {
        {"Missing", [](const test::TempDir& d) { return d / "missing.flm"; }, "Datei existiert nicht!",
         "No such file or directory"},
        {"Directory",
         [](const test::TempDir& d) {
             std::filesystem::create_directory(d / "dir.flm");
             return d / "dir.flm";
         },
         "Datei existiert nicht!", "Is a directory"},
        {"NotAMovie",
         [](const test::TempDir& d) {
             // The file exists and can be read, so the refusal has to come from its content.
             test::writeBytes(d / "bad.flm", test::Bytes{'F', 'L', 'X', 1, 0, 0});
             return d / "bad.flm";
         },
         "Dateiformat unbekannt!", "not an FLM movie"},
        {"AMovie", goodMovie, nullptr, nullptr},
        // Refused as a dropped movie is: the menus offer only Exit, and the refusal box is all
        // the window shows.
        {"UnsupportedDisplay", goodMovie,
         "Bitte starten Sie Zentavio im 64K- oder 32K-Farbmodi erneut.\nDer 256 Farbenmodus wird in einer "
         "späteren Version verwirklicht sein.",
         "not opened: the display has neither 64K nor 32K colours", DisplayMode::indexed8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make(folder);
        ::testing::internal::CaptureStderr();
        start(c.display, "deu", path);
        // Ends the capture before anything is checked, since a failed assertion would leave it
        // open and a second capture cannot begin while one is active.
        const std::string said = ::testing::internal::GetCapturedStderr();
        // A null box marks the case that opens; its reason is null too and must not reach the
        // string built below.
        if (!c.box) {
            EXPECT_TRUE(host.boxes.empty());
            EXPECT_EQ(said, "");
            ASSERT_NE(window().currentMovie(), nullptr);
            EXPECT_EQ(window().movieFileName(), path);
        } else {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].text, c.box);
            EXPECT_EQ(host.boxes[0].owner, &window());
            EXPECT_TRUE(host.boxes[0].ownerPainted) << "the window is painted before the box stands over it";
            EXPECT_EQ(said, "zentavio: " + path + ": " + c.reason + "\n");
            EXPECT_EQ(window().currentMovie(), nullptr);
            for (unsigned id : {cmSave, cmSaveAs, cmExport, cmMovieInfo, cmDeleteBefore, cmDeleteAfter, cmMovieOptions})
                EXPECT_TRUE(grayed(id)) << id;
        }
        // The next case expects exactly one box or none, so it needs a new recorder and an empty
        // list.
        app.reset();
        host.boxes.clear();
    }
}

} // namespace
} // namespace zentavio::testing
