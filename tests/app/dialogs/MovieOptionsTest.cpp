/*
 * Checks the movie options dialog, both run by the window's command and on its own over plain
 * values. The dialog offers frame count, recording and viewing size, coupling of the two and frame
 * rate; on OK the window makes a new movie if its shape has changed, asking first when one is in
 * memory, and takes over rate and viewing size. The frame count is text that the dialog picks up
 * in a timer poll, so tests that need the recording bars type a count, call poll() and then
 * scroll. Width bars count in steps of 8 pixels, height bars in lines.
 */
#include "support/RecorderFixture.h"

#include "platform/user/Dialog.h"
#include "app/dialogs/MovieOptionsDialog.h"

namespace zentavio::testing {
namespace {

namespace p = platform;

class MovieOptions : public RecorderFixture {
protected:
    // The values the dialog works on when it runs on its own, over the window.
    struct Values {
        // A recording size and frame count of 0 stand for no movie, which is the state the dialog
        // finds in a window just started.
        std::uint16_t recordWidth = 0, recordHeight = 0, viewWidth = 160, viewHeight = 120;
        std::int16_t equalValues = 0;
        std::uint16_t frames = 0;
        float frameRate = 12.5f;
    };
    // Runs the dialog on its own with a script; `values` hold what it leaves.
    void runDialog(Values& values, std::function<void(p::Dialog&)> script)
    {
        host.answerDialog(std::move(script));
        // The dialog gets pointers to the caller's values and writes its results through them, so
        // they have to outlive execute(). The script was queued before, because execute() does not
        // return until the dialog is closed.
        MovieOptionsDialog dialog(&window(), "MOVIEOPTIONS_D", &values.recordWidth, &values.recordHeight,
                                  &values.viewWidth, &values.viewHeight, &values.equalValues, &values.frames,
                                  &values.frameRate);
        dialog.execute();
    }
    // Delivers the dialog's 100 ms poll.
    void poll(p::Dialog& d)
    {
        // Handed straight to the dialog, so the test neither waits 100 ms nor depends on when the
        // real timer fires.
        p::Message m{&d, p::wmTimer, 1, 0, 0};
        d.dispatch(m);
    }
    static void scrollTo(p::Control* bar, int position)
    {
        // A drag is two steps, moving the thumb and letting go; both are sent, as a user's scroll
        // would do.
        bar->userScroll(p::sbThumbTrack, position);
        bar->userScroll(p::sbEndScroll);
    }
};

TEST_F(MovieOptions, OpensWithoutMovieWithTheRecordingControlsOff)
{
    start();
    // The checks sit in the script, so the test would pass without them if the dialog never
    // opened; this flag rules that out.
    bool ran = false;
    runMovieOptions([&](p::Dialog& d) {
        ran = true;
        EXPECT_EQ(d.itemText(movieOptions::recordWidthText), "0");
        EXPECT_EQ(d.itemText(movieOptions::recordHeightText), "0");
        EXPECT_EQ(d.itemText(movieOptions::frameCountField), "0");
        EXPECT_EQ(d.itemText(movieOptions::viewWidthText), "160");
        EXPECT_EQ(d.itemText(movieOptions::viewHeightText), "120");
        EXPECT_EQ(d.itemText(movieOptions::estimateText), "0");
        // The texts show the true values of 0, but the bars cannot go that low: they stand at
        // their minimum, 1 step of 8 pixels for the width and 8 lines for the height.
        EXPECT_EQ(d.item(movieOptions::recordWidthBarId)->position(), 1) << "at its lowest";
        EXPECT_EQ(d.item(movieOptions::recordHeightBarId)->position(), 8);
        // 20 steps of 8 pixels are the 160 shown as text.
        EXPECT_EQ(d.item(movieOptions::viewWidthBarId)->position(), 20);
        EXPECT_EQ(d.item(movieOptions::viewHeightBarId)->position(), 120);
        EXPECT_FALSE(d.item(movieOptions::recordWidthBarId)->enabled());
        EXPECT_FALSE(d.item(movieOptions::recordHeightBarId)->enabled());
        EXPECT_FALSE(d.item(movieOptions::equalValuesBox)->enabled());
        EXPECT_TRUE(d.item(movieOptions::viewWidthBarId)->enabled());
        EXPECT_TRUE(d.isButtonChecked(movieOptions::rate12_5Button)) << "12.5 frames a second";
        // This timer drives the poll, so it has to run for as long as the dialog is open.
        EXPECT_TRUE(p::timerRunning(&d, 1));
        d.userCancel();
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(host.dialogs.back(), "MOVIEOPTIONS_D");
}

TEST_F(MovieOptions, TypedFrameCountIsPolled)
{
    start();
    runMovieOptions([&](p::Dialog& d) {
        d.item(movieOptions::frameCountField)->userEdit("20");
        EXPECT_FALSE(d.item(movieOptions::recordWidthBarId)->enabled()) << "not before the poll";
        poll(d);
        EXPECT_TRUE(d.item(movieOptions::recordWidthBarId)->enabled());
        EXPECT_TRUE(d.item(movieOptions::recordHeightBarId)->enabled());
        EXPECT_TRUE(d.item(movieOptions::equalValuesBox)->enabled());
        d.item(movieOptions::frameCountField)->userEdit("0");
        poll(d);
        EXPECT_FALSE(d.item(movieOptions::recordWidthBarId)->enabled());
        // Brings the controls back on, so that the empty text that follows can show that it leaves
        // them so.
        d.item(movieOptions::frameCountField)->userEdit("12");
        poll(d);
        d.item(movieOptions::frameCountField)->userEdit("");
        poll(d);
        EXPECT_TRUE(d.item(movieOptions::recordWidthBarId)->enabled()) << "clearing the field disables nothing";
        // The count itself does become 0; only the controls stay as they were, which keeps them
        // from flickering off while a number is being retyped.
        EXPECT_EQ(static_cast<MovieOptionsDialog&>(d).frameCount, 0);
        d.item(movieOptions::frameCountField)->userEdit("12a");
        poll(d);
        EXPECT_EQ(d.itemText(movieOptions::frameCountField), "0") << "an invalid text is replaced";
        // Digits only, but more than a 16-bit count can hold, so it is treated like an invalid
        // text.
        d.item(movieOptions::frameCountField)->userEdit("70000");
        poll(d);
        EXPECT_EQ(d.itemText(movieOptions::frameCountField), "0");
        d.userCancel();
    });
}

// No poll comes between typing and OK, so OK has to read the field itself. A valid 7 is taken,
// while "12a" leaves the count at the 5 the movie had; a poll would have replaced that text with
// 0.
TEST_F(MovieOptions, OkReadsACountTypedSinceTheLastPoll)
{
    struct Case {
        const char* typed;
        std::uint16_t frames; // of the movie afterwards
    };
    for (const Case& c : {Case{"7", 7}, Case{"12a", 5}, Case{"", 5}}) {
        start();
        giveMovie(64, 48, 5);
        // Queued for the cases in which the count changes and the window asks whether the old
        // movie may go.
        host.answerBoxes({p::idYes});
        runMovieOptions([&](p::Dialog& d) {
            d.item(movieOptions::frameCountField)->userEdit(c.typed);
            d.userAccept();
        });
        // An empty field is a count of 0: the old movie is gone and no new one can be made.
        if (*c.typed == '\0') {
            EXPECT_EQ(window().currentMovie(), nullptr) << "empty";
        } else {
            // Ends the test before the frame count is read through a null pointer.
            ASSERT_NE(window().currentMovie(), nullptr) << c.typed;
            EXPECT_EQ(window().currentMovie()->frameCount(), c.frames) << c.typed;
        }
        app.reset();
    }
}

// The estimate is frames x width x height in units of 1000 bytes, rounded up: one frame of 8 x 8
// is 64 bytes and gives 1, ten of 384 x 288 are 1,105,920 bytes and give 1106. The viewing size is
// not among the arguments.
TEST_F(MovieOptions, EstimateCountsTheRecordingSizeOnly)
{
    EXPECT_EQ(MovieOptionsDialog::memoryEstimate(0, 384, 288), 0);
    EXPECT_EQ(MovieOptionsDialog::memoryEstimate(1, 8, 8), 1);
    EXPECT_EQ(MovieOptionsDialog::memoryEstimate(10, 384, 288), 1106);
    EXPECT_EQ(MovieOptionsDialog::memoryEstimate(32767, 8, 8), 2098);
    // 1000 frames of 384 x 288 are 110,592 KB; only the low 16 bits show.
    EXPECT_EQ(MovieOptionsDialog::memoryEstimate(1000, 384, 288), static_cast<std::uint16_t>(110592));
}

TEST_F(MovieOptions, NewMovieOfTheChosenShape)
{
    start();
    runMovieOptions([&](p::Dialog& d) {
        d.item(movieOptions::frameCountField)->userEdit("20");
        // Without a movie the recording bars start disabled; the poll sees the 20 and enables them
        // before they are scrolled.
        poll(d);
        scrollTo(d.item(movieOptions::recordWidthBarId), 40);
        scrollTo(d.item(movieOptions::recordHeightBarId), 240);
        EXPECT_EQ(d.itemText(movieOptions::recordWidthText), "320");
        EXPECT_EQ(d.itemText(movieOptions::recordHeightText), "240");
        // 320 x 240 x 20 is 1,536,000 bytes, exactly 1536 units with nothing to round up.
        EXPECT_EQ(d.itemText(movieOptions::estimateText), "1536");
        d.item(movieOptions::rate6_25Button)->userClick();
        d.userAccept();
    });
    ASSERT_NE(window().currentMovie(), nullptr);
    EXPECT_EQ(window().currentMovie()->width(), 320);
    EXPECT_EQ(window().currentMovie()->height(), 240);
    EXPECT_EQ(window().currentMovie()->frameCount(), 20);
    EXPECT_FLOAT_EQ(window().recordingRate(), 6.25f);
    EXPECT_EQ(window().movieFileName(), "NONAME.FLM");
    EXPECT_EQ(std::uint16_t{window().movieHeader().frameWidth}, 320);
    EXPECT_EQ(std::uint16_t{window().movieHeader().frameCount}, 20);
    // One byte a pixel, and the count is the pictures alone.
    EXPECT_EQ(std::uint32_t{window().movieHeader().dataLength}, 320u * 240 * 20);
    EXPECT_EQ(window().title(), "Zentavio v1.0 - NONAME.FLM (320x240x20)");
    EXPECT_EQ(window().positionBarControl()->rangeMaximum(), 20);
    EXPECT_FALSE(grayed(cmSaveAs));
    EXPECT_TRUE(grayed(cmSave)) << "NONAME.FLM cannot be saved without a name";
}

// The coupling works in both directions: the viewing bar at 24 sets both widths to 192, and the
// recording bar at 144 sets both heights.
TEST_F(MovieOptions, EqualValuesCouplesTheSizes)
{
    start();
    giveMovie(160, 120, 5);
    runMovieOptions([&](p::Dialog& d) {
        d.item(movieOptions::equalValuesBox)->userClick();
        EXPECT_EQ(d.itemText(movieOptions::recordWidthText), "160") << "the recording size takes the viewing size";
        scrollTo(d.item(movieOptions::viewWidthBarId), 24);
        EXPECT_EQ(d.itemText(movieOptions::viewWidthText), "192");
        EXPECT_EQ(d.itemText(movieOptions::recordWidthText), "192");
        scrollTo(d.item(movieOptions::recordHeightBarId), 144);
        EXPECT_EQ(d.itemText(movieOptions::viewHeightText), "144");
        d.userAccept();
    });
    EXPECT_TRUE(window().keepsValuesEqual());
    EXPECT_EQ(window().liveStore()->width(), 192);
    EXPECT_EQ(window().liveStore()->height(), 144);
}

TEST_F(MovieOptions, EqualValuesWithoutMovieLeavesTheZeros)
{
    start();
    Values values;
    values.equalValues = 1;
    runDialog(values, [&](p::Dialog& d) {
        EXPECT_TRUE(d.isButtonChecked(movieOptions::equalValuesBox));
        // Moves the viewing width to 10 x 8 = 80. With the coupling on, this would change the
        // recording width too if that were not 0, and a size without a movie would come out of the
        // dialog.
        scrollTo(d.item(movieOptions::viewWidthBarId), 10);
        EXPECT_EQ(d.itemText(movieOptions::recordWidthText), "0") << "a recording value of 0 is not coupled";
        d.userAccept();
    });
    EXPECT_EQ(values.recordWidth, 0);
    EXPECT_EQ(values.viewWidth, 80);
}

TEST_F(MovieOptions, NewMovieAfterASavedOneIsNotOfferedForSave)
{
    start();
    giveMovie(64, 48, 2, "/films/saved.flm");
    // Works out the menu for the movie just given. Save has to be available at this point, or
    // finding it grayed at the end would prove nothing.
    window().updateMenuState(0);
    ASSERT_FALSE(grayed(cmSave));
    host.answerBoxes({p::idYes});
    runMovieOptions([&](p::Dialog& d) {
        d.item(movieOptions::frameCountField)->userEdit("3");
        poll(d);
        d.userAccept();
    });
    EXPECT_EQ(window().movieFileName(), "NONAME.FLM");
    EXPECT_TRUE(grayed(cmSave));
}

// The answer no covers the movie alone: the 9 frames are dropped and the same movie object stays
// under its name, but the rate of 25 and the viewing width of 30 x 8 = 240 were accepted with OK
// and take effect.
TEST_F(MovieOptions, NoToTheQuestionKeepsTheMovieButTheRateAndView)
{
    start();
    FrameStore& movie = giveMovie(160, 120, 5, "/films/keep.flm");
    host.answerBoxes({p::idNo});
    runMovieOptions([&](p::Dialog& d) {
        d.item(movieOptions::frameCountField)->userEdit("9");
        poll(d);
        d.item(movieOptions::rate25Button)->userClick();
        scrollTo(d.item(movieOptions::viewWidthBarId), 30);
        d.userAccept();
    });
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Im Speicher befindlichen Film löschen?");
    EXPECT_EQ(window().currentMovie(), &movie);
    EXPECT_EQ(window().movieFileName(), "/films/keep.flm");
    EXPECT_FLOAT_EQ(window().recordingRate(), 25.0f);
    EXPECT_EQ(window().liveStore()->width(), 240);
}

TEST_F(MovieOptions, CancelKeepsEverythingButRebuildsTheViewStore)
{
    start();
    FrameStore& movie = giveMovie(160, 120, 5);
    // Marks the present store. A store that is built again is centred in the 384 pixel width, (384
    // - 160) / 2 = 112, so finding 112 after the cancel tells the new one from the old.
    window().liveStore()->setOriginX(0);
    runMovieOptions([&](p::Dialog& d) {
        d.item(movieOptions::frameCountField)->userEdit("9");
        poll(d);
        d.item(movieOptions::rate1Button)->userClick();
        d.userCancel();
    });
    EXPECT_EQ(window().currentMovie(), &movie);
    EXPECT_FLOAT_EQ(window().recordingRate(), 12.5f);
    EXPECT_EQ(window().liveStore()->originX(), 112) << "rebuilt all the same, centred again";
    EXPECT_EQ(window().liveStore()->width(), 160);
    // The changed count of 9 had been polled, yet a cancelled dialog must not ask about the movie.
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(MovieOptions, RateButtonFollowsTheRate)
{
    struct Case {
        float rate;
        int button;
        float afterOk;
    };
    start();
    using namespace movieOptions;
    // The last case has a rate that no button stands for: the dialog falls back to the slowest
    // button, and OK then stores that button's 1.0 in place of the 7.0.
    for (const Case& c : {Case{25.0f, rate25Button, 25.0f}, Case{12.5f, rate12_5Button, 12.5f},
                          Case{25.0f / 3.0f, rate8_33Button, 25.0f / 3.0f}, Case{6.25f, rate6_25Button, 6.25f},
                          Case{3.0f, rate3Button, 3.0f}, Case{1.0f, rate1Button, 1.0f},
                          Case{7.0f, rate1Button, 1.0f}}) {
        Values values;
        values.frameRate = c.rate;
        runDialog(values, [&](p::Dialog& d) {
            // Checks the whole group, so exactly one button is down. The loop relies on the ids
            // running without a gap from rate25Button to rate1Button.
            for (int id = rate25Button; id <= rate1Button; ++id)
                EXPECT_EQ(d.isButtonChecked(id), id == c.button) << c.rate << " " << id;
            d.userAccept();
        });
        EXPECT_FLOAT_EQ(values.frameRate, c.afterOk);
    }
}

TEST_F(MovieOptions, AWidthThatIsNoMultipleOf8IsShownAsItIs)
{
    start();
    giveMovie(100, 48, 2);
    runMovieOptions([&](p::Dialog& d) {
        EXPECT_EQ(d.itemText(movieOptions::recordWidthText), "100");
        // 100 / 8 is 12.5 and the bar takes the whole steps, 12. The text keeps 100, as opening
        // the dialog must not change the size to 96.
        EXPECT_EQ(d.item(movieOptions::recordWidthBarId)->position(), 12);
        d.userCancel();
    });
}

TEST_F(MovieOptions, MovieThatDoesNotFitLeavesNoMovie)
{
    start();
    giveMovie(64, 48, 2);
    host.answerBoxes({p::idYes});
    {
        // 500 frames of 384 x 288 need over 55 million bytes, far beyond this limit. The braces
        // lift it again before the checks.
        p::ScopedMemoryLimit limit(1'000'000);
        runMovieOptions([&](p::Dialog& d) {
            d.item(movieOptions::frameCountField)->userEdit("500");
            poll(d);
            scrollTo(d.item(movieOptions::recordWidthBarId), 48);
            scrollTo(d.item(movieOptions::recordHeightBarId), 288);
            d.userAccept();
        });
    }
    // The old movie goes before the new one is made, so after the failure neither exists, and
    // name, title and bar have to fall back to the state without a movie.
    EXPECT_EQ(window().currentMovie(), nullptr);
    EXPECT_EQ(window().storeShown(), nullptr);
    // The last box, because the question about the old movie came before it.
    EXPECT_EQ(host.boxes.back().text, "Kein Speicherhandle mehr frei oder zuwenig Speicher!");
    EXPECT_EQ(window().movieFileName(), "NONAME.FLM");
    EXPECT_EQ(window().positionBarControl()->rangeMaximum(), 1);
    EXPECT_EQ(window().title(), "Zentavio v1.0");
}

TEST_F(MovieOptions, AllFreeMemoryAsksForAsManyFramesAsFit)
{
    start();
    p::ScopedMemoryLimit limit(1'200'000);
    runMovieOptions([&](p::Dialog& d) {
        // This count is a request for as many frames as fit: the movie is made with 10 here. An
        // ordinary count that is too large, like the 500 in the test before, is not cut down but
        // leaves no movie.
        d.item(movieOptions::frameCountField)->userEdit("32767");
        poll(d);
        scrollTo(d.item(movieOptions::recordWidthBarId), 20);
        scrollTo(d.item(movieOptions::recordHeightBarId), 120);
        // The estimate still goes by the count typed: 629,126,400 bytes are 629127 units, of which
        // the low 16 bits, 39303, are shown.
        EXPECT_EQ(d.itemText(movieOptions::estimateText),
                  std::to_string(MovieOptionsDialog::memoryEstimate(32767, 160, 120)));
        d.userAccept();
    });
    ASSERT_NE(window().currentMovie(), nullptr);
    EXPECT_EQ(window().currentMovie()->frameCount(), 10);
}

TEST_F(MovieOptions, NewRunsTheOptionsButNotWhileViewing)
{
    start();
    // A single answer is queued, as the second cmNew must not open a dialog; the unchanged count
    // of dialogs at the end shows that it did not.
    host.answerDialog([](p::Dialog& d) { d.userCancel(); });
    command(cmNew);
    EXPECT_EQ(host.dialogs.size(), 1u);
    command(cmView);
    tick();
    command(cmNew);
    EXPECT_EQ(host.dialogs.size(), 1u);
}

TEST_F(MovieOptions, EnglishTemplateInEnglish)
{
    // The language given here picks the template with the ending _E; the other tests run with _D.
    // The display mode is named only because it comes first.
    start(p::DisplayMode::rgb565, "enu");
    runMovieOptions([](p::Dialog& d) {
        EXPECT_EQ(d.title(), "movie options");
        d.userCancel();
    });
    EXPECT_EQ(host.dialogs.back(), "MOVIEOPTIONS_E");
}

} // namespace
} // namespace zentavio::testing
