#pragma once

// zentavio-flm: FLM movies on the command line, through the recorder's own reader, writer,
// colour tables and export.

#include <string>
#include <vector>

namespace zentavio::flm {

constexpr int exitSuccess = 0;
constexpr int exitBadFile = 1;
constexpr int exitUsage = 2;

// Runs the tool on the words after the program name; returns the exit status.
int runTool(const std::vector<std::string>& words);

} // namespace zentavio::flm
