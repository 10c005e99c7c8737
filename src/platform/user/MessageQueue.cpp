/*
 * Feeds the message loops from three sources in strict order: posted messages, windows that need
 * painting, then due timers. One shared queue holds them, together with the list of live windows.
 * A window has to be registered with windowAlive() before dispatchMessage() will reach it, and
 * windowGone() removes every trace of it. Times are in microseconds, and timers fall due on tick
 * boundaries.
 */
#include "platform/user/MessageQueue.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/kernel/Clock.h"
#include "platform/user/Host.h"
#include "platform/user/Window.h"

namespace zentavio::platform {
namespace {

// One tick of the system timer in microseconds.
constexpr std::uint64_t tickMicros = static_cast<std::uint64_t>(1e6 / ticksPerSecond);

struct Timer {
    Window* window;
    unsigned id;
    std::uint64_t period;
    std::uint64_t due;
};

struct Queue {
    std::deque<Message> posted;
    std::vector<Timer> timers;
    std::vector<Window*> windows;
    int timerLimit = 16;
};

Queue& queue()
{
    static Queue q;
    return q;
}

// The first tick boundary at or after `micros`.
std::uint64_t onTick(std::uint64_t micros)
{
    // Rounds up in whole numbers: with a tick of 50, 101 becomes 150 while 100 stays 100.
    return (micros + tickMicros - 1) / tickMicros * tickMicros;
}

std::uint64_t periodMicros(unsigned milliseconds)
{
    // No period is shorter than a tick, so 0 milliseconds means one tick. Widening before the
    // multiplication keeps long periods from overflowing.
    return std::max<std::uint64_t>(tickMicros, std::uint64_t{milliseconds} * 1000);
}

} // namespace

void postMessage(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    queue().posted.push_back({window, message, wParam, lParam, 0});
}

void postQuitMessage(int status)
{
    postMessage(nullptr, wmQuit, static_cast<std::uintptr_t>(status), 0);
}

// Runs the handler before returning, bypassing the queue. Unlike dispatchMessage() it does not
// check that the window is alive, so the caller must know that it is.
long sendMessage(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    Message m{window, message, wParam, lParam, 0};
    if (window)
        window->dispatch(m);
    return m.result;
}

bool peekMessage(Message& message)
{
    // Comes first so that input the host posts now can be returned by this very call.
    host().processEvents(0);
    Queue& q = queue();
    if (!q.posted.empty()) {
        message = q.posted.front();
        q.posted.pop_front();
        return true;
    }
    // Paint messages are not stored: one is made up for as long as needsPaint() holds, and timers
    // wait meanwhile. The window registered first goes first.
    for (Window* w : q.windows) {
        if (w->needsPaint()) {
            message = {w, wmPaint, 0, 0, 0};
            return true;
        }
    }
    const std::uint64_t now = clock().microseconds();
    Timer* next = nullptr;
    // Picks the timer that has been due longest; on a tie the one set first.
    for (Timer& t : q.timers)
        if (t.due <= now && (!next || t.due < next->due))
            next = &t;
    // With a tick of 50, a period of 100 and a due time of 200, a call at 430 sets the next due
    // time to 450, not 300. It is moved on before the message is handled, so a loop nested in the
    // handler does not get the same tick again.
    if (next) {
        // A late timer does not make up for the ticks it missed.
        next->due = onTick(std::max(next->due + next->period, now + 1));
        message = {next->window, wmTimer, next->id, 0, 0};
        return true;
    }
    return false;
}

void dispatchMessage(Message& message)
{
    if (!message.window)
        return;
    Queue& q = queue();
    // A handler may have destroyed the window since the message was fetched. The pointer is only
    // compared here, not followed, until it is known to be live.
    if (std::find(q.windows.begin(), q.windows.end(), message.window) == q.windows.end())
        return; // the window is gone
    if (message.message == wmPaint) {
        message.window->handlePaint();
        return;
    }
    if (message.message == wmTimer) {
        // A handler that runs a modal dialog dispatches timers too, so these pairs can nest.
        host().tickStarted();
        message.window->dispatch(message);
        host().tickEnded();
        return;
    }
    message.window->dispatch(message);
}

void waitForMessages(int maxMilliseconds)
{
    const long long toTimer = microsecondsToNextTimer();
    int wait = maxMilliseconds;
    // Rounded up, 1500 microseconds to 2 milliseconds, so that the wait does not end just before
    // the timer is due.
    if (toTimer >= 0)
        wait = std::min<long long>(wait, (toTimer + 999) / 1000);
    if (!queue().posted.empty())
        wait = 0;
    host().processEvents(std::max(wait, 0));
}

bool setTimer(Window* window, unsigned id, unsigned milliseconds)
{
    Queue& q = queue();
    const std::uint64_t now = clock().microseconds();
    // Setting a running timer again restarts it with the new period, and works even when the limit
    // is reached.
    for (Timer& t : q.timers) {
        if (t.window == window && t.id == id) {
            t.period = periodMicros(milliseconds);
            t.due = onTick(now + t.period);
            return true;
        }
    }
    if (static_cast<int>(q.timers.size()) >= q.timerLimit)
        return false;
    const std::uint64_t period = periodMicros(milliseconds);
    q.timers.push_back({window, id, period, onTick(now + period)});
    return true;
}

bool killTimer(Window* window, unsigned id)
{
    Queue& q = queue();
    auto it = std::find_if(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == q.timers.end())
        return false;
    q.timers.erase(it);
    return true;
}

bool timerRunning(Window* window, unsigned id)
{
    const Queue& q = queue();
    return std::any_of(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
}

long long microsecondsToNextTimer()
{
    const Queue& q = queue();
    if (q.timers.empty())
        return -1;
    const std::uint64_t now = clock().microseconds();
    std::uint64_t soonest = UINT64_MAX;
    for (const Timer& t : q.timers)
        soonest = std::min(soonest, t.due);
    // The comparison also keeps the unsigned subtraction from wrapping for an overdue timer.
    return soonest <= now ? 0 : static_cast<long long>(soonest - now);
}

// Lowering the limit leaves running timers alone; it only stops new ones.
void setTimerLimit(int timers)
{
    queue().timerLimit = timers;
}

int liveTimerCount()
{
    return static_cast<int>(queue().timers.size());
}

void windowAlive(Window* window)
{
    queue().windows.push_back(window);
}

// Must be called before the window's memory goes, since the queue keeps bare pointers in all three
// lists.
void windowGone(Window* window)
{
    Queue& q = queue();
    q.windows.erase(std::remove(q.windows.begin(), q.windows.end(), window), q.windows.end());
    q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.window == window; }),
                   q.timers.end());
    q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(), [&](const Message& m) { return m.window == window; }),
                   q.posted.end());
}

} // namespace zentavio::platform
