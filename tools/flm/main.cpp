// zentavio-flm: FLM movies on the command line. The video commands run in zentavio-flm-video
// beside it, the one program that loads FFmpeg's libraries; every other command starts without
// them.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Interrupts.h"
#include "Report.h"
#include "Output.h"
#include "Tool.h"
#include "platform/kernel/FileAccess.h"

namespace {

char** arguments = nullptr;

// Replaces this process with the video program on the same words; returns only on failure. The
// program lies beside the tool where it is built, in a folder of its own where it is installed.
int runVideoProgram(const zentavio::flm::Arguments&)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    std::string program = (folder / "zentavio-flm-video").string();
    if (::access(program.c_str(), X_OK) != 0)
        program = (folder / ZENTAVIO_INSTALLED_VIDEO_FOLDER / "zentavio-flm-video").lexically_normal().string();
    arguments[0] = const_cast<char*>(program.c_str());
    // An interrupt from here on waits for the video program's handler.
    zentavio::flm::holdInterrupts();
    ::execv(program.c_str(), arguments);
    const int failure = errno;
    zentavio::flm::releaseInterrupts();
    return zentavio::flm::badFile(program, std::strerror(failure));
}

} // namespace

int main(int argc, char** argv)
{
    // A closed pipe on standard output ends the tool without a word, as it ends other filters,
    // even where the parent left the signal ignored. Files are written beside their targets and
    // put in place only when complete (an interrupt waits for the pictures written under their
    // own names), so nothing is left half-written. A file grown to the file-size limit, though,
    // is a write error with a message, not a silent end.
    std::signal(SIGPIPE, SIG_DFL);
    zentavio::platform::failWritesBeyondFileSizeLimit();
    zentavio::flm::letInterruptsWaitForPictures();
    arguments = argv;
    return zentavio::flm::runTool(std::vector<std::string>(argv + 1, argv + argc),
                                  zentavio::flm::VideoCommands{runVideoProgram, runVideoProgram});
}
