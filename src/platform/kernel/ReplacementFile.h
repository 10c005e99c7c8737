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
// leaves the hidden file; the next commit for the same target removes it.
//
// A file that can be made again (a picture) may instead be written under the target's own name
// from the start when nothing has that name yet: created exclusively, so that nothing else is
// ever overwritten, and removed again when its write fails. Only a process killed while it
// writes one leaves it cut short: its writer keeps interrupts from doing so.
//
// Waiting for the disk protects data only where a file replaces another: there the new bytes are
// on the disk before the rename puts them in place, so that a crash of the machine leaves the old
// file or the new one, never neither, and the folder's new entry is on the disk after it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zentavio::platform {

class ReplacementFile {
public:
    // How the bytes reach the target.
    enum class Way {
        none,
        fresh,    // a new file under the target's own name, where there was none
        unnamed,  // a new file without a name, named (and renamed onto the target) at commit
        named,    // a new file under a hidden name beside the target, renamed onto it at commit
        inPlace,  // the target itself, overwritten: its folder takes no new file
        direct,   // the target itself: a device or a named pipe
    };

    // When commit waits for the disk.
    enum class Sync {
        never,         // a file that can be made again from what it was made of: a picture, a stream
        whenReplacing, // a movie: when it replaces a file, its bytes are on the disk before the rename
    };

    // What a write in place that was abandoned left of the old file, once any of it was
    // overwritten. The partial file is deleted where the folder lets it go; a folder that takes
    // no new file mostly lets none go either, and then the file is cut to the bytes written.
    enum class Remains { untouched, deleted, cut, overwritten };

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
    // As create, but where nothing has the target's name the file is made under that name at
    // once (Way::fresh).
    bool createFresh(const std::string& target, bool mayReplace = true);
    // Whether commit finds a file to replace (the target existed), so that with Sync::whenReplacing
    // it waits for the disk.
    bool replaces() const { return existed_ && way_ != Way::direct && way_ != Way::none; }
    // For a file whose commit will wait for the disk: the bytes that write() adds go on their way
    // to the disk a few megabytes at a time as they are written, so that the wait at the end is
    // for the last of them only, not for all. Nothing waits for them here.
    void sendAhead() { sendsAhead_ = true; }
    // Writes all bytes or fails.
    bool write(const void* data, std::size_t bytes);
    bool writeAt(std::uint64_t offset, const void* data, std::size_t bytes);
    // Written in place, the file ends after the bytes written so far (the old file's longer end
    // goes); else nothing happens. Commit does it too, as its first step.
    bool cutToWritten();
    // Closes the new file and puts it in the target's place. On failure the new file is removed
    // and the target is untouched.
    bool commit(Sync sync);
    // Closes and removes the new file; the target is untouched. Written in place, the target is
    // deleted or cut (remains()).
    void abandon();

    bool isOpen() const { return fd_ >= 0; }
    Way way() const { return way_; }
    // The errno of the last failure.
    int error() const { return error_; }
    Remains remains() const { return remains_; }

private:
    bool fail();
    bool prepare(const std::string& target, bool mayReplace);
    bool createNew(const std::string& directory, const std::string& base);
    bool nameUnnamed(bool& replacing);
    bool writeLoop(const void* data, std::size_t bytes, std::int64_t offset);

    int fd_ = -1;
    Way way_ = Way::none;
    bool existed_ = false;
    unsigned existingMode_ = 0;
    unsigned existingOwner_ = 0;
    unsigned existingGroup_ = 0;
    std::string target_;
    std::string directory_;
    std::string temporary_;
    std::uint64_t position_ = 0;
    std::uint64_t end_ = 0;
    bool sendsAhead_ = false;
    std::uint64_t sentTo_ = 0;
    int error_ = 0;
    bool mayReplace_ = true;
    Remains remains_ = Remains::untouched;
};

} // namespace zentavio::platform
