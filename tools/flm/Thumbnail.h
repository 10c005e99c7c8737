#pragma once

// "thumbnail": a small PNG picture of a movie's first frame, for file managers.

#include <cstdint>
#include <vector>

namespace zentavio::flm {

class Arguments;

struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgb; // red, green, blue, top row first
};

// The size of a width x height picture shrunk to fit most x most with its proportions kept
// (each side at least 1). A picture that fits already keeps its size: a thumbnail is never
// larger than what it shows.
void fitSize(std::uint32_t width, std::uint32_t height, std::uint32_t most, std::uint32_t& fitWidth,
             std::uint32_t& fitHeight);

// Shrinks a picture by area averaging: each pixel of the result is the mean of the part of the
// picture it covers, source pixels cut by its edges counting by the share they cover. Sides
// larger than the picture's are kept at the picture's.
Picture shrinkPicture(const std::uint8_t* rgb, std::uint32_t width, std::uint32_t height, std::uint32_t toWidth,
                      std::uint32_t toHeight);

extern const char* const thumbnailHelp;
int thumbnailCommand(const Arguments& args);

} // namespace zentavio::flm
