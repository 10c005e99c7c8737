#include "platform/ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

namespace zentavio::platform {
namespace {

namespace fs = std::filesystem;

// Follows a chain of symbolic links to the path that is really written.
std::string resolveLinks(const std::string& path)
{
    fs::path current = path;
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error)))
            break;
        const fs::path link = fs::read_symlink(current, error);
        if (error)
            break;
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    return current.string();
}

std::atomic<unsigned> temporaryCounter{0};

// Asked once: a name taken by another process is passed over by the exclusive create anyway.
pid_t processId()
{
    static const pid_t id = ::getpid();
    return id;
}

} // namespace

ReplacementFile::~ReplacementFile()
{
    abandon();
}

bool ReplacementFile::fail()
{
    error_ = errno;
    return false;
}

bool ReplacementFile::create(const std::string& target)
{
    abandon();
    error_ = 0;
    if (target.empty() || target.back() == '/') {
        error_ = EISDIR;
        return false;
    }
    // One look at the name tells a new file, which needs nothing more, from an existing one; only
    // a symbolic link is followed to what it names.
    struct stat existing {};
    bool exists = ::lstat(target.c_str(), &existing) == 0;
    target_ = target;
    if (exists && S_ISLNK(existing.st_mode)) {
        target_ = resolveLinks(target);
        exists = ::stat(target_.c_str(), &existing) == 0;
    }
    if (exists && S_ISDIR(existing.st_mode)) {
        error_ = EISDIR;
        return false;
    }
    // Writing into an existing file needs the right to write it, not only its directory.
    if (exists && ::access(target_.c_str(), W_OK) != 0)
        return fail();
    // A device or a named pipe is written as it is: it cannot be replaced, and must not be.
    if (exists && !S_ISREG(existing.st_mode)) {
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
        return fd_ >= 0 || fail();
    }

    const fs::path targetPath(target_);
    const std::string directory = targetPath.has_parent_path() ? targetPath.parent_path().string() + "/" : "";
    // The name stays well inside the 255 bytes a directory entry can have.
    std::string base = targetPath.filename().string().substr(0, 200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = directory + "." + base + "." + std::to_string(processId()) + "-" +
                     std::to_string(temporaryCounter++) + ".part";
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0 || errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        temporary_.clear();
        return fail();
    }
    if (exists) {
        // Owner and group can only be kept where the user may give them; the mode always can.
        [[maybe_unused]] const int owned = ::fchown(fd_, existing.st_uid, existing.st_gid);
        [[maybe_unused]] const int moded = ::fchmod(fd_, existing.st_mode & 07777);
    }
    return true;
}

bool ReplacementFile::write(const void* data, std::size_t bytes)
{
    return writeLoop(data, bytes, -1);
}

bool ReplacementFile::writeAt(std::uint64_t offset, const void* data, std::size_t bytes)
{
    return writeLoop(data, bytes, static_cast<std::int64_t>(offset));
}

// Writes at the file position when `offset` is negative, else from `offset` on.
bool ReplacementFile::writeLoop(const void* data, std::size_t bytes, std::int64_t offset)
{
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    const char* next = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t written = offset < 0 ? ::write(fd_, next, bytes) : ::pwrite(fd_, next, bytes, offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return fail();
        if (written == 0) {
            error_ = ENOSPC;
            return false;
        }
        next += written;
        if (offset >= 0)
            offset += written;
        bytes -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReplacementFile::commit()
{
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    // Some file systems report a full disk only when the file is closed.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (temporary_.empty()) {
        error_ = closed != 0 ? errno : 0;
        return closed == 0;
    }
    if (closed != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error_ = errno;
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    temporary_.clear();
    return true;
}

void ReplacementFile::abandon()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

} // namespace zentavio::platform
