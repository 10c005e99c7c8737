/*
 * Drives the window's play, view, stop, rewind and forward commands and its position bar, and
 * checks that flags, buttons, counter, bar and movie position agree afterwards. Commands change
 * the flags at once, while the playing or viewing itself advances with timer messages, which
 * tick() delivers; a stopped step therefore needs further ticks before timer 1 ends. A
 * parameterised table covers the changes between idle, playing and viewing, and the single tests
 * cover positions, scrolling, failures and the unsupported display. Frame positions count from 1
 * up to the frame count.
 */
#include "support/RecorderFixture.h"

#include <functional>

#include "app/dialogs/MovieOptionsDialog.h"
#include "platform/user/Dialog.h"
#include "platform/user/MessageQueue.h"

namespace zentavio::testing {
namespace {

namespace p = platform;

using Transport = RecorderFixture;

struct Flags {
    int playing, viewing;
    int playPressed, viewPressed;
    // Lets EXPECT_EQ compare the four values as one, so a transition that sets the right mode but
    // leaves a button down still fails.
    bool operator==(const Flags&) const = default;
};

Flags flagsOf(RecorderWindow& w)
{
    // Filled by position, so the order must follow the fields of Flags: {1, 0, 1, 0} reads as
    // playing, not viewing, play button down, view button up.
    return {w.isPlaying(), w.isViewing(), w.buttonPressed(buttonPlay), w.buttonPressed(buttonView)};
}

// One transition of the tape deck: from a state, a command, and the flags it leaves.
struct TransitionCase {
    const char* name;
    // Sent in order with one tick after each; an empty list starts from idle.
    std::vector<unsigned> before;
    unsigned command;
    Flags after;
};

// The second base gives GetParam() to a fixture that is not itself derived from TestWithParam.
class TransportTransition : public RecorderFixture, public ::testing::WithParamInterface<TransitionCase> {};

// The command under test gets no tick after it, so the flags compared are those it sets by itself.
// The tick after each earlier command matters for the winding-down cases: stopping takes two timer
// messages, so after {cmPlay, cmStop} one is still due and the new command arrives in the middle
// of it.
TEST_P(TransportTransition, LeavesTheFlags)
{
    start();
    giveMovie(64, 48, 5);
    for (unsigned c : GetParam().before) {
        command(c);
        tick();
    }
    command(GetParam().command);
    EXPECT_EQ(flagsOf(window()), GetParam().after) << GetParam().name;
    EXPECT_EQ(window().buttonPressed(buttonStop), 0);
}

// Pressing play during viewing, or view during playback, only stops what runs; it does not switch
// over, hence four zeros. The names become part of the test names, so they must be unique and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Transitions, TransportTransition,
    ::testing::Values(TransitionCase{"PlayFromIdle", {}, cmPlay, {1, 0, 1, 0}},
                      TransitionCase{"ViewFromIdle", {}, cmView, {0, 1, 0, 1}},
                      TransitionCase{"PlayWhilePlayingStops", {cmPlay}, cmPlay, {0, 0, 0, 0}},
                      TransitionCase{"ViewWhileViewingStops", {cmView}, cmView, {0, 0, 0, 0}},
                      TransitionCase{"PlayWhileViewingStopsTheView", {cmView}, cmPlay, {0, 0, 0, 0}},
                      TransitionCase{"ViewWhilePlayingStops", {cmPlay}, cmView, {0, 0, 0, 0}},
                      TransitionCase{"StopWhilePlaying", {cmPlay}, cmStop, {0, 0, 0, 0}},
                      TransitionCase{"RewindWhilePlayingStops", {cmPlay}, cmRewind, {0, 0, 0, 0}},
                      TransitionCase{"ForwardWhilePlayingStops", {cmPlay}, cmForward, {0, 0, 0, 0}},
                      TransitionCase{"PlayWhileWindingDownStartsAgain", {cmPlay, cmStop}, cmPlay, {1, 0, 1, 0}},
                      TransitionCase{"ViewWhileWindingDownStartsAgain", {cmView, cmStop}, cmView, {0, 1, 0, 1}}),
    [](const auto& which) { return std::string(which.param.name); });

TEST_F(Transport, PlayWithoutMovieActsAsStop)
{
    start();
    command(cmPlay);
    EXPECT_EQ(flagsOf(window()), (Flags{0, 0, 0, 0}));
    // With no movie there is nothing to step through, so the timer must not be left running
    // either.
    EXPECT_FALSE(p::timerRunning(&window(), 1));
}

TEST_F(Transport, RewindWhilePlayingKeepsThePosition)
{
    start();
    FrameStore& movie = giveMovie(8, 8, 10);
    command(cmPlay);
    // Lets playback run before the position is noted. Rewind then acts as a stop; from idle it
    // would go to frame 1, as the next test shows.
    tick(4);
    const auto position = movie.position();
    command(cmRewind);
    EXPECT_EQ(movie.position(), position);
    EXPECT_EQ(window().buttonPressed(buttonRew), 0);
}

TEST_F(Transport, RewindAndForwardMoveAndShow)
{
    start();
    FrameStore& movie = giveMovie(8, 8, 20);
    command(cmForward);
    EXPECT_EQ(movie.position(), 20);
    EXPECT_EQ(window().counterControl()->text(), "020/020");
    EXPECT_EQ(window().positionBarControl()->position(), 20);
    command(cmRewind);
    EXPECT_EQ(movie.position(), 1);
    EXPECT_EQ(window().counterControl()->text(), "001/020");
}

TEST_F(Transport, ButtonsShowPressedBeforeTheCommandGoesOn)
{
    start();
    giveMovie(8, 8, 20);
    // Taken after the window is up, so its first drawing does not count as feedback from the
    // button.
    const auto before = host.presented.size();
    command(cmForward);
    // Pressed and released: the button strip was shown twice, at once each time.
    int strips = 0;
    for (std::size_t i = before; i < host.presented.size(); ++i)
        if (host.presented[i].contains(buttonStrip))
            ++strips;
    // A lower bound, because other drawing may also cover the strip.
    EXPECT_GE(strips, 2);
    EXPECT_EQ(window().buttonPressed(buttonFf), 0);
}

TEST_F(Transport, StopWindsDownOverTwoTimerMessages)
{
    start();
    giveMovie(8, 8, 5);
    command(cmView);
    tick();
    command(cmStop);
    // Stop clears the flags at once but must keep the timer, since the step gives up its buffers
    // in a timer message. Ending the timer here would leave them held.
    EXPECT_TRUE(p::timerRunning(&window(), 1));
    tick();
    EXPECT_TRUE(p::timerRunning(&window(), 1)) << "the first message lets the step release its buffers";
    tick();
    EXPECT_FALSE(p::timerRunning(&window(), 1));
}

TEST_F(Transport, PositionBarShowsTheChosenFrame)
{
    start();
    FrameStore& movie = giveMovie(8, 8, 20);
    window().positionBarControl()->userScroll(p::sbBottom);
    window().positionBarControl()->userScroll(p::sbEndScroll);
    pump();
    EXPECT_EQ(movie.position(), 20);
    EXPECT_EQ(window().counterControl()->text(), "020/020");
    // A page is ten frames on this movie: the thumb goes from 20 to 10 now, and the movie follows
    // with the end of the scroll.
    window().positionBarControl()->userScroll(p::sbPageUp);
    EXPECT_EQ(movie.position(), 20) << "only the end of a scroll reaches the window";
    window().positionBarControl()->userScroll(p::sbEndScroll);
    EXPECT_EQ(movie.position(), 10);
}

TEST_F(Transport, PositionBarMovedDuringPlaybackContinuesFromThere)
{
    start();
    FrameStore& movie = giveMovie(8, 8, 20);
    command(cmPlay);
    tick(3);
    // Playback has not been stopped, so the next tick has to go on from the chosen frame, 15 to
    // 16, and not from where the three ticks had brought it.
    window().positionBarControl()->userScroll(p::sbThumbTrack, 15);
    window().positionBarControl()->userScroll(p::sbEndScroll);
    EXPECT_EQ(window().counterControl()->text(), "015/020");
    tick();
    EXPECT_EQ(window().counterControl()->text(), "016/020");
    EXPECT_EQ(movie.position(), 16) << "the position names the frame on the screen";
}

// Every command that moves the movie's position or changes its frames leaves the bar's thumb at
// the frame the counter names, so that one click on an arrow goes one frame from there.
TEST_F(Transport, AfterEachCommandTheBarStandsAtTheCountersFrame)
{
    struct Case {
        const char* name;
        std::function<void()> act; // on a movie of 40 frames at frame 10
        const char* counter;
        p::ScrollAction arrow;
        const char* counterAfterArrow;
    };
    // Builds an action that runs the options dialog with a new frame count. The inner lambda
    // copies frames and id because it is called long after this one has returned. The answers are
    // queued before the command, as the dialog and the question open while it runs.
    const auto options = [this](const char* frames, unsigned id) {
        return [this, frames, id] {
            host.answerDialog([frames](p::Dialog& d) {
                d.item(movieOptions::frameCountField)->userEdit(frames);
                d.userAccept();
            });
            host.answerBoxes({p::idYes}); // the movie in memory goes
            command(id);
        };
    };
    // The counters follow from frame 10 of 40. Deleting before it removes 9 frames, so 31 stay and
    // the old frame 10 is frame 1; deleting after it removes 30 and leaves it as the last of 10.
    // Cases that end on the last frame use the up arrow, since the down arrow would have nowhere
    // to go.
    const Case cases[] = {
        {"DeleteBefore", [this] { command(cmDeleteBefore); }, "001/031", p::sbLineDown, "002/031"},
        {"DeleteAfter", [this] { command(cmDeleteAfter); }, "010/010", p::sbLineUp, "009/010"},
        {"MovieOptions", options("5", cmMovieOptions), "001/005", p::sbLineDown, "002/005"},
        {"New", options("7", cmNew), "001/007", p::sbLineDown, "002/007"},
        {"Open",
         [this] {
             const std::string path = folder / "three.flm";
             // A file of three frames of 16 x 8, one byte a pixel, so 384 bytes of picture data.
             test::writeBytes(path, test::flmFile(test::flmFields(16, 8, 3), test::patternData(16 * 8 * 3)));
             host.answerFileDialog(path);
             host.answerBoxes({p::idYes});
             command(cmOpen);
         },
         "001/003", p::sbLineDown, "002/003"},
        {"Record", [this] { command(cmRecord); }, "010/040", p::sbLineDown, "011/040"},
        {"Rewind", [this] { command(cmRewind); }, "001/040", p::sbLineDown, "002/040"},
        {"Forward", [this] { command(cmForward); }, "040/040", p::sbLineUp, "039/040"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        giveMovie(16, 8, 40).setPosition(10);
        // Movie and bar are set separately here, so that both start at 10 and a difference
        // afterwards comes from the action.
        window().positionBarControl()->setPosition(10);
        c.act();
        // The checks below go through this pointer, so a missing movie has to end the test.
        ASSERT_NE(window().currentMovie(), nullptr);
        EXPECT_EQ(window().counterControl()->text(), c.counter);
        EXPECT_EQ(window().positionBarControl()->position(), window().currentMovie()->position());
        EXPECT_EQ(window().positionBarControl()->rangeMaximum(), window().currentMovie()->frameCount());
        window().positionBarControl()->userScroll(c.arrow);
        window().positionBarControl()->userScroll(p::sbEndScroll);
        pump();
        EXPECT_EQ(window().counterControl()->text(), c.counterAfterArrow);
        // Each case gets a new window, and answers that no dialog or box asked for must not reach
        // the next case.
        app.reset();
        host.dropAnswers();
    }
}

TEST_F(Transport, NothingMovesOnAnUnsupportedDisplay)
{
    start(p::DisplayMode::indexed8);
    for (unsigned id : {cmRewind, cmForward, cmPlay, cmStop, cmView, cmRecord}) {
        command(id);
        EXPECT_EQ(flagsOf(window()), (Flags{0, 0, 0, 0})) << id;
        // Goes through all the buttons, because flagsOf() looks at only two of them.
        for (int b = 0; b < buttonCount; ++b)
            EXPECT_FALSE(window().buttonPressed(static_cast<ButtonIndex>(b))) << id;
    }
    EXPECT_FALSE(p::timerRunning(&window(), 1));
}

TEST_F(Transport, NoFreeTimerIsReportedAndStopResets)
{
    start();
    giveMovie(8, 8, 5);
    p::setTimerLimit(0);
    command(cmPlay);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().text, "Es ist kein Windowstimer mehr frei!");
    EXPECT_EQ(host.boxes.back().caption, "Es tut mir leid, ein Fehler ist aufgetreten");
    EXPECT_EQ(host.boxes.back().flags, p::mbOk | p::mbIconExclamation);
    // The failure is reported but not undone: the window still counts as playing although no timer
    // message will come. The step therefore stays idle through the ticks, and it takes a stop to
    // clear the flags.
    EXPECT_EQ(flagsOf(window()), (Flags{1, 0, 1, 0}));
    tick(3);
    EXPECT_EQ(window().playStepState(), StepState::idle) << "nothing moves";
    command(cmStop);
    EXPECT_EQ(flagsOf(window()), (Flags{0, 0, 0, 0}));
}

TEST_F(Transport, WhileViewingRewindMovesThePositionButLeavesThePicture)
{
    // The view store is larger than the movie: converting the movie's frame at the view's size
    // would read past the movie's block.
    start();
    FrameStore& movie = giveMovie(8, 8, 20);
    movie.setPosition(10);
    // Changes the viewing size alone. The movie must survive the dialog, as the reference to it is
    // used to the end of the test.
    runMovieOptions([](p::Dialog& d) {
        for (auto [bar, position] :
             {std::pair{movieOptions::viewWidthBarId, 48}, std::pair{movieOptions::viewHeightBarId, 288}}) {
            // The width bar counts in steps of 8 pixels, so 48 is 384; the height bar counts
            // single lines.
            d.item(bar)->userScroll(p::sbThumbTrack, position);
            d.item(bar)->userScroll(p::sbEndScroll);
        }
        d.userAccept();
    });
    // The snapshots below are sized for 384 x 288 at two bytes a pixel, so another size must end
    // the test here.
    ASSERT_EQ(window().liveStore()->width(), 384);
    ASSERT_EQ(window().liveStore()->height(), 288);
    command(cmView);
    tick();
    std::vector<std::uint8_t> before(384 * 288 * 2);
    p::getBitmapBits(window().liveStore()->bitmap(), static_cast<std::uint32_t>(before.size()), before.data());
    // No tick comes between the two snapshots, as it would bring in a new live picture and hide
    // whether the rewind or the scroll drew anything.
    command(cmRewind);
    window().positionBarControl()->userScroll(p::sbTop);
    window().positionBarControl()->userScroll(p::sbEndScroll);
    std::vector<std::uint8_t> after(before.size());
    p::getBitmapBits(window().liveStore()->bitmap(), static_cast<std::uint32_t>(after.size()), after.data());
    EXPECT_EQ(movie.position(), 1);
    EXPECT_EQ(after, before);
    EXPECT_EQ(window().counterControl()->text(), "VIEWING");
    EXPECT_EQ(window().positionBarControl()->position(), 1);
    command(cmForward);
    EXPECT_EQ(movie.position(), 20);
    EXPECT_EQ(window().positionBarControl()->position(), 20);
}

} // namespace
} // namespace zentavio::testing
