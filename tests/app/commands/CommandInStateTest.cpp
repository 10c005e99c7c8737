// Every command in every state of the tape deck. After each command, and on every timer message
// that follows, the counter names what the picture shows: the movie's frame at its position, the
// live picture, or the start picture. The command leaves the state it should, and the steps touch
// only memory they hold (the sanitizer build runs this table too).

#include "support/RecorderFixture.h"

#include <array>
#include <cstdio>
#include <functional>

#include "platform/user/Dialog.h"
#include "platform/user/MessageQueue.h"
#include "video/ColorTable.h"

namespace zentavio::testing {
namespace {

namespace p = platform;

// Where the recorder stands before the command. Playback needs a movie (Play without one acts as
// Stop), so its two states exist only with one.
enum class State { idle, playing, playWindingDown, viewing, viewWindingDown };
struct StartState {
    const char* name;
    bool movie;
    State state;
};
constexpr std::array<StartState, 8> startStates{{
    {"IdleWithMovie", true, State::idle},
    {"Playing", true, State::playing},
    {"PlaybackWindingDown", true, State::playWindingDown},
    {"ViewingWithMovie", true, State::viewing},
    {"ViewWindingDownWithMovie", true, State::viewWindingDown},
    {"IdleWithoutMovie", false, State::idle},
    {"ViewingWithoutMovie", false, State::viewing},
    {"ViewWindingDownWithoutMovie", false, State::viewWindingDown},
}};

// Where the command leaves it: winding down means both flags clear and the timer still on.
enum class After { idle, playing, viewing, windingDown, closed };
constexpr After I = After::idle, P = After::playing, V = After::viewing, W = After::windingDown, X = After::closed;

class RecorderInStates;
struct CommandCase {
    const char* name;
    std::function<void(RecorderInStates&)> run;
    // In the order of `startStates`.
    std::array<After, startStates.size()> after;
};

class RecorderInStates : public RecorderFixture {
public:
    using RecorderFixture::command;
    using RecorderFixture::folder;
    using RecorderFixture::host;
    using RecorderFixture::pump;
    using RecorderFixture::window;

    // The movie opened by Open: another size and count than the one the recorder holds.
    std::string movieFile() { return folder / "other.flm"; }
    void scrollTo(p::Control* bar, int position)
    {
        bar->userScroll(p::sbThumbTrack, position);
        bar->userScroll(p::sbEndScroll);
    }
    void poll(p::Dialog& d)
    {
        p::Message m{&d, p::wmTimer, 1, 0, 0};
        d.dispatch(m);
    }

    void enter(const StartState& setup, p::DisplayMode display = p::DisplayMode::rgb565)
    {
        initialBlocks = p::liveBlockCount();
        start(display);
        restBlocks = p::liveBlockCount();
        test::Bytes frames;
        for (int k = 0; k < 4; ++k)
            frames.insert(frames.end(), 96 * 72, static_cast<std::uint8_t>(0x40 + 16 * k));
        test::writeBytes(movieFile(), test::flmFile(test::flmFields(96, 72, 4), frames));
        if (setup.movie) {
            giveMovie(64, 48, 6, folder / "movie.flm").setPosition(3);
            window().showFrame(nullptr);
            pump();
        }
        switch (setup.state) {
        case State::idle: break;
        case State::playing:
            command(cmPlay);
            tick(2);
            break;
        case State::playWindingDown:
            command(cmPlay);
            tick(2);
            command(cmStop);
            break;
        case State::viewing:
            command(cmView);
            tick();
            break;
        case State::viewWindingDown:
            command(cmView);
            tick();
            command(cmStop);
            break;
        }
    }

    After state()
    {
        RecorderWindow& w = window();
        if (!w.created())
            return After::closed;
        if (w.isPlaying())
            return After::playing;
        if (w.isViewing())
            return After::viewing;
        return p::timerRunning(&w, 1) ? After::windingDown : After::idle;
    }

    // The counter names what the picture area shows, and the buttons show the transport's flags.
    void expectConsistent(const std::string& when)
    {
        SCOPED_TRACE(when);
        RecorderWindow& w = window();
        const p::Surface& screen = *w.surface();
        const std::string counter = w.counterControl()->text();
        EXPECT_EQ(w.buttonPressed(buttonPlay), w.isPlaying());
        EXPECT_EQ(w.buttonPressed(buttonView), w.isViewing());
        for (ButtonIndex b : {buttonRew, buttonFf, buttonStop, buttonRec})
            EXPECT_EQ(w.buttonPressed(b), 0) << b;

        if (!w.storeShown()) {
            EXPECT_TRUE(counter == "EMPTY" || counter == "000/000") << counter;
            const p::BitmapHandle splash = p::loadBitmap("ZENTAVIO");
            const p::Surface& picture = *p::bitmapSurface(splash);
            const p::Rect at = RecorderWindow::pictureRect(picture.width(), picture.height());
            int differing = 0;
            for (int y = 0; y < 200; ++y) // above the card's text
                for (int x = 0; x < picture.width(); ++x)
                    differing += screen.pixel(at.left + x, at.top + y) != picture.pixel(x, y);
            EXPECT_EQ(differing, 0) << "the start picture";
            p::deleteObject(splash);
            return;
        }

        std::vector<std::uint32_t> expected;
        const FrameStore& shown = *w.storeShown();
        if (w.storeShown() == w.liveStore()) {
            EXPECT_EQ(counter, "VIEWING");
            const p::Surface& live = *p::bitmapSurface(shown.bitmap());
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    expected.push_back(live.pixel(x, y));
        } else {
            ASSERT_EQ(w.storeShown(), w.currentMovie());
            char text[16];
            std::snprintf(text, sizeof text, "%03d/%03d", w.currentMovie()->position(), w.currentMovie()->frameCount());
            EXPECT_EQ(counter, text);
            // The frame the counter names, converted afresh.
            const bool locked = w.currentMovie()->lockedData() != nullptr;
            const std::uint8_t* data = w.currentMovie()->lock();
            std::vector<std::uint16_t> pixels(w.currentMovie()->frameBytes());
            const auto* table = static_cast<const std::uint16_t*>(p::globalLock(w.colorTable()));
            convertFrame16(data + w.currentMovie()->frameStride() * (w.currentMovie()->position() - 1u), pixels.data(), table,
                           static_cast<std::int16_t>(shown.width()), static_cast<std::int16_t>(shown.height()));
            p::globalUnlock(w.colorTable());
            if (!locked)
                w.currentMovie()->unlock();
            expected.assign(pixels.begin(), pixels.end());
        }
        const p::Rect at = RecorderWindow::pictureRect(shown.width(), shown.height());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += screen.pixel(at.left + x, at.top + y) != expected[static_cast<std::size_t>(y * shown.width() + x)];
        EXPECT_EQ(differing, 0) << "the picture is the one the counter names (" << counter << ")";
    }

    std::uint64_t initialBlocks = 0;
    std::uint64_t restBlocks = 0;
};

class CommandInState : public RecorderInStates, public ::testing::WithParamInterface<std::tuple<int, int>> {};

const std::vector<CommandCase>& commands()
{
    static const std::vector<CommandCase> all = {
        // Name          what the user does                                      idle  play  p-wd  view  v-wd | idle  view  v-wd
        {"Rewind", [](RecorderInStates& t) { t.command(cmRewind); },              {I, W, W, V, W, I, V, W}},
        {"Forward", [](RecorderInStates& t) { t.command(cmForward); },            {I, W, W, V, W, I, V, W}},
        {"Play", [](RecorderInStates& t) { t.command(cmPlay); },                  {P, W, P, W, P, I, W, W}},
        {"Stop", [](RecorderInStates& t) { t.command(cmStop); },                  {I, W, W, W, W, I, W, W}},
        {"View", [](RecorderInStates& t) { t.command(cmView); },                  {V, W, V, W, V, V, W, V}},
        // A recording takes time: the timer messages that came due meanwhile wind the steps down
        // as soon as it ends.
        {"Record", [](RecorderInStates& t) { t.command(cmRecord); },              {I, I, I, V, I, I, V, W}},
        {"PositionBar",
         [](RecorderInStates& t) {
             t.scrollTo(t.window().positionBarControl(), 5);
             t.pump();
         },
         {I, P, W, V, W, I, V, W}},
        {"Open",
         [](RecorderInStates& t) {
             t.host.answerFileDialog(t.movieFile());
             t.host.answerBoxes({p::idYes});
             t.command(cmOpen);
         },
         {I, P, W, V, W, I, V, W}},
        {"New",
         [](RecorderInStates& t) {
             t.host.answerDialog([&t](p::Dialog& d) {
                 d.item(movieOptions::frameCountField)->userEdit("3");
                 t.poll(d);
                 t.scrollTo(d.item(movieOptions::recordWidthBarId), 12);
                 t.scrollTo(d.item(movieOptions::recordHeightBarId), 72);
                 d.userAccept();
             });
             t.host.answerBoxes({p::idYes});
             t.command(cmNew);
         },
         {I, P, W, V, W, I, V, W}},
        {"MovieOptions",
         [](RecorderInStates& t) {
             // Only the viewing size changes: the movie stays, the view store is made anew.
             t.host.answerDialog([&t](p::Dialog& d) {
                 t.scrollTo(d.item(movieOptions::viewWidthBarId), 12);
                 t.scrollTo(d.item(movieOptions::viewHeightBarId), 72);
                 d.userAccept();
             });
             t.command(cmMovieOptions);
         },
         {I, P, W, V, W, I, V, W}},
        {"DeleteBefore", [](RecorderInStates& t) { t.command(cmDeleteBefore); }, {I, P, W, V, W, I, V, W}},
        {"DeleteAfter", [](RecorderInStates& t) { t.command(cmDeleteAfter); },   {I, P, W, V, W, I, V, W}},
        {"Save", [](RecorderInStates& t) { t.command(cmSave); },                 {I, P, W, V, W, I, V, W}},
        {"Export",
         [](RecorderInStates& t) {
             t.host.answerDialog([](p::Dialog& d) {
                 d.item(saveFrames::frameInViewButton)->userClick(); // the frame in view
                 d.userAccept();
             });
             t.host.answerFileDialog(t.folder / "frame.bmp");
             t.command(cmExport);
         },
         {I, P, W, V, W, I, V, W}},
        {"English", [](RecorderInStates& t) { t.command(cmEnglish); },           {I, P, W, V, W, I, V, W}},
        {"CloseAnsweredNo",
         [](RecorderInStates& t) {
             t.host.answerBoxes({p::idNo});
             t.host.close(t.window());
             t.pump();
         },
         {I, P, W, V, W, I, V, W}},
        {"CloseAnsweredYes",
         [](RecorderInStates& t) {
             t.host.answerBoxes({p::idYes});
             t.host.close(t.window());
             t.pump();
         },
         {X, P, X, V, X, X, V, X}},
    };
    return all;
}

TEST_P(CommandInState, KeepsCounterPictureAndStateTogether)
{
    const CommandCase& c = commands()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    const std::size_t s = static_cast<std::size_t>(std::get<1>(GetParam()));
    enter(startStates[s]);
    expectConsistent("before");
    c.run(*this);
    ASSERT_EQ(state(), c.after[s]);
    if (c.after[s] == After::closed) {
        app.reset();
        EXPECT_EQ(p::liveBlockCount(), initialBlocks) << "everything went with the window";
        return;
    }
    expectConsistent("after the command");
    for (int i = 0; i < 3; ++i) {
        tick();
        expectConsistent("timer message " + std::to_string(i + 1) + " after the command");
    }

    // Then the user plays whatever movie there is, and stops.
    command(cmPlay);
    for (int i = 0; i < 4; ++i) {
        tick();
        expectConsistent("playing on, timer message " + std::to_string(i + 1));
    }
    command(cmStop);
    tick(3);
    EXPECT_EQ(state(), After::idle);
    expectConsistent("at rest");
    RecorderWindow& w = window();
    EXPECT_EQ(w.playStepState(), StepState::idle);
    EXPECT_EQ(w.viewStepState(), StepState::idle);
    if (w.currentMovie()) {
        EXPECT_EQ(w.currentMovie()->lockedData(), nullptr) << "no lock left behind";
    }
    EXPECT_EQ(p::liveBlockCount(), restBlocks + (w.currentMovie() ? 1 : 0)) << "nothing but the movie's frames and the table";
}

// Commands that arrive together, before the next timer message: typed quickly, or typed during a
// recording (input waits in the queue ahead of the timer). The playback step still winding down
// is taken up again by the last Play.
struct QuickCase {
    const char* name;
    std::vector<unsigned> commands;
};

using QuickCommands = RecorderInStates;

TEST_F(QuickCommands, WhilePlaybackWindsDown)
{
    const std::vector<QuickCase> cases = {
        {"StopRewindPlay", {cmStop, cmRewind, cmPlay}},
        {"StopForwardPlay", {cmStop, cmForward, cmPlay}},
        {"RecordRewindPlay", {cmRecord, cmRewind, cmPlay}},
        {"RecordForwardPlay", {cmRecord, cmForward, cmPlay}},
        {"StopDeleteBeforePlay", {cmStop, cmDeleteBefore, cmPlay}},
        {"StopDeleteAfterPlay", {cmStop, cmDeleteAfter, cmPlay}},
    };
    for (const QuickCase& c : cases) {
        SCOPED_TRACE(c.name);
        enter(startStates[1]); // playing
        for (unsigned id : c.commands)
            host.command(window(), id);
        pump();
        expectConsistent("after the commands");
        for (int i = 0; i < 8; ++i) {
            tick();
            expectConsistent("timer message " + std::to_string(i + 1));
        }
        EXPECT_EQ(state(), After::playing);
        app.reset();
    }
}

// The keys every desktop player answers, in every state of the tape deck: a key does what its
// command does from the menu, and nothing at all where the menu greys that command.
enum class Key { acts, swallowed };
constexpr Key A = Key::acts, S = Key::swallowed;

// The start states of the table above, an idle recorder whose movie has no name of its own, where
// Save is greyed, and one on a display it cannot show, where only Exit is offered.
constexpr std::size_t unnamedMovie = startStates.size();
constexpr std::size_t unsupportedDisplay = startStates.size() + 1;
constexpr std::size_t keyStateCount = startStates.size() + 2;

struct PlayerKey {
    const char* name;
    unsigned virtualKey;
    char32_t character;
    unsigned command;
    // The questions the command asks, answered.
    std::function<void(RecorderInStates&)> answers;
    std::array<Key, keyStateCount> does; // idle play p-wd view v-wd | idle view v-wd | unnamed 8-bit
};

// What the user can tell after the input: where the deck stands, the frame shown and what the
// program asked or wrote.
struct Outcome {
    After state = After::idle;
    int position = 0;
    std::string counter;
    std::size_t boxes = 0;
    std::size_t fileDialogs = 0;
    std::uintmax_t savedBytes = 0;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out)
{
    *out << "state " << static_cast<int>(o.state) << ", position " << o.position << " (" << o.counter << "), "
         << o.boxes << " boxes, " << o.fileDialogs << " file dialogs, " << o.savedBytes << " bytes saved";
}

class PlayerKeys : public RecorderInStates {
protected:
    Outcome afterInput(std::size_t state, const PlayerKey& key, const std::function<void()>& input)
    {
        app.reset();
        host.dropAnswers();
        std::filesystem::remove(folder / "movie.flm");
        if (state == unsupportedDisplay)
            enter(startStates[5], p::DisplayMode::indexed8);
        else
            enter(startStates[state == unnamedMovie ? 5 : state]);
        if (state == unnamedMovie) {
            giveMovie(64, 48, 6).setPosition(3);
            window().showFrame(nullptr);
            pump();
        }
        const std::size_t boxes = host.boxes.size();
        const std::size_t fileDialogs = host.fileDialogs.size();
        if (key.answers)
            key.answers(*this);
        input();
        pump();
        Outcome o;
        o.state = this->state();
        if (o.state != After::closed) {
            o.position = window().currentMovie() ? window().currentMovie()->position() : 0;
            o.counter = window().counterControl()->text();
        }
        o.boxes = host.boxes.size() - boxes;
        o.fileDialogs = host.fileDialogs.size() - fileDialogs;
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(folder / "movie.flm", error);
        o.savedBytes = error ? 0 : size;
        return o;
    }
};

TEST_F(PlayerKeys, DoWhatTheirCommandDoesAndNothingWhereItIsGreyed)
{
    const auto open = [](RecorderInStates& t) {
        t.host.answerFileDialog(t.movieFile());
        t.host.answerBoxes({p::idYes});
    };
    const auto quit = [](RecorderInStates& t) { t.host.answerBoxes({p::idYes}); };
    const std::vector<PlayerKey> keys = {
        // Name      virtual key    typed  command       answers   idle play p-wd view v-wd | idle view v-wd | unnamed 8-bit
        {"Space",    p::vkSpace,    U' ',  cmPlay,       nullptr, {A,   A,   A,   A,   A,    A,   A,   A,     A,      S}},
        {"Home",     p::vkHome,     0,     cmRewind,     nullptr, {A,   A,   A,   A,   A,    A,   A,   A,     A,      S}},
        {"End",      p::vkEnd,      0,     cmForward,    nullptr, {A,   A,   A,   A,   A,    A,   A,   A,     A,      S}},
        {"Comma",    0xBC,          U',',  cmFrameBack,  nullptr, {A,   A,   A,   A,   A,    A,   A,   A,     A,      A}},
        {"Period",   0xBE,          U'.',  cmFrameOn,    nullptr, {A,   A,   A,   A,   A,    A,   A,   A,     A,      A}},
        {"CtrlO",    'O',           0x0F,  cmOpen,       open,    {A,   S,   S,   S,   S,    A,   S,   S,     A,      S}},
        {"CtrlS",    'S',           0x13,  cmSave,       nullptr, {A,   S,   S,   S,   S,    S,   S,   S,     S,      S}},
        // On a display it cannot show the recorder quits without asking, as Exit does there.
        {"CtrlQ",    'Q',           0x11,  p::cmExit,    quit,    {A,   S,   S,   S,   S,    A,   S,   S,     A,      A}},
    };
    for (const PlayerKey& key : keys) {
        for (std::size_t s = 0; s < keyStateCount; ++s) {
            SCOPED_TRACE(std::string(key.name) + " in " +
                         (s == unnamedMovie ? "IdleWithUnnamedMovie" : s == unsupportedDisplay ? "UnsupportedDisplay" : startStates[s].name));
            const Outcome typed = afterInput(s, key, [&] { host.key(window(), key.virtualKey, key.character); });
            const Outcome expected = key.does[s] == Key::acts
                                         ? afterInput(s, key, [&] { host.command(window(), key.command); })
                                         : afterInput(s, key, [] {});
            EXPECT_EQ(typed, expected);
        }
    }
    app.reset();
}

// Where the keys' commands act, they act as the user expects of them.
TEST_F(PlayerKeys, StepAndWindTheMovie)
{
    enter(startStates[0]); // idle, at frame 3 of 6
    struct Step {
        unsigned virtualKey;
        char32_t character;
        int position;
    };
    const Step steps[] = {{0xBE, U'.', 4}, {0xBE, U'.', 5}, {0xBC, U',', 4}, {p::vkEnd, 0, 6},  {0xBE, U'.', 6},
                          {p::vkHome, 0, 1}, {0xBC, U',', 1}};
    for (const Step& step : steps) {
        host.key(window(), step.virtualKey, step.character);
        pump();
        EXPECT_EQ(window().currentMovie()->position(), step.position) << static_cast<unsigned>(step.character) << " " << step.virtualKey;
        EXPECT_EQ(window().positionBarControl()->position(), step.position);
        expectConsistent("after the key");
    }
    host.key(window(), p::vkSpace, U' ');
    pump();
    EXPECT_TRUE(window().isPlaying());
    host.key(window(), p::vkSpace, U' ');
    pump();
    EXPECT_FALSE(window().isPlaying()) << "Space stops what it started";
    command(cmView);
    host.key(window(), p::vkSpace, U' ');
    pump();
    EXPECT_FALSE(window().isViewing()) << "Space stops the live picture";
}

INSTANTIATE_TEST_SUITE_P(Table, CommandInState,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(commands().size())),
                                            ::testing::Range(0, static_cast<int>(startStates.size()))),
                         [](const auto& which) {
                             return std::string(commands()[static_cast<std::size_t>(std::get<0>(which.param))].name) +
                                    "_" + startStates[static_cast<std::size_t>(std::get<1>(which.param))].name;
                         });

} // namespace
} // namespace zentavio::testing
