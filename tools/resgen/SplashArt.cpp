/*
 * Paints a picture of a capture card with its title and returns it as an indexed image. A Splash
 * object works in splash pixels under a painter enlarged by oversample. Its draw() first calls
 * place(), where the component methods record footprints, pin stubs and drawing closures, and then
 * paints from back to front; traces() and components() consume those records, so they depend on
 * place(). At the end makeSplash() writes the caption band onto the reduced picture and passes
 * quantize() a mask of it, so that the band stays free of dithering.
 */
#include "SplashArt.h"

#include "Quantizer.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace zentavio::resgen {
namespace {

constexpr int splashWidth = 365;
// With bandTop at 257 this leaves rows 257 to 285 for the caption band.
constexpr int splashHeight = 286;
// The picture is drawn at three times its size and scaled down, which smooths its edges.
constexpr int oversample = 3;

// The caption band: the program writes the card's text there in black, its top-left at (5, 265).
constexpr int bandTop = 257;
// These three are both painted by makeSplash() and given to quantize() as fixed colours, so a
// change here reaches picture and palette together.
constexpr QRgb bandColour = qRgb(220, 220, 214);
constexpr QRgb bandHighlight = qRgb(255, 255, 255);
constexpr QRgb bandShadow = qRgb(96, 96, 104);

// Board geometry in splash pixels: the board from the bracket to its front end, and the edge
// connector tab below it.
constexpr double boardLeft = 36, boardRight = 346, boardTop = 80, boardBottom = 212;
// The tabs reach 15 pixels below the board's edge at 212; fingers() derives the height of the
// contacts from the two values.
constexpr double tabBottom = 227;
constexpr double fingerPitch = 4.55; // 2.54 mm at the scale of the drawing
constexpr double tab8Left = 78;      // 31 contacts of the 8-bit bus
// 78 + 31 * 4.55 + 6 = 225.05. The 6 pixels make room for the notch that boardOutline() cuts
// between the tabs.
constexpr double tab16Left = tab8Left + 31 * fingerPitch + 6; // 18 contacts of the 16-bit extension

// A small linear congruential generator. The seed and the order of calls fix the sequence, so an
// extra call in the middle of a drawing loop changes everything drawn from that generator
// afterwards.
class Random {
public:
    explicit Random(std::uint32_t seed)
        : state_(seed)
    {
    }
    // A number in [0, 1); the same on every machine.
    double next()
    {
        // The state wraps modulo 2^32, which is well defined for unsigned values. Dropping the low
        // 8 bits, the least random ones in such a generator, leaves 24 bits; divided by 2^24 =
        // 16777216 they stay below 1.
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) / 16777216.0;
    }
    double between(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    std::uint32_t state_;
};

// Blends all four channels, alpha included: t = 0 gives a and t = 1 gives b. The caller keeps t
// within that range, as board() does by clamping.
QColor mix(QColor a, QColor b, double t)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t), static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t), static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// A linear gradient from `from` to `to` through the given stops.
QLinearGradient ramp(QPointF from, QPointF to, std::initializer_list<QGradientStop> stops)
{
    // The end points are in the coordinates of the painter that later uses the brush, not relative
    // to the shape. The stops must be listed in rising order from 0 to 1.
    QLinearGradient g(from, to);
    g.setStops(QGradientStops(stops));
    return g;
}

// Softens the alpha of a shadow layer by three box passes each way.
void blurAlpha(QImage& layer, int radius)
{
    // The work is done on plain integers copied from the alpha channel, and the layer is written
    // once at the end. The radius counts pixels of the layer, which castShadow() makes at the
    // enlarged size.
    const int w = layer.width(), h = layer.height();
    std::vector<int> a(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            a[static_cast<std::size_t>(y * w + x)] = qAlpha(layer.pixel(x, y));
    std::vector<int> tmp(a.size());
    // A horizontal and a vertical average give the same result as a square window at far less
    // cost. Repeating the pair three times turns the boxy falloff into one close to a Gaussian.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Near an edge the window loses samples and n shrinks with it, so the average
                // covers the pixels inside the layer and the shadow does not fade towards the
                // border.
                int sum = 0, n = 0;
                for (int k = -radius; k <= radius; ++k)
                    if (x + k >= 0 && x + k < w) {
                        sum += a[static_cast<std::size_t>(y * w + x + k)];
                        ++n;
                    }
                tmp[static_cast<std::size_t>(y * w + x)] = sum / n;
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0, n = 0;
                for (int k = -radius; k <= radius; ++k)
                    if (y + k >= 0 && y + k < h) {
                        sum += tmp[static_cast<std::size_t>((y + k) * w + x)];
                        ++n;
                    }
                a[static_cast<std::size_t>(y * w + x)] = sum / n;
            }
    }
    // The layer's format holds premultiplied colour. For black the colour channels are zero at any
    // alpha, so the alpha is all that changes.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            layer.setPixel(x, y, qPremultiply(qRgba(0, 0, 0, a[static_cast<std::size_t>(y * w + x)])));
}

// Draws a shadow of `shape`, offset and softened, with the given darkness (0..255).
void castShadow(QPainter& p, const QPainterPath& shape, QPointF offset, int darkness, int blur)
{
    // The layer is as large as the whole enlarged picture, so it can be laid over it pixel for
    // pixel. Each call also blurs a layer of that size, which makes it one of the slower steps.
    QImage layer(splashWidth * oversample, splashHeight * oversample, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before blurAlpha() reads and writes the same image.
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        lp.scale(oversample, oversample);
        // Applied after the scale, so the offset is in splash pixels, while the blur is in
        // enlarged ones: for the board, an offset of 5 moves the shadow by 15 enlarged pixels, and
        // a blur of 9 spans 3 splash pixels.
        lp.translate(offset);
        lp.fillPath(shape, QColor(0, 0, 0, darkness));
    }
    blurAlpha(layer, blur);
    p.save();
    // The layer is already enlarged; under the painter's own scale it would be enlarged a second
    // time.
    p.resetTransform();
    p.drawImage(0, 0, layer);
    p.restore();
}

// Holds the fonts and the lists that place() fills. The lists are never cleared, so an object is
// meant for a single draw(); a second call would record all the parts again.
class Splash {
public:
    explicit Splash(const QString& fontDirectory);
    QImage draw();

private:
    void background(QPainter& p);
    void title(QPainter& p);
    QPainterPath boardOutline() const;
    void board(QPainter& p);
    void fingers(QPainter& p);
    void traces(QPainter& p);
    void silkscreen(QPainter& p);
    void bracket(QPainter& p);
    void place();
    void components(QPainter& p);

    // Components record their footprint for the shadow pass and their drawing for the next.
    void part(const QPainterPath& footprint, std::function<void(QPainter&)> drawing);
    void dip(double x, double y, int pinsPerSide, const QString& line1, const QString& line2, const QString& ref);
    void plcc(double x, double y, double size, int pinsPerSide, const QString& line1, const QString& line2, const QString& ref);
    void qfp(double x, double y, double size, int pinsPerSide, const QString& line1, const QString& line2, const QString& ref);
    void crystal(double x, double y, double w, const QString& marking);
    void oscillator(double x, double y, const QString& marking);
    void electrolytic(double cx, double cy, double r, QColor sleeve);
    void ceramic(double cx, double cy, bool vertical);
    void resistor(double x, double y, double length, bool vertical, std::vector<QColor> bands);
    void resistorNetwork(double x, double y, int pins, const QString& marking);
    void dipSwitch(double x, double y, int switches, unsigned on);
    void jumpers(double x, double y);
    void trimmer(double cx, double cy);
    void regulator(double x, double y);
    void rcaJack(double cy);
    void bncJack(double cy);
    void miniDin(double cy);
    void pinHeader(double x, double y, int pins, const QString& label);
    void transistor(double cx, double cy);
    void diode(double x, double y, double length);

    void text(QPainter& p, const QRectF& box, const QString& s, double size, QColor colour, int flags = Qt::AlignCenter, bool bold = false) const;
    void trace(QPainter& p, const std::vector<QPointF>& points, double width = 0.7) const;
    void bus(QPainter& p, std::vector<QPointF> points, int count, QPointF step) const;
    void via(QPainter& p, QPointF at) const;

    QString sans_;
    QString sansBold_;
    Random random_{0x2E7A};
    // The outlines of all components in one path, so that components() can cast their shadows in a
    // single pass.
    QPainterPath footprints_;
    std::vector<std::vector<QPointF>> stubs_; // short traces from pins to vias
    // Run in the order of recording, so a part placed later covers an earlier one. Closures that
    // draw text hold a pointer to this object and must run while it lives.
    std::vector<std::function<void(QPainter&)>> drawings_;
};

// Registers the two fonts with Qt, which needs the application object to exist, and keeps the
// family names for text() and title().
Splash::Splash(const QString& fontDirectory)
{
    auto family = [](const QString& file) {
        // A negative id means that the file could not be loaded; the generic family then takes its
        // place and drawing goes on with other letter shapes.
        const int id = QFontDatabase::addApplicationFont(file);
        return id < 0 ? QString("Sans") : QFontDatabase::applicationFontFamilies(id).value(0, "Sans");
    };
    // The file name is appended as it is, so the directory has to end with a separator.
    sans_ = family(fontDirectory + "DejaVuSans.ttf");
    sansBold_ = family(fontDirectory + "DejaVuSans-Bold.ttf");
}

// The box and size are in splash pixels. QFont takes whole pixel sizes, so working at the enlarged
// size allows steps of a third: 3.2 becomes 9.6 and rounds to 10, where it would otherwise have to
// be 3.
void Splash::text(QPainter& p, const QRectF& box, const QString& s, double size, QColor colour, int flags, bool bold) const
{
    QFont font(bold ? sansBold_ : sans_);
    // The painter is scaled; the font's pixel size counts device pixels.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size * oversample))));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    p.save();
    // Cancels the scale set in draw(), and the box is multiplied by the same factor below, so the
    // text lands where the caller asked. Save and restore keep the change from the next drawing
    // step.
    p.scale(1.0 / oversample, 1.0 / oversample);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(box.x() * oversample, box.y() * oversample, box.width() * oversample, box.height() * oversample), flags, s);
    p.restore();
}

void Splash::background(QPainter& p)
{
    // A studio backdrop: deep blue, lit from behind the card.
    const QLinearGradient sky = ramp(QPointF(0, 0), QPointF(0, bandTop),
                                     {{0.0, QColor(10, 18, 58)}, {0.55, QColor(28, 44, 104)}, {1.0, QColor(16, 26, 70)}});
    // Stops at bandTop, since makeSplash() writes the rows from there down itself.
    p.fillRect(QRectF(0, 0, splashWidth, bandTop), sky);
    QRadialGradient glow(QPointF(195, 150), 190);
    glow.setColorAt(0.0, QColor(90, 120, 190, 150));
    glow.setColorAt(0.6, QColor(60, 84, 150, 60));
    // With alpha 0 at the outer stop the glow runs out without a visible rim, 190 pixels from its
    // centre.
    glow.setColorAt(1.0, QColor(40, 60, 120, 0));
    p.fillRect(QRectF(0, 0, splashWidth, bandTop), glow);
}

void Splash::title(QPainter& p)
{
    QFont font(sansBold_);
    font.setPixelSize(100);
    font.setBold(true);
    font.setItalic(true);
    QPainterPath path;
    path.addText(0, 0, font, "PC-Zentavio");
    // The text is laid out at an arbitrary size and then measured, so the title is 318 pixels wide
    // whatever font was found. If it measured 636, the scale would be 0.5.
    const QRectF bounds = path.boundingRect();
    const double scale = 318.0 / bounds.width();
    QTransform t;
    // Points are scaled first and moved afterwards, so the left and top of the measured box are
    // subtracted in scaled form. That centres the title with (365 - 318) / 2 = 23.5 pixels at both
    // sides and puts its top at 14.
    t.translate((splashWidth - bounds.width() * scale) / 2 - bounds.left() * scale, 14 - bounds.top() * scale);
    t.scale(scale, scale);
    path = t.map(path);
    const QRectF r = path.boundingRect();

    castShadow(p, path, QPointF(3, 4), 200, 4);
    // Chrome: sky above a horizon line, ground below it.
    const QLinearGradient chrome = ramp(QPointF(0, r.top()), QPointF(0, r.bottom()),
                                        {{0.00, QColor(255, 255, 255)}, {0.30, QColor(170, 200, 240)}, {0.52, QColor(60, 90, 170)}, {0.54, QColor(250, 230, 190)}, {0.75, QColor(210, 160, 80)}, {1.00, QColor(255, 240, 200)}});
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(8, 10, 30), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The stroke straddles the outline. The fill that follows covers its inner half and leaves a
    // dark edge of 0.8 pixels outside the letters.
    p.drawPath(path);
    p.fillPath(path, chrome);
    // A thin light rim along the top of the letters.
    p.save();
    // The clip is set before the shift, so it stays on the letters while the line moves right and
    // down. What passes the lower and right edges is cut off, and the light shows just inside the
    // upper and left ones.
    p.setClipPath(path);
    p.setPen(QPen(QColor(255, 255, 255, 160), 0.8));
    p.translate(0.5, 0.6);
    p.drawPath(path);
    p.restore();
}

// Runs clockwise from the top left corner. Below the board it goes round the 16-bit tab, up into
// the notch and round the 8-bit tab. The notch lies between tab16Left - 4 and tab16Left - 2 and
// ends 4 pixels below the board's edge. The tabs' lower corners are cut by one pixel.
QPainterPath Splash::boardOutline() const
{
    QPainterPath board;
    const double chamfer = 7;
    QPolygonF outline;
    outline << QPointF(boardLeft, boardTop) << QPointF(boardRight - chamfer, boardTop) << QPointF(boardRight, boardTop + chamfer)
            << QPointF(boardRight, boardBottom) << QPointF(tab16Left + 18 * fingerPitch + 3, boardBottom)
            << QPointF(tab16Left + 18 * fingerPitch + 2, tabBottom - 1) << QPointF(tab16Left + 18 * fingerPitch + 1, tabBottom)
            << QPointF(tab16Left - 1, tabBottom) << QPointF(tab16Left - 2, tabBottom - 1) << QPointF(tab16Left - 2, boardBottom + 4)
            << QPointF(tab16Left - 4, boardBottom + 4) << QPointF(tab16Left - 4, tabBottom - 1) << QPointF(tab16Left - 5, tabBottom)
            << QPointF(tab8Left - 1, tabBottom) << QPointF(tab8Left - 2, tabBottom - 1) << QPointF(tab8Left - 3, boardBottom)
            << QPointF(boardLeft, boardBottom);
    board.addPolygon(outline);
    board.closeSubpath();
    return board;
}

void Splash::board(QPainter& p)
{
    const QPainterPath outline = boardOutline();
    // The shadow has to come first, as the edge and the face are painted over it and leave just
    // the part that sticks out at the lower right.
    castShadow(p, outline, QPointF(5, 7), 190, 9);

    // The board's edge, seen a little from above: fibreglass below and right of the face.
    p.fillPath(outline.translated(0.9, 1.4), QColor(70, 84, 40));

    // The solder mask: a texture with the light falling from the top left and a fine grain.
    const QRectF r = outline.boundingRect();
    // One texture pixel for each enlarged pixel: an outline of 310 x 147 gives 930 + 1 by 441 + 1,
    // the extra one covering a rounded-off fraction.
    QImage mask(static_cast<int>(r.width() * oversample) + 1, static_cast<int>(r.height() * oversample) + 1, QImage::Format_RGB32);
    Random grain(7);
    const QColor lit(38, 128, 64), shade(14, 76, 38);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            // Zero at the top left and close to 1 at the bottom right, with the horizontal
            // position counting slightly more.
            const double t = std::clamp(0.55 * x / mask.width() + 0.45 * y / mask.height(), 0.0, 1.0);
            QColor c = mix(lit, shade, t);
            // One offset serves all channels, halved for blue, so the grain changes the brightness
            // and hardly the hue. The clamps below keep the sums within a byte.
            const int n = static_cast<int>(grain.between(-5, 5));
            mask.setPixel(x, y, qRgb(std::clamp(c.red() + n, 0, 255), std::clamp(c.green() + n, 0, 255), std::clamp(c.blue() + n / 2, 0, 255)));
        }
    p.save();
    // The texture is a rectangle; the clip keeps it out of the cut corner, the notch and the space
    // beside the tabs.
    p.setClipPath(outline);
    p.drawImage(r, mask);
    p.restore();
    // The sheen of the lacquer, in a broad band across the board.
    const QLinearGradient sheen = ramp(QPointF(r.left(), r.top()), QPointF(r.right(), r.bottom()),
                                       {{0.25, QColor(255, 255, 255, 0)}, {0.42, QColor(220, 255, 230, 26)}, {0.60, QColor(255, 255, 255, 0)}});
    p.fillPath(outline, sheen);
    // A bright line along the top edge where the light catches it.
    p.setPen(QPen(QColor(120, 200, 130, 180), 0.6));
    // The 7 is the chamfer from boardOutline(), so the line ends where the corner is cut. The two
    // values have to change together.
    p.drawLine(QPointF(boardLeft, boardTop + 0.3), QPointF(boardRight - 7, boardTop + 0.3));
}

void Splash::fingers(QPainter& p)
{
    auto contacts = [&](double left, int count) {
        for (int i = 0; i < count; ++i) {
            // The margin of 0.7 and the width of 4.55 - 1.5 = 3.05 leave 1.5 pixels between
            // contacts. The first one of the 8-bit tab runs from 78.7 to 81.75.
            const double x = left + i * fingerPitch + 0.7;
            const QRectF finger(x, boardBottom + 1.0, fingerPitch - 1.5, tabBottom - boardBottom - 2.2);
            const QLinearGradient gold = ramp(finger.topLeft(), finger.topRight(),
                                              {{0.0, QColor(176, 124, 36)}, {0.35, QColor(255, 226, 130)}, {0.6, QColor(236, 186, 80)}, {1.0, QColor(150, 100, 28)}});
            p.setPen(Qt::NoPen);
            p.setBrush(gold);
            p.drawRoundedRect(finger, 0.6, 0.6);
            // The trace that leaves each contact for the board.
            p.setPen(QPen(QColor(60, 150, 76), 0.8));
            // The remainder of i by 3 gives three lengths, ending at 208, 206 and 204, so the ends
            // do not form one straight row.
            p.drawLine(QPointF(x + finger.width() / 2, boardBottom + 1.2), QPointF(x + finger.width() / 2, boardBottom - 4 - (i % 3) * 2));
        }
    };
    contacts(tab8Left, 31);
    contacts(tab16Left, 18);
}

// Draws one line through the points, which must not be empty. It leaves its pen set and the brush
// cleared, so callers that mix it with other shapes must set their own, as via() does.
void Splash::trace(QPainter& p, const std::vector<QPointF>& points, double width) const
{
    QPainterPath path;
    path.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    p.setBrush(Qt::NoBrush);
    // Copper under the mask: a raised line, lighter than the board, with a soft darker flank.
    p.setPen(QPen(QColor(10, 60, 28, 120), width + 0.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The darker, wider line goes down first and a little to the lower right; the copper drawn on
    // top leaves a sliver of it as the shaded side.
    p.drawPath(path.translated(0.25, 0.35));
    p.setPen(QPen(QColor(56, 150, 74), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

// Draws parallel copies of one line. The points are taken by value because they move by step after
// each copy: with 8 copies and a step of 1.4 the last one lies 9.8 from the first.
void Splash::bus(QPainter& p, std::vector<QPointF> points, int count, QPointF step) const
{
    for (int i = 0; i < count; ++i) {
        trace(p, points, 0.6);
        for (QPointF& pt : points)
            pt += step;
    }
}

// A pale pad of radius 1.1 with a dark hole of 0.45 on top. It covers the end of a trace, so it is
// drawn after that trace.
void Splash::via(QPainter& p, QPointF at) const
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 200, 170));
    p.drawEllipse(at, 1.1, 1.1);
    p.setBrush(QColor(20, 30, 20));
    p.drawEllipse(at, 0.45, 0.45);
}

void Splash::traces(QPainter& p)
{
    // The bus from the edge connector up to the interface logic.
    for (int i = 0; i < 31; ++i) {
        // The - 0.05 puts the line on the middle of the contact from fingers(): 0.7 + 3.05 / 2 =
        // 2.225, the same as 4.55 / 2 - 0.05.
        const double x = tab8Left + i * fingerPitch + fingerPitch / 2 - 0.05;
        // Leaves out contacts 3, 7 and so on up to 27, so 24 of the 31 carry a line.
        if (i % 4 == 3)
            continue;
        // Five different heights, from 202 up to 195.6, keep neighbouring lines apart where they
        // turn.
        const double bend = 202 - (i % 5) * 1.6;
        // At the top the lines stand 2.2 pixels apart instead of 4.55, so the bus narrows on its
        // way up.
        const double tx = 124 + i * 2.2;
        // The slanted piece climbs 0.35 pixels for each pixel sideways. For i = 0 it goes from
        // (80.2, 202) to (124, 186.7), and a short upright piece ends it at 185.
        trace(p, {{x, boardBottom - 4}, {x, bend}, {tx, bend - std::abs(x - tx) * 0.35}, {tx, 185}}, 0.6);
    }
    for (int i = 0; i < 18; ++i) {
        const double x = tab16Left + i * fingerPitch + fingerPitch / 2;
        if (i % 3 == 1)
            continue;
        // Contacts 1, 4, 7 and so on are left out; the other lines end in vias at four staggered
        // heights between 196 and 191.5.
        trace(p, {{x, boardBottom - 4}, {x, 196 - (i % 4) * 1.5}});
        via(p, {x, 196 - (i % 4) * 1.5});
    }
    // Memory data and address lines to the capture controller.
    bus(p, {{166, 109}, {160, 112}, {160, 138}, {276, 138}, {282, 132}}, 8, {1.4, 1.4});
    bus(p, {{228, 90}, {276, 90}, {283, 95}}, 5, {0, 1.3});
    bus(p, {{114, 134}, {120, 140}, {150, 140}}, 6, {0, 1.4});
    bus(p, {{105, 112}, {118, 112}}, 8, {0, 1.6});
    bus(p, {{278, 160}, {278, 150}, {300, 142}}, 5, {2.2, 0});
    // Short runs to vias fill the rest, as on a board laid out by hand.
    Random r(91);
    // The stubs were recorded by dip() during place(). A via closes the far end, while the near
    // end disappears under the pin that is drawn later.
    for (const auto& stub : stubs_) {
        trace(p, stub);
        via(p, stub.back());
    }
    for (int i = 0; i < 24; ++i) {
        // x is drawn before y, since the declarators are evaluated in order; with the fixed seed
        // the runs fall in the same places in every build.
        const double x = r.between(boardLeft + 22, boardRight - 10), y = r.between(boardTop + 6, boardBottom - 26);
        const double len = r.between(6, 22);
        const bool across = r.next() < 0.5;
        const QPointF a(x, y), b = across ? QPointF(x + len, y) : QPointF(x, y + len);
        const QPointF c = across ? b + QPointF(3, 3) : b + QPointF(3, 3);
        trace(p, {a, b, c});
        via(p, a);
        via(p, c);
    }
}

void Splash::silkscreen(QPainter& p)
{
    const QColor silk(236, 240, 226);
    // Lettering goes on before the components, so a body placed over it hides it as on a real
    // board.
    text(p, QRectF(150, 146, 110, 8), "PC-ZENTAVIO", 6.5, silk, Qt::AlignLeft | Qt::AlignVCenter, true);
    text(p, QRectF(150, 154, 110, 6), "VIDEO CAPTURE  REV 1.2", 4.2, silk, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(150, 160, 110, 6), "(C) 1993 VELMARO", 4.2, silk, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(56, 84, 30, 5), "VIDEO IN", 3.6, silk, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(56, 123, 30, 5), "S-VHS", 3.6, silk, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(56, 158, 30, 5), "BNC", 3.6, silk, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(282, 164.5, 40, 5), "I/O 300H", 3.6, silk, Qt::AlignLeft | Qt::AlignVCenter);
    // Mounting hole near the front end.
    p.setPen(QPen(silk, 0.5));
    p.setBrush(QColor(200, 190, 140));
    // The ring of bare metal comes first and the hole, in a dark blue like the backdrop, goes on
    // top of it.
    p.drawEllipse(QPointF(boardRight - 9, boardTop + 12), 3.2, 3.2);
    p.setBrush(QColor(20, 26, 60));
    p.drawEllipse(QPointF(boardRight - 9, boardTop + 12), 1.9, 1.9);
}

// Nothing is painted here. The split lets all shadows fall on the board before the first body is
// drawn, so no part's shadow lies on top of its neighbour.
void Splash::part(const QPainterPath& footprint, std::function<void(QPainter&)> drawing)
{
    footprints_.addPath(footprint);
    drawings_.push_back(std::move(drawing));
}

// A black plastic body with a soft bevel, lit from the top left.
void plasticBody(QPainter& p, const QRectF& r, double radius)
{
    const QLinearGradient body = ramp(r.topLeft(), r.bottomRight(),
                                      {{0.0, QColor(62, 62, 66)}, {0.25, QColor(34, 34, 38)}, {1.0, QColor(18, 18, 20)}});
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(110, 110, 116), 0.45));
    // The two light lines stop short by the corner radius, so they do not run past the rounded
    // corners.
    p.drawLine(r.topLeft() + QPointF(radius, 0.25), r.topRight() + QPointF(-radius, 0.25));
    p.drawLine(r.topLeft() + QPointF(0.25, radius), r.bottomLeft() + QPointF(0.25, -radius));
    // The moulded top face sits a little inside the bevel.
    const QLinearGradient top = ramp(r.topLeft(), r.bottomLeft(), {{0.0, QColor(40, 40, 44)}, {1.0, QColor(26, 26, 29)}});
    // The painter is left without a pen. dip() and plcc() rely on that for the notch and the
    // corner mark, which they draw straight afterwards with a new brush alone.
    p.setPen(Qt::NoPen);
    p.setBrush(top);
    p.drawRoundedRect(r.adjusted(0.9, 0.9, -0.9, -0.9), radius * 0.6, radius * 0.6);
}

// Gives a light to dark metal gradient between two points. The callers pass points across or along
// a pin, so the pin gets the full range however small it is.
QBrush tin(QPointF from, QPointF to)
{
    const QLinearGradient g = ramp(from, to, {{0.0, QColor(236, 236, 230)}, {0.5, QColor(170, 172, 168)}, {1.0, QColor(110, 112, 110)}});
    return g;
}

// Places a chip with two rows of pins, its body's top left at (x, y). The length follows from the
// pins: 10 a side give 10 * 4.55 + 1.6 = 47.1 pixels. Besides the part it records stubs for some
// pins, which traces() draws later.
void Splash::dip(double x, double y, int pinsPerSide, const QString& line1, const QString& line2, const QString& ref)
{
    const double length = pinsPerSide * fingerPitch + 1.6, width = 11.2;
    const QRectF body(x, y, length, width);
    QPainterPath footprint;
    // Wider than the body by the pin rows, so that the pins cast a shadow too.
    footprint.addRect(body.adjusted(0, -1.6, 0, 1.6));
    for (int i = 0; i < pinsPerSide; ++i) {
        const double px = x + 0.8 + i * fingerPitch + fingerPitch / 2;
        // A fixed pattern stands in for chance: with x = 160 and 10 pins, the upper stubs fall on
        // pins 1, 4 and 7, counted from 0. The position in the sum makes chips at other places
        // differ.
        if ((i * 7 + pinsPerSide + static_cast<int>(x)) % 3 == 0)
            stubs_.push_back({{px, y - 1}, {px, y - 4.5}, {px + 1.5, y - 6}});
        if ((i * 5 + static_cast<int>(y)) % 4 == 0)
            stubs_.push_back({{px, y + width + 1}, {px, y + width + 4.5}, {px - 1.5, y + width + 6}});
    }
    // The closure runs long after this call has returned, so it must copy the values and strings;
    // references to the parameters would be dangling by then.
    part(footprint, [=, this](QPainter& p) {
        for (int i = 0; i < pinsPerSide; ++i) {
            const double px = x + 0.8 + i * fingerPitch + fingerPitch / 2 - 0.8;
            for (bool upper : {true, false}) {
                const QRectF pin(px, upper ? y - 1.8 : y + width - 0.2, 1.6, 2.0);
                p.setPen(Qt::NoPen);
                p.setBrush(tin(pin.topLeft(), pin.topRight()));
                p.drawRect(pin);
            }
        }
        // Drawn after the pins, so the body hides their inner ends.
        plasticBody(p, body, 0.9);
        // Pin 1 notch at the left end.
        p.setBrush(QColor(12, 12, 14));
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock. From
        // 90 degrees a sweep of -180 gives the right half of the disc, which lies inside the body.
        p.drawPie(QRectF(x - 1.8, y + width / 2 - 1.8, 3.6, 3.6), 90 * 16, -180 * 16);
        // With an empty second line the first is centred over the whole body; otherwise the two
        // share the upper and the lower half.
        if (line2.isEmpty()) {
            text(p, body.adjusted(2.5, 0, -0.5, 0), line1, 3.2, QColor(214, 214, 206));
        } else {
            text(p, body.adjusted(3, 1.2, -1, -width / 2), line1, 3.4, QColor(214, 214, 206));
            text(p, body.adjusted(3, width / 2 - 0.4, -1, -1.2), line2, 3.0, QColor(176, 176, 170));
        }
        text(p, QRectF(x - 6, y + width + 1.8, 10, 4), ref, 3.0, QColor(236, 240, 226));
    });
}

// Places a square chip with short pins on all four sides. Unlike dip() it records no stubs, and
// the pin count does not change its size but the spacing of the pins.
void Splash::plcc(double x, double y, double size, int pinsPerSide, const QString& line1, const QString& line2, const QString& ref)
{
    const QRectF body(x, y, size, size);
    QPainterPath footprint;
    footprint.addRect(body.adjusted(-1.2, -1.2, 1.2, 1.2));
    part(footprint, [=, this](QPainter& p) {
        // Two pixels at both ends of a side stay free of pins. For a size of 28 with 7 pins the
        // pitch is 24 / 7 = 3.43.
        const double pitch = (size - 4) / pinsPerSide;
        for (int i = 0; i < pinsPerSide; ++i) {
            const double o = 2 + i * pitch + pitch / 2 - 0.5;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(196, 196, 190));
            // The pins reach 0.1 under the body, which is painted over them, so no gap shows at
            // the join.
            p.drawRect(QRectF(x + o, y - 1.2, 1.0, 1.3));
            p.drawRect(QRectF(x + o, y + size - 0.1, 1.0, 1.3));
            p.setBrush(QColor(150, 150, 146));
            p.drawRect(QRectF(x - 1.2, y + o, 1.3, 1.0));
            p.drawRect(QRectF(x + size - 0.1, y + o, 1.3, 1.0));
        }
        plasticBody(p, body, 1.0);
        // The chamfered corner and the round dimple that mark pin 1.
        p.setBrush(QColor(14, 14, 16));
        p.drawPolygon(QPolygonF({QPointF(x, y), QPointF(x + 3, y), QPointF(x, y + 3)}));
        p.setBrush(QColor(22, 22, 25));
        p.setPen(QPen(QColor(60, 60, 64), 0.3));
        p.drawEllipse(QPointF(x + size / 2, y + 4.2), 1.3, 1.3);
        // The label boxes are fractions of the size, so they move with it; just the type size has
        // to be chosen, and of the two chips placed the one of 40 gets the larger.
        text(p, QRectF(x, y + size * 0.36, size, size * 0.2), line1, size > 30 ? 4.6 : 3.8, QColor(224, 224, 216), Qt::AlignCenter, true);
        text(p, QRectF(x, y + size * 0.56, size, size * 0.16), line2, 3.2, QColor(180, 180, 172));
        text(p, QRectF(x, y + size + 1.5, 10, 4), ref, 3.0, QColor(236, 240, 226), Qt::AlignLeft);
    });
}

// Places a square chip with fine leads that stand out 3 pixels on all four sides. The footprint
// grows by the same 3 pixels, so the leads are part of the shadow.
void Splash::qfp(double x, double y, double size, int pinsPerSide, const QString& line1, const QString& line2, const QString& ref)
{
    const QRectF body(x, y, size, size);
    QPainterPath footprint;
    footprint.addRect(body.adjusted(-3, -3, 3, 3));
    part(footprint, [=, this](QPainter& p) {
        const double pitch = (size - 3) / pinsPerSide;
        p.setPen(Qt::NoPen);
        for (int i = 0; i < pinsPerSide; ++i) {
            // The lead takes 0.55 of the pitch, starting 0.2 into it. For a size of 32 with 20
            // leads the pitch is 29 / 20 = 1.45 and a lead about 0.8 wide.
            const double o = 1.5 + i * pitch + pitch * 0.2;
            // The gradients on all four sides run left to right or top to bottom. Leads at the top
            // and left are therefore light at the tip, and those at the bottom and right are light
            // at the body.
            p.setBrush(tin({x, y - 3}, {x, y}));
            p.drawRect(QRectF(x + o, y - 3, pitch * 0.55, 3));
            p.setBrush(tin({x, y + size}, {x, y + size + 3}));
            p.drawRect(QRectF(x + o, y + size, pitch * 0.55, 3));
            p.setBrush(tin({x - 3, y}, {x, y}));
            p.drawRect(QRectF(x - 3, y + o, 3, pitch * 0.55));
            p.setBrush(tin({x + size, y}, {x + size + 3, y}));
            p.drawRect(QRectF(x + size, y + o, 3, pitch * 0.55));
        }
        plasticBody(p, body, 0.6);
        p.setBrush(QColor(18, 18, 20));
        p.setPen(QPen(QColor(64, 64, 68), 0.3));
        p.drawEllipse(QPointF(x + 3.2, y + size - 3.2), 1.1, 1.1);
        // The maker's mark: a small ring and bar.
        p.setPen(QPen(QColor(210, 210, 200), 0.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(x + size / 2, y + size * 0.26), 2.4, 2.4);
        p.drawLine(QPointF(x + size / 2 - 1.2, y + size * 0.26), QPointF(x + size / 2 + 1.2, y + size * 0.26));
        text(p, QRectF(x, y + size * 0.42, size, size * 0.18), line1, 4.4, QColor(226, 226, 218), Qt::AlignCenter, true);
        text(p, QRectF(x, y + size * 0.6, size, size * 0.14), line2, 3.2, QColor(182, 182, 174));
        text(p, QRectF(x + size - 8, y + size + 3.5, 10, 4), ref, 3.0, QColor(236, 240, 226), Qt::AlignRight);
    });
}

// A metal can, brushed and lit from the top left.
QBrush metal(const QRectF& r)
{
    // The bands follow the height of the given rectangle, so a thin barrel and a tall can both
    // show the full run from light to dark and back.
    const QLinearGradient g = ramp(r.topLeft(), r.bottomLeft(),
                                   {{0.0, QColor(248, 248, 244)}, {0.3, QColor(206, 208, 206)}, {0.55, QColor(150, 152, 152)}, {0.8, QColor(196, 198, 196)}, {1.0, QColor(120, 122, 122)}});
    return g;
}

void Splash::crystal(double x, double y, double w, const QString& marking)
{
    // The radius of 3.7 is nearly half the height of 7.5, which rounds the ends almost to half
    // circles. The flange drawn under the can stands out 0.6 on all sides.
    const QRectF can(x, y, w, 7.5);
    QPainterPath footprint;
    footprint.addRoundedRect(can.adjusted(-0.6, -0.6, 0.6, 0.6), 3.7, 3.7);
    part(footprint, [=, this](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(140, 142, 140));
        p.drawRoundedRect(can.adjusted(-0.6, -0.6, 0.6, 0.6), 4, 4);
        p.setBrush(metal(can));
        p.drawRoundedRect(can, 3.7, 3.7);
        text(p, can, marking, 3.2, QColor(60, 60, 60));
    });
}

void Splash::oscillator(double x, double y, const QString& marking)
{
    const QRectF can(x, y, 20, 12.5);
    QPainterPath footprint;
    footprint.addRoundedRect(can, 1.5, 1.5);
    part(footprint, [=, this](QPainter& p) {
        p.setPen(QPen(QColor(110, 112, 112), 0.5));
        p.setBrush(metal(can));
        p.drawRoundedRect(can, 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 60));
        p.drawEllipse(QPointF(x + 2, y + 2), 0.6, 0.6);
        // The marking is centred in y + 1 to y + 7 and the unit in y + 6 to y + 11, so the two
        // lines sit close together in the middle of the can.
        text(p, can.adjusted(0, 1, 0, -5.5), marking, 3.2, QColor(50, 50, 50), Qt::AlignCenter, true);
        text(p, can.adjusted(0, 6, 0, -1.5), "MHz", 3.0, QColor(70, 70, 70));
    });
}

// Placed by its centre, as it is seen from above. The layers go on from the outside in: sleeve,
// stripe, metal top, cross.
void Splash::electrolytic(double cx, double cy, double r, QColor sleeve)
{
    QPainterPath footprint;
    footprint.addEllipse(QPointF(cx, cy), r, r);
    part(footprint, [=](QPainter& p) {
        QRadialGradient body(QPointF(cx - r * 0.35, cy - r * 0.35), r * 1.4);
        body.setColorAt(0.0, sleeve.lighter(170));
        body.setColorAt(0.5, sleeve);
        body.setColorAt(1.0, sleeve.darker(220));
        p.setPen(Qt::NoPen);
        p.setBrush(body);
        p.drawEllipse(QPointF(cx, cy), r, r);
        // The polarity stripe on the sleeve.
        p.setBrush(QColor(220, 226, 236, 190));
        // The pie covers 200 to 250 degrees, the lower left. The metal top then covers it out to
        // 0.72 of the radius, so a short arc on the rim is all that remains of it.
        p.drawPie(QRectF(cx - r, cy - r, 2 * r, 2 * r), 200 * 16, 50 * 16);
        // The aluminium top inside the rolled sleeve, with its vent cross.
        QRadialGradient top(QPointF(cx - r * 0.3, cy - r * 0.3), r);
        top.setColorAt(0.0, QColor(250, 250, 250));
        top.setColorAt(1.0, QColor(140, 144, 150));
        p.setBrush(top);
        p.drawEllipse(QPointF(cx, cy), r * 0.72, r * 0.72);
        p.setPen(QPen(QColor(90, 94, 100), 0.5));
        p.drawLine(QPointF(cx - r * 0.5, cy), QPointF(cx + r * 0.5, cy));
        p.drawLine(QPointF(cx, cy - r * 0.5), QPointF(cx, cy + r * 0.5));
    });
}

// The same drop either way: 3.2 x 4.6 when vertical and 4.6 x 3.2 when not, around the given
// centre.
void Splash::ceramic(double cx, double cy, bool vertical)
{
    const QRectF body = vertical ? QRectF(cx - 1.6, cy - 2.3, 3.2, 4.6) : QRectF(cx - 2.3, cy - 1.6, 4.6, 3.2);
    QPainterPath footprint;
    footprint.addEllipse(body);
    part(footprint, [=](QPainter& p) {
        QRadialGradient g(body.topLeft() + QPointF(1, 1), 4);
        g.setColorAt(0.0, QColor(255, 220, 120));
        g.setColorAt(0.6, QColor(220, 150, 40));
        g.setColorAt(1.0, QColor(140, 80, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(body);
    });
}

// Here (x, y) is one end of the wire and length counts from wire end to wire end. The bands are
// taken by value, as the closure keeps its own copy.
void Splash::resistor(double x, double y, double length, bool vertical, std::vector<QColor> bands)
{
    // The body stops 2 pixels short of both wire ends, so length has to be more than 4.
    const QRectF body = vertical ? QRectF(x - 1.5, y + 2, 3, length - 4) : QRectF(x + 2, y - 1.5, length - 4, 3);
    QPainterPath footprint;
    footprint.addRoundedRect(body, 1.4, 1.4);
    part(footprint, [=](QPainter& p) {
        // Leads bent down into the board.
        p.setPen(QPen(QColor(200, 200, 194), 0.6));
        if (vertical)
            p.drawLine(QPointF(x, y), QPointF(x, y + length));
        else
            p.drawLine(QPointF(x, y), QPointF(x + length, y));
        // Shaded across the short side in both directions, which makes the body look round.
        const QLinearGradient g = ramp(body.topLeft(), vertical ? body.topRight() : body.bottomLeft(),
                                       {{0.0, QColor(248, 232, 196)}, {0.45, QColor(214, 188, 140)}, {1.0, QColor(130, 110, 76)}});
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(body, 1.4, 1.4);
        for (std::size_t i = 0; i < bands.size(); ++i) {
            // Divided by 4 although there are four bands, so the free space ends up after the last
            // one. A length of 14 leaves a body of 10 with bands at 1.3, 3.15, 5.0 and 6.85.
            const double at = 1.3 + i * (vertical ? body.height() - 2.6 : body.width() - 2.6) / 4.0;
            p.setBrush(bands[i]);
            if (vertical)
                p.drawRect(QRectF(body.left(), body.top() + at, body.width(), 0.8));
            else
                p.drawRect(QRectF(body.left() + at, body.top(), 0.8, body.height()));
        }
    });
}

// The pin count sets nothing but the width: 9 pins make 20.7 pixels.
void Splash::resistorNetwork(double x, double y, int pins, const QString& marking)
{
    const QRectF body(x, y, pins * 2.3, 4.4);
    QPainterPath footprint;
    footprint.addRoundedRect(body, 1.0, 1.0);
    part(footprint, [=, this](QPainter& p) {
        const QLinearGradient g = ramp(body.topLeft(), body.bottomLeft(), {{0.0, QColor(250, 230, 110)}, {1.0, QColor(170, 130, 30)}});
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(body, 1.0, 1.0);
        text(p, body, marking, 3.0, QColor(60, 40, 10));
    });
}

// Bit i of the pattern belongs to switch i, counted from the left. The width follows from the
// number of switches: 8 give 8 * 2.5 + 2, about 22 pixels.
void Splash::dipSwitch(double x, double y, int switches, unsigned on)
{
    const QRectF body(x, y, switches * fingerPitch * 0.55 + 2, 10);
    QPainterPath footprint;
    footprint.addRect(body);
    part(footprint, [=, this](QPainter& p) {
        const QLinearGradient g = ramp(body.topLeft(), body.bottomRight(), {{0.0, QColor(80, 120, 230)}, {1.0, QColor(20, 40, 130)}});
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(body, 0.6, 0.6);
        const double step = fingerPitch * 0.55;
        for (int i = 0; i < switches; ++i) {
            const QRectF slot(x + 1 + i * step + 0.3, y + 2, step - 0.8, 6);
            p.setBrush(QColor(10, 16, 50));
            p.drawRect(slot);
            // Shifts first and masks afterwards. For the pattern 10110010 the switches 1, 4, 5 and
            // 7 are up, counted from 0.
            const bool up = on >> i & 1;
            p.setBrush(QColor(246, 246, 240));
            // The slider fills half of the slot, which is 6 high: the upper 3 pixels when on and
            // the lower 3 when off.
            p.drawRect(QRectF(slot.left(), up ? slot.top() : slot.top() + 3, slot.width(), 3));
        }
        text(p, QRectF(body.right() + 1, y + 0.5, 8, 4), "ON", 2.8, QColor(236, 240, 226), Qt::AlignLeft);
    });
}

void Splash::jumpers(double x, double y)
{
    const QRectF header(x, y, 14, 5);
    QPainterPath footprint;
    footprint.addRect(header);
    part(footprint, [=](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(24, 24, 26));
        p.drawRect(header);
        for (int i = 0; i < 6; ++i) {
            p.setBrush(QColor(230, 200, 110));
            // The pins stand 2.25 apart, so those at i = 1 and i = 2 lie between x + 3.15 and x +
            // 6.4, under the cap drawn next, which runs from x + 2.6 to x + 7.5.
            p.drawRect(QRectF(x + 0.9 + i * 2.25, y + 1.8, 1.0, 1.4));
        }
        // One jumper shorting the second pair.
        QRectF cap(x + 2.6, y - 0.6, 4.9, 6.2);
        const QLinearGradient g = ramp(cap.topLeft(), cap.bottomRight(), {{0.0, QColor(90, 90, 96)}, {1.0, QColor(10, 10, 12)}});
        p.setBrush(g);
        p.drawRoundedRect(cap, 0.8, 0.8);
    });
}

// Placed by its centre. The highlight of the rotor sits one pixel up and to the left of it, in
// keeping with the light on the other parts.
void Splash::trimmer(double cx, double cy)
{
    const QRectF body(cx - 4, cy - 4, 8, 8);
    QPainterPath footprint;
    footprint.addRect(body);
    part(footprint, [=](QPainter& p) {
        const QLinearGradient g = ramp(body.topLeft(), body.bottomRight(), {{0.0, QColor(120, 150, 255)}, {1.0, QColor(30, 50, 160)}});
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(body, 0.8, 0.8);
        QRadialGradient rotor(QPointF(cx - 1, cy - 1), 3.5);
        rotor.setColorAt(0.0, QColor(255, 255, 250));
        rotor.setColorAt(1.0, QColor(170, 170, 160));
        p.setBrush(rotor);
        p.drawEllipse(QPointF(cx, cy), 2.8, 2.8);
        p.setPen(QPen(QColor(60, 60, 60), 0.6));
        p.drawLine(QPointF(cx - 1.8, cy + 1.2), QPointF(cx + 1.8, cy - 1.2));
    });
}

void Splash::regulator(double x, double y)
{
    // The plate and the plastic overlap by one pixel, and the plastic is drawn second, so the
    // joint shows no gap. The three leads start at the far side, x + 16.
    const QRectF tab(x, y, 8, 10), body(x + 7, y, 9, 10);
    QPainterPath footprint;
    footprint.addRect(tab.united(body));
    part(footprint, [=, this](QPainter& p) {
        const QLinearGradient plate = ramp(tab.topLeft(), tab.bottomRight(),
                                           {{0.0, QColor(200, 202, 200)}, {0.5, QColor(140, 142, 140)}, {1.0, QColor(96, 98, 98)}});
        p.setPen(Qt::NoPen);
        p.setBrush(plate);
        p.drawRect(tab);
        p.setBrush(QColor(30, 34, 30));
        p.drawEllipse(QPointF(x + 3.4, y + 5), 1.5, 1.5);
        plasticBody(p, body, 0.5);
        text(p, body.adjusted(0.5, 0, 0, 0), "7805", 2.9, QColor(210, 210, 200));
        for (int i = 0; i < 3; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(tin({x + 16, y}, {x + 16, y + 1}));
            p.drawRect(QRectF(x + 16, y + 1.8 + i * 2.7, 4, 1.0));
        }
    });
}

// Takes just the height, as its place along the board is tied to the bracket. The barrel reaches
// out to the left, beyond the board's edge.
void Splash::rcaJack(double cy)
{
    // The body on the board and the barrel through the bracket.
    const QRectF body(boardLeft + 1, cy - 6, 14, 12);
    QPainterPath footprint;
    footprint.addRect(body);
    part(footprint, [=](QPainter& p) {
        const QLinearGradient g = ramp(body.topLeft(), body.bottomLeft(),
                                       {{0.0, QColor(255, 236, 90)}, {0.5, QColor(230, 190, 20)}, {1.0, QColor(150, 110, 0)}});
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(body, 1, 1);
        p.setBrush(QColor(120, 90, 0, 120));
        p.drawRect(QRectF(body.left() + 9, body.top() + 1, 1, body.height() - 2));
        // Runs from x = 15 to 35. bracket() is painted after the components and covers 27 to 35,
        // which makes the barrel seem to pass through the metal.
        const QRectF barrel(boardLeft - 21, cy - 4, 20, 8);
        const QLinearGradient m = ramp(barrel.topLeft(), barrel.bottomLeft(),
                                       {{0.0, QColor(255, 246, 200)}, {0.3, QColor(226, 200, 120)}, {0.7, QColor(150, 120, 50)}, {1.0, QColor(200, 170, 90)}});
        p.setBrush(m);
        p.drawRect(barrel);
        // The gap between barrel and centre pin seen at its end.
        p.setBrush(QColor(30, 26, 20));
        p.drawRect(QRectF(barrel.left() - 0.8, cy - 2.8, 1.2, 5.6));
    });
}

// Built like rcaJack(): the body stands on the board and the barrel runs through the bracket, from
// x = 17 to 35. The height has to match that of the nut in bracket().
void Splash::bncJack(double cy)
{
    const QRectF body(boardLeft + 1, cy - 6.5, 15, 13);
    QPainterPath footprint;
    footprint.addRect(body);
    part(footprint, [=](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(metal(body));
        p.drawRoundedRect(body, 1.2, 1.2);
        p.setBrush(QColor(40, 40, 44));
        p.drawRect(QRectF(body.left() + 10, body.top() + 2, 3, body.height() - 4));
        const QRectF barrel(boardLeft - 19, cy - 5, 18, 10);
        p.setBrush(metal(barrel));
        p.drawRect(barrel);
        // Knurled ring and bayonet pin.
        for (int i = 0; i < 5; ++i) {
            p.setBrush(QColor(120, 122, 122));
            p.drawRect(QRectF(barrel.left() + 11 + i * 1.2, barrel.top(), 0.5, barrel.height()));
        }
        p.setBrush(metal(QRectF(barrel.left() + 3, cy - 7, 2.5, 3)));
        p.drawRect(QRectF(barrel.left() + 3, cy - 7.5, 2.5, 2.6));
        p.setBrush(QColor(20, 20, 22));
        p.drawRect(QRectF(barrel.left() - 0.8, cy - 3.6, 1.2, 7.2));
    });
}

void Splash::miniDin(double cy)
{
    const QRectF body(boardLeft + 1, cy - 7, 15, 14);
    QPainterPath footprint;
    footprint.addRect(body);
    part(footprint, [=](QPainter& p) {
        plasticBody(p, body, 0.8);
        p.setPen(Qt::NoPen);
        p.setBrush(metal(body.adjusted(0, 2, -9, -2)));
        p.drawRect(body.adjusted(-0.5, 2, -10, -2));
        // Starts at boardLeft - 9, the same value bracket() uses for its outer face, so just the
        // dark mouth, set 0.8 further left, stands out from the metal.
        const QRectF shell(boardLeft - 9, cy - 5, 9, 10);
        p.setBrush(metal(shell));
        p.drawRect(shell);
        p.setBrush(QColor(16, 16, 18));
        p.drawRect(QRectF(shell.left() - 0.8, cy - 3.8, 1.2, 7.6));
    });
}

void Splash::pinHeader(double x, double y, int pins, const QString& label)
{
    // Two rows at the contact pitch less 0.4 in height; 13 pins make a block of 59.15 x 8.7
    // pixels.
    const QRectF body(x, y, pins * fingerPitch, 2 * fingerPitch - 0.4);
    QPainterPath footprint;
    footprint.addRect(body);
    part(footprint, [=, this](QPainter& p) {
        plasticBody(p, body, 0.3);
        for (int i = 0; i < pins; ++i)
            for (int row = 0; row < 2; ++row) {
                // Half a pitch in from the edge; the 0.2 is half of what the body's height was cut
                // by, so the two rows stay centred in it.
                const QPointF c(x + fingerPitch * (i + 0.5), y + fingerPitch * (row + 0.5) - 0.2);
                QRadialGradient g(c - QPointF(0.4, 0.4), 1.3);
                g.setColorAt(0.0, QColor(255, 240, 170));
                g.setColorAt(1.0, QColor(170, 120, 30));
                p.setPen(Qt::NoPen);
                p.setBrush(g);
                p.drawRect(QRectF(c.x() - 0.9, c.y() - 0.9, 1.8, 1.8));
            }
        text(p, QRectF(x + body.width() + 1.5, y + 1, 12, 4), label, 3.0, QColor(236, 240, 226), Qt::AlignLeft);
    });
}

void Splash::transistor(double cx, double cy)
{
    // A TO-92 case from above: a flattened half disc.
    QPainterPath shape;
    shape.moveTo(cx - 2.4, cy + 1.2);
    // From 180 degrees, the left end, a negative sweep goes clockwise over the top to the right
    // end; closing the path then makes the flat side.
    shape.arcTo(QRectF(cx - 2.4, cy - 2.2, 4.8, 4.8), 180, -180);
    shape.closeSubpath();
    part(shape, [=](QPainter& p) {
        const QLinearGradient g = ramp(QPointF(cx, cy - 2.2), QPointF(cx, cy + 1.2), {{0.0, QColor(80, 80, 86)}, {1.0, QColor(14, 14, 16)}});
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(shape);
    });
}

void Splash::diode(double x, double y, double length)
{
    // y is the middle line of the wire. The body leaves 2.5 pixels of it bare at both ends, so
    // length must be more than 5.
    const QRectF body(x + 2.5, y - 1.3, length - 5, 2.6);
    QPainterPath footprint;
    footprint.addRoundedRect(body, 1.2, 1.2);
    part(footprint, [=](QPainter& p) {
        p.setPen(QPen(QColor(200, 200, 194), 0.6));
        p.drawLine(QPointF(x, y), QPointF(x + length, y));
        const QLinearGradient g = ramp(body.topLeft(), body.bottomLeft(),
                                       {{0.0, QColor(255, 190, 140)}, {0.5, QColor(200, 80, 40)}, {1.0, QColor(110, 40, 20)}});
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(body, 1.2, 1.2);
        p.setBrush(QColor(20, 20, 20));
        p.drawRect(QRectF(body.right() - 1.6, body.top(), 0.9, body.height()));
    });
}

// The layout of the board in splash pixels. It paints nothing but fills the footprints, stubs and
// drawings, so it has to run before traces() and components(). The order of calls decides which
// part lies on top where two meet.
void Splash::place()
{
    const QColor brown(120, 60, 20), black(20, 20, 20), red(200, 30, 20), orange(230, 120, 20), gold(200, 160, 50), violet(120, 40, 150), yellow(240, 210, 30);

    // The heights 97 and 172 of the two round jacks are repeated in bracket(), which puts a nut
    // around each; move them together.
    rcaJack(97);
    miniDin(135);
    bncJack(172);

    qfp(72, 92, 32, 20, "VELMARO", "ZV-7110", "U1");
    crystal(64, 138, 19, "17.734");
    crystal(88, 138, 19, "28.375");
    plcc(120, 94, 28, 7, "ZV-ADC8", "9314", "U2");
    // Four equal chips in two rows, named U3 and U4 above and U5 and U6 below. They are 47.1 long
    // and 54 apart, which leaves about 7 pixels between them.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            dip(160 + col * 54, 92 + row * 24, 10, "HM514256", "AP-70 JAPAN", QString("U%1").arg(3 + row * 2 + col));
    plcc(282, 96, 40, 11, "VELMARO", "VZ-2010 9320", "U7");
    oscillator(302, 142, "35.469");
    dip(124, 168, 10, "GAL16V8", "-15LP", "U8");
    dip(176, 168, 10, "74LS688", "N 9251", "U9");
    dip(228, 168, 10, "74HCT245", "N 9307", "U10");
    resistorNetwork(232, 149, 9, "A103J");
    dipSwitch(282, 170, 8, 0b10110010);
    jumpers(322, 172);
    dip(314, 192, 4, "93C46", "", "U11");
    pinHeader(166, 81.2, 13, "VFC");
    transistor(153, 128);
    transistor(153, 135);
    diode(56, 180, 11);
    resistor(246, 196, 13, false, {brown, black, yellow, gold});
    resistor(262, 203, 13, false, {orange, orange, brown, gold});
    for (QPointF c : {QPointF(310, 186), QPointF(296, 200), QPointF(72, 170)})
        ceramic(c.x(), c.y(), true);
    trimmer(118, 150);
    regulator(50, 188);
    electrolytic(108, 160, 6.5, QColor(30, 50, 150));
    electrolytic(88, 196, 5.0, QColor(20, 20, 24));
    electrolytic(335, 150, 4.5, QColor(30, 50, 150));
    for (double x : {112.0, 118.0})
        resistor(x, 96, 14, true, {brown, black, orange, gold});
    resistor(200, 146, 14, false, {yellow, violet, brown, gold});
    resistor(200, 154, 14, false, {red, red, brown, gold});
    resistor(56, 150, 13, true, {brown, black, red, gold});
    for (QPointF c : {QPointF(158, 98), QPointF(158, 122), QPointF(266, 104), QPointF(266, 128), QPointF(276, 180), QPointF(170, 182), QPointF(222, 182),
                      QPointF(68, 130), QPointF(150, 106), QPointF(326, 140), QPointF(270, 150)})
        ceramic(c.x(), c.y(), false);

}

void Splash::components(QPainter& p)
{
    // One shadow for all footprints, under all bodies. It also means one blur of the full layer
    // instead of one for every part.
    castShadow(p, footprints_, QPointF(1.3, 1.8), 150, 3);
    for (auto& drawing : drawings_)
        drawing(p);
}

// Painted last of all, because it has to cover the inner ends of the jacks' barrels and the
// board's left edge. Its face lies between x = 27 and 35, and the fold reaches 16 pixels further
// left.
void Splash::bracket(QPainter& p)
{
    const double left = boardLeft - 9, right = boardLeft - 1;
    QPainterPath shape;
    QPolygonF outline;
    // The bracket seen along its face, with the fold at the top that takes the screw and the
    // tongue at the bottom that goes into the slot.
    outline << QPointF(left - 16, 68) << QPointF(right, 68) << QPointF(right, 226) << QPointF(right - 2, 232) << QPointF(left + 4, 236)
            << QPointF(left + 3, 222) << QPointF(left, 216) << QPointF(left, 74) << QPointF(left - 16, 74);
    shape.addPolygon(outline);
    shape.closeSubpath();
    castShadow(p, shape, QPointF(4, 6), 170, 6);
    // Runs across the narrow face and has no vertical part, so the strip looks rounded along its
    // whole height.
    const QLinearGradient steel = ramp(QPointF(left, 0), QPointF(right, 0),
                                       {{0.0, QColor(120, 124, 130)}, {0.3, QColor(236, 238, 240)}, {0.6, QColor(196, 198, 204)}, {1.0, QColor(104, 106, 112)}});
    p.setPen(QPen(QColor(40, 42, 50), 0.5));
    p.setBrush(steel);
    p.drawPath(shape);
    const QLinearGradient fold = ramp(QPointF(0, 68), QPointF(0, 74), {{0.0, QColor(250, 250, 252)}, {1.0, QColor(130, 132, 140)}});
    p.setBrush(fold);
    p.drawRect(QRectF(left - 16, 68, right - left + 16, 6));
    // The screw slot in the fold.
    p.setBrush(QColor(20, 26, 60));
    p.drawRoundedRect(QRectF(left - 12, 69.6, 7, 2.8), 1.4, 1.4);
    // The nuts that hold the round jacks on the outside of the bracket.
    for (double cy : {97.0, 172.0}) {
        // The nut ends at the outer face and is 13 high, more than the barrels, but it is painted
        // after them and so covers a short piece of each.
        const QRectF nut(left - 3.5, cy - 6.5, 3.5, 13);
        p.setPen(QPen(QColor(60, 62, 66), 0.4));
        p.setBrush(metal(nut));
        p.drawRect(nut);
    }
}

// The order matters: place() supplies what traces() and components() draw, the lettering must lie
// under the components, and the bracket must come after the jacks.
QImage Splash::draw()
{
    place();
    QImage picture(splashWidth * oversample, splashHeight * oversample, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // From here on all methods draw in splash pixels. castShadow() and text() undo this scale for
    // themselves.
    p.scale(oversample, oversample);
    background(p);
    title(p);
    board(p);
    traces(p);
    fingers(p);
    silkscreen(p);
    components(p);
    bracket(p);
    // Ends the painting before the image is read for scaling.
    p.end();
    // Both sides shrink by exactly 3, so the aspect ratio holds without being asked for, and
    // smooth scaling averages about nine enlarged pixels into one.
    return picture.scaled(splashWidth, splashHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// Runs the drawing, adds the band and reduces the colours. The band has to come between the other
// two steps: before scaling its edges would blend, and after quantizing there would be no true
// colours to set.
platform::IndexedImage makeSplash(const QString& fontDirectory)
{
    QImage picture = Splash(fontDirectory).draw();
    // The caption band is drawn here, after scaling, so its colours are exact and flat.
    std::vector<bool> keep(static_cast<std::size_t>(splashWidth) * splashHeight, false);
    for (int y = bandTop; y < splashHeight; ++y)
        for (int x = 0; x < splashWidth; ++x) {
            // Row 257 becomes the dark line, row 258 the white one and rows 259 to 285 the plain
            // band, which together look like a raised edge.
            picture.setPixel(x, y, y == bandTop ? bandShadow : y == bandTop + 1 ? bandHighlight : bandColour);
            keep[static_cast<std::size_t>(y) * splashWidth + static_cast<std::size_t>(x)] = true;
        }
    // The mask removes the alpha byte that qRgb() sets, as the palette takes 0x00RRGGBB. White is
    // listed twice; nearest() returns the first of equal entries, so index 1 is the one used. The
    // five entries leave 251 for the picture.
    return quantize(picture, {0x000000, 0xFFFFFF, bandColour & 0xFFFFFF, bandHighlight & 0xFFFFFF, bandShadow & 0xFFFFFF}, keep);
}

} // namespace zentavio::resgen
