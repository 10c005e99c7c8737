#pragma once

// The facts of an FLM header as the movie information dialog shows them, as lines of
// "name: value" or as one JSON object.

#include <string>

#include "movie/FlmReader.h"

namespace zentavio::flm {

// Backslash escapes for line breaks, tabs, other control characters and the backslash itself,
// so that a multi-line text stays on its line.
std::string escapeLine(const std::string& text);
std::string jsonString(const std::string& text);

std::string infoText(const FlmReader& reader);
std::string infoJson(const FlmReader& reader);

} // namespace zentavio::flm
