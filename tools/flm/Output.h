#pragma once

// Where a command's result goes: standard output for "-", else a file that appears only once it
// is complete. A command's results can all be made again from what they were made of, so none
// waits for the disk.

#include <cstddef>
#include <string>

#include "platform/kernel/ReplacementFile.h"

namespace zentavio::flm {

class Output {
public:
    // Without `mayReplace` an existing regular file is not replaced (EEXIST). With `fresh`, a
    // file of a name that nothing has yet is written under that name at once (a picture, which
    // is written whole at once).
    bool open(const std::string& path, bool mayReplace, bool fresh = false);
    bool write(const void* data, std::size_t bytes);
    // Puts the file in place; false when that fails (the file is then removed).
    bool finish();
    // Why the last call failed.
    std::string error() const;

private:
    bool toStandardOutput_ = false;
    int error_ = 0;
    platform::ReplacementFile file_;
};

// Writes a picture with one write: a new file under its own name, or (with `mayReplace`) one that
// replaces the file of that name only once it is complete. A failed write leaves nothing.
bool writeWholeFile(const std::string& path, const void* data, std::size_t bytes, bool mayReplace, std::string& error);

// An interrupt (SIGINT, SIGTERM, SIGHUP) ends the program as it would have without this, but
// never in the middle of a picture that is being written under its own name: the pictures under
// way are finished first. A second interrupt ends the program at once.
void letInterruptsWaitForPictures();

} // namespace zentavio::flm
