#pragma once

// Pictures cut from the screen, and the pictures they are compared with: drawn here by the
// program's own rules (a control's text in the font Qt gives the program's controls, a text of
// the window in the program's system font).

#include <cstdint>
#include <string>
#include <vector>

namespace zentavio::e2e {

using Rgb = std::uint32_t; // 0xRRGGBB

class Picture {
public:
    Picture() = default;
    Picture(int width, int height, Rgb fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    Rgb at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    void set(int x, int y, Rgb colour) { pixels_[static_cast<std::size_t>(y) * width_ + x] = colour; }
    Picture cut(int x, int y, int width, int height) const; // the part inside this picture
    bool operator==(const Picture& other) const = default;

    // Pixels that differ from `other` of the same size (all of them when the sizes differ).
    int differences(const Picture& other) const;
    // Writes a PNG file, for a person to look at after a failure.
    bool save(const std::string& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

// The text of a static text control as Qt shows it in the recorder window: one line from the top
// left corner, in the 12-pixel application font of the controls, in `ink` on `paper`.
Picture controlText(const std::string& text, int width, int height, Rgb ink, Rgb paper);

// Where `text` in the program's system font puts ink when drawn at (x, y): the other pixels of
// `around` stay as they are.
Picture systemFontText(Picture around, const std::string& text, int x, int y, Rgb ink);

} // namespace zentavio::e2e
