#pragma once

// Whether an output fits before it is begun: a command that knows how large its output will be
// asks first, so that it is refused at once with the figure rather than after writing gigabytes.

#include <cstdint>
#include <string>

namespace zentavio::flm {

// True when `bytes` fit on the disk that would hold `path` and under the file-size limit. Else
// it says, naming the file, how much the output needs (`what`: what those bytes are, such as
// "25 frames of 384 x 288") and how much there is (the disk's room first), and returns false.
bool roomForOutput(const std::string& path, std::uint64_t bytes, const std::string& what);

// A number of bytes as people read it: "608 bytes", "176 KB", "4.29 GB".
std::string byteText(std::uint64_t bytes);

} // namespace zentavio::flm
