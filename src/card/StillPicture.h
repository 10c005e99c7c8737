#pragma once

// A still picture from a BMP file as the simulated card's source: every frame shows it, fitted
// to the card's picture.

#include <memory>
#include <string>
#include <vector>

#include "card/CardSource.h"

namespace zentavio {

class StillPicture : public CardSource {
public:
    // Null, with the reason in `error`, when the file cannot be read or is no bitmap it decodes.
    static std::unique_ptr<StillPicture> open(const std::string& path, std::string& error);

    void picture(std::uint64_t frame, CardPicture rgb) override;
    bool still() const override { return true; }

private:
    StillPicture(int width, int height, std::vector<std::uint32_t> pixels);
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

} // namespace zentavio
