/*
 * Polls the windows one after another and reports the outcome to those polled; an empty list
 * counts as agreement.
 */
#include "platform/qt/Session.h"

#include "platform/user/MessageQueue.h"

namespace zentavio::platform {

bool endSession(const std::vector<Window*>& windows)
{
    std::size_t asked = 0;
    bool agreed = true;
    while (agreed && asked < windows.size())
        agreed = sendMessage(windows[asked++], wmQueryEndSession) != 0;
    // If the second of three windows refuses, asked is 2 and the third hears nothing.
    for (std::size_t i = 0; i < asked; ++i)
        sendMessage(windows[i], wmEndSession, agreed ? 1 : 0);
    return agreed;
}

} // namespace zentavio::platform
