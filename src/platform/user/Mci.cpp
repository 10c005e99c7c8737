/*
 * Passes commands to the installed interface, which is not owned here; setting null makes every
 * command fail with mciErrorCannotLoadDriver again.
 */
#include "platform/user/Mci.h"

namespace zentavio::platform {
namespace {

MciInterface* installed = nullptr;

} // namespace

MciError mciSendCommand(MciDeviceId device, unsigned command, std::uint32_t flags, MciParameters& parameters)
{
    if (!installed)
        return mciErrorCannotLoadDriver;
    return installed->sendCommand(device, command, flags, parameters);
}

void setMciInterface(MciInterface* mci)
{
    installed = mci;
}

} // namespace zentavio::platform
