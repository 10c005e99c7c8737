#pragma once

// to-video: a movie as an MP4, MKV, WebM or AVI video, encoded by FFmpeg's libraries.

namespace zentavio::flm {

class Arguments;

extern const char* const toVideoHelp;
int toVideoCommand(const Arguments& args);

} // namespace zentavio::flm
