#include "Output.h"

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zentavio::flm {

bool Output::open(const std::string& path, bool mayReplace, bool fresh)
{
    toStandardOutput_ = path == "-";
    error_ = 0;
    if (toStandardOutput_)
        return true;
    if (!(fresh ? file_.createFresh(path, mayReplace) : file_.create(path, false, mayReplace))) {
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

bool Output::finish()
{
    if (toStandardOutput_) {
        if (std::fflush(stdout) == 0)
            return true;
        error_ = errno ? errno : EIO;
        return false;
    }
    if (file_.commit(platform::ReplacementFile::Sync::never))
        return true;
    error_ = file_.error();
    return false;
}

std::string Output::error() const
{
    return error_ ? std::strerror(error_) : "cannot be written";
}

namespace {

// Pictures are written under their own names from the start, so an interrupt must not cut one
// short: while any is being written, the signal waits until the last of them is whole (or
// removed), and then ends the program. The handler is reset when it runs, so a second interrupt
// ends the program at once.
std::atomic<int> pendingSignal{0};
std::atomic<int> picturesUnderWay{0};

void interrupted(int signal)
{
    pendingSignal = signal;
    if (picturesUnderWay == 0)
        ::raise(signal); // delivered, by the system's own action, when the handler returns
}

// False when an interrupt came first: then no picture is begun.
bool beginPicture()
{
    ++picturesUnderWay;
    if (pendingSignal == 0)
        return true;
    if (--picturesUnderWay == 0)
        ::raise(pendingSignal);
    return false;
}

void endPicture()
{
    if (--picturesUnderWay == 0 && pendingSignal != 0)
        ::raise(pendingSignal);
}

} // namespace

bool writeWholeFile(const std::string& path, const void* data, std::size_t bytes, bool mayReplace, std::string& error)
{
    if (!beginPicture()) {
        error = std::strerror(EINTR);
        return false;
    }
    bool written = false;
    {
        Output output;
        written = output.open(path, mayReplace, true) && output.write(data, bytes) && output.finish();
        if (!written)
            error = output.error();
    }
    endPicture();
    return written;
}

void letInterruptsWaitForPictures()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            continue; // left ignored by the parent, as nohup does
        action = {};
        action.sa_handler = interrupted;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace zentavio::flm
