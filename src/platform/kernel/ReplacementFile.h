#pragma once

// A new file written beside its target and put in the target's place only once it is complete,
// so that a write that fails half-way (a full disk, a file-size limit) leaves the previous file
// as it was and no partial file behind.
//
// The new file is made without a name where the file system allows it (O_TMPFILE): a process
// killed while writing then leaves nothing at all. Only when it is complete does it get a name:
// the target's own where there is no file of that name yet, else a hidden name beside the target
// that is at once renamed onto it. Elsewhere the new file has that hidden name from the start. A
// process killed in the moment between naming and renaming, or while writing a named file,
// leaves the hidden file; the next durable commit for the same target removes it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zentavio::platform {

class ReplacementFile {
public:
    // How the bytes reach the target.
    enum class Way {
        none,
        unnamed,  // a new file without a name, named and renamed onto the target at commit
        named,    // a new file under a hidden name beside the target, renamed onto it at commit
        inPlace,  // the target itself, overwritten: its folder takes no new file
        direct,   // the target itself: a device or a named pipe
    };

    ReplacementFile() = default;
    // A file that was not committed is removed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the new file in the target's directory (a symbolic link is followed, so the link
    // stays and its target is replaced). Fails when the target is a directory, when an existing
    // target may not be written, or when the directory takes no new file. The new file gets the
    // existing target's permissions, else the usual ones for a new file. A target that is a
    // device or a named pipe is written directly. With `mayWriteInPlace`, an existing target
    // whose folder takes no new file is overwritten where it is, at the risk of the old file if
    // the write then fails. Without `mayReplace`, an existing regular file is not replaced: it
    // fails with EEXIST here, and so does the commit when one has appeared since.
    bool create(const std::string& target, bool mayWriteInPlace = false, bool mayReplace = true);
    // Writes all bytes or fails.
    bool write(const void* data, std::size_t bytes);
    bool writeAt(std::uint64_t offset, const void* data, std::size_t bytes);
    // Closes the new file and renames it onto the target. With `durable`, the file's bytes are
    // on the disk before it replaces the old file, and the folder's new entry after: a crash of
    // the machine then leaves the old file or the new one, never an empty one. On failure the
    // new file is removed and the target is untouched.
    bool commit(bool durable = true);
    // Closes and removes the new file; the target is untouched (written in place, it keeps what
    // was written to it).
    void abandon();

    bool isOpen() const { return fd_ >= 0; }
    Way way() const { return way_; }
    // The errno of the last failure.
    int error() const { return error_; }

private:
    bool fail();
    bool createNew(const std::string& directory, const std::string& base);
    bool nameUnnamed();
    bool writeLoop(const void* data, std::size_t bytes, std::int64_t offset);

    int fd_ = -1;
    Way way_ = Way::none;
    std::string target_;
    std::string directory_;
    std::string temporary_;
    std::uint64_t position_ = 0;
    std::uint64_t end_ = 0;
    int error_ = 0;
    bool mayReplace_ = true;
};

} // namespace zentavio::platform
