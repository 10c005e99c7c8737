#pragma once

// The Windows ANSI character set (code page 1252), in which the movie files keep their texts,
// and UTF-8, in which the program shows them.

#include <cstddef>
#include <string>
#include <string_view>

namespace zentavio::platform {

std::string ansiToUtf8(std::string_view ansi);
// Characters the code page lacks become '?'.
std::string utf8ToAnsi(std::string_view utf8);

// The code point that starts at `pos`, which moves past it; U+FFFD for a malformed sequence
// (then `pos` moves on by one byte).
char32_t nextCodePoint(std::string_view utf8, std::size_t& pos);

} // namespace zentavio::platform
