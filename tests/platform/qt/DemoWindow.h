#pragma once

// A small main window for the Qt backend's tests: a fixed client area of 426 x 386 under the
// "DEMO" menu, a static text and a horizontal scroll bar along the bottom, and a paint that
// draws known pixels. It records the scroll bar's end-of-scroll notifications and the session
// messages it gets.

#include <memory>
#include <vector>

#include "platform/user/Control.h"
#include "platform/user/Window.h"

namespace zentavio::platform {

class DemoWindow : public Window {
public:
    static constexpr int clientWidth = 426;
    static constexpr int clientHeight = 386;
    static constexpr int counterId = 152;
    static constexpr int barId = 151;

    explicit DemoWindow(unsigned classStyle = classDoubleClicks);

    void getWindowClass(WindowClass& windowClass) override;
    void paint(DeviceContext& dc, const PaintInfo& info) override;
    bool canClose() override { return allowClose; }
    void defaultProcessing(Message& message) override;

    // The colour paint gives pixel (x, y) of the client area above the controls.
    static ColorRef paintedColour(int x, int y);

    unsigned classStyle;
    Cursor classCursor;
    std::shared_ptr<const IconImage> classIcon;
    bool allowClose = true;
    std::unique_ptr<Control> counter;
    std::unique_ptr<Control> bar;
    int endScrolls = 0;
    std::vector<std::uintptr_t> endSessions; // wParam of each wmEndSession
};

// Every message waiting for `window` (paint messages are handled on the way).
std::vector<Message> takeMessages(const Window& window);
// Shows the window and lets it paint.
void showAndPaint(Window& window);

} // namespace zentavio::platform
