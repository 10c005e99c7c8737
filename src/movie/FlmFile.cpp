/*
 * Puts the outcomes of reading and writing FLM files into words, and tells whether a path names a
 * file or a directory.
 */
#include "movie/FlmFile.h"

#include <sys/stat.h>

namespace zentavio {

const char* flmStatusText(FlmStatus status)
{
    switch (status) {
    case FlmStatus::ok:
        return "no error";
    case FlmStatus::cannotOpen:
        return "the file does not exist or cannot be read";
    case FlmStatus::badFormat:
        return "bad file format";
    case FlmStatus::noMemory:
        return "not enough memory for the movie's frames";
    case FlmStatus::noFrames:
        return "the movie has no frames";
    case FlmStatus::lockFailed:
        return "the movie's memory cannot be accessed";
    case FlmStatus::cannotCreate:
        return "the file cannot be created";
    case FlmStatus::diskFull:
        return "the disk is full, the file was not written";
    case FlmStatus::tooLarge:
        return "the movie has more than the 4 GB of frame data an FLM file can hold";
    }
    // Reached only by a value outside the cases above; a new status needs its own case there.
    return "unknown error";
}

// Returns 0 for nothing found, 1 for a file and 2 for a directory. stat follows links, so a link
// to a directory gives 2 and a dangling one 0.
int fileExists(const std::string& path)
{
    struct stat found {};
    if (path.empty() || ::stat(path.c_str(), &found) != 0)
        return 0;
    return S_ISDIR(found.st_mode) ? 2 : 1;
}

} // namespace zentavio
