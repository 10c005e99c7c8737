#pragma once

// What reading and writing FLM movie files can end in, and the file test of Save as. The
// recorder window turns each reason into its message box; the command-line tool prints the
// English description.

#include <string>

namespace zentavio {

enum class FlmStatus {
    ok,
    cannotOpen,   // the file does not exist or cannot be read
    badFormat,    // not "FLM", or a frame size no card picture can have
    noMemory,     // the movie's frames do not fit into memory
    noFrames,     // the header gives no frames
    lockFailed,   // the movie's memory cannot be reached
    cannotCreate, // the file cannot be created or put in place
    diskFull,     // a piece was written short
    tooLarge,     // more frame data than the 32-bit data length can describe
};

// An English sentence fragment for messages such as "movie.flm: <description>".
const char* flmStatusText(FlmStatus status);

// 1 when `path` names a file, 2 when it names a directory, 0 when nothing is there.
int fileExists(const std::string& path);

} // namespace zentavio
