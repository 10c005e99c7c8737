/*
 * Paints a moving test picture that depends on nothing but the frame number, so the same frame
 * gives the same picture. `TestPicture::picture` draws from back to front through a `Canvas`:
 * bars, grey ramp, frame counter, running clock and a bouncing disc, each covering what lies
 * beneath it. Text is built as padded digits by `putDigits` and drawn as filled rectangles by
 * `drawText` and `drawDigit`.
 */
#include "card/TestPicture.h"

#include <algorithm>
#include <array>

namespace zentavio {
namespace {

struct Colour {
    std::uint8_t r, g, b;
};

// Bars of 75 % amplitude on a small pedestal: fully saturated colours fall outside the range of
// the card's colour differences.
constexpr std::array<Colour, 8> barColours = {{
    {191, 191, 191},
    {191, 191, 64},
    {64, 191, 191},
    {64, 191, 64},
    {191, 64, 191},
    {191, 64, 64},
    {64, 64, 191},
    {16, 16, 16},
}};

// The bars end here, the ramp fills the rows down to `rampBottom`, and the counter's background
// takes the rest.
constexpr int barsBottom = 176;
constexpr int rampBottom = 208;
// The running clock sits in the middle of the picture, inside the smallest centred capture
// window, so that every live view shows it move.
constexpr int clockLeft = 120;
constexpr int clockTop = 112;
constexpr int clockRight = 264;
constexpr int clockBottom = 160;
constexpr int rampSteps = 16;
constexpr Colour clockBackground = {24, 24, 48};
constexpr Colour digitColour = {235, 235, 235};
constexpr Colour discColour = {220, 140, 40};
constexpr Colour ringColour = {235, 235, 235};
constexpr int discRadius = 24;

// Draws straight into the caller's picture. The public methods clip to its borders.
class Canvas {
public:
    explicit Canvas(CardPicture rgb)
        : rgb_(rgb)
    {
    }

    // The right and bottom edges are exclusive, so neighbouring areas can share a coordinate
    // without overlapping.
    void fill(int left, int top, int right, int bottom, Colour c)
    {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, cardPictureWidth);
        bottom = std::min(bottom, cardPictureHeight);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                set(x, y, c);
    }

    // Both ends are included, so radius 24 gives a disc 49 pixels across.
    void disc(int centreX, int centreY, int radius, Colour c)
    {
        for (int y = centreY - radius; y <= centreY + radius; ++y)
            for (int x = centreX - radius; x <= centreX + radius; ++x) {
                const int dx = x - centreX;
                const int dy = y - centreY;
                if (dx * dx + dy * dy <= radius * radius && x >= 0 && y >= 0 && x < cardPictureWidth &&
                    y < cardPictureHeight)
                    set(x, y, c);
            }
    }

private:
    // Checks no bounds; the callers have to clip first.
    void set(int x, int y, Colour c)
    {
        std::uint8_t* p = rgb_.data() + (static_cast<std::size_t>(y) * cardPictureWidth + x) * 3;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }

    CardPicture rgb_;
};

// Seven-segment digits: segments a (top), b, c (right, top to bottom), d (bottom), e, f (left,
// bottom to top) and g (middle), bit 0 for a.
constexpr std::array<std::uint8_t, 10> segmentsOf = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

struct DigitSize {
    int width, height, stroke;
};

// `digit` must be 0 to 9, as it indexes the table.
void drawDigit(Canvas& canvas, int left, int top, DigitSize size, int digit, Colour c)
{
    const std::uint8_t segments = segmentsOf[static_cast<std::size_t>(digit)];
    const int right = left + size.width;
    // The upper and the lower side strokes both include the middle stroke's rows, which leaves no
    // gap between them. With height 30 and stroke 4 the upper ones cover rows 0 to 16 and the
    // lower ones 13 to 29.
    const int middle = top + (size.height - size.stroke) / 2;
    const int bottom = top + size.height;
    const int s = size.stroke;
    if (segments & 0x01)
        canvas.fill(left, top, right, top + s, c);
    if (segments & 0x02)
        canvas.fill(right - s, top, right, middle + s, c);
    if (segments & 0x04)
        canvas.fill(right - s, middle, right, bottom, c);
    if (segments & 0x08)
        canvas.fill(left, bottom - s, right, bottom, c);
    if (segments & 0x10)
        canvas.fill(left, middle, left + s, bottom, c);
    if (segments & 0x20)
        canvas.fill(left, top, left + s, middle + s, c);
    if (segments & 0x40)
        canvas.fill(left, middle, right, middle + s, c);
}

// Draws a text of digits, colons and full stops, centred across the picture.
void drawText(Canvas& canvas, const char* text, int top, DigitSize size, Colour c)
{
    const int gap = size.stroke + 2;
    const auto advance = [&](char ch) { return ch >= '0' && ch <= '9' ? size.width + gap : size.stroke + gap; };
    // Each character brings a gap after it, and the start value takes off the last one. The clock
    // text in size 12 x 30 with stroke 4 has six digits of 18 and two marks of 10, less 6: 122
    // pixels, starting at x = 131, within the clock's box.
    int width = -gap;
    for (const char* p = text; *p; ++p)
        width += advance(*p);
    int x = (cardPictureWidth - width) / 2;
    for (const char* p = text; *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            drawDigit(canvas, x, top, size, *p - '0', c);
        } else if (*p == ':') {
            canvas.fill(x, top + size.height / 4, x + size.stroke, top + size.height / 4 + size.stroke, c);
            canvas.fill(x, top + 3 * size.height / 4 - size.stroke, x + size.stroke, top + 3 * size.height / 4, c);
        } else {
            canvas.fill(x, top + size.height - size.stroke, x + size.stroke, top + size.height, c);
        }
        x += advance(*p);
    }
}

// A position that runs from 0 to `span` and back, `step` per frame.
int bounce(std::uint64_t frame, int step, int span)
{
    // One full trip is twice the span. With step 3 and span 335, frame 100 is at 300, and frame
    // 120 has travelled 360 and is back at 310. A span of 0 would divide by zero.
    const std::uint64_t travelled = frame * static_cast<std::uint64_t>(step) % (2 * static_cast<std::uint64_t>(span));
    const int at = static_cast<int>(travelled);
    return at <= span ? at : 2 * span - at;
}

// Writes exactly `count` characters, with leading zeros and without a terminator; higher digits
// are dropped.
void putDigits(char* out, std::uint64_t value, int count)
{
    for (int k = count - 1; k >= 0; --k, value /= 10)
        out[k] = static_cast<char>('0' + value % 10);
}

} // namespace

void TestPicture::picture(std::uint64_t frame, CardPicture rgb)
{
    Canvas canvas(rgb);
    // 8 bars of 48 pixels and 16 ramp steps of 24 both fill the 384 exactly, so no pixel of an
    // earlier picture is left.
    const int barWidth = cardPictureWidth / static_cast<int>(barColours.size());
    for (std::size_t k = 0; k < barColours.size(); ++k)
        canvas.fill(static_cast<int>(k) * barWidth, 0, static_cast<int>(k + 1) * barWidth, barsBottom, barColours[k]);
    const int stepWidth = cardPictureWidth / rampSteps;
    for (int k = 0; k < rampSteps; ++k) {
        // Runs from 16 at step 0 through 118 at step 7 to 235 at step 15.
        const auto level = static_cast<std::uint8_t>(16 + k * (235 - 16) / (rampSteps - 1));
        canvas.fill(k * stepWidth, barsBottom, (k + 1) * stepWidth, rampBottom, {level, level, level});
    }

    canvas.fill(0, rampBottom, cardPictureWidth, cardPictureHeight, clockBackground);
    char counter[] = "0000000";
    putDigits(counter, frame % 10000000, 7);
    drawText(canvas, counter, rampBottom + 40, {12, 22, 3}, digitColour);

    canvas.fill(clockLeft, clockTop, clockRight, clockBottom, clockBackground);
    // The last two digits count frames within the second, from 00 to 24, not hundredths: frame
    // 1537 reads 01:01.12. The minutes start again after 99.
    const std::uint64_t seconds = frame / 25;
    char clock[] = "00:00.00";
    putDigits(clock, seconds / 60 % 100, 2);
    putDigits(clock + 3, seconds % 60, 2);
    putDigits(clock + 6, frame % 25, 2);
    drawText(canvas, clock, clockTop + 9, {12, 30, 4}, digitColour);

    // The disc travels the whole picture, in front of everything.
    const int discX = discRadius + bounce(frame, 3, cardPictureWidth - 2 * discRadius - 1);
    // The centre runs from 24 to 263, so the disc touches rows 0 and 287 without being cut. The
    // unequal steps and spans keep it from following a single diagonal.
    const int discY = discRadius + bounce(frame, 2, cardPictureHeight - 2 * discRadius - 1);
    canvas.disc(discX, discY, discRadius, ringColour);
    // The smaller disc on top leaves a ring 4 pixels wide.
    canvas.disc(discX, discY, discRadius - 4, discColour);
}

} // namespace zentavio
