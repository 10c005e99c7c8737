#pragma once

// from-video: a movie made from anything FFmpeg's libraries read, a file, a camera, the screen
// or a stream, through the card's pixel encoder.

namespace zentavio::flm {

class Arguments;

extern const char* const fromVideoHelp;
int fromVideoCommand(const Arguments& args);

} // namespace zentavio::flm
