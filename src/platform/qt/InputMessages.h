#pragma once

// Messages that the user's input posts to the program's queue. The host counts them, so that it
// stops waiting as soon as input has arrived.

#include <cstdint>

namespace zentavio::platform {

class Window;

void postInput(Window* window, unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
// How many messages input has posted so far.
unsigned long inputMessagesPosted();

} // namespace zentavio::platform
