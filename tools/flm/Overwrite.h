#pragma once

// An output that exists already is replaced only when the user says so, as ffmpeg has it:
// -y (--overwrite) replaces it, -n (--no-overwrite) refuses at once, and without either the tool
// asks when standard input is a terminal and refuses when it is not. A refusal writes nothing.

#include <string>

namespace zentavio::flm {

class Arguments;

// Decides whether a command may write `path`; every command that writes a file calls it for each
// of its outputs before it opens any. Returns exitSuccess to go on, else the exit status after
// a message. `replace` becomes true when an existing file may be replaced and is left as it was
// otherwise; the writer is given it, so that a file that appears after the decision is not
// written over either. Standard output, a device, a named pipe and a folder replace no file and
// pass.
int claimOutput(const Arguments& args, const std::string& path, bool& replace);

} // namespace zentavio::flm
