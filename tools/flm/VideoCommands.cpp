// runTool with the video commands in this process, for the program that runs them and for tests.

#include "FromVideo.h"
#include "Tool.h"
#include "ToVideo.h"

namespace zentavio::flm {

int runTool(const std::vector<std::string>& words)
{
    return runTool(words, VideoCommands{toVideoCommand, fromVideoCommand});
}

} // namespace zentavio::flm
