/*
 * Copies a byte buffer into an anonymous in-memory file and offers it under a /proc/self/fd path,
 * for code that opens files by name.
 */
#pragma once

// The fuzzer's bytes as a file the readers can open by path.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size)
    {
        fd_ = ::memfd_create("fuzz", 0);
        std::size_t written = 0;
        while (written < size) {
            const ssize_t n = ::write(fd_, data + written, size - written);
            if (n <= 0)
                break;
            written += static_cast<std::size_t>(n);
        }
        ::lseek(fd_, 0, SEEK_SET);
    }
    ~MemoryFile() { ::close(fd_); }
    // The path is usable only while this object lives, since the destructor closes the descriptor.
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_ = -1;
};
