#include "Interrupts.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "video/MediaInput.h"

namespace zentavio::flm {
namespace {

// What the program did with an interrupt before its handler: the system's action, the pictures'
// wait of the tool, or nothing where its caller left interrupts ignored.
struct sigaction before {};
std::atomic<bool> stopping{false};
std::atomic<bool> stopRequested{false};
std::atomic<MediaInput*> interruptible{nullptr};

// Only what is safe in a signal handler: atomics, sigaction, raise, and the input's wake-up,
// which writes a byte to a pipe.
void onInterrupt(int)
{
    if (stopping && !stopRequested.exchange(true)) {
        if (MediaInput* input = interruptible.load())
            input->interrupt();
        return;
    }
    if (before.sa_handler == SIG_IGN)
        return;
    // Taken, as the handler returns, as it would have been without it.
    ::sigaction(SIGINT, &before, nullptr);
    ::raise(SIGINT);
}

} // namespace

void takeInterrupts()
{
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &before);
    releaseInterrupts();
}

void endByInterrupt()
{
    ::signal(SIGINT, SIG_DFL);
    releaseInterrupts();
    ::raise(SIGINT);
    // Only where SIGINT cannot end a process.
    ::_exit(exitInterrupted);
}

StopOnInterrupt::StopOnInterrupt()
{
    stopRequested = false;
    stopping = true;
}

StopOnInterrupt::~StopOnInterrupt()
{
    stopping = false;
    interruptible = nullptr;
}

void StopOnInterrupt::watch(MediaInput* input)
{
    interruptible = input;
    // An interrupt that came before the input did must still reach it.
    if (input && stopRequested)
        input->interrupt();
}

bool StopOnInterrupt::requested() const
{
    return stopRequested;
}

} // namespace zentavio::flm
