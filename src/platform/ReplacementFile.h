#pragma once

// A new file written beside its target and put in the target's place only once it is complete,
// so that a write that fails half-way (a full disk, a file-size limit) leaves the previous file
// as it was and no partial file behind.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zentavio::platform {

class ReplacementFile {
public:
    ReplacementFile() = default;
    // A file that was not committed is removed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the new file in the target's directory (a symbolic link is followed, so the link
    // stays and its target is replaced). Fails when the target is a directory, when an existing
    // target may not be written, or when the directory takes no new file. The new file gets the
    // existing target's permissions, else the usual ones for a new file. A target that is a
    // device or a named pipe is written directly.
    bool create(const std::string& target);
    // Writes all bytes or fails.
    bool write(const void* data, std::size_t bytes);
    bool writeAt(std::uint64_t offset, const void* data, std::size_t bytes);
    // Closes the new file and renames it onto the target. On failure the new file is removed and
    // the target is untouched.
    bool commit();
    // Closes and removes the new file; the target is untouched.
    void abandon();

    bool isOpen() const { return fd_ >= 0; }
    // The errno of the last failure.
    int error() const { return error_; }

private:
    bool fail();
    bool writeLoop(const void* data, std::size_t bytes, std::int64_t offset);

    int fd_ = -1;
    std::string target_;
    std::string temporary_;
    int error_ = 0;
};

} // namespace zentavio::platform
