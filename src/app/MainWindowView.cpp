// The recorder window's face: its class and fixed size, the two child controls, painting of the
// splash or the shown frame with its 3D frame, the six buttons and their click test, the title
// and the counter.

#include <cstdio>
#include <new>

#include "app/RecorderWindow.h"
#include "platform/user/Host.h"
#include "platform/user/Resources.h"

namespace zentavio {

using namespace platform;

namespace {

constexpr int buttonLeft = 15;
constexpr int buttonTop = 346;
constexpr int buttonPitch = 66;
constexpr int buttonWidth = 64;
constexpr int buttonHeight = 32;

// The captions on the buttons' faces, the same in both languages.
constexpr const char* buttonCaptions[buttonCount] = {"REW", "FF", "PLAY", "STOP", "VIEW", "REC"};

} // namespace

void RecorderWindow::getWindowClass(WindowClass& windowClass)
{
    Window::getWindowClass(windowClass);
    windowClass.style |= classByteAlignClient | classDoubleClicks;
    windowClass.icon = loadIcon("ZENTAVIOICO");
    windowClass.cursor = loadCursor("POINTINGHAND");
    windowClass.background = stockObject(StockObject::lightGrayBrush);

    // A main window without a sizing border, and never started maximised.
    attributes.style = wsOverlappedWindow & ~(wsThickFrame | wsMaximize);
    // Movies dragged from a file manager open where they are dropped.
    attributes.exStyle |= wsExAcceptFiles;
    const Rect outer = host().adjustWindowRect(clientArea, attributes.style, true);
    attributes.width = outer.width();
    attributes.height = outer.height();
    clientWidth_ = clientArea.width();
    clientHeight_ = clientArea.height();

    const int barHeight = systemMetric(SystemMetric::horizontalScrollBarHeight);
    try {
        counterText = std::make_unique<Control>(*this, counterTextId, ControlKind::text, "000/000", Rect{15, 322, 75, 342});
        positionBar = std::make_unique<Control>(*this, positionBarId, ControlKind::horizontalScrollBar, "",
                                                Rect{75, 322, 75 + 339, 322 + barHeight});
        positionBar->setAccessibleName("Position");
    } catch (const std::bad_alloc&) {
        // The message texts are loaded only at the end of the set-up; this box takes its own.
        messageBox(nullptr, loadString(inLanguage(language, 5u, 260u), 63), loadString(inLanguage(language, 1u, 256u), 63),
                   mbOk | mbIconExclamation);
    }
}

Rect RecorderWindow::pictureRect(int w, int h)
{
    const int left = (pictureArea.width() - w) / 2 + pictureArea.left;
    const int top = (pictureArea.height() - h) / 2 + pictureArea.top;
    return {left, top, left + w, top + h};
}

void RecorderWindow::paint(DeviceContext& dc, const PaintInfo&)
{
    std::unique_ptr<DeviceContext> memory = DeviceContext::createCompatible(&dc);
    memory->saveDC();
    dc.saveDC();

    // What a screen reader is told of the picture and the buttons: what this paint draws.
    std::vector<PaintedPart> parts;
    PaintedPart picture{PaintedPart::Role::picture, inLanguage(language, "Bild", "Picture"), {}, pictureArea, false};
    if (!shownStore) {
        setCursor(standardCursor(StandardCursor::wait));
        const BitmapHandle splash = loadBitmap("ZENTAVIO");
        BitmapInfo info;
        if (splash && getBitmapInfo(splash, info)) {
            const GdiHandle previous = memory->selectObject(splash);
            const Rect at = pictureRect(info.width, info.height);
            picture.place = at;
            drawFrame3D(dc, at.left, at.top, info.width, info.height, 6, 1);
            dc.bitBlt(at.left, at.top, info.width, info.height, *memory, 0, 0);
            memory->selectObject(previous);
        }
        dc.setBkMode(BackgroundMode::transparent);
        const char* cardText = inLanguage(language, "Die PC-Zentavio Hardware von Velmaro", "The PC-Zentavio Hardware from Velmaro");
        dc.textOut(35, 285, cardText);
        dc.setBkMode(BackgroundMode::opaque);
        picture.description = cardText;
        deleteObject(splash);
        setCursor(standardCursor(StandardCursor::arrow));
    } else {
        const int w = shownStore->width();
        const int h = shownStore->height();
        const Rect at = pictureRect(w, h);
        drawFrame3D(dc, at.left, at.top, w, h, 6, 1);
        const GdiHandle previous = memory->selectObject(shownStore->bitmap());
        dc.bitBlt(at.left, at.top, w, h, *memory, 0, 0);
        memory->selectObject(previous);
        picture.place = at;
        picture.description = (shownStore == viewStore.get()
                                   ? inLanguage(language, "Live-Bild der Karte, ", "The card's live picture, ")
                                   : inLanguage(language, "Bild des Films, ", "The movie's frame, ")) +
                              std::to_string(w) + " x " + std::to_string(h);
    }
    parts.push_back(std::move(picture));

    for (int k = 0; k < buttonCount; ++k) {
        const Button& b = buttons[static_cast<std::size_t>(k)];
        const GdiHandle previous = memory->selectObject(b.isPressed ? b.pressed : b.normal);
        dc.bitBlt(buttonLeft + buttonPitch * k, buttonTop, buttonWidth, buttonHeight, *memory, 0, 0);
        memory->selectObject(previous);
        const int left = buttonLeft + buttonPitch * k;
        parts.push_back({PaintedPart::Role::pushButton, buttonCaptions[k], {},
                         {left, buttonTop, left + buttonWidth, buttonTop + buttonHeight}, b.isPressed != 0});
    }
    describeParts(std::move(parts));

    dc.selectObject(stockObject(StockObject::nullBrush));
    dc.rectangle(14, 345, 410, 379);
    dc.rectangle(13, 344, 411, 380);

    memory->restoreDC(-1);
    memory.reset();
    dc.restoreDC(-1);
}

void RecorderWindow::drawFrame3D(DeviceContext& dc, int x, int y, int w, int h, int d, int s)
{
    const GdiHandle highlight = createBrushIndirect({BrushStyle::solid, systemColor(SystemColor::buttonHighlight), 0});
    const GdiHandle face = createBrushIndirect({BrushStyle::solid, systemColor(SystemColor::buttonFace), 0});
    const GdiHandle shadow = createBrushIndirect({BrushStyle::solid, systemColor(SystemColor::buttonShadow), 0});

    // With the null pen a rectangle fills one pixel short on the right and at the bottom, which
    // is why every right and bottom edge below lies one further.
    const GdiHandle previousPen = dc.selectObject(stockObject(StockObject::nullPen));
    const GdiHandle previousBrush = dc.selectObject(highlight);
    dc.rectangle(x - d, y - d, x + w + d + 1, y - d + s + 1);         // outer top edge
    dc.rectangle(x - d, y - d, x - d + s + 1, y + h + d + 1);         // outer left edge
    dc.rectangle(x + w, y, x + w + s + 1, y + h + s + 1);             // inner right edge
    dc.rectangle(x - s, y + h, x + w + 1, y + h + s + 1);             // inner bottom edge
    dc.selectObject(shadow);
    dc.rectangle(x - d, y + h + d - s, x + w + d + 1, y + h + d + 1); // outer bottom edge
    dc.rectangle(x + w + d - s, y - d + s, x + w + d + 1, y + h + d + 1); // outer right edge
    dc.rectangle(x - s, y - s, x + w + s + 1, y + 1);                 // inner top edge
    dc.rectangle(x - s, y - s, x + 1, y + h + 1);                     // inner left edge
    dc.selectObject(face);
    dc.rectangle(x - d + s, y - d + s, x + w + d, y - s + 1);         // top face
    dc.rectangle(x - d + s, y + h + s, x + w + d, y + h + d - s + 1); // bottom face
    dc.rectangle(x - d + s, y - d + s, x - s + 1, y + h + d);         // left face
    dc.rectangle(x + w + s, y - d + s, x + w + d - s + 1, y + h + d); // right face
    dc.selectObject(previousBrush);
    dc.selectObject(previousPen);

    deleteObject(highlight);
    deleteObject(face);
    deleteObject(shadow);
}

void RecorderWindow::buttonClick(Message& message)
{
    // Compared as unsigned 16-bit numbers: a click left of the first button wraps to a large index.
    const std::uint16_t x = pointParamX(message.lParam);
    const std::uint16_t y = pointParamY(message.lParam);
    const unsigned index = static_cast<std::uint16_t>(x - buttonLeft) / buttonPitch;
    if (x > 14 && x < 412 && y > 345 && y < 379 && index <= 5)
        dispatchCommand(cmRewind + index, message);
}

void RecorderWindow::updateTitle()
{
    char title[128];
    if (movie) {
        // The name and extension of the path, cut as the old file system would: at most 8
        // characters of name and 4 of extension with its dot.
        const std::size_t slash = fileName.find_last_of('/');
        const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
        const std::size_t dot = base.find_last_of('.');
        const std::string name = base.substr(0, std::min<std::size_t>(dot == std::string::npos ? base.size() : dot, 8));
        const std::string extension = dot == std::string::npos ? std::string{} : base.substr(dot, 4);
        std::snprintf(title, sizeof title, "%s v1.0 - %s%s (%dx%dx%d)", applicationName, name.c_str(), extension.c_str(),
                      movie->width(), movie->height(), movie->frameCount());
    } else {
        std::snprintf(title, sizeof title, "%s v1.0", applicationName);
    }
    setTitle(title);
}

void RecorderWindow::updateCounter()
{
    char text[16];
    if (movie)
        std::snprintf(text, sizeof text, "%03d/%03d", movie->position(), movie->frameCount());
    else
        std::snprintf(text, sizeof text, "EMPTY");
    if (counterText)
        counterText->setText(text);
    invalidateRect(&counterStrip, false);
}

} // namespace zentavio
