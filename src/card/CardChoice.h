#pragma once

// Which capture device the program talks to: the simulated card (the default) or the real ports.

#include "ports/PortIo.h"

#include <memory>
#include <string>

namespace zentavio {

struct CardOptions {
    enum class Kind { simulated, ports };
    Kind kind = Kind::simulated;
    // The simulated card's source: a picture or video file, a camera ("/dev/video0"), the screen
    // ("x11grab::0"), standard input ("-") or a test source ("lavfi:testsrc2"), as MediaInput
    // names them; empty for the built-in test picture.
    std::string sourcePath;
};

// Returns nullptr, with a text for the user in `error`, when the chosen device cannot be opened.
std::unique_ptr<PortIo> openCard(const CardOptions& options, std::string& error);

} // namespace zentavio
