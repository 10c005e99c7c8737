#pragma once

// The program's icon for the desktop's icon theme: PNG pictures of the icon art at the theme's
// sizes, the 16-pixel art at 16 and the 32-pixel art enlarged pixel by pixel above, so that it
// stays sharp, and the same 32-pixel art as a scalable picture.

#include <QByteArray>

#include <vector>

namespace zentavio::resgen {

struct ThemeIcon {
    int size;
    QByteArray png;
};

// The sizes the theme has folders for, 16 to 256.
std::vector<ThemeIcon> makeThemeIcons();

// The scalable icon: the 32-pixel art as an SVG picture, each run of pixels of one colour in a row
// a rectangle of its own, drawn with crisp edges at any size.
QByteArray makeScalableIcon();

} // namespace zentavio::resgen
