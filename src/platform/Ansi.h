#pragma once

// The Windows ANSI character set (code page 1252), in which the movie files keep their texts,
// and UTF-8, in which the program shows them.

#include <string>
#include <string_view>

namespace zentavio::platform {

std::string ansiToUtf8(std::string_view ansi);
// Characters the code page lacks become '?'.
std::string utf8ToAnsi(std::string_view utf8);

} // namespace zentavio::platform
