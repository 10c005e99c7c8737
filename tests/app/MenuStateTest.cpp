/*
 * Checks which menu items are greyed in each state of the window, and that accelerator keys lead
 * to their commands. updateMenuState(1) sets the busy state and updateMenuState(0) the idle one,
 * whose result depends on the movie and its name, so the movie is given first. During playback the
 * window changes the menu by itself. The dialog tests register their answer before the command
 * that opens the dialog.
 */
#include "support/RecorderFixture.h"

#include "platform/user/Dialog.h"

namespace zentavio::testing {
namespace {

namespace p = platform;

using MenuState = RecorderFixture;

// Enabled when the window is idle with a movie. cmSave is left out because it needs a real file
// name as well.
const std::vector<unsigned> movieCommands = {cmMovieOptions, cmSaveAs,       cmExport,
                                             cmMovieInfo,    cmDeleteBefore, cmDeleteAfter};
const std::vector<unsigned> busyGrey = {cmNew,       cmOpen,         cmSave,        cmSaveAs,  cmExport, cmMovieOptions,
                                        cmMovieInfo, cmDeleteBefore, cmDeleteAfter, cmEnglish, cmGerman, cmAbout};

TEST_F(MenuState, IdleWithoutMovieOffersTheFileBasicsOnly)
{
    start();
    // A braced list in a range-for must deduce one type, and p::cmExit need not share the type of
    // the recorder's own commands, so the type is spelled out.
    for (unsigned id : std::initializer_list<unsigned>{cmNew, cmOpen, cmGerman, cmEnglish, cmAbout, p::cmExit})
        EXPECT_FALSE(grayed(id)) << id;
    for (unsigned id : {cmSave, cmSaveAs, cmExport, cmMovieInfo})
        EXPECT_TRUE(grayed(id)) << id << " keeps its greyed state from the resource";
    // Items no command handles stay greyed.
    for (unsigned id :
         {cmPrint, cmPrinterSetup, cmCut, cmCopy, cmPaste, cmHelpIndex, cmHelpKeyboard, cmHelpFunctions, cmHelpUsing})
        EXPECT_TRUE(grayed(id)) << id;
}

TEST_F(MenuState, BusyGreysFileEditLanguageHelpAndExit)
{
    start();
    giveMovie(64, 48, 4, "/tmp/real.flm");
    // The idle call comes first because some items start out greyed from the resource. Only after
    // they have been enabled does their grey state show the work of the busy call.
    window().updateMenuState(0);
    window().updateMenuState(1);
    for (unsigned id : busyGrey)
        EXPECT_TRUE(grayed(id)) << id;
    EXPECT_TRUE(grayed(p::cmExit));
    // The recorder commands stay as they were.
    for (unsigned id :
         {cmRewind, cmForward, cmPlay, cmStop, cmView, cmRecord, cmMoreContrast, cmLessContrast, cmSynchronousPlay})
        EXPECT_FALSE(grayed(id)) << id;
}

TEST_F(MenuState, IdleWithMovieEnablesItsCommandsAndSaveOnlyWithARealName)
{
    struct Case {
        const char* name;
        bool saveEnabled;
    };
    // The lower-case noname.flm counts as a real name, so only the exact spelling NONAME.FLM
    // stands for an unnamed movie.
    for (const Case& c : {Case{"NONAME.FLM", false}, Case{"/films/test.flm", true}, Case{"noname.flm", true}}) {
        start();
        giveMovie(64, 48, 4, c.name);
        window().updateMenuState(0);
        for (unsigned id : movieCommands)
            EXPECT_FALSE(grayed(id)) << id << " with " << c.name;
        EXPECT_EQ(!grayed(cmSave), c.saveEnabled) << c.name;
        app.reset();
    }
}

TEST_F(MenuState, BusyThenIdleLeavesSaveAsGreyedForAnUnnamedMovie)
{
    start();
    giveMovie(64, 48, 4);
    window().updateMenuState(1);
    // The idle call lifts the grey from Save As but leaves Save as the busy call set it, because
    // the movie has no real name.
    window().updateMenuState(0);
    EXPECT_TRUE(grayed(cmSave)) << "NONAME.FLM: left greyed";
    EXPECT_FALSE(grayed(cmSaveAs));
}

TEST_F(MenuState, PlaybackGreysTheMenusUntilTheTimerStops)
{
    start();
    giveMovie(64, 48, 4, "/films/a.flm");
    window().updateMenuState(0);
    command(cmPlay);
    tick();
    for (unsigned id : busyGrey)
        EXPECT_TRUE(grayed(id)) << id;
    // Winding down takes two timer messages, and the menus come back only with the second.
    command(cmStop);
    tick();
    EXPECT_TRUE(grayed(cmNew)) << "still winding down";
    tick();
    for (unsigned id : movieCommands)
        EXPECT_FALSE(grayed(id)) << id;
    EXPECT_FALSE(grayed(cmSave));
    EXPECT_FALSE(grayed(p::cmExit));
}

TEST_F(MenuState, CommandsTheMenuLacksChangeNothing)
{
    start(p::DisplayMode::rgb565, "enu");
    // The menu of this start has no cmRecord, and -1 is the answer for an item that is not there.
    EXPECT_EQ(menu().enableItem(cmRecord, p::mfGrayed), -1);
    EXPECT_EQ(menu().checkItem(cmRecord, p::mfChecked), -1);
}

TEST_F(MenuState, AcceleratorKeysReachTheirCommands)
{
    start();
    giveMovie(64, 48, 4);
    // The first argument is the key code, which is the capital letter in either case; the second
    // is the character typed. The test mixes both cases to show that each reaches the command.
    host.key(window(), 'P', 'p');
    pump();
    EXPECT_EQ(window().isPlaying(), 1);
    host.key(window(), 'S', 'S');
    pump();
    EXPECT_EQ(window().isPlaying(), 0);
    tick(2);
    host.key(window(), 'V', 'v');
    pump();
    EXPECT_EQ(window().isViewing(), 1);
    host.key(window(), 'S', 's');
    pump();
    tick(2);
    window().currentMovie()->setPosition(3);
    host.key(window(), 'W', 'w');
    pump();
    EXPECT_EQ(window().currentMovie()->position(), 1) << "W rewinds";
    host.key(window(), 'F', 'F');
    pump();
    EXPECT_EQ(window().currentMovie()->position(), 4) << "F winds forward";
    host.key(window(), p::vkAdd, '+');
    pump();
    // The contrast starts at 15, so one plus gives 16 and two minuses after it give 14.
    EXPECT_EQ(window().cardContrast(), 16);
    host.key(window(), p::vkSubtract, '-');
    host.key(window(), p::vkSubtract, '-');
    pump();
    EXPECT_EQ(window().cardContrast(), 14);
    const auto before = window().currentMovie()->originX();
    host.key(window(), p::vkRight);
    pump();
    EXPECT_EQ(window().currentMovie()->originX(), before + 4);
}

} // namespace
} // namespace zentavio::testing

namespace zentavio::testing {
namespace {

TEST_F(MenuState, AcceleratorKeysDoNothingWhileAModalDialogRuns)
{
    start();
    giveMovie(64, 48, 4);
    host.answerDialog([&](p::Dialog& d) {
        // Handled by the dialog's own loop, which knows no accelerators.
        host.key(window(), 'P', 'p');
        // Posted after the key, so the dialog's loop has taken the key before it ends.
        p::postMessage(&d, p::wmClose);
    });
    command(cmAbout);
    EXPECT_EQ(window().isPlaying(), 0);
    host.key(window(), 'P', 'p');
    pump();
    EXPECT_EQ(window().isPlaying(), 1) << "after the dialog the key works again";
}

TEST_F(MenuState, TheWindowBeneathAModalDialogTakesNoInput)
{
    start();
    giveMovie(64, 48, 4);
    host.answerDialog([&](p::Dialog& d) {
        // A menu command, a click on PLAY and a close, sent at the disabled window beneath.
        host.command(window(), cmPlay);
        host.click(window(), 15 + 66 * buttonPlay + 10, 350);
        p::postMessage(&window(), p::wmClose);
        // The dialog's close is posted last, so the window's close ahead of it in the queue is met
        // while the window is still disabled.
        p::postMessage(&d, p::wmClose);
    });
    command(cmAbout);
    // Input that had only been held back would be carried out here, with the dialog gone, and
    // would show in the checks below.
    pump();
    EXPECT_EQ(window().isPlaying(), 0);
    EXPECT_TRUE(host.boxes.empty()) << "no quit question";
}

} // namespace
} // namespace zentavio::testing
