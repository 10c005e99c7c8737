#include "ButtonArt.h"

#include <cmath>
#include <functional>
#include <map>
#include <string_view>

namespace zentavio::resgen {
namespace {

constexpr int buttonWidth = 64;
constexpr int buttonHeight = 32;

// Capitals of the buttons' names: a bold pixel face eight rows high.
const std::map<char, std::vector<std::string_view>>& letters()
{
    static const std::map<char, std::vector<std::string_view>> glyphs = {
        {'A', {"..##..", ".####.", "##..##", "##..##", "######", "##..##", "##..##", "##..##"}},
        {'C', {".####.", "##..##", "##....", "##....", "##....", "##....", "##..##", ".####."}},
        {'E', {"#####", "##...", "##...", "####.", "##...", "##...", "##...", "#####"}},
        {'F', {"#####", "##...", "##...", "####.", "##...", "##...", "##...", "##..."}},
        {'I', {"##", "##", "##", "##", "##", "##", "##", "##"}},
        {'L', {"##...", "##...", "##...", "##...", "##...", "##...", "##...", "#####"}},
        {'O', {".####.", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."}},
        {'P', {"#####.", "##..##", "##..##", "##..##", "#####.", "##....", "##....", "##...."}},
        {'R', {"#####.", "##..##", "##..##", "##..##", "#####.", "##.##.", "##..##", "##..##"}},
        {'S', {".####.", "##..##", "##....", ".####.", "....##", "....##", "##..##", ".####."}},
        {'T', {"######", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##.."}},
        {'V', {"##...##", "##...##", "##...##", ".##.##.", ".##.##.", ".##.##.", "..###..", "..###.."}},
        {'W', {"##......##", "##......##", "##..##..##", ".##.##.##.", ".##.##.##.", ".########.", "..##..##..", "..##..##.."}},
        {'Y', {"##..##", "##..##", "##..##", ".####.", "..##..", "..##..", "..##..", "..##.."}},
    };
    return glyphs;
}

int labelWidth(std::string_view label)
{
    int width = -1;
    for (char c : label)
        width += static_cast<int>(letters().at(c)[0].size()) + 1;
    return width;
}

void drawLabel(Canvas& canvas, std::string_view label, int centreX, int top)
{
    int x = centreX - labelWidth(label) / 2;
    for (char c : label) {
        const auto& rows = letters().at(c);
        canvas.drawArt(x, top, rows, "#", {black});
        x += static_cast<int>(rows[0].size()) + 1;
    }
}

// A shape as a test of pixel centres relative to the shape's box.
using Shape = std::function<bool(double x, double y)>;

// Fills the shape's pixels within the box and puts an outline around them (none when the outline
// colour is the fill colour).
void drawShape(Canvas& canvas, int left, int top, int w, int h, const Shape& inside, std::uint8_t fill, std::uint8_t edge)
{
    auto in = [&](int i, int j) { return i >= 0 && j >= 0 && i < w && j < h && inside(i + 0.5, j + 0.5); };
    for (int j = -1; j <= h; ++j)
        for (int i = -1; i <= w; ++i) {
            if (in(i, j))
                canvas.set(left + i, top + j, fill);
            else if (edge != fill && (in(i - 1, j) || in(i + 1, j) || in(i, j - 1) || in(i, j + 1)))
                canvas.set(left + i, top + j, edge);
        }
}

// A triangle pointing right (or left) with its base the box's height.
Shape triangle(int w, int h, bool right)
{
    return [w, h, right](double x, double y) {
        const double along = right ? x : w - x;
        return std::abs(y - h / 2.0) <= h / 2.0 * (1.0 - along / w) + 0.01;
    };
}

Shape disc(int d)
{
    return [d](double x, double y) { return (x - d / 2.0) * (x - d / 2.0) + (y - d / 2.0) * (y - d / 2.0) <= d * d / 4.0 + 0.3; };
}

// The eye's outline: where two circles overlap.
Shape lens(int w, int h)
{
    const double r = (w * w / 4.0 + h * h / 4.0) / h;
    return [w, h, r](double x, double y) {
        const double dx = x - w / 2.0;
        const double up = y - (h / 2.0 - (r - h / 2.0));
        const double down = y - (h / 2.0 + (r - h / 2.0));
        return dx * dx + down * down <= r * r && dx * dx + up * up <= r * r;
    };
}

enum class Symbol { rewind, forward, play, stop, view, record };

struct Look {
    std::uint8_t fill;
    std::uint8_t edge; // the outline; the fill colour for none
};

// Draws the symbol centred on (cx, cy).
void drawSymbol(Canvas& canvas, Symbol symbol, int cx, int cy, bool large, const Look& look)
{
    switch (symbol) {
    case Symbol::rewind:
    case Symbol::forward: {
        const bool right = symbol == Symbol::forward;
        const int h = large ? 13 : 9, w = large ? 7 : 5, gap = large ? 4 : 3;
        const int total = 4 * w + gap;
        int x = cx - total / 2;
        for (int pair = 0; pair < 2; ++pair) {
            for (int t = 0; t < 2; ++t) {
                drawShape(canvas, x, cy - h / 2, w, h, triangle(w, h, right), look.fill, look.edge);
                x += w;
            }
            x += gap;
        }
        break;
    }
    case Symbol::play: {
        const int h = large ? 13 : 11, w = large ? 12 : 10;
        drawShape(canvas, cx - w / 2, cy - h / 2, w, h, triangle(w, h, true), look.fill, look.edge);
        break;
    }
    case Symbol::stop: {
        const int s = large ? 11 : 9;
        drawShape(canvas, cx - s / 2, cy - s / 2, s, s, [](double, double) { return true; }, look.fill, look.edge);
        break;
    }
    case Symbol::view: {
        const int w = large ? 23 : 19, h = large ? 13 : 11;
        const int left = cx - w / 2, top = cy - h / 2;
        drawShape(canvas, left, top, w, h, lens(w, h), white, look.edge);
        const int iris = large ? 9 : 7;
        drawShape(canvas, cx - iris / 2, cy - iris / 2, iris, iris, disc(iris), look.fill, look.fill);
        const int pupil = 3;
        drawShape(canvas, cx - pupil / 2, cy - pupil / 2, pupil, pupil, disc(pupil), black, black);
        canvas.set(cx - iris / 4, cy - iris / 4, white);
        break;
    }
    case Symbol::record: {
        const int d = large ? 13 : 10;
        drawShape(canvas, cx - d / 2, cy - d / 2, d, d, disc(d), look.fill, look.edge);
        break;
    }
    }
}

// The buttons stand in a black frame that the window draws along their top and bottom, so a
// button has black sides only; two light-grey columns of the window part neighbours.
Canvas makeButton(std::string_view label, Symbol symbol, bool pressed, std::uint8_t dark, std::uint8_t bright)
{
    Canvas c(buttonWidth, buttonHeight, lightGrey);
    const int r = buttonWidth - 1, b = buttonHeight - 1;
    c.fillRect(0, 0, 1, buttonHeight, black);
    c.fillRect(r, 0, 1, buttonHeight, black);
    if (pressed) {
        // Sunken: a shadow along the top and left, no highlight.
        c.fillRect(1, 0, buttonWidth - 2, 1, darkGrey);
        c.fillRect(1, 0, 1, buttonHeight, darkGrey);
    } else {
        // Raised: two rows of highlight on the top and left, two of shadow on the bottom and right,
        // meeting in a diagonal at the corners.
        for (int k = 0; k < 2; ++k) {
            c.fillRect(1, k, buttonWidth - 2 - k, 1, white);
            c.fillRect(1 + k, 0, 1, buttonHeight - k, white);
            c.fillRect(1 + k, b - k, buttonWidth - 2 - k, 1, darkGrey);
            c.fillRect(r - 1 - k, k + 1, 1, buttonHeight - k - 1, darkGrey);
        }
    }
    const int shift = pressed ? 1 : 0;
    const int cx = buttonWidth / 2 - 1 + shift;
    const Look look = pressed ? Look{bright, black} : Look{dark, dark};
    drawSymbol(c, symbol, cx, 10 + shift, pressed, look);
    drawLabel(c, label, cx, 20 + shift);
    return c;
}

} // namespace

std::vector<NamedCanvas> makeButtons()
{
    struct Kind {
        const char* name;
        Symbol symbol;
        std::uint8_t dark, bright;
    };
    const Kind kinds[] = {
        {"REW", Symbol::rewind, olive, yellow},  {"FF", Symbol::forward, olive, yellow},
        {"PLAY", Symbol::play, darkGreen, green}, {"STOP", Symbol::stop, teal, cyan},
        {"VIEW", Symbol::view, darkGreen, green}, {"REC", Symbol::record, darkRed, red},
    };
    std::vector<NamedCanvas> out;
    for (const Kind& s : kinds) {
        out.push_back({std::string(s.name) + "_N", makeButton(s.name, s.symbol, false, s.dark, s.bright)});
        out.push_back({std::string(s.name) + "_S", makeButton(s.name, s.symbol, true, s.dark, s.bright)});
    }
    return out;
}

} // namespace zentavio::resgen
