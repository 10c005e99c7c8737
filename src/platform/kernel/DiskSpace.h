#pragma once

// How much a new file may hold before it is written: the room on the disk that would hold it,
// and the process's file-size limit.

#include <cstdint>
#include <optional>
#include <string>

namespace zentavio::platform {

// The bytes an ordinary user may still write on the file system where a file at `path` would be
// made (its folder's, a symbolic link followed); none when that cannot be told, and none for a
// path that names a device or a named pipe, which take what is written without holding it.
std::optional<std::uint64_t> freeBytesFor(const std::string& path);

// The largest file the process may write at `path` (ulimit -f); none without a limit, and none for
// a device or a named pipe, which the limit does not bound.
std::optional<std::uint64_t> fileSizeLimitFor(const std::string& path);

} // namespace zentavio::platform
