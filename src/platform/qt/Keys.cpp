/*
 * Translates Qt key events into virtual-key numbers and typed characters. For the number,
 * virtualKey tries up to three tables in turn: the keypad's if the event carries the keypad
 * modifier, then the one for editing, navigation, modifier and function keys, then the printable
 * one. The first number found wins, and nullopt comes back when no table knows the key. The typed
 * characters come from the event's text instead, except for Ctrl with a letter. Nothing is kept
 * between calls, so a result depends on the arguments alone.
 */
#include "platform/qt/Keys.h"

#include <QList>

#include "platform/user/Messages.h"

namespace zentavio::platform {
namespace {

// Virtual keys that Messages.h has no name for, numbered as the windowing system numbers them.
enum : unsigned {
    vkClear = 0x0C,
    vkShift = 0x10,
    vkControl = 0x11,
    vkMenu = 0x12,
    vkPause = 0x13,
    vkCapital = 0x14,
    vkSnapshot = 0x2C,
    vkApps = 0x5D,
    // The keypad digits run on from here without a gap up to 0x69, which lets keypadKey add the
    // digit to this number.
    vkNumpad0 = 0x60,
    vkMultiply = 0x6A,
    vkDecimal = 0x6E,
    vkDivide = 0x6F,
    vkNumLock = 0x90,
    vkScroll = 0x91,
    vkOemSemicolon = 0xBA,
    vkOemPlus = 0xBB,
    vkOemComma = 0xBC,
    vkOemMinus = 0xBD,
    vkOemPeriod = 0xBE,
    vkOemSlash = 0xBF,
    vkOemTilde = 0xC0,
    vkOemOpenBracket = 0xDB,
    vkOemBackslash = 0xDC,
    vkOemCloseBracket = 0xDD,
    vkOemQuote = 0xDE,
};

// Meant only for events with the keypad modifier, since Qt gives the main keys the same codes.
// Nullopt is no failure here: it sends virtualKey on to the other tables.
std::optional<unsigned> keypadKey(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return vkNumpad0 + static_cast<unsigned>(qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Plus: return vkAdd;
    case Qt::Key_Minus: return vkSubtract;
    case Qt::Key_Asterisk: return vkMultiply;
    case Qt::Key_Slash: return vkDivide;
    // The decimal key types a point or a comma depending on the keyboard layout, but it is one
    // key.
    case Qt::Key_Period:
    case Qt::Key_Comma: return vkDecimal;
    default: return std::nullopt;
    }
}

// Qt names a shifted key by the character it types; the virtual key is the key's own, as on the
// usual US layout. Without this, '%' (0x25) would read as vkLeft and '!' (0x21) as vkPrior.
std::optional<unsigned> printableKey(int qtKey)
{
    // Qt's codes for letters and digits are their ASCII codes, capitals for letters, and the
    // virtual keys use the same numbers: Key_A is 0x41 in both.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<unsigned>(qtKey);
    switch (qtKey) {
    case Qt::Key_Space: return vkSpace;
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return vkOemSemicolon;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return vkOemPlus;
    case Qt::Key_Comma:
    case Qt::Key_Less: return vkOemComma;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return vkOemMinus;
    case Qt::Key_Period:
    case Qt::Key_Greater: return vkOemPeriod;
    case Qt::Key_Slash:
    case Qt::Key_Question: return vkOemSlash;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return vkOemTilde;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return vkOemOpenBracket;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return vkOemBackslash;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return vkOemCloseBracket;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return vkOemQuote;
    default: return std::nullopt;
    }
}

std::optional<unsigned> controlKey(int qtKey)
{
    // Qt numbers F1 to F24 in one run, so F5 becomes vkF1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return vkF1 + static_cast<unsigned>(qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return vkBack;
    // Qt reports Shift+Tab as Backtab, though the key pressed is still Tab.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vkTab;
    case Qt::Key_Clear: return vkClear;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vkReturn;
    case Qt::Key_Shift: return vkShift;
    case Qt::Key_Control: return vkControl;
    case Qt::Key_Alt: return vkMenu;
    case Qt::Key_Pause: return vkPause;
    case Qt::Key_CapsLock: return vkCapital;
    case Qt::Key_Escape: return vkEscape;
    case Qt::Key_PageUp: return vkPrior;
    case Qt::Key_PageDown: return vkNext;
    case Qt::Key_End: return vkEnd;
    case Qt::Key_Home: return vkHome;
    case Qt::Key_Left: return vkLeft;
    case Qt::Key_Up: return vkUp;
    case Qt::Key_Right: return vkRight;
    case Qt::Key_Down: return vkDown;
    case Qt::Key_Print: return vkSnapshot;
    case Qt::Key_Insert: return vkInsert;
    case Qt::Key_Delete: return vkDelete;
    case Qt::Key_Menu: return vkApps;
    case Qt::Key_NumLock: return vkNumLock;
    case Qt::Key_ScrollLock: return vkScroll;
    default: return std::nullopt;
    }
}

} // namespace

// The keypad table has to come first, because printableKey also accepts digits and operators: 5
// gives 0x65 with the keypad modifier and 0x35 without it. Keypad Enter is not in that table and
// gets its number from controlKey.
std::optional<unsigned> virtualKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // The keypad's arrows and Home or End (without Num Lock) are the same keys as the others.
    if (modifiers & Qt::KeypadModifier)
        if (const auto key = keypadKey(qtKey))
            return key;
    if (const auto key = controlKey(qtKey))
        return key;
    return printableKey(qtKey);
}

std::vector<char32_t> typedCharacters(const QString& text, int qtKey, Qt::KeyboardModifiers modifiers)
{
    // A to Z give 1 to 26, so Ctrl+C yields 3. Ctrl with a key outside that range goes by the
    // event's text.
    if ((modifiers & Qt::ControlModifier) && qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return {static_cast<char32_t>(qtKey - Qt::Key_A + 1)};
    std::vector<char32_t> characters;
    // toUcs4 joins surrogate pairs, so a character above 0xFFFF is one entry. Empty text gives an
    // empty vector.
    for (const char32_t c : text.toUcs4())
        if (c != 0x7F) // Delete types nothing
            characters.push_back(c);
    return characters;
}

} // namespace zentavio::platform
