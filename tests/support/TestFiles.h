#pragma once

// Files for tests: a fresh temporary directory, whole-file reads and writes, FLM files built
// byte by byte, and running a piece of code under a file-size limit.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace zentavio::test {

using Bytes = std::vector<std::uint8_t>;

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentavio-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // The names in the directory, for seeing that nothing was left behind.
    std::set<std::string> names() const { return namesIn(path_); }
    static std::set<std::string> namesIn(const std::string& directory)
    {
        std::set<std::string> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(directory, error))
            found.insert(entry.path().filename().string());
        return found;
    }

private:
    std::string path_;
};

inline Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    Bytes bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

inline void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void put16(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void put32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    put16(bytes, at, value);
    put16(bytes, at + 2, value >> 16);
}

inline std::uint32_t get32(const Bytes& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// Frame data in which every byte tells its frame and place.
inline Bytes patternData(std::uint64_t bytes, unsigned seed = 1)
{
    Bytes data(static_cast<std::size_t>(bytes));
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>((i * 131 + i / 997 + seed * 7) & 0xFF);
    return data;
}

struct FlmFields {
    std::uint8_t version = 1;
    std::uint16_t width = 16;
    std::uint16_t height = 8;
    std::uint16_t frames = 3;
    std::uint32_t length = 120;
    // Defaults: w x h x frames bytes at 608.
    std::int64_t dataLength = -1;
    std::uint32_t dataOffset = 608;
    std::string author;
    std::string company;
    std::string information;
    std::uint16_t recordedDate = 19213;
    std::uint16_t recordedTime = 29821;
    std::uint16_t changedDate = 19213;
    std::uint16_t changedTime = 29821;
};

inline FlmFields flmFields(std::uint16_t width, std::uint16_t height, std::uint16_t frames, std::uint8_t version = 1)
{
    FlmFields fields;
    fields.version = version;
    fields.width = width;
    fields.height = height;
    fields.frames = frames;
    return fields;
}

// A version-1 (or later) file: the 608-byte header, then `data` from dataOffset.
inline Bytes flmFile(const FlmFields& fields, const Bytes& data)
{
    const std::uint32_t dataLength = fields.dataLength >= 0
                                         ? static_cast<std::uint32_t>(fields.dataLength)
                                         : std::uint32_t{fields.width} * fields.height * fields.frames;
    Bytes bytes(std::max<std::size_t>(608, fields.dataOffset), 0);
    std::memcpy(bytes.data(), "FLM", 3);
    bytes[3] = fields.version;
    put16(bytes, 4, fields.width);
    put16(bytes, 6, fields.height);
    put16(bytes, 8, fields.frames);
    put32(bytes, 10, fields.length);
    bytes[14] = 16;
    put16(bytes, 16, fields.recordedDate);
    put16(bytes, 18, fields.recordedTime);
    put16(bytes, 20, fields.changedDate);
    put16(bytes, 22, fields.changedTime);
    std::memcpy(bytes.data() + 24, fields.author.data(), std::min<std::size_t>(fields.author.size(), 31));
    std::memcpy(bytes.data() + 56, fields.company.data(), std::min<std::size_t>(fields.company.size(), 31));
    std::memcpy(bytes.data() + 88, fields.information.data(), std::min<std::size_t>(fields.information.size(), 511));
    put32(bytes, 600, dataLength);
    put32(bytes, 604, fields.dataOffset);
    bytes.resize(fields.dataOffset);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// The old layout: magic, version 0, half the width, height, count, then the frames.
inline Bytes flmFileVersion0(std::uint16_t widthField, std::uint16_t height, std::uint16_t frames, const Bytes& data)
{
    Bytes bytes(10 + data.size(), 0);
    std::memcpy(bytes.data(), "FLM", 3);
    put16(bytes, 4, widthField);
    put16(bytes, 6, height);
    put16(bytes, 8, frames);
    std::copy(data.begin(), data.end(), bytes.begin() + 10);
    return bytes;
}

// Runs `work` in a child process whose files may not grow beyond `limit` bytes, as on a nearly
// full disk; the child's exit status is `work`'s result (0 to 255), -1 when a signal ended it.
// The child starts with the system's default for SIGXFSZ, which ends a process that writes
// beyond the limit: what `work` runs has to see to that itself, as the programs do.
inline int runWithFileSizeLimit(std::uint64_t limit, const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit lim{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        ::_exit(work() & 0xFF);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace zentavio::test
