#pragma once

// How the commands report: a usage error, a file that cannot be read or written, and a movie
// opened as the recorder's Open opens it. Each writes its message to standard error, clearing a
// progress line first, and returns the exit status.

#include <string>

#include "movie/FlmFile.h"

namespace zentavio {
class FlmReader;
class FlmWriter;
}

namespace zentavio::flm {

// One line naming the file and the reason, without an exit status of its own.
void complain(const std::string& file, const std::string& reason);
int usageError(const std::string& command, const std::string& reason);
int badFile(const std::string& file, const std::string& reason);
// Refuses what Open refuses, and a movie without frames, with its reason.
int openMovie(FlmReader& reader, const std::string& path);
// The reason for a movie file that could not be written: the system's, where it gave one; with
// the writer, also what became of an old file that was being overwritten in place.
std::string writeProblem(FlmStatus status, int error);
std::string writeProblem(FlmStatus status, const FlmWriter& writer);
// The frames of an opened movie that a command writes: those the file holds bytes of. It says
// how many the header claims beyond the file's end; 0 when there is none (the command has then
// failed with a message).
unsigned framesToWrite(const FlmReader& reader, const std::string& path);

} // namespace zentavio::flm
