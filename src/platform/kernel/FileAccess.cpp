#include "platform/kernel/FileAccess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace zentavio::platform {
namespace {

int systemOpen(const char* path, int flags, unsigned mode)
{
    return ::open(path, flags, static_cast<mode_t>(mode));
}

std::atomic<OpenCall> openCall{systemOpen};

int systemSync(int fd, bool folder)
{
    return folder ? ::fsync(fd) : ::fdatasync(fd);
}

std::atomic<SyncCall> syncCall{systemSync};

// 0 for a regular file, else why such a file is not read.
int refusalOf(mode_t mode)
{
    if (S_ISREG(mode))
        return 0;
    if (S_ISDIR(mode))
        return EISDIR;
    if (S_ISFIFO(mode))
        return isNamedPipe;
    if (S_ISSOCK(mode))
        return isSocket;
    return isDevice;
}

} // namespace

std::string fileErrorText(int error)
{
    switch (error) {
    case isNamedPipe:
        return "Is a named pipe, not a regular file";
    case isDevice:
        return "Is a device, not a regular file";
    case isSocket:
        return "Is a socket, not a regular file";
    default:
        return std::strerror(error);
    }
}

void failWritesBeyondFileSizeLimit()
{
    ::signal(SIGXFSZ, SIG_IGN);
}

void setOpenCall(OpenCall call)
{
    openCall = call ? call : systemOpen;
}

int openFile(const char* path, int flags, unsigned mode)
{
    return openCall.load()(path, flags, mode);
}

void setSyncCall(SyncCall call)
{
    syncCall = call ? call : systemSync;
}

int syncToDisk(int fd, bool folder)
{
    return syncCall.load()(fd, folder);
}

int openRegularFile(const std::string& path, int& error)
{
    struct stat found {};
    // The type first, so that a device is not even opened.
    if (::stat(path.c_str(), &found) != 0) {
        error = errno;
        return -1;
    }
    if ((error = refusalOf(found.st_mode)) != 0)
        return -1;
    // Without waiting, should the path have become a named pipe since.
    const int fd = openFile(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (::fstat(fd, &found) != 0 || (error = refusalOf(found.st_mode)) != 0) {
        if (error == 0)
            error = errno;
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never wait anyway; readers get the descriptor in its usual mode.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    error = 0;
    return fd;
}

bool readRegularFile(const std::string& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes, int& error)
{
    bytes.clear();
    const int fd = openRegularFile(path, error);
    if (fd < 0)
        return false;
    struct stat found {};
    const std::uint64_t size = ::fstat(fd, &found) == 0 ? static_cast<std::uint64_t>(found.st_size) : 0;
    // The size is only a hint: a file may grow or shrink while it is read.
    bytes.resize(static_cast<std::size_t>(std::min(size, maxBytes)));
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have >= maxBytes)
                break;
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, have + 65536)));
        }
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (got == 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    ::close(fd);
    return true;
}

} // namespace zentavio::platform
