// zentavio-flm: FLM movies on the command line.

#include <csignal>
#include <string>
#include <vector>

#include "Tool.h"
#include "platform/kernel/FileAccess.h"

int main(int argc, char** argv)
{
    // A closed pipe on standard output ends the tool without a word, as it ends other filters,
    // even where the parent left the signal ignored. Files are written beside their targets and
    // put in place only when complete, so nothing is left half-written. A file grown to the
    // file-size limit, though, is a write error with a message, not a silent end.
    std::signal(SIGPIPE, SIG_DFL);
    zentavio::platform::failWritesBeyondFileSizeLimit();
    return zentavio::flm::runTool(std::vector<std::string>(argv + 1, argv + argc));
}
