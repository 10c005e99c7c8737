// The recorder as a screen reader reads it: the real program on a desktop of its own with the
// accessibility bus, its tree read through AT-SPI as tables of role, name and state, for the main
// window and every dialog, in both languages.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "e2e/AccessibleTree.h"
#include "support/TestFiles.h"

namespace zentavio::e2e {
namespace {

// The recorder started on the session, with a movie of 5 black frames of 160 x 120 when asked.
class Recorder {
public:
    // The program reads its settings and its film at the start, so both files are written into the
    // home folder first and handed over, the settings through WININI and the film as an argument.
    // A window that does not come leaves `window` empty, which each test asserts before it goes
    // on.
    Recorder(const std::string& language, bool withMovie)
    {
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // whole file is there when the program is started further down.
        std::ofstream(home / "win.ini") << "[intl]\nsLanguage=" << language << "\n";
        std::vector<std::string> arguments;
        if (withMovie) {
            // One zero byte for each pixel, 160 * 120 * 5 = 96000 in all, which has to agree with
            // the size and frame count given in the fields. The tests below look for these numbers
            // again, as "160 x 120", "5" frames and the counter "001/005".
            test::writeBytes(home / "film.flm", test::flmFile(test::flmFields(160, 120, 5), test::Bytes(160 * 120 * 5, 0)));
            arguments.push_back(home / "film.flm");
        }
        // In the sanitizer build: xkbcommon hands strndup a length beyond the end of a string it
        // ends earlier, which strndup never reads but the strict string checks count.
        const char* asan = std::getenv("ASAN_OPTIONS");
        // The option is added behind the inherited ASAN_OPTIONS rather than put in their place, so
        // the settings of the sanitizer run stay in force for the program.
        program.emplace(AccessibilitySession::get().desktop(), ZENTAVIO_PROGRAM, arguments, home.path(),
                        std::vector<std::string>{"ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":strict_string_checks=0",
                                                 "WININI=" + home / "win.ini", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"});
        application = applicationOf(*program, after(patience));
        // The wait also ends when there is no application on the bus: no window could come then,
        // and the wait would use up its patience for nothing.
        waitForTree(
            [&] {
                window = application.find([](const Node& n) { return n.role() == "frame"; });
                return window || !application;
            },
            after(patience));
    }

    // The application's window of that name, once it is there.
    Node windowNamed(const std::string& name)
    {
        // Stays empty when the deadline passes, which callers have to check. Where two windows
        // share the name, the later one in the list of children is returned.
        Node found;
        waitForTree(
            [&] {
                // The children are asked for again at each try, since a dialog joins them only
                // after its menu item has been chosen.
                for (const Node& w : application.children())
                    if (w.name() == name)
                        found = w;
                return static_cast<bool>(found);
            },
            after(patience));
        return found;
    }
    // True as soon as one whole pass over the application's children finds no window of that name,
    // false when one is still there at the end of the patience.
    bool windowGone(const std::string& name)
    {
        return waitForTree(
            [&] {
                for (const Node& w : application.children())
                    if (w.name() == name)
                        return false;
                return true;
            },
            after(patience));
    }
    // Chooses a menu item through its action, as a screen reader's user would.
    bool choose(const std::string& item)
    {
        // The entry is looked up in the main window's tree without opening its menu first. An
        // unknown item gives false, as does an action that fails.
        Node entry = window.findNamed("menu item", item);
        return entry && entry.doAction("Press");
    }

    // Members are destroyed in reverse order, so the program is ended before the folder with its
    // settings, film and output is removed. Declaring `home` later would take the folder from
    // under a running program.
    test::TempDir home;
    // Optional because the program can start only after the constructor's body has written the
    // files and gathered the arguments.
    std::optional<Program> program;
    Node application;
    Node window;
};

// The session is shared through get() and an error in it concerns every test here. A fatal failure
// in SetUp makes GoogleTest skip the test's body, so the message appears once for a test instead
// of a row of failures that follow from it.
class AccessibleTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string& error = AccessibilitySession::get().error(); !error.empty())
            GTEST_FAIL() << error;
    }
};

// The roles passed to rows() for the main window and the dialogs alike. The window's own role,
// "frame", is not among them, so the tables begin with the controls. Adding a role here can add
// rows to each table below.
const std::vector<std::string> controlRoles = {"image",        "label",        "scroll bar", "push button",
                                               "radio button", "check box",    "text",       "menu item",
                                               "toggle button", "combo box",   "list",       "table"};

// The language comes from the settings file at the start, so each language needs a recorder of its
// own. No film is given, which is why the counter reads 000/000.
TEST_F(AccessibleTree, TheMainWindowInBothLanguages)
{
    // A row is the role, the name in quotes, the description in brackets if there is one, and then
    // the states, as in: push button "Back" (Go back) greyed. The rows are compared as a whole
    // vector, so their order counts too.
    struct Case {
        const char* language;
        std::vector<std::string> rows;
    };
    // Of the menus only the five names of the bar are expected here, while findNamed also reaches
    // entries such as "Öffnen..." in the next test.
    const Case cases[] = {
        {"deu",
         {"image \"Bild\" (Die PC-Zentavio Hardware von Velmaro)", "label \"000/000\"", "scroll bar \"Position\"",
          "push button \"REW\"", "push button \"FF\"", "push button \"PLAY\"", "push button \"STOP\"",
          "push button \"VIEW\"", "push button \"REC\"", "menu item \"Datei\"", "menu item \"Bearbeiten\"",
          "menu item \"Recorder\"", "menu item \"Sprache\"", "menu item \"Hilfe\""}},
        {"enu",
         {"image \"Picture\" (The PC-Zentavio Hardware from Velmaro)", "label \"000/000\"", "scroll bar \"Position\"",
          "push button \"REW\"", "push button \"FF\"", "push button \"PLAY\"", "push button \"STOP\"",
          "push button \"VIEW\"", "push button \"REC\"", "menu item \"File\"", "menu item \"Edit\"",
          "menu item \"Recorder\"", "menu item \"Language\"", "menu item \"Help\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Recorder recorder(c.language, false);
        ASSERT_TRUE(recorder.window);
        EXPECT_EQ(rows(recorder.window, controlRoles), c.rows);
        const Node bar = recorder.window.findNamed("scroll bar", "Position");
        // Without a film there is nothing to scroll through, and all three numbers that the scroll
        // bar reports are 1.
        EXPECT_EQ(bar.value(), (std::vector<double>{1, 1, 1}));
        // A hit test at a button finds it, as a screen reader following the pointer does.
        const Node play = recorder.window.findNamed("push button", "PLAY");
        // The node found is compared as a row, so a neighbouring button or the window behind it
        // would show up by its role or name.
        EXPECT_EQ(row(play.atCentre(recorder.application)), "push button \"PLAY\"");
        // A button without a key has the bare action name; with a key the binding would follow
        // after "=", as in the menu items of the next test.
        EXPECT_EQ(play.actions(), (std::vector<std::string>{"Press"}));
    }
}

// An action is written as its name, then "=" and the key if it has one. The recorder runs in
// German, so the bindings carry the German key name Strg.
TEST_F(AccessibleTree, MenuItemsCarryTheirKeysAsKeyBindings)
{
    Recorder recorder("deu", true);
    ASSERT_TRUE(recorder.window);
    struct Item {
        const char* name;
        std::vector<std::string> actions;
    };
    // Three kinds are covered: an action with a key ("Press=W"), an action without one ("Press"),
    // and an entry with no action at all, for which the list is empty.
    const Item items[] = {
        {"Öffnen...", {"Press=Strg+O"}}, {"Speichern unter...", {"Press"}}, {"Beenden", {"Press=Strg+Q"}},
        {"Rewind", {"Press=W"}},        {"Record", {"Press=R"}},           {"mehr Kontrast", {"Press=+"}},
        {"English", {"Press"}},         {"Info über...", {"Press"}},       {"Ausschneiden", {}},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        const Node entry = recorder.window.findNamed("menu item", item.name);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry.actions(), item.actions);
    }
}

// Pressing a button through the screen reader presses it; the counter's new text and the
// button's pressed state are told to whoever listens.
TEST_F(AccessibleTree, AScreenReaderHearsTheButtonsAndTheCounter)
{
    // Listening before the program starts: it learns of the listeners as it joins the bus, while
    // one registered later reaches it only some time after.
    EventLog names("object:property-change:accessible-name");
    // The number given to heard() tells the two directions apart: 1 when the button goes down, 0
    // when it comes up again.
    EventLog pressed("object:state-changed:checked");
    Recorder recorder("enu", true);
    ASSERT_TRUE(recorder.window);
    const Node view = recorder.window.findNamed("push button", "VIEW");
    ASSERT_TRUE(view.doAction("Press"));
    // The counter's text is its accessible name, so new text arrives as a change of name.
    EXPECT_TRUE(waitForTree([&] { return names.heard("VIEWING"); }, after(patience))) << "the counter says VIEWING";
    EXPECT_TRUE(waitForTree([&] { return pressed.heard("VIEW", 1); }, after(patience))) << pressed.all();
    // Read after both events were heard, so the row shows the state that the program has already
    // announced.
    EXPECT_EQ(row(view), "push button \"VIEW\" pressed checked");
    // The picture is found by its role alone, because what matters is its description: it now
    // speaks of the live picture, where the main window without a film describes the hardware.
    EXPECT_EQ(row(recorder.window.find([](const Node& n) { return n.role() == "image"; })),
              "image \"Picture\" (The card's live picture, 160 x 120)");

    // STOP also releases VIEW, so the same log that heard VIEW with 1 now has to hear it with 0.
    ASSERT_TRUE(recorder.window.findNamed("push button", "STOP").doAction("Press"));
    EXPECT_TRUE(waitForTree([&] { return pressed.heard("VIEW", 0); }, after(patience)));
    EXPECT_TRUE(waitForTree([&] { return names.heard("001/005"); }, after(patience))) << "the movie's frame again";
}

// Each case starts its own recorder, so nothing changed or left open in one dialog can reach the
// next. The menu item opens the dialog, the title finds it, and the named button closes it.
TEST_F(AccessibleTree, EveryDialogInBothLanguages)
{
    // Two rows hold placeholders, $MOVIE and $FOLDER, because the temporary folder's path is known
    // only at run time. They are replaced in a copy of the table before the comparison.
    struct Case {
        const char* language;
        const char* item;   // the menu item that opens it
        const char* dialog; // its title
        std::vector<std::string> rows;
        const char* close; // the button that closes it
    };
    // The closing button is one that leaves the recorder running, "No" for the exit dialog,
    // because windowGone() goes on asking the application for its windows afterwards.
    const Case cases[] = {
        {"deu", "Filmoptionen...", "Filmoptionen",
         {"push button \"Ok\"", "push button \"Abbruch\"", "label \"Framegröße\"", "label \"160\"",
          "scroll bar \"Aufnahme\"", "scroll bar \"Aufnahme\"", "label \"120\"", "label \"Aufnahme\"", "label \"160\"",
          "scroll bar \"View\"", "scroll bar \"View\"", "label \"120\"", "label \"View\"", "label \"Frames:\"",
          "text \"Frames:\"", "label \"Aufnahmerate\"", "radio button \"25\"", "radio button \"12.5\" checked",
          "radio button \"8.33\"", "radio button \"6.25\"", "radio button \"3\"", "radio button \"1\"",
          "check box \"gleiche Werte\"", "label \"96\"", "label \"KB Speicherbedarf\""},
         "Abbruch"},
        {"enu", "Movie options...", "movie options",
         {"push button \"Ok\"", "push button \"Cancel\"", "label \"frame size\"", "label \"160\"",
          "scroll bar \"recording\"", "scroll bar \"recording\"", "label \"120\"", "label \"recording\"", "label \"160\"",
          "scroll bar \"viewing\"", "scroll bar \"viewing\"", "label \"120\"", "label \"viewing\"", "label \"frames:\"",
          "text \"frames:\"", "label \"frame rate\"", "radio button \"25\"", "radio button \"12.5\" checked",
          "radio button \"8.33\"", "radio button \"6.25\"", "radio button \"3\"", "radio button \"1\"",
          "check box \"equal values\"", "label \"96\"", "label \"KB memory needed\""},
         "Cancel"},
        {"deu", "Filminformationen...", "Filminformationen",
         {"push button \"Ok\"", "label \"Dateiname:\"", "label \"$MOVIE\"", "label \"Autor:\"", "label \"Firma:\"",
          "text \"Autor:\"", "text \"Firma:\"", "label \"Aufnahme vom:\"", "label \"09.06.1993, 14:35:58\"",
          "label \"letzte Änderung:\"", "label \"09.06.1993, 14:35:58\"", "label \"Länge in Sek.:\"", "label \"1.2\"", "label \"Frames:\"", "label \"5\"", "label \"Format:\"",
          "label \"160 x 120\"", "label \"Dateiversion:\"", "label \"1.0\"", "label \"Information:\"",
          "text \"Information:\""},
         "Ok"},
        {"enu", "Movie informations...", "movie informations",
         {"push button \"Ok\"", "label \"filename:\"", "label \"$MOVIE\"", "label \"author:\"", "label \"company\"",
          "text \"author:\"", "text \"company\"", "label \"recorded on:\"", "label \"09.06.1993, 14:35:58\"",
          "label \"last change:\"", "label \"09.06.1993, 14:35:58\"", "label \"length in sec.:\"", "label \"1.2\"", "label \"frames:\"", "label \"5\"", "label \"format:\"",
          "label \"160 x 120\"", "label \"file version:\"", "label \"1.0\"", "label \"Information:\"",
          "text \"Information:\""},
         "Ok"},
        {"deu", "Exportieren als BMP...", "Frame(s) speichern",
         {"radio button \"Alle Bilder Speichern\" checked", "radio button \"Aktuelles Bild speichern\"",
          "label \"xxxxx001.xxx  -  xxxxx999.xxx\"", "radio button \".BMP\"", "radio button \".DIB\" checked",
          "push button \"Speichern\"", "push button \"Abbruch\""},
         "Abbruch"},
        {"enu", "Export to BMP...", "Save Frame(s)",
         {"radio button \"Save all Frames\" checked", "radio button \"Save frame in view\"",
          "label \"xxxxx001.xxx  -  xxxxx999.xxx\"", "radio button \".BMP\"", "radio button \".DIB\" checked",
          "push button \"Save\"", "push button \"Cancel\""},
         "Cancel"},
        {"deu", "Info über...", "Zentavio",
         {"push button \"OKay\"", "image \"\"", "label \"Zentavio v1.0 Jun 09 1993\"",
          "label \"Versionen unter 1.0 in der Entwicklung\""},
         "OKay"},
        {"enu", "About...", "Zentavio", {"push button \"OKay\"", "image \"\"", "label \"Zentavio v1.0 Jun 09 1993\""}, "OKay"},
        // Qt's own file dialog, with the template's labels; it opens in the folder the program
        // was started in.
        {"deu", "Öffnen...", "Datei öffnen",
         {"label \"Pfad:\"", "combo box \"$FOLDER\"", "push button \"Zurück\" (Zurück) greyed",
          "push button \"Vorwärts\" (Vor) greyed",
          "push button \"Übergeordnetes Verzeichnis\" (Gehe zum übergeordneten Verzeichnis)",
          "push button \"Neuen Ordner erstellen\" (Neuen Ordner erstellen)",
          "push button \"Liste\" (Wechsle zu Listenansicht)", "push button \"Details\" (Wechsle zu Detailansicht) pressed",
          "list \"Seitenleiste\" (Liste der Orte und Lesezeichen)", "label \"Dateiname:\"", "text \"Dateiname:\"",
          "push button \"OK\" greyed", "push button \"Abbruch\"", "label \"Dateien:\"", "combo box \"*.flm\""},
         "Abbruch"},
        {"enu", "Open...", "Open file...",
         {"label \"Directory:\"", "combo box \"$FOLDER\"", "push button \"Back\" (Go back) greyed",
          "push button \"Forward\" (Go forward) greyed", "push button \"Parent Directory\" (Go to the parent directory)",
          "push button \"Create New Folder\" (Create a New Folder)", "push button \"List View\" (Change to list view mode)",
          "push button \"Detail View\" (Change to detail view mode) pressed",
          "list \"Sidebar\" (List of places and bookmarks)", "label \"Filename:\"", "text \"Filename:\"",
          "push button \"OK\" greyed", "push button \"Cancel\"", "label \"Files:\"", "combo box \"*.flm\""},
         "Cancel"},
        {"deu", "Beenden", "Zentavio beenden...",
         {"label \"Zentavio wirklich beenden?\"", "push button \"Ja\"", "push button \"Nein\""}, "Nein"},
        {"enu", "Exit", "Exit Zentavio...",
         {"label \"Do you really want to quit Zentavio?\"", "push button \"Yes\"", "push button \"No\""}, "No"},
    };
    for (const Case& c : cases) {
        // The language belongs in the trace because the title alone can be the same in both, as
        // with the about dialog.
        SCOPED_TRACE(std::string(c.language) + " " + c.dialog);
        Recorder recorder(c.language, true);
        ASSERT_TRUE(recorder.window);
        ASSERT_TRUE(recorder.choose(c.item));
        const Node dialog = recorder.windowNamed(c.dialog);
        ASSERT_TRUE(dialog);
        // Read before the expected rows are completed, since the film's row depends on whether the
        // path was shown whole or shortened.
        const std::vector<std::string> shown = rows(dialog, controlRoles);
        std::vector<std::string> expected = c.rows;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            std::string& r = expected[i];
            if (r == "label \"$MOVIE\"") {
                // The whole path, or where it does not fit (the temporary folder's path is as
                // long as the machine makes it) its beginning, "…" and the file's name, with
                // the whole path as the description.
                const std::string path = recorder.home / "film.flm";
                r = "label \"" + path + "\"";
                const std::string tail = "…/film.flm\" (" + path + ")";
                // For the path /tmp/ab/film.flm a shown row may be: label "/tmp/a…/film.flm"
                // (/tmp/ab/film.flm). It must begin with the 7 characters of label and quote, end
                // in the tail, and have between them a beginning of the real path, here /tmp/a.
                // The size is tested first so that the unsigned subtractions cannot wrap. If a
                // check fails, the whole path stays expected and the comparison below reports the
                // difference.
                if (i < shown.size() && shown[i].size() > tail.size() && shown[i].rfind("label \"", 0) == 0 &&
                    shown[i].compare(shown[i].size() - tail.size(), tail.size(), tail) == 0 &&
                    path.rfind(shown[i].substr(7, shown[i].size() - tail.size() - 7), 0) == 0)
                    r = shown[i];
            } else if (r == "combo box \"$FOLDER\"") {
                // The home folder is also the folder the program was started in, which is where
                // the dialog opens.
                r = "combo box \"" + recorder.home.path() + "\"";
            }
        }
        EXPECT_EQ(shown, expected);
        ASSERT_TRUE(dialog.findNamed("push button", c.close).doAction("Press"));
        EXPECT_TRUE(recorder.windowGone(c.dialog));
    }
}

} // namespace
} // namespace zentavio::e2e
