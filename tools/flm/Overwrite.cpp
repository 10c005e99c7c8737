#include "Overwrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "Arguments.h"
#include "Progress.h"
#include "Report.h"
#include "Tool.h"

namespace zentavio::flm {
namespace {

// The answer to the question: a line of standard input, yes when it starts with y or Y.
bool answeredYes()
{
    int c = std::fgetc(stdin);
    while (c == ' ' || c == '\t')
        c = std::fgetc(stdin);
    const int first = c;
    while (c != '\n' && c != EOF)
        c = std::fgetc(stdin);
    if (c == EOF)
        std::fputc('\n', stderr); // the line the question stands on ends
    return first == 'y' || first == 'Y';
}

} // namespace

int claimOutput(const Arguments& args, const std::string& path, bool& replace)
{
    struct stat existing {};
    if (path == "-" || ::stat(path.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode))
        return exitSuccess;
    if (args.has("--overwrite")) {
        replace = true;
        return exitSuccess;
    }
    if (args.has("--no-overwrite"))
        return badFile(path, "already exists; not overwritten");
    if (!::isatty(STDIN_FILENO))
        return badFile(path, "already exists; -y (--overwrite) replaces it");
    Progress::clearCurrent();
    std::fprintf(stderr, "File '%s' already exists. Overwrite? [y/N] ", path.c_str());
    std::fflush(stderr);
    if (!answeredYes())
        return badFile(path, "not overwritten");
    replace = true;
    return exitSuccess;
}

} // namespace zentavio::flm
