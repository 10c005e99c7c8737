#pragma once

// Where a command's result goes: standard output for "-", else a file that appears only once it
// is complete.

#include <cstddef>
#include <string>

#include "platform/kernel/ReplacementFile.h"

namespace zentavio::flm {

class Output {
public:
    // Without `mayReplace` an existing regular file is not replaced (EEXIST).
    bool open(const std::string& path, bool mayReplace);
    bool write(const void* data, std::size_t bytes);
    // Puts the file in place, with `durable` only once its bytes are on the disk; false when that
    // fails (the file is then removed).
    bool finish(bool durable = true);
    // Why the last call failed.
    std::string error() const;

private:
    bool toStandardOutput_ = false;
    int error_ = 0;
    platform::ReplacementFile file_;
};

// Writes a whole file at once, so that it appears complete or not at all; used for the pictures of
// an export, which are not synced to the disk one by one.
bool writeWholeFile(const std::string& path, const void* data, std::size_t bytes, bool mayReplace, std::string& error);

} // namespace zentavio::flm
