// zentavio-flm-video: the video commands of zentavio-flm, which runs this program for them so
// that only they load FFmpeg's libraries. It takes the same words and does all zentavio-flm does.

#include <csignal>
#include <string>
#include <vector>

#include "Output.h"
#include "Tool.h"
#include "platform/kernel/FileAccess.h"

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_DFL);
    zentavio::platform::failWritesBeyondFileSizeLimit();
    zentavio::flm::letInterruptsWaitForPictures();
    return zentavio::flm::runTool(std::vector<std::string>(argv + 1, argv + argc));
}
