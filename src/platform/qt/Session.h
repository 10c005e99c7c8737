#pragma once

// The end of the desktop session: every top-level window is asked whether the session may end;
// when one refuses, the end is called off.

#include <vector>

namespace zentavio::platform {

class Window;

// Sends wmQueryEndSession to the windows in turn until one answers 0, then wmEndSession to each
// window asked: wParam 1 when all agreed (they are then destroyed), 0 when the end is called off.
// Returns whether the session may end.
bool endSession(const std::vector<Window*>& windows);

} // namespace zentavio::platform
