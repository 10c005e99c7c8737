#pragma once

// The program's icon for the desktop's icon theme: PNG pictures of the icon art at the theme's
// sizes, the 16-pixel art at 16 and the 32-pixel art enlarged pixel by pixel above, so that it
// stays sharp.

#include <QByteArray>

#include <vector>

namespace zentavio::resgen {

struct ThemeIcon {
    int size;
    QByteArray png;
};

// The sizes the theme has folders for, 16 to 256.
std::vector<ThemeIcon> makeThemeIcons();

} // namespace zentavio::resgen
