#include "Output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zentavio::flm {

bool Output::open(const std::string& path)
{
    toStandardOutput_ = path == "-";
    error_ = 0;
    if (toStandardOutput_)
        return true;
    if (!file_.create(path)) {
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
    const char* next = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, next, bytes);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error_ = written < 0 ? errno : EIO;
            return false;
        }
        next += written;
        bytes -= static_cast<std::size_t>(written);
    }
    return true;
}

bool Output::finish()
{
    if (toStandardOutput_ || file_.commit())
        return true;
    error_ = file_.error();
    return false;
}

std::string Output::error() const
{
    return error_ ? std::strerror(error_) : "cannot be written";
}

bool writeWholeFile(const std::string& path, const void* data, std::size_t bytes, std::string& error)
{
    Output output;
    if (output.open(path) && output.write(data, bytes) && output.finish())
        return true;
    error = output.error();
    return false;
}

} // namespace zentavio::flm
