#include "Output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zentavio::flm {

bool Output::open(const std::string& path, bool mayReplace)
{
    toStandardOutput_ = path == "-";
    error_ = 0;
    if (toStandardOutput_)
        return true;
    if (!file_.create(path, false, mayReplace)) {
        error_ = file_.error();
        return false;
    }
    return true;
}

bool Output::write(const void* data, std::size_t bytes)
{
    if (!toStandardOutput_) {
        if (file_.write(data, bytes))
            return true;
        error_ = file_.error();
        return false;
    }
    if (std::fwrite(data, 1, bytes, stdout) == bytes)
        return true;
    error_ = errno ? errno : EIO;
    return false;
}

bool Output::finish(bool durable)
{
    if (toStandardOutput_) {
        if (std::fflush(stdout) == 0)
            return true;
        error_ = errno ? errno : EIO;
        return false;
    }
    if (file_.commit(durable))
        return true;
    error_ = file_.error();
    return false;
}

std::string Output::error() const
{
    return error_ ? std::strerror(error_) : "cannot be written";
}

bool writeWholeFile(const std::string& path, const void* data, std::size_t bytes, bool mayReplace, std::string& error)
{
    Output output;
    // Pictures of frames, as the recorder's export writes them: no wait for the disk.
    if (output.open(path, mayReplace) && output.write(data, bytes) && output.finish(false))
        return true;
    error = output.error();
    return false;
}

} // namespace zentavio::flm
