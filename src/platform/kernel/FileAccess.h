#pragma once

// How the platform layer opens files. Files that come from outside (movies, pictures, videos,
// the profile) are read only when they are regular files, and are opened without ever waiting:
// an ordinary open of a named pipe waits for a writer that may never come, and a device such as
// /dev/zero never ends. Every open and every creation of a file goes through one call that tests
// can replace, and so does every wait for the disk.

#include <cstdint>
#include <string>
#include <vector>

namespace zentavio::platform {

// Why a file could not be used: an errno value, or one of these for a path that names something
// other than a regular file or a directory (a directory is EISDIR).
enum FileRefusal : int {
    isNamedPipe = -1,
    isDevice = -2,
    isSocket = -3,
};

// The reason in words, as the system gives it: "No such file or directory", "Is a directory",
// "Is a named pipe, not a regular file".
std::string fileErrorText(int error);

// Opens a regular file for reading: its descriptor, or -1 with the reason in `error`. The path's
// type is checked before it is opened, and the open itself never waits.
int openRegularFile(const std::string& path, int& error);

// The first `maxBytes` bytes of a regular file (all of a smaller one); false with the reason in
// `error`.
bool readRegularFile(const std::string& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes,
                     int& error);

// Makes a write beyond the process's file-size limit (ulimit -f) fail with EFBIG, as a write to a
// full disk fails, instead of ending the process by SIGXFSZ without a word. The application
// object does it for the recorder; the command-line tool does it first thing.
void failWritesBeyondFileSizeLimit();

// open(2) as the platform layer calls it. Tests put in its place a call that refuses what
// permissions cannot refuse to root (a file that may not be read, a folder that takes no new
// file); null restores the system's own.
using OpenCall = int (*)(const char* path, int flags, unsigned mode);
void setOpenCall(OpenCall call);
int openFile(const char* path, int flags, unsigned mode = 0);

// fdatasync(2) of a file's bytes, or with `folder` fsync(2) of a folder's entries, as the platform
// layer calls them; tests put in its place a call that sees when the writers wait for the disk.
using SyncCall = int (*)(int fd, bool folder);
void setSyncCall(SyncCall call);
int syncToDisk(int fd, bool folder);

} // namespace zentavio::platform
