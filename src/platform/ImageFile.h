#pragma once

// Provisional picture decoders: they decode nothing until the real decoders land.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zentavio::platform {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    int hotspotX = 0, hotspotY = 0;
    int bitsPerPixel = 0;
};

inline std::optional<Image> decodeBmp(std::span<const std::uint8_t>) { return std::nullopt; }
inline std::optional<Image> decodeIcon(std::span<const std::uint8_t>) { return std::nullopt; }

} // namespace zentavio::platform
