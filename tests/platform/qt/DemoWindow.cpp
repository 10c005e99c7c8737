/*
 * Gives tests a fixed-size main window whose picture is a function of pixel coordinates alone, so
 * what reaches the screen can be compared with paintedColour. The constructor loads the menu and
 * builds the two controls, getWindowClass turns the public class fields into the window class and
 * works out the frame size, and the free functions drain the message queue so that a test can
 * start from a painted window.
 */
#include "DemoWindow.h"

#include "platform/user/Host.h"
#include "platform/user/MessageQueue.h"

namespace zentavio::platform {

DemoWindow::DemoWindow(unsigned style) : Window(nullptr, "Demo"), classStyle(style)
{
    setMenu(loadMenu("DEMO"));
    counter = std::make_unique<Control>(*this, counterId, ControlKind::text, "000/000", Rect{15, 322, 75, 342});
    const int barHeight = systemMetric(SystemMetric::horizontalScrollBarHeight);
    bar = std::make_unique<Control>(*this, barId, ControlKind::horizontalScrollBar, "", Rect{75, 322, 414, 322 + barHeight});
    bar->setRange(1, 100);
    bindNotification(barId, [this](Message& m) {
        if (m.lParam == sbEndScroll)
            ++endScrolls;
    });
}

void DemoWindow::getWindowClass(WindowClass& windowClass)
{
    Window::getWindowClass(windowClass);
    windowClass.style = classStyle;
    windowClass.background = stockObject(StockObject::lightGrayBrush);
    if (classCursor.kind != StandardCursor::none)
        windowClass.cursor = classCursor;
    windowClass.icon = classIcon;
    // Without the thick frame and the maximize box the user cannot resize the client area. The
    // style must be set first, because the outer rectangle is measured from it.
    attributes.style = wsOverlappedWindow & ~(wsThickFrame | wsMaximize);
    const Rect outer = host().adjustWindowRect({0, 0, clientWidth, clientHeight}, attributes.style, true);
    attributes.width = outer.width();
    attributes.height = outer.height();
}

ColorRef DemoWindow::paintedColour(int x, int y)
{
    // Bands of plain colours and a ramp in every channel, so that each layout's rounding shows.
    if (y < 40)
        return rgb(255, 0, 0);
    if (y < 80)
        return rgb(0, 255, 0);
    if (y < 120)
        return rgb(0, 0, 255);
    // Pixel (300, 120) gives 300 % 256 = 44, 420 % 256 = 164 and 360 % 256 = 104.
    return rgb(x % 256, (x + y) % 256, (3 * y) % 256);
}

void DemoWindow::paint(DeviceContext& dc, const PaintInfo&)
{
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < clientWidth; ++x)
            dc.setPixel(x, y, paintedColour(x, y));
}

void DemoWindow::defaultProcessing(Message& message)
{
    if (message.message == wmEndSession)
        endSessions.push_back(message.wParam);
    Window::defaultProcessing(message);
}

std::vector<Message> takeMessages(const Window& window)
{
    std::vector<Message> taken;
    Message m;
    while (peekMessage(m)) {
        // Paint messages are dispatched for whichever window they name; other windows' remaining
        // messages are dropped.
        if (m.message == wmPaint)
            dispatchMessage(m);
        else if (m.window == &window)
            taken.push_back(m);
    }
    return taken;
}

void showAndPaint(Window& window)
{
    window.show(swShowNormal);
    takeMessages(window);
    host().processEvents(0);
}

} // namespace zentavio::platform
