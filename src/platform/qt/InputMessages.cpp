/*
 * Posts input messages to the program's queue and counts them, so that two readings of the count
 * reveal new input.
 */
#include "platform/qt/InputMessages.h"

#include "platform/user/MessageQueue.h"

namespace zentavio::platform {
namespace {

unsigned long posted = 0;

} // namespace

void postInput(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    postMessage(window, message, wParam, lParam);
    ++posted;
}

unsigned long inputMessagesPosted()
{
    return posted;
}

} // namespace zentavio::platform
