// zentavio-flm-video: the video commands of zentavio-flm, which runs this program for them so
// that only they load FFmpeg's libraries. It takes the same words and does all zentavio-flm does.

#include <csignal>
#include <string>
#include <vector>

#include "Interrupts.h"
#include "Output.h"
#include "Tool.h"
#include "platform/kernel/FileAccess.h"

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_DFL);
    zentavio::platform::failWritesBeyondFileSizeLimit();
    zentavio::flm::letInterruptsWaitForPictures();
    // Before any work, over the handler above: an interrupt held since zentavio-flm ran this
    // program is taken now, and none is lost however early it comes.
    zentavio::flm::takeInterrupts();
    const int status = zentavio::flm::runTool(std::vector<std::string>(argv + 1, argv + argc));
    if (status == zentavio::flm::exitInterrupted)
        zentavio::flm::endByInterrupt();
    return status;
}
