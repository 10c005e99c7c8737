#pragma once

// The program's one message queue. Posted messages come first, then paint messages for windows
// with an area to paint, then timer messages, at most one waiting per timer, as the windowing
// system has always ordered them.

#include <cstdint>

#include "platform/user/Messages.h"

namespace zentavio::platform {

class Window;

void postMessage(Window* window, unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
void postQuitMessage(int status);
long sendMessage(Window* window, unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

// Takes the next message, after letting the backend post what the user has done; false when
// nothing waits.
bool peekMessage(Message& message);
void dispatchMessage(Message& message);
// Lets the backend wait for input, at most until the next timer is due.
void waitForMessages(int maxMilliseconds);

// Window timers. The system delivers a timer message at most once per clock tick (1/18.2 s),
// whatever period is asked, and has a limited number of timers.
bool setTimer(Window* window, unsigned id, unsigned milliseconds);
bool killTimer(Window* window, unsigned id);
bool timerRunning(Window* window, unsigned id);
// Microseconds until the next timer is due, or -1 when no timer runs.
long long microsecondsToNextTimer();
void setTimerLimit(int timers); // 16 unless set
int liveTimerCount();

// Window bookkeeping, called by Window.
void windowAlive(Window* window);
void windowGone(Window* window);

} // namespace zentavio::platform
