#include "platform/kernel/DiskSpace.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <system_error>

namespace zentavio::platform {
namespace {

// A device or a named pipe (or anything else that is no regular file) takes what is written
// without holding it.
bool holdsNothing(const std::filesystem::path& target)
{
    struct stat node {};
    return ::stat(target.c_str(), &node) == 0 && !S_ISREG(node.st_mode);
}

} // namespace

std::optional<std::uint64_t> freeBytesFor(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    if (error || holdsNothing(target))
        return std::nullopt;
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) != 0)
        return std::nullopt;
    return std::uint64_t{disk.f_bavail} * disk.f_frsize;
}

std::optional<std::uint64_t> fileSizeLimitFor(const std::string& path)
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || holdsNothing(path))
        return std::nullopt;
    return std::uint64_t{limit.rlim_cur};
}

} // namespace zentavio::platform
