#include "FontMaker.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstdio>

namespace zentavio::resgen {
namespace {

constexpr int cellHeight = 16;
// At 15 pixels to the em DejaVu Sans Bold has capitals 11 pixels high; with the baseline at row
// 13 they stand on rows 2 to 12 and descenders get rows 13 to 15, as in the system font of the
// time.
constexpr int pixelSize = 15;
constexpr int ascent = 13;
// Coverage (of 255) from which a pixel counts as ink. With the heights snapped to the pixel grid,
// one half keeps DejaVu's bold stems three pixels wide and every edge crisp.
constexpr int threshold = 128;

constexpr int scratchSize = 48;
constexpr int originX = 8;
constexpr int baselineY = 28;

bool inFont(char32_t c)
{
    return c >= 0x20 && (c < 0x7F || c >= 0xA0);
}

// Ink rows of the scratch picture, with the baseline at `baselineY`.
using Rows = std::vector<std::uint64_t>;

Rows render(const QFont& font, char32_t c)
{
    QImage scratch(scratchSize, scratchSize, QImage::Format_Grayscale8);
    scratch.fill(0);
    {
        QPainter painter(&scratch);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // The soft hyphen stands in the font as a visible hyphen.
        const char32_t shown = c == 0xAD ? U'-' : c;
        painter.drawText(QPointF(originX, baselineY), QString::fromUcs4(&shown, 1));
    }
    Rows rows(scratchSize, 0);
    for (int y = 0; y < scratchSize; ++y) {
        const uchar* line = scratch.constScanLine(y);
        for (int x = 0; x < scratchSize; ++x)
            if (line[x] > threshold)
                rows[static_cast<std::size_t>(y)] |= std::uint64_t{1} << x;
    }
    return rows;
}

int topInk(const Rows& rows)
{
    for (std::size_t y = 0; y < rows.size(); ++y)
        if (rows[y])
            return static_cast<int>(y);
    return -1;
}

// Accents on capitals reach above the cell. To make room, in this order: the gap between accent
// and letter closes to one row, the letter loses one row, the accent loses a row if it has two
// or more, then the letter loses more rows. A row goes where it is most like its neighbour, so
// straight stems shorten and curves stay.
void fitAbove(Rows& rows, int cellTop)
{
    auto blank = [&rows](int y) { return rows[static_cast<std::size_t>(y)] == 0; };
    auto removeRow = [&rows](int y) {
        for (int j = y; j > 0; --j)
            rows[static_cast<std::size_t>(j)] = rows[static_cast<std::size_t>(j - 1)];
        rows[0] = 0;
    };
    // The row within [from, to) whose loss changes the least.
    auto mostAlike = [&rows](int from, int to) {
        int best = from, bestCost = 1 << 30;
        for (int y = std::max(from, 1); y < to; ++y) {
            const int cost = std::popcount(rows[static_cast<std::size_t>(y)] ^ rows[static_cast<std::size_t>(y - 1)]);
            if (cost < bestCost || (cost == bestCost && std::abs(y - (from + to) / 2) < std::abs(best - (from + to) / 2))) {
                best = y;
                bestCost = cost;
            }
        }
        return best;
    };
    bool letterShortened = false;
    for (int top = topInk(rows); top >= 0 && top < cellTop; top = topInk(rows)) {
        int gapStart = top;
        while (gapStart < baselineY && !blank(gapStart))
            ++gapStart;
        int gapEnd = gapStart;
        while (gapEnd < baselineY && blank(gapEnd))
            ++gapEnd;
        const bool hasAccent = gapEnd < baselineY;
        if (!hasAccent) {
            removeRow(mostAlike(top + 1, baselineY));
        } else if (gapEnd - gapStart >= 2) {
            removeRow(gapStart);
        } else if (!letterShortened || gapStart - top < 2) {
            removeRow(mostAlike(gapEnd + 1, baselineY));
            letterShortened = true;
        } else {
            removeRow(mostAlike(top + 1, gapStart));
        }
    }
}

FontGlyph makeGlyph(const QFont& font, const QFontMetricsF& metrics, char32_t c)
{
    FontGlyph glyph;
    Rows rows = render(font, c);
    const int cellTop = baselineY - ascent;
    fitAbove(rows, cellTop);

    std::uint64_t all = 0;
    for (int r = 0; r < cellHeight; ++r)
        all |= rows[static_cast<std::size_t>(cellTop + r)];
    const char32_t shown = c == 0xAD ? U'-' : c;
    int advance = static_cast<int>(std::lround(metrics.horizontalAdvance(QString::fromUcs4(&shown, 1))));
    int shift = 0;
    if (all) {
        const int left = std::countr_zero(all) - originX;
        const int right = 63 - std::countl_zero(all) - originX;
        // Ink left of the cell moves in; ink beyond the advance widens the cell.
        if (left < 0)
            shift = -left;
        if (right + shift >= advance)
            advance = right + shift + 1;
    }
    glyph.width = advance;
    for (int r = 0; r < cellHeight; ++r) {
        const std::uint64_t bits = rows[static_cast<std::size_t>(cellTop + r)];
        glyph.rows[static_cast<std::size_t>(r)] = static_cast<std::uint32_t>((shift >= originX ? bits << (shift - originX) : bits >> (originX - shift)) & 0xFFFFFFFFu);
    }
    return glyph;
}

} // namespace

BitmapFont makeSystemFont(const QString& fontFile)
{
    BitmapFont out;
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0 || QFontDatabase::applicationFontFamilies(id).isEmpty())
        return out;
    QFont font(QFontDatabase::applicationFontFamilies(id).first());
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setKerning(false);
    const QFontMetricsF metrics(font);
    out.ascent = ascent;
    for (char32_t c = 0x20; c <= 0xFF; ++c)
        out.glyphs.push_back(inFont(c) ? makeGlyph(font, metrics, c) : FontGlyph{});
    return out;
}

std::string systemFontSource(const BitmapFont& font)
{
    std::string s;
    s += "// Generated by tools/make-resources from DejaVu Sans Bold; do not edit.\n";
    s += "#include \"platform/gdi/SystemFontData.h\"\n\n";
    s += "namespace zentavio::platform::systemfontdata {\n\n";
    s += "const int ascent = " + std::to_string(font.ascent) + ";\n\n";
    s += "const Glyph glyphs[glyphCount] = {\n";
    char line[64];
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const auto c = static_cast<unsigned>(0x20 + i);
        const FontGlyph& g = font.glyphs[i];
        std::snprintf(line, sizeof line, "    // U+%04X\n    {%d, {", c, g.width);
        s += line;
        for (std::size_t r = 0; r < g.rows.size(); ++r) {
            std::snprintf(line, sizeof line, "%s0x%x", r ? ", " : "", g.rows[r]);
            s += line;
        }
        s += "}},\n";
    }
    s += "};\n\n} // namespace zentavio::platform::systemfontdata\n";
    return s;
}

} // namespace zentavio::resgen
