#pragma once

// Ctrl+C in the tool's programs. The program of the video commands takes interrupts from its
// first line on: until a command says how it stops, an interrupt is taken as the program took it
// before (it ends the program once the pictures under way are written, or is ignored where the
// program was started with it ignored); while from-video reads, it stops the reading instead,
// and the movie keeps the frames taken so far.

#include <signal.h>

namespace zentavio {
class MediaInput;
}

namespace zentavio::flm {

// The status of a command that an interrupt ended before it had anything to keep; the program
// then ends by the interrupt itself, so that its caller sees it was interrupted (a shell's $? is
// 130).
constexpr int exitInterrupted = 130;

// In main, before any work: the handler in place over what the program set before, then an
// interrupt that came while they were held (holdInterrupts, in the program that ran this one) is
// taken.
void takeInterrupts();

// Before this program is replaced by another that takes interrupts: from now on an interrupt
// waits for that program's handler rather than ending this one or being lost. Inline, so that
// the tool, which only holds them, links nothing of the video code the handler reaches.
inline void holdInterrupts()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

inline void releaseInterrupts()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}
// Ends the program by the interrupt.
[[noreturn]] void endByInterrupt();

// While one lives, an interrupt stops the command's reading rather than ending the program; a
// second one ends the program.
class StopOnInterrupt {
public:
    StopOnInterrupt();
    ~StopOnInterrupt();
    StopOnInterrupt(const StopOnInterrupt&) = delete;
    StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

    // The input whose reading an interrupt ends (null: none); one that came already ends it now.
    void watch(MediaInput* input);
    bool requested() const;
};

} // namespace zentavio::flm
