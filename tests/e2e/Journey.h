#pragma once

// A journey: what a person does with the recorder on a desktop, step by step, and what they see
// after each step. A journey is written once and goes in German and in English: words that
// differ between the languages (menu keys, dialog captions, answers) are named with '@' and
// looked up in the table of words (Journey.cpp), also among other words ("@no v").

#include <ostream>
#include <string>
#include <vector>

namespace zentavio::e2e {

enum class Act {
    keys,       // presses the keys at once ("ctrl+a 1 2 Return", see Desktop::keys)
    heldKeys,   // ... while the program is held still, as a busy one reads none of them, then lets it go on
    type,       // types the text
    menu,       // the keys of a menu command, once the recorder window takes the keys
    dialog,     // waits until the window with this caption takes the keys
    back,       // waits until the recorder window takes the keys again
    title,      // waits until the recorder window's title reads this
    counter,    // waits until the counter shows this text
    splash,     // waits until the start picture's line under the card reads this
    click,      // clicks at "x y" of the recorder window's client area
    clickTitle, // clicks on the menu bar's n-th title counted from the right ("1": the last)
    popup,      // waits until a popup menu of the program is open; the window manager is told that
                // it is a menu (a drop-down or popup menu), not a normal window to frame and place
    file,       // waits until the file "name" has "size" bytes
    fileText,   // ... until the file "name" holds the text at "offset", ended by a zero byte
    actions,    // the window that takes the keys offers these window manager actions ("CLOSE MOVE"),
                // and not those marked '-' ("-RESIZE")
    framed,     // ... and the window manager frames it with a title bar
    dialogFrame, // ... as a dialog of the recorder window: it is of the dialog type, stands over the
                // recorder window, and asks for no minimise or maximise button and no sizing border
    wholeCaption, // ... and its whole title shows in its title bar
    said,       // once the program has handled all input: its output holds this line
    absent,     // ... or once it has ended: there is no file "name" (the program's configuration
                // folder is "config")
    running,    // the program has handled all input and still runs
    exits,      // waits until the program ends with this status
};

struct Step {
    Act act;
    std::string what;
};

struct Journey {
    const char* name;
    std::vector<std::string> arguments; // the recorder's command line
    std::vector<Step> steps;
};

struct Language {
    const char* name;    // for the test's name
    const char* setting; // sLanguage of win.ini
    int index;           // 0 German, 1 English
};

extern const Language german;
extern const Language english;

void PrintTo(const Journey& journey, std::ostream* out);
void PrintTo(const Language& language, std::ostream* out);

// The text with each of its words "@word" in `language`; any other word as it stands.
std::string inLanguage(const std::string& text, const Language& language);

// Runs the journey on a desktop of its own; the test fails at the first step that does not come
// true, with what the desktop showed then.
void travel(const Journey& journey, const Language& language);

} // namespace zentavio::e2e
