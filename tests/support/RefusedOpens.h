#pragma once

// Refusals that permissions cannot give to root, who may read and create anything: while a
// RefusedOpens lives, the platform layer's opens refuse new files in a folder, or reading a file,
// as the system would refuse them to a user without the rights.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/kernel/FileAccess.h"

namespace zentavio::test {

struct OpenRefusals {
    std::string folder;     // where new files are refused
    int unnamedError = 0;   // errno for an unnamed new file (O_TMPFILE) there; 0 lets it through
    int namedError = 0;     // errno for a named new file (O_CREAT) there
    std::string unreadable; // a file that may not be read, by this name or through a link
};

class RefusedOpens {
public:
    explicit RefusedOpens(OpenRefusals refusals)
    {
        current() = std::move(refusals);
        platform::setOpenCall(open);
    }
    ~RefusedOpens()
    {
        platform::setOpenCall(nullptr);
        current() = {};
    }
    RefusedOpens(const RefusedOpens&) = delete;
    RefusedOpens& operator=(const RefusedOpens&) = delete;

private:
    static OpenRefusals& current()
    {
        static OpenRefusals refusals;
        return refusals;
    }
    static int open(const char* path, int flags, unsigned mode)
    {
        const OpenRefusals& r = current();
        const std::string name = path;
        const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
        if (unnamed && r.unnamedError && name == r.folder)
            return refuse(r.unnamedError);
        if ((flags & O_CREAT) && r.namedError && std::filesystem::path(name).parent_path() == r.folder)
            return refuse(r.namedError);
        // A link to the file is refused as the file itself is.
        std::error_code error;
        if ((flags & O_ACCMODE) == O_RDONLY && !unnamed && !r.unreadable.empty() &&
            std::filesystem::weakly_canonical(name, error) == std::filesystem::weakly_canonical(r.unreadable, error))
            return refuse(EACCES);
        return ::open(path, flags, static_cast<mode_t>(mode));
    }
    static int refuse(int error)
    {
        errno = error;
        return -1;
    }
};

// A folder that takes no new file and lets none of its files go, while they may be written: an
// immutable folder (chattr +i), which root too is refused. Where the file system or the rights
// do not allow the flag, able() is false and the folder is as it was.
class ImmutableFolder {
public:
    explicit ImmutableFolder(const std::string& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        int flags = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            able_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~ImmutableFolder()
    {
        int flags = 0;
        if (able_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0)
            ::close(fd_);
    }
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;
    bool able() const { return able_; }

private:
    int fd_;
    bool able_ = false;
};

} // namespace zentavio::test
