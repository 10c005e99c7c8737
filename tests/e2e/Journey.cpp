/*
 * Drives the recorder program on a desktop of its own, as a person would, and checks what then
 * shows on the screen, in window properties, in files and in the program's output. travel builds a
 * Trip, which writes the start-up files and launches the program, then hands it the steps one at a
 * time until one returns a non-empty string, the account of what was seen instead. A step's text
 * first goes through inLanguage, which swaps table words for the journey's language. The steps
 * share one running program, so each starts from the state the last one left.
 */
#include "e2e/Journey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "e2e/Desktop.h"
#include "platform/gdi/Display.h"
#include "support/TestFiles.h"

#include <X11/Xlib.h>

namespace zentavio::e2e {

// The last value picks the column in words(), so it has to match the order of the two strings in
// each row there.
const Language german{"German", "deu", 0};
const Language english{"English", "enu", 1};

namespace {

// The words of the journeys in German and in English.
const std::map<std::string, std::array<const char*, 2>>& words()
{
    // Built on the first call and kept. A value may hold several keys, or a caption with spaces,
    // since inLanguage puts it in whole and does not look it up again.
    static const std::map<std::string, std::array<const char*, 2>> all = {
        // Menu commands, by their mnemonics where they have one. A popup opened from the
        // keyboard starts on its first item that can be chosen; Up goes round to its end.
        {"@new", {"alt+d n", "alt+f n"}},
        {"@open", {"alt+d f", "alt+f o"}},
        {"@saveAs", {"alt+d u", "alt+f a"}},
        {"@info", {"alt+d Up Up Up Return", "alt+f Up Up Up Return"}},
        {"@export", {"alt+d e", "alt+f e"}},
        {"@exit", {"alt+d b", "alt+f x"}},
        {"@deleteBefore", {"alt+b Return", "alt+e Return"}},
        {"@deleteAfter", {"alt+b Down Return", "alt+e Down Return"}},
        {"@options", {"alt+r Up Up Return", "alt+r Up Up Return"}},
        {"@german", {"alt+a Return", "alt+a Return"}},
        {"@english", {"alt+a Down Return", "alt+a Down Return"}},
        // The other language and the one the journey started in.
        {"@toOther", {"alt+a Down Return", "alt+a Return"}},
        {"@toOwn", {"alt+a Return", "alt+a Down Return"}},
        {"@about", {"alt+h i", "alt+h a"}},
        // The captions of dialogs and boxes.
        {"@optionsDialog", {"Filmoptionen", "movie options"}},
        {"@infoDialog", {"Filminformationen", "movie informations"}},
        {"@framesDialog", {"Frame(s) speichern", "Save Frame(s)"}},
        {"@openDialog", {"Datei öffnen", "Open file..."}},
        {"@saveDialog", {"Datei sichern als...", "Save file as..."}},
        {"@hint", {"Hinweis...", "Hint..."}},
        {"@quit", {"Zentavio beenden...", "Exit Zentavio..."}},
        {"@error", {"Es tut mir leid, ein Fehler ist aufgetreten", "I'm sorry there is an error"}},
        // The keys of a box's buttons.
        {"@yes", {"j", "y"}},
        {"@no", {"n", "n"}},
        // The line under the card in the start picture.
        {"@card", {"Die PC-Zentavio Hardware von Velmaro", "The PC-Zentavio Hardware from Velmaro"}},
        {"@otherCard", {"The PC-Zentavio Hardware from Velmaro", "Die PC-Zentavio Hardware von Velmaro"}},
    };
    return all;
}

// The size of the recorder's client area in pixels. clientArea and clickTitle take whatever height
// the window has beyond this to be the menu bar, so a changed layout must be followed here.
constexpr int clientWidth = 426;
constexpr int clientHeight = 386;

// Packs red into the highest of three bytes, the order clickTitle takes apart again: red 255,
// green 128, blue 0 gives 0xFF8000.
Rgb screenColour(platform::ColorRef c)
{
    return static_cast<Rgb>(platform::redOf(c) << 16 | platform::greenOf(c) << 8 | platform::blueOf(c));
}

// A desktop, a folder with the journey's files, and the recorder started on both.
class Trip {
public:
    Trip(const Journey& journey, const Language& language) : language_(language)
    {
        // Without a desktop program_ stays empty; notStarted then reports the desktop's error
        // before anything uses the program.
        if (!desktop_.error().empty())
            return;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the program starts.
        std::ofstream(folder_ / "win.ini") << "[intl]\nsLanguage=" << language.setting << "\n";
        // A movie of ten frames of a pattern, by an author, to be opened.
        test::FlmFields fields = test::flmFields(160, 120, 10);
        fields.author = "Anna";
        fields.company = "Velmaro";
        // One frame is 160 * 120 = 19200 bytes of pattern, ten are 192000. The sizes the journeys
        // expect follow this: 192608 bytes for ten frames and 19808 for one differ by nine frames,
        // 172800.
        test::writeBytes(folder_ / "m.flm", test::flmFile(fields, test::patternData(160 * 120 * 10)));
        // A movie long enough to record for seconds.
        test::writeBytes(folder_ / "r.flm", test::flmFile(test::flmFields(64, 48, 100), test::patternData(64 * 48 * 100)));
        // Comes after the files are written, as the program may open a movie from its command line
        // at once. WININI and XDG_CONFIG_HOME point into the journey's folder, where an absent
        // step can look for configuration files.
        program_.emplace(desktop_, ZENTAVIO_PROGRAM, journey.arguments, folder_.path(),
                         std::vector<std::string>{"WININI=" + folder_ / "win.ini", "XDG_CONFIG_HOME=" + folder_ / "config"});
        // A box at start-up stands before the recorder window is shown.
        desktop_.waitFor([&] { return recorder() != 0 || !program_->windows().empty() || program_->exitStatus(); });
    }

    // Empty when the recorder stands on the desktop.
    std::string notStarted()
    {
        if (!desktop_.error().empty())
            return desktop_.error();
        // Any window of the program counts as a start, because a box may stand there before the
        // recorder window. A program that ended without a window ends up here too.
        if (recorder() == 0 && program_->windows().empty())
            return "the recorder window did not come";
        return {};
    }

    // Empty when the step came true; otherwise what was seen instead.
    std::string take(const Step& step)
    {
        // Done for each kind of step, so file names and numbers pass through as well; they come
        // out as they went in because they are not in the table.
        const std::string what = inLanguage(step.what, language_);
        switch (step.act) {
        case Act::keys: desktop_.keys(what); return {};
        case Act::heldKeys: {
            // The keys must be sent between holdStill and goOn: that way they are all waiting when
            // the program reads the first one, as with a person typing ahead of a busy program.
            if (!program_->holdStill())
                return "the program has ended";
            desktop_.keys(what);
            program_->goOn();
            return {};
        }
        case Act::type: desktop_.type(what); return {};
        case Act::menu:
            // A person chooses the next command once the last one is done.
            if (!program_->settled() || !desktop_.waitFor([&] { return desktop_.hasKeyboard(recorder()); }))
                return "the recorder window does not take the keys";
            // The whole text goes out in one run, so the wait above comes before the first command
            // alone. In German "@toOwn @toOther" becomes "alt+a Return alt+a Down Return", with no
            // pause between the two choices.
            desktop_.keys(what);
            return {};
        case Act::dialog:
            return program_->waitForKeyboard(what) ? "" : "no such window takes the keys";
        case Act::back:
            return desktop_.waitFor([&] { return desktop_.hasKeyboard(recorder()); })
                       ? ""
                       : "the recorder window does not take the keys";
        case Act::title:
            // Compares the full title, movie name and size included. On failure the title is read
            // afresh for the message.
            return desktop_.waitFor([&] { return desktop_.title(recorder()) == what; })
                       ? ""
                       : "the title reads \"" + desktop_.title(recorder()) + "\"";
        case Act::counter: return waitForCounter(what);
        case Act::splash: return waitForSplash(what);
        case Act::click: {
            std::istringstream at(what);
            int x = 0, y = 0;
            at >> x >> y;
            // The window's place is asked for at each click, so the step's coordinates hold
            // wherever the window manager has put the window.
            const Place client = clientArea();
            desktop_.click(client.x + x, client.y + y);
            return {};
        }
        case Act::clickTitle: return clickTitle(std::stoi(what));
        case Act::popup: return waitForPopup();
        case Act::file:
        case Act::fileText: return checkFile(step.act, what);
        case Act::actions: return checkActions(what);
        case Act::framed: {
            const auto extents = desktop_.frameExtents(desktop_.activeWindow());
            if (!extents)
                return "the window has no frame";
            const auto [left, right, top, bottom] = *extents;
            // A title bar makes the top edge thicker than the others: extents of 1, 1, 20, 1 pass,
            // while an even border of 4 on each side does not.
            return top > left && top > bottom ? "" : "the frame has no title bar";
        }
        case Act::dialogFrame: return checkDialogFrame();
        case Act::wholeCaption:
            return desktop_.showsWholeTitle(desktop_.activeWindow()) ? "" : "the title bar shows a part of the title";
        case Act::said: {
            // The output is read once the program has handled its input, so a line it writes in
            // answer to the last keys is already there.
            if (!program_->settled())
                return "the program does not answer";
            const std::string out = program_->output();
            // The line break after the text means that the text has to end a line of the output.
            return out.find(what + "\n") != std::string::npos ? "" : "the program said:\n" + out;
        }
        case Act::absent:
            // A program that has ended need not settle; one still running must, or the file might
            // be written just after the look.
            if (!program_->exitStatus() && !program_->settled())
                return "the program does not answer";
            return std::filesystem::exists(folder_ / what) ? what + " is there" : "";
        case Act::running:
            // The exit status is looked at after settling, so a program that ended while handling
            // its last input is noticed.
            return program_->settled() && !program_->exitStatus() ? "" : "the program does not answer";
        case Act::exits:
            // Waiting comes first, so that there is a status to compare and to put in the message.
            if (!program_->waitForExit())
                return "the program still runs";
            return program_->exitStatus() == std::stoi(what) ? ""
                                                              : "it ended with " + std::to_string(*program_->exitStatus());
        }
        return "an unknown step";
    }

    // What a person looking at the desktop would see, for the message of a failed step.
    std::string scene()
    {
        std::string text = desktop_.describe();
        if (const char* shots = std::getenv("ZENTAVIO_E2E_SHOTS")) {
            // GoogleTest gives a null pointer here when no test is running, so scene has to be
            // called from within a test.
            const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = std::string(test->test_suite_name()) + "." + test->name() + ".png";
            // Names of parameterised tests contain slashes, which would be read as folders:
            // "Recorder/Journeys" becomes "Recorder_Journeys".
            for (char& c : name)
                if (c == '/')
                    c = '_';
            const Screen* screen = DefaultScreenOfDisplay(desktop_.x());
            const std::string path = std::string(shots) + "/" + name;
            if (desktop_.shot({0, 0, WidthOfScreen(screen), HeightOfScreen(screen)}).save(path))
                text += "\nthe screen: " + path;
        }
        // program_ is empty when the desktop did not start.
        return program_ ? text + "\nthe program said:\n" + program_->output() : text;
    }

private:
    // The recorder window, once it is shown.
    XWindow recorder() const
    {
        // Searches until a window is found and then keeps it, so later title changes do not
        // matter. rfind with position 0 tests the beginning of the title; a box titled just
        // "Zentavio" does not match, which is how it is told from the recorder window.
        if (recorder_ == 0 && program_)
            for (XWindow w : program_->windows())
                if (desktop_.title(w).rfind("Zentavio v1.0", 0) == 0)
                    recorder_ = w;
        return recorder_;
    }

    // The client area is the lowest part of the recorder's window: only the menu bar stands
    // above it.
    Place clientArea() const
    {
        const Place window = desktop_.placeOf(recorder());
        // Counts up from the bottom edge: a window at y 100 with height 406 has its client area at
        // 100 + 406 - 386 = 120, below a bar of 20.
        return {window.x, window.y + window.height - clientHeight, clientWidth, clientHeight};
    }

    // Draws the text as the counter should show it and waits until the same piece of the screen is
    // equal to it pixel for pixel.
    std::string waitForCounter(const std::string& text)
    {
        const Place client = clientArea();
        // Width and height must be those of the shot below, and the colours those of the system,
        // or the two pictures can never be equal.
        const Picture expected = controlText(text, 60, 20, screenColour(platform::systemColor(platform::SystemColor::windowText)),
                                             screenColour(platform::systemColor(platform::SystemColor::window)));
        // Lives outside the lambda so that the message can count the differing pixels of the last
        // look.
        Picture shown;
        if (desktop_.waitFor([&] {
                shown = desktop_.shot({client.x + 15, client.y + 322, 60, 20});
                return shown == expected;
            }))
            return {};
        return "the counter shows something else (" + std::to_string(shown.differences(expected)) + " pixels differ)";
    }

    // Waits until the start picture holds the wanted line and does not hold the same line in the
    // other language. The second half turns down a picture in which both lines lie over each other
    // after a switch.
    std::string waitForSplash(const std::string& text)
    {
        // Drawing the line once more changes nothing on a picture that holds it already.
        const std::string other = inLanguage("@card", language_.index == 0 ? english : german);
        const auto holds = [](const Picture& p, const std::string& line) { return systemFontText(p, line, 35, 285, 0) == p; };
        return desktop_.waitFor([&] {
            const Picture shown = desktop_.shot(clientArea());
            return holds(shown, text) && !holds(shown, text == other ? inLanguage("@card", language_) : other);
        })
                   ? ""
                   : "the start picture shows another line";
    }

    // The menu bar's titles are the runs of dark columns in the strip above the client area.
    std::string clickTitle(int fromRight)
    {
        // The pointer goes off the bar first, where it would light up the title under it.
        const Place window = desktop_.placeOf(recorder());
        // Twenty pixels above the window's lower edge is well inside the client area. The program
        // must settle after this, so that the shot shows the bar without a lit title.
        desktop_.movePointer(window.x + window.width / 2, window.y + window.height - 20);
        if (!program_->settled())
            return "the program does not answer";
        const int barHeight = window.height - clientHeight;
        const Picture bar = desktop_.shot({window.x, window.y, window.width, barHeight});
        std::vector<std::pair<int, int>> titles; // first and last column
        // Large enough for the first dark column to open a title, which also makes sure
        // titles.back() below has an entry.
        int gap = 1000;
        for (int x = 0; x < bar.width(); ++x) {
            bool ink = false;
            for (int y = 0; y < bar.height() && !ink; ++y) {
                const Rgb c = bar.at(x, y);
                // Dark means a mean of the three channels below 96: 0x202020 gives 32 and counts,
                // 0xC0C0C0 gives 192 and does not.
                ink = ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) / 3 < 96;
            }
            // Up to six blank columns belong to the same title, as between letters; seven or more
            // separate two. Ink at 10 to 30, 35 to 50 and from 63 on gives two titles, the first
            // from 10 to 50.
            if (ink && gap > 6)
                titles.emplace_back(x, x);
            if (ink)
                titles.back().second = x;
            gap = ink ? 0 : gap + 1;
        }
        if (fromRight < 1 || static_cast<std::size_t>(fromRight) > titles.size())
            return "the menu bar shows " + std::to_string(titles.size()) + " titles";
        // Counted from the end: of five titles, 1 is index 4 and 2 is index 3. The check above
        // keeps the index within the list.
        const auto [first, last] = titles[titles.size() - static_cast<std::size_t>(fromRight)];
        desktop_.click(window.x + (first + last) / 2, window.y + barHeight / 2);
        return {};
    }

    std::string waitForPopup()
    {
        XWindow popup = 0;
        if (!desktop_.waitFor([&] {
                // Popups of other programs on the desktop are passed over by their process id.
                for (XWindow menu : desktop_.openPopups())
                    if (desktop_.pidOf(menu) == program_->pid())
                        popup = menu;
                return popup != 0;
            }))
            return "no popup menu opened";
        // The types stand before the window is shown, the one preferred first.
        const std::vector<std::string> types = desktop_.atomNames(popup, "_NET_WM_WINDOW_TYPE");
        // Just the first type is judged, so a menu type further down the list does not pass.
        if (!types.empty() &&
            (types.front() == "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU" || types.front() == "_NET_WM_WINDOW_TYPE_POPUP_MENU"))
            return {};
        std::string named;
        for (const std::string& type : types)
            named += " " + type;
        return "the popup's window types are" + (named.empty() ? std::string(" none") : named);
    }

    std::string checkActions(const std::string& what)
    {
        // Takes whichever window is active now and does not wait for one, so a dialog or back step
        // should come before it. The same goes for the frame checks.
        const std::vector<std::string> offered = desktop_.allowedActions(desktop_.activeWindow());
        std::istringstream words(what);
        std::string word;
        std::string wrong;
        while (words >> word) {
            const bool wanted = word[0] != '-';
            const std::string name = "_NET_WM_ACTION_" + word.substr(wanted ? 0 : 1);
            // Wrong when presence and wish differ: "-RESIZE" looks for _NET_WM_ACTION_RESIZE and
            // fails if it is offered, "MOVE" fails if it is not. Mismatches are gathered, so one
            // message names them all.
            if ((std::find(offered.begin(), offered.end(), name) != offered.end()) != wanted)
                wrong += (wanted ? " lacks " : " offers ") + name;
        }
        return wrong.empty() ? "" : "the window" + wrong;
    }

    std::string checkDialogFrame()
    {
        const XWindow dialog = desktop_.activeWindow();
        const std::vector<std::string> types = desktop_.atomNames(dialog, "_NET_WM_WINDOW_TYPE");
        if (types.empty() || types.front() != "_NET_WM_WINDOW_TYPE_DIALOG")
            return "the window is no dialog";
        // Being transient for the recorder window is what ties the dialog to it for the window
        // manager.
        if (desktop_.transientFor(dialog) != recorder())
            return "the window does not stand over the recorder window";
        // Motif hints: flags, functions, decorations.
        const auto hints = desktop_.cardinals(dialog, "_MOTIF_WM_HINTS", "_MOTIF_WM_HINTS");
        // The two lowest flag bits say that the functions and decorations fields are given; both
        // must be set before those fields mean anything.
        if (hints.size() < 3 || (hints[0] & 3) != 3)
            return "the window asks for no frame of its own";
        // Together these bits are 2 + 8 + 16 = 26. A window asking for moving (4) and closing (32)
        // has 36, and 36 & 26 is 0; with resizing added it has 38, and 2 remains.
        const unsigned long resize = 1 << 1, minimise = 1 << 3, maximise = 1 << 4;
        const unsigned long sizingBorder = 1 << 2, minimiseButton = 1 << 5, maximiseButton = 1 << 6;
        const bool functions = hints[1] & (resize | minimise | maximise);
        const bool decorations = hints[2] & (sizingBorder | minimiseButton | maximiseButton);
        if (!functions && !decorations)
            return {};
        return std::string("the window asks for") + (functions ? " resizing, minimising or maximising" : "") +
               (functions && decorations ? " and" : "") + (decorations ? " a sizing border or a minimise or maximise button" : "");
    }

    // Waits for the file to hold what it should: the program writes it in its own time.
    std::string checkFile(Act act, const std::string& what)
    {
        // Reads "name size" or "name offset text". The name ends at the first space, so it cannot
        // contain one.
        std::istringstream words(what);
        std::string name;
        words >> name;
        const std::string path = folder_ / name;
        std::size_t size = 0, offset = 0;
        std::string text;
        if (act == Act::file) {
            words >> size;
        } else {
            words >> offset;
            // Takes the rest of the line, so the text may contain spaces.
            std::getline(words >> std::ws, text);
            // The zero byte is part of the comparison: "info.flm 24 Berta" compares six bytes from
            // 24 on, and a longer name starting with Berta fails.
            text += '\0';
        }
        std::string seen;
        const bool held = desktop_.waitFor([&] {
            // A file not there yet is a reason to look again, not an error; seen keeps the account
            // of the last look for the message.
            if (!std::filesystem::exists(path)) {
                seen = name + " is not there";
                return false;
            }
            const test::Bytes bytes = test::readBytes(path);
            if (act == Act::file) {
                seen = name + " has " + std::to_string(bytes.size()) + " bytes";
                return bytes.size() == size;
            }
            // Both ends are cut to the file's size, so a file still being written gives a shorter
            // text and another look, not a read past its end. With 26 bytes there, offset 24
            // yields two.
            const std::string at(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(offset, bytes.size())),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(std::min(offset + text.size(), bytes.size())));
            seen = name + " holds \"" + at + "\" at " + std::to_string(offset);
            return at == text;
        });
        return held ? "" : seen;
    }

    // A reference, so the language has to outlive the Trip.
    const Language& language_;
    // Members are destroyed in reverse order: the program goes first, then its folder, and the
    // desktop it runs on last.
    Desktop desktop_;
    test::TempDir folder_;
    std::optional<Program> program_;
    mutable XWindow recorder_ = 0;
};

} // namespace

std::string inLanguage(const std::string& text, const Language& language)
{
    // Each word of the text that is one of the table ("@no v": the key of No, then v).
    std::string said;
    std::size_t at = 0;
    // Runs up to and including the size, so an empty text or one ending in a space still gets its
    // last, empty word and the spaces come out as they were.
    while (at <= text.size()) {
        // find gives npos after the last space; the minimum turns that into the end of the text.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        const auto found = words().find(word);
        // A word not in the table stays as it is, even one with '@', so a misspelt name shows up
        // unchanged in the failed step's message.
        said += found == words().end() ? word : found->second[static_cast<std::size_t>(language.index)];
        if (end < text.size())
            said += ' ';
        at = end + 1;
    }
    return said;
}

// GoogleTest finds this by the argument's namespace when it prints a test's parameter; without it
// the parameter would be printed as raw bytes.
void PrintTo(const Journey& journey, std::ostream* out)
{
    *out << journey.name;
}

void PrintTo(const Language& language, std::ostream* out)
{
    *out << language.name;
}

void travel(const Journey& journey, const Language& language)
{
    Trip trip(journey, language);
    const std::string problem = trip.notStarted();
    // ASSERT_EQ leaves travel on failure, so no step is taken after a failed one. What follows <<
    // is evaluated on failure alone, so scene describes the desktop at that moment and costs
    // nothing otherwise.
    ASSERT_EQ(problem, "") << trip.scene();
    for (std::size_t i = 0; i < journey.steps.size(); ++i) {
        const Step& step = journey.steps[i];
        const std::string seen = trip.take(step);
        ASSERT_EQ(seen, "") << "step " << i + 1 << " (" << inLanguage(step.what, language) << ")\n" << trip.scene();
    }
}

} // namespace zentavio::e2e
