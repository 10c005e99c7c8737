#include "IconArt.h"

#include "Canvas.h"

namespace zentavio::resgen {
namespace {

// A picture with a transparency flag for every pixel; pixels start transparent.
struct Masked {
    Canvas canvas;
    std::vector<bool> clear;

    explicit Masked(int side)
        : canvas(side, side, black)
        , clear(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), true)
    {
    }
    void set(int x, int y, std::uint8_t index)
    {
        if (x < 0 || y < 0 || x >= canvas.width() || y >= canvas.height())
            return;
        canvas.set(x, y, index);
        clear[static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width()) + static_cast<std::size_t>(x)] = false;
    }
    void fill(int x, int y, int w, int h, std::uint8_t index)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                set(i, j, index);
    }
    platform::IndexedImage image(int bits, const std::vector<std::uint32_t>& palette) const
    {
        platform::IndexedImage out = canvas.image(bits, palette);
        out.transparent = clear;
        return out;
    }
};

// One frame of film: sky, a green hill and the sun, which moves on from frame to frame.
void filmFrame(Masked& m, int x, int y, int w, int h, int sunX)
{
    m.fill(x, y, w, h, cyan);
    const int hill = h / 2;
    for (int i = 0; i < w; ++i) {
        const int d = i - w / 3;
        const int top = y + hill + (d * d) / (w + 2);
        m.fill(x + i, top, 1, y + h - top, green);
    }
    m.fill(x + sunX, y + 1, 2, 2, yellow);
}

platform::IndexedImage icon32()
{
    Masked m(32);
    // A strip of film above the card.
    m.fill(3, 1, 28, 12, black);
    for (int x = 5; x < 30; x += 4) {
        m.fill(x, 2, 2, 1, white);
        m.fill(x, 11, 2, 1, white);
    }
    filmFrame(m, 5, 4, 11, 6, 7);
    filmFrame(m, 18, 4, 11, 6, 3);

    // The card: board, edge connector and bracket.
    m.fill(5, 14, 26, 12, black);
    m.fill(6, 15, 24, 10, darkGreen);
    m.fill(6, 15, 24, 1, green);
    m.fill(9, 26, 19, 3, darkGreen);
    for (int x = 10; x < 27; x += 2)
        m.fill(x, 26, 1, 3, yellow);
    m.fill(9, 28, 19, 1, darkGreen);
    for (int x = 10; x < 27; x += 2)
        m.set(x, 28, olive);
    m.fill(8, 29, 21, 1, black);
    m.fill(8, 26, 1, 3, black);
    m.fill(28, 26, 1, 3, black);
    // Traces from the contacts to the chips.
    for (int x = 11; x < 27; x += 4)
        m.fill(x, 23, 1, 3, green);
    m.fill(11, 23, 13, 1, green);
    // A long chip with its pins and a square one.
    m.fill(8, 17, 9, 5, black);
    for (int x = 9; x < 16; x += 2) {
        m.set(x, 16, lightGrey);
        m.set(x, 22, lightGrey);
    }
    m.fill(10, 19, 5, 1, darkGrey);
    m.fill(20, 16, 7, 7, black);
    for (int k = 0; k < 7; k += 2) {
        m.set(19, 16 + k, lightGrey);
        m.set(27, 16 + k, lightGrey);
    }
    m.fill(22, 18, 3, 1, darkGrey);
    m.set(18, 23, red);
    m.set(28, 15 + 1, yellow);
    // The bracket with its fold and two jacks.
    m.fill(1, 13, 4, 1, lightGrey);
    m.fill(2, 13, 1, 18, white);
    m.fill(3, 14, 1, 17, lightGrey);
    m.fill(4, 14, 1, 15, darkGrey);
    m.fill(0, 17, 2, 3, yellow);
    m.set(0, 18, olive);
    m.fill(0, 21, 2, 3, lightGrey);
    m.set(0, 22, darkGrey);
    return m.image(4, vgaPalette());
}

platform::IndexedImage icon16()
{
    Masked m(16);
    m.fill(1, 0, 15, 7, black);
    for (int x = 2; x < 15; x += 2) {
        m.set(x, 1, white);
        m.set(x, 5, white);
    }
    // At this size a frame is sky, a hill and the sun in single pixels.
    for (int x : {3, 9}) {
        m.fill(x, 2, 5, 3, cyan);
        m.fill(x, 4, 5, 1, green);
        m.fill(x, 3, 2, 1, green);
    }
    m.set(6, 2, yellow);
    m.set(11, 2, yellow);
    m.fill(3, 8, 13, 6, black);
    m.fill(4, 9, 11, 4, darkGreen);
    m.fill(6, 10, 4, 2, black);
    m.fill(11, 10, 2, 2, black);
    m.fill(5, 14, 9, 2, black);
    for (int x = 6; x < 13; x += 2)
        m.set(x, 14, yellow);
    m.fill(1, 7, 2, 1, lightGrey);
    m.fill(1, 8, 1, 8, white);
    m.fill(2, 8, 1, 7, darkGrey);
    return m.image(4, vgaPalette());
}

} // namespace

std::vector<platform::IndexedImage> makeIcon()
{
    return {icon32(), icon16()};
}

platform::IndexedImage makeCursor()
{
    // The hand as runs of white pixels (row, first column, last column); its black outline is
    // every pixel beside the white one, so fingers part by a line of outline between them.
    struct Run {
        int row, from, to;
    };
    std::vector<Run> runs;
    for (int y = 1; y <= 16; ++y)
        runs.push_back({y, 7, 9}); // the index finger
    for (int y = 8; y <= 16; ++y)
        runs.push_back({y, 11, 13});
    for (int y = 9; y <= 16; ++y)
        runs.push_back({y, 15, 17});
    for (int y = 11; y <= 16; ++y)
        runs.push_back({y, 19, 21});
    for (int y = 15; y <= 22; ++y)
        runs.push_back({y, 7, 21}); // the back of the hand
    runs.push_back({23, 8, 21});
    runs.push_back({24, 8, 20});
    runs.push_back({25, 9, 20});
    // The thumb, reaching up to the left.
    const Run thumb[] = {{12, 2, 3}, {13, 2, 4}, {14, 3, 5}, {15, 3, 5}, {16, 4, 6}, {17, 4, 6}, {18, 5, 6}, {19, 5, 6}, {20, 6, 6}};
    runs.insert(runs.end(), std::begin(thumb), std::end(thumb));
    // The cuff.
    for (int y = 27; y <= 30; ++y)
        runs.push_back({y, 9, 20});

    constexpr int side = 32;
    std::vector<bool> whiteAt(side * side, false);
    for (const Run& r : runs)
        for (int x = r.from; x <= r.to; ++x)
            whiteAt[static_cast<std::size_t>(r.row * side + x)] = true;
    auto isWhite = [&](int x, int y) { return x >= 0 && y >= 0 && x < side && y < side && whiteAt[static_cast<std::size_t>(y * side + x)]; };

    Masked m(side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            if (isWhite(x, y))
                m.set(x, y, 1);
            else if (isWhite(x - 1, y) || isWhite(x + 1, y) || isWhite(x, y - 1) || isWhite(x, y + 1))
                m.set(x, y, 0);
        }
    platform::IndexedImage image = m.image(1, {0x000000, 0xFFFFFF});
    // The tip of the index finger's outline.
    image.hotspotX = 8;
    image.hotspotY = 0;
    return image;
}

} // namespace zentavio::resgen
