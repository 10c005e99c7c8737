#pragma once

// The six tape-recorder buttons of the window, each as a normal and a pressed picture of
// 64 x 32 pixels in the sixteen VGA colours.

#include "Canvas.h"

#include <string>
#include <vector>

namespace zentavio::resgen {

struct NamedCanvas {
    std::string name;
    Canvas canvas;
};

// REW_N, REW_S, FF_N, FF_S, PLAY_N, PLAY_S, STOP_N, STOP_S, VIEW_N, VIEW_S, REC_N, REC_S.
std::vector<NamedCanvas> makeButtons();

} // namespace zentavio::resgen
