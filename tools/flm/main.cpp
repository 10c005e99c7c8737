// zentavio-flm: FLM movies on the command line.

#include <csignal>
#include <string>
#include <vector>

#include "Tool.h"

int main(int argc, char** argv)
{
    // A closed pipe on standard output becomes a write error with a message, not a silent end.
    std::signal(SIGPIPE, SIG_IGN);
    return zentavio::flm::runTool(std::vector<std::string>(argv + 1, argv + argc));
}
