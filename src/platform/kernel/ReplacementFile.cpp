#include "platform/kernel/ReplacementFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "platform/kernel/FileAccess.h"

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

// The bytes sent on to the disk at once by a file that sends ahead: large enough for the disk to
// take them in long runs, small enough that the last run is soon done.
constexpr std::uint64_t sendAheadBytes = std::uint64_t{4} << 20;

// The start of the hidden names beside a target: "." and the target's name (cut so that the
// whole name stays well inside the 255 bytes a directory entry can have) and ".".
std::string hiddenPrefix(const std::string& target)
{
    std::string prefix(1, '.');
    prefix += fs::path(target).filename().string().substr(0, 200);
    prefix += '.';
    return prefix;
}

// A hidden name beside the target: the process, whose id tells whether it is still running, and
// a counter keep names of saves apart.
std::string temporaryName(const std::string& directory, const std::string& target)
{
    return directory + "/" + hiddenPrefix(target) + std::to_string(::getpid()) + "-" +
           std::to_string(temporaryCounter++) + ".part";
}

// The hidden name ".TARGET.PID-N.part" that a process left for a target: the start up to the
// owner (".TARGET.") and the owner's process id; 0 for a name of another kind.
pid_t ownerOf(const std::string& name, std::string& prefix)
{
    const std::string suffix = ".part";
    if (name.size() <= 1 + suffix.size() || name[0] != '.' ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::size_t ownerDot = name.rfind('.', name.size() - suffix.size() - 1);
    if (ownerDot == std::string::npos || ownerDot == 0)
        return 0;
    const char* owner = name.data() + ownerDot + 1;
    const char* end = name.data() + name.size() - suffix.size();
    pid_t pid = 0;
    const auto [dash, problem] = std::from_chars(owner, end, pid);
    if (problem != std::errc() || dash == end || *dash != '-' || pid <= 0)
        return 0;
    prefix = name.substr(0, ownerDot + 1);
    return pid;
}

// Only a process that is gone: a running one, or one not ours to ask, may still rename it.
bool isGone(pid_t pid)
{
    return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The hidden names in a folder that processes now gone left for the target of `prefix` (for
// every target with an empty `prefix`).
std::vector<std::string> leftoversIn(const std::string& directory, const std::string& prefix)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        std::string name = entry.path().filename().string();
        std::string own;
        if (name.compare(0, prefix.size(), prefix) == 0 && isGone(ownerOf(name, own)) && (prefix.empty() || own == prefix))
            names.push_back(std::move(name));
    }
    return names;
}

// What one look at each folder found there, for writers of many files (the pictures of an
// export), which look at a folder once, not once a file.
class LeftoversSeen {
public:
    std::vector<std::string> take(const std::string& directory, const std::string& prefix)
    {
        std::lock_guard lock(mutex_);
        auto found = folders_.find(directory);
        if (found == folders_.end())
            found = folders_.emplace(directory, leftoversIn(directory, "")).first;
        std::vector<std::string> taken;
        auto& names = found->second;
        for (auto name = names.begin(); name != names.end();) {
            std::string own;
            if (ownerOf(*name, own) && own == prefix) {
                taken.push_back(std::move(*name));
                name = names.erase(name);
            } else {
                ++name;
            }
        }
        return taken;
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::vector<std::string>> folders_;
};

// A process killed between naming its complete file and renaming it onto the target, or while
// writing a named one, leaves that file under its hidden name. A commit of the same target
// removes what processes that are gone left of it: a movie's after a look at the folder then, a
// picture's as its process's one look at the folder found it.
void removeLeftovers(const std::string& directory, const std::string& target, bool lookNow)
{
    static LeftoversSeen seen;
    const std::string prefix = hiddenPrefix(target);
    for (const std::string& name : lookNow ? leftoversIn(directory, prefix) : seen.take(directory, prefix)) {
        std::string own;
        if (isGone(ownerOf(name, own)))
            ::unlink((directory + "/" + name).c_str());
    }
}

// An unnamed file is given its name through /proc; without /proc it could not be named.
bool canNameUnnamedFiles()
{
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

// Errors of an O_TMPFILE open that mean the kernel or the file system lacks it.
bool unnamedUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// The folder's entries on the disk, after a rename. Some file systems cannot sync a folder; the
// file is in place all the same, so a failure here is no failure of the save.
void syncDirectory(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    [[maybe_unused]] const int synced = syncToDisk(fd, true);
    ::close(fd);
}

// Renames the complete file onto the target; without `mayReplace` only where no file of the
// target's name has appeared meanwhile (EEXIST otherwise). A file system that cannot rename
// without replacing gets a look at the name just before.
bool renameOnto(const std::string& from, const std::string& to, bool mayReplace)
{
    if (mayReplace)
        return ::rename(from.c_str(), to.c_str()) == 0;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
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

// What the target is: a new file, an existing regular file, a device or a named pipe (opened
// here), or something that cannot be written.
bool ReplacementFile::prepare(const std::string& target, bool mayReplace)
{
    abandon();
    error_ = 0;
    mayReplace_ = mayReplace;
    position_ = 0;
    end_ = 0;
    sendsAhead_ = false;
    sentTo_ = 0;
    remains_ = Remains::untouched;
    if (target.empty() || target.back() == '/') {
        error_ = EISDIR;
        return false;
    }
    // One look at the name tells a new file, which needs nothing more, from an existing one; only
    // a symbolic link is followed to what it names.
    struct stat existing {};
    existed_ = ::lstat(target.c_str(), &existing) == 0;
    target_ = target;
    if (existed_ && S_ISLNK(existing.st_mode)) {
        target_ = resolveLinks(target);
        existed_ = ::stat(target_.c_str(), &existing) == 0;
    }
    if (existed_ && S_ISDIR(existing.st_mode)) {
        error_ = EISDIR;
        return false;
    }
    if (existed_ && S_ISREG(existing.st_mode) && !mayReplace) {
        error_ = EEXIST;
        return false;
    }
    // Writing into an existing file needs the right to write it, not only its directory.
    if (existed_ && ::access(target_.c_str(), W_OK) != 0)
        return fail();
    // A device or a named pipe is written as it is: it cannot be replaced, and must not be.
    if (existed_ && !S_ISREG(existing.st_mode)) {
        fd_ = openFile(target_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0)
            return fail();
        way_ = Way::direct;
        return true;
    }
    existingMode_ = existing.st_mode & 07777;
    existingOwner_ = existing.st_uid;
    existingGroup_ = existing.st_gid;
    const fs::path targetPath(target_);
    directory_ = targetPath.has_parent_path() ? targetPath.parent_path().string() : ".";
    return true;
}

bool ReplacementFile::create(const std::string& target, bool mayWriteInPlace, bool mayReplace)
{
    if (!prepare(target, mayReplace) || way_ == Way::direct)
        return way_ == Way::direct;
    if (!createNew(directory_, target_)) {
        // A folder that takes no new file: the file is written where it is, as it always was.
        if (!mayWriteInPlace || !existed_ || (error_ != EACCES && error_ != EPERM))
            return false;
        fd_ = openFile(target_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0)
            return fail();
        way_ = Way::inPlace;
        return true;
    }
    if (existed_) {
        // Owner and group can only be kept where the user may give them; the mode always can.
        [[maybe_unused]] const int owned = ::fchown(fd_, existingOwner_, existingGroup_);
        [[maybe_unused]] const int moded = ::fchmod(fd_, existingMode_);
    }
    return true;
}

bool ReplacementFile::createFresh(const std::string& target, bool mayReplace)
{
    if (!prepare(target, mayReplace) || way_ == Way::direct)
        return way_ == Way::direct;
    if (!existed_) {
        fd_ = openFile(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            way_ = Way::fresh;
            return true;
        }
        // A file of that name made since the look is replaced as any existing file is, where it
        // may be.
        if (errno != EEXIST || !mayReplace)
            return fail();
    }
    return create(target, false, mayReplace);
}

// The new file in `directory`: unnamed where it can be, else under a hidden name.
bool ReplacementFile::createNew(const std::string& directory, const std::string& target)
{
    if (canNameUnnamedFiles()) {
        fd_ = openFile(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            way_ = Way::unnamed;
            return true;
        }
        if (!unnamedUnsupported(errno))
            return fail();
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = temporaryName(directory, target);
        fd_ = openFile(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0 || errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        temporary_.clear();
        return fail();
    }
    way_ = Way::named;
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
        if (offset >= 0) {
            offset += written;
            end_ = std::max(end_, static_cast<std::uint64_t>(offset));
        } else {
            position_ += static_cast<std::uint64_t>(written);
            end_ = std::max(end_, position_);
        }
        bytes -= static_cast<std::size_t>(written);
    }
    // Only a start: the disk takes the bytes while the next are written. Where that cannot be
    // done, the wait at commit takes them all as before.
    if (sendsAhead_ && offset < 0 && position_ - sentTo_ >= sendAheadBytes) {
        [[maybe_unused]] const int started =
            ::sync_file_range(fd_, static_cast<off_t>(sentTo_), static_cast<off_t>(position_ - sentTo_), SYNC_FILE_RANGE_WRITE);
        sentTo_ = position_;
    }
    return true;
}

// Links the complete unnamed file: under the target's own name when there is no file of that name,
// so that nothing is in between, else (`replacing`) under a hidden name beside it, to be renamed
// onto it.
bool ReplacementFile::nameUnnamed(bool& replacing)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (!replacing) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST || !mayReplace_)
            return fail();
        replacing = true;
        return true;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = temporaryName(directory_, target_);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    temporary_.clear();
    return fail();
}

bool ReplacementFile::cutToWritten()
{
    if (way_ == Way::inPlace && ::ftruncate(fd_, static_cast<off_t>(end_)) != 0)
        return fail();
    return true;
}

bool ReplacementFile::commit(Sync sync)
{
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    const Way way = way_;
    // A new name needs no wait for the disk: a crash loses nothing that was there.
    bool replacing = way == Way::inPlace || (way == Way::named && existed_);
    bool done = cutToWritten();
    if (done && way == Way::unnamed)
        done = nameUnnamed(replacing);
    // The bytes first, so that the name never points at a file the disk does not yet hold.
    const bool waits = replacing && sync == Sync::whenReplacing;
    if (done && waits && syncToDisk(fd_, false) != 0)
        done = fail();
    if (done && way == Way::unnamed && replacing)
        done = nameUnnamed(replacing);
    // Some file systems report a full disk only when the file is closed.
    if (::close(fd_) != 0 && done)
        done = fail();
    fd_ = -1;
    way_ = Way::none;
    if (done && !temporary_.empty() && !renameOnto(temporary_, target_, mayReplace_))
        done = fail();
    if (!done && !temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
    if (way == Way::fresh && !done)
        ::unlink(target_.c_str());
    if (done && waits && way != Way::inPlace)
        syncDirectory(directory_);
    if (done && way != Way::direct && way != Way::inPlace)
        removeLeftovers(directory_, target_, sync == Sync::whenReplacing);
    return done;
}

void ReplacementFile::abandon()
{
    if (fd_ >= 0) {
        if (way_ == Way::inPlace && end_ > 0) {
            // The old file is overwritten at its start: what is left must not pass for either.
            if (::unlink(target_.c_str()) == 0)
                remains_ = Remains::deleted;
            else if (::ftruncate(fd_, static_cast<off_t>(end_)) == 0)
                remains_ = Remains::cut;
            else
                remains_ = Remains::overwritten;
        }
        ::close(fd_);
        fd_ = -1;
    }
    if (way_ == Way::fresh)
        ::unlink(target_.c_str());
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    way_ = Way::none;
}

} // namespace zentavio::platform
