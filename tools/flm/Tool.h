#pragma once

// zentavio-flm: FLM movies on the command line, through the recorder's own reader, writer,
// colour tables and export.

#include <string>
#include <vector>

namespace zentavio::flm {

constexpr int exitSuccess = 0;
constexpr int exitBadFile = 1;
constexpr int exitUsage = 2;

class Arguments;

// The commands that encode and decode video run on FFmpeg's libraries, which take many times
// longer to load than the rest of the tool takes for a whole movie; they are given to runTool
// so that a program may run them in another program that alone loads those libraries.
struct VideoCommands {
    int (*toVideo)(const Arguments& args);
    int (*fromVideo)(const Arguments& args);
};

// Runs the tool on the words after the program name; returns the exit status.
int runTool(const std::vector<std::string>& words, const VideoCommands& video);
// The same with the video commands run here.
int runTool(const std::vector<std::string>& words);

} // namespace zentavio::flm
