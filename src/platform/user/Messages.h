#pragma once

// Message numbers, notification codes, box flags and key codes that the program and its
// platform exchange. The numbers are those the recorder's windows have always used.

#include <cstdint>

namespace zentavio::platform {

class Window;

struct Message {
    Window* window = nullptr;
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    long result = 0;
};

// Window messages.
enum : unsigned {
    wmNull = 0x0000,
    wmCreate = 0x0001,
    wmDestroy = 0x0002,
    wmPaint = 0x000F,
    wmClose = 0x0010,
    wmQueryEndSession = 0x0011,
    wmQuit = 0x0012,
    wmEraseBackground = 0x0014,
    wmEndSession = 0x0016,
    wmSetCursor = 0x0020,
    wmKeyDown = 0x0100,
    wmKeyUp = 0x0101,
    wmChar = 0x0102,
    wmInitDialog = 0x0110,
    wmCommand = 0x0111,
    wmTimer = 0x0113,
    wmHScroll = 0x0114,
    wmVScroll = 0x0115,
    wmMouseMove = 0x0200,
    wmLButtonDown = 0x0201,
    wmLButtonUp = 0x0202,
    wmLButtonDoubleClick = 0x0203,
    wmDropFiles = 0x0233,
    mmMciNotify = 0x03B9,
};

// Packs client coordinates into a mouse message's lParam: x in the low word, y in the high word.
constexpr std::intptr_t pointParam(int x, int y)
{
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) | static_cast<std::uint32_t>(x & 0xFFFF));
}
constexpr std::uint16_t pointParamX(std::intptr_t p) { return static_cast<std::uint16_t>(p & 0xFFFF); }
constexpr std::uint16_t pointParamY(std::intptr_t p) { return static_cast<std::uint16_t>((p >> 16) & 0xFFFF); }

// Scroll bar actions (the low word of wParam of wmHScroll/wmVScroll, and a control's notification).
enum ScrollAction : unsigned {
    sbLineUp = 0,
    sbLineDown = 1,
    sbPageUp = 2,
    sbPageDown = 3,
    sbThumbPosition = 4,
    sbThumbTrack = 5,
    sbTop = 6,
    sbBottom = 7,
    sbEndScroll = 8,
};

// Button notifications.
enum : unsigned { bnClicked = 0 };
// Edit notifications.
enum : unsigned { enChange = 0x0300 };

// Dialog and message-box answers.
enum DialogResult : int {
    idOk = 1,
    idCancel = 2,
    idAbort = 3,
    idRetry = 4,
    idIgnore = 5,
    idYes = 6,
    idNo = 7,
};

// Message-box styles.
enum MessageBoxFlags : unsigned {
    mbOk = 0x0000,
    mbOkCancel = 0x0001,
    mbAbortRetryIgnore = 0x0002,
    mbYesNoCancel = 0x0003,
    mbYesNo = 0x0004,
    mbRetryCancel = 0x0005,
    mbButtonsMask = 0x000F,
    mbIconHand = 0x0010,
    mbIconQuestion = 0x0020,
    mbIconExclamation = 0x0030,
    mbIconAsterisk = 0x0040,
    mbIconMask = 0x00F0,
    mbDefaultButton1 = 0x0000,
    mbDefaultButton2 = 0x0100,
    mbDefaultButton3 = 0x0200,
    mbDefaultMask = 0x0F00,
};

// Virtual keys.
enum VirtualKey : unsigned {
    vkBack = 0x08,
    vkTab = 0x09,
    vkReturn = 0x0D,
    vkEscape = 0x1B,
    vkSpace = 0x20,
    vkPrior = 0x21,
    vkNext = 0x22,
    vkEnd = 0x23,
    vkHome = 0x24,
    vkLeft = 0x25,
    vkUp = 0x26,
    vkRight = 0x27,
    vkDown = 0x28,
    vkInsert = 0x2D,
    vkDelete = 0x2E,
    vkAdd = 0x6B,
    vkSubtract = 0x6D,
    vkF1 = 0x70,
};

// The framework's exit command.
constexpr unsigned cmExit = 24340;

} // namespace zentavio::platform
