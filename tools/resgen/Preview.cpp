/*
 * Builds a contact sheet that shows the finished pictures in use: the recorder window in two
 * states, the icon and cursor at two sizes, and the font's characters. writePreview() loads the
 * pictures before it draws anything, so a failed load ends the run with no sheet. The helpers
 * write pixels straight into a QImage, later calls covering earlier ones. window() composes on an
 * image of its own and then copies it, so its coordinates count from the client area's corner and
 * not from the sheet's.
 */
#include "Preview.h"

#include "platform/kernel/ImageFile.h"
#include "platform/gdi/SystemFont.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <optional>
#include <vector>

namespace zentavio::resgen {
namespace {

constexpr QRgb faceGrey = qRgb(192, 192, 192);
constexpr QRgb shadowGrey = qRgb(128, 128, 128);
constexpr QRgb highlight = qRgb(255, 255, 255);

// Picks the decoder by the icon flag; the cursor goes through the icon decoder too. Both kinds of
// failure print a message here, so a caller just has to pass the failure on.
std::optional<platform::Image> load(const QString& root, const QString& name, bool icon)
{
    QFile file(root + "/src/resources/bitmaps/" + name);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "preview: cannot read %s\n", qPrintable(file.fileName()));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    auto image = icon ? platform::decodeIcon(data) : platform::decodeBmp(data);
    if (!image)
        std::fprintf(stderr, "preview: %s does not decode\n", qPrintable(name));
    return image;
}

// Draws the picture with its transparent pixels left out.
void blit(QImage& sheet, const platform::Image& image, int x, int y, int scale = 1)
{
    for (int j = 0; j < image.height * scale; ++j)
        for (int i = 0; i < image.width * scale; ++i) {
            // With scale 3, i from 0 to 2 reads column 0 and i from 3 to 5 reads column 1, so a
            // source pixel becomes a 3 x 3 block without smoothing.
            const std::uint32_t p = image.pixel(i / scale, j / scale);
            if (p >> 24 && sheet.rect().contains(x + i, y + j))
                sheet.setPixel(x + i, y + j, p | 0xFF000000u);
        }
}

// Rectangle() with the null pen: fills columns l .. r-2 and rows t .. b-2.
void fill(QImage& sheet, int l, int t, int r, int b, QRgb colour)
{
    for (int y = t; y < b - 1; ++y)
        for (int x = l; x < r - 1; ++x)
            if (sheet.rect().contains(x, y))
                sheet.setPixel(x, y, colour);
}

// Covers columns l to r - 1 and rows t to b - 1. Unlike fill() it does not clip, so the rectangle
// must lie inside the sheet.
void outline(QImage& sheet, int l, int t, int r, int b)
{
    for (int x = l; x < r; ++x) {
        sheet.setPixel(x, t, qRgb(0, 0, 0));
        sheet.setPixel(x, b - 1, qRgb(0, 0, 0));
    }
    for (int y = t; y < b; ++y) {
        sheet.setPixel(l, y, qRgb(0, 0, 0));
        sheet.setPixel(r - 1, y, qRgb(0, 0, 0));
    }
}

// The window's 3D frame around a picture, d = 6 and s = 1.
void frame3D(QImage& sheet, int x, int y, int w, int h)
{
    const int d = 6, s = 1;
    // The + 1 on the right and bottom makes up for fill() ending at r - 2 and b - 2: here the rows
    // shrink to y - d alone, a line one pixel thick.
    fill(sheet, x - d, y - d, x + w + d + 1, y - d + s + 1, highlight);
    fill(sheet, x - d, y - d, x - d + s + 1, y + h + d + 1, highlight);
    fill(sheet, x + w, y, x + w + s + 1, y + h + s + 1, highlight);
    fill(sheet, x - s, y + h, x + w + 1, y + h + s + 1, highlight);
    fill(sheet, x - d, y + h + d - s, x + w + d + 1, y + h + d + 1, shadowGrey);
    fill(sheet, x + w + d - s, y - d + s, x + w + d + 1, y + h + d + 1, shadowGrey);
    fill(sheet, x - s, y - s, x + w + s + 1, y + 1, shadowGrey);
    fill(sheet, x - s, y - s, x + 1, y + h + 1, shadowGrey);
    fill(sheet, x - d + s, y - d + s, x + w + d, y - s + 1, faceGrey);
    fill(sheet, x - d + s, y + h + s, x + w + d, y + h + d - s + 1, faceGrey);
    fill(sheet, x - d + s, y - d + s, x - s + 1, y + h + d, faceGrey);
    fill(sheet, x + w + s, y - d + s, x + w + d - s + 1, y + h + d, faceGrey);
}

void text(QImage& sheet, std::string_view utf8, int x, int y)
{
    platform::forEachTextPixel(utf8, x, y, [&sheet](int px, int py) {
        if (sheet.rect().contains(px, py))
            sheet.setPixel(px, py, qRgb(0, 0, 0));
    });
}

// The recorder's client area: splash, counter strip and the six buttons.
void window(QImage& sheet, int ox, int oy, const platform::Image& splash, const std::vector<platform::Image>& buttons, unsigned pressed, std::string_view cardText)
{
    QImage client(426, 386, QImage::Format_RGB32);
    client.fill(faceGrey);
    // A splash of 365 x 286 lands at x = 22 + 8 = 30 and y = 12 + 8 = 20, so the card text at (35,
    // 285) falls on (5, 265) of the picture.
    const int x = (410 - splash.width) / 2 + 8, y = (310 - splash.height) / 2 + 8;
    frame3D(client, x, y, splash.width, splash.height);
    blit(client, splash, x, y);
    text(client, cardText, 35, 285);
    text(client, "000/000", 15, 322);
    // Bit k of pressed picks the picture of button k: for k = 2 the index is 4 when the bit is
    // clear and 5 when it is set. The list must hold twelve pictures in that order.
    for (int k = 0; k < 6; ++k)
        blit(client, buttons[static_cast<std::size_t>(2 * k + (pressed >> k & 1))], 15 + 66 * k, 346);
    outline(client, 14, 345, 410, 379);
    outline(client, 13, 344, 411, 380);
    QPainter(&sheet).drawImage(ox, oy, client);
}

} // namespace

bool writePreview(const QString& root, const QString& pngFile, int zoom)
{
    std::vector<platform::Image> buttons;
    // This order is what window() indexes by: two states for a button, normal first, buttons from
    // left to right.
    for (const char* name : {"REW", "FF", "PLAY", "STOP", "VIEW", "REC"})
        for (const char* state : {"_N", "_S"}) {
            auto image = load(root, QString(name) + state + ".bmp", false);
            if (!image)
                return false;
            buttons.push_back(*image);
        }
    // All three are tried before the test below, so one run reports each of them that fails.
    const auto splash = load(root, "ZENTAVIO.bmp", false);
    const auto icon = load(root, "ZENTAVIOICO.ico", true);
    const auto cursor = load(root, "POINTINGHAND.cur", true);
    if (!splash || !icon || !cursor)
        return false;

    QImage sheet(2 * 426 + 30, 386 + 230, QImage::Format_RGB32);
    sheet.fill(qRgb(0, 128, 128));
    window(sheet, 10, 10, *splash, buttons, 0, "The PC-Zentavio Hardware from Velmaro");
    // Bits 2 and 5 are set, so PLAY and REC appear in their second state.
    window(sheet, 446, 10, *splash, buttons, 0b100100, "Die PC-Zentavio Hardware von Velmaro");

    // The icon and the cursor at their size and enlarged, on the desktop and on white.
    const int by = 406;
    // The temporary painter ends with its statement, so none is active on the sheet when blit()
    // sets pixels directly.
    QPainter(&sheet).fillRect(10, by, 300, 100, faceGrey);
    QPainter(&sheet).fillRect(160, by, 150, 100, Qt::white);
    for (int bx : {20, 170}) {
        blit(sheet, *icon, bx, by + 10);
        blit(sheet, *cursor, bx + 40, by + 10);
        blit(sheet, *cursor, bx + 60, by + 10, 3);
    }
    blit(sheet, *icon, 330, by, 3);

    // Every glyph of the font.
    QPainter(&sheet).fillRect(446, by, 426, 200, Qt::white);
    std::string line;
    int row = 0;
    for (char32_t c = 0x20; c <= 0xFF; ++c) {
        if (c >= 0x7F && c < 0xA0)
            continue;
        if (c < 0x80)
            line += static_cast<char>(c);
        else {
            // Two-byte UTF-8: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
            line += static_cast<char>(0xC0 | c >> 6);
            line += static_cast<char>(0x80 | (c & 0x3F));
        }
        // A row is drawn once it passes 400 pixels, within the 420 left in the white panel; the
        // last character flushes whatever remains.
        if (platform::systemFontTextWidth(line) > 400 || c == 0xFF) {
            text(sheet, line, 452, by + 4 + 18 * row++);
            line.clear();
        }
    }
    text(sheet, "Zentavio v1.0 - NONAME.FLM (160x120x100)", 452, by + 4 + 18 * row++);
    text(sheet, "Größe Äpfel Öl Übung ÀÉÎÕÑÇ jgpqy 0123456789", 452, by + 4 + 18 * row++);
    (void)row;

    // Without a transformation mode scaled() repeats pixels, so a zoomed sheet stays sharp.
    return sheet.scaled(sheet.width() * zoom, sheet.height() * zoom).save(pngFile);
}

} // namespace zentavio::resgen
