#pragma once

// A scroll bar that reports the user's actions as the windowing system numbers them: line, page,
// thumb-track, top and bottom while they happen, the thumb's final position when it is dropped,
// and sbEndScroll once the action is over (the mouse button released, or right after a key or
// a turn of the wheel).

#include <QScrollBar>

#include <functional>

#include "platform/user/Messages.h"

namespace zentavio::platform {

class ScrollBar : public QScrollBar {
public:
    using Scroll = std::function<void(ScrollAction action, int thumbPosition)>;
    ScrollBar(Qt::Orientation orientation, QWidget* parent, Scroll scroll);
    // Reports nothing more.
    void detach() { scroll_ = nullptr; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void actionTriggered(int action);
    void report(ScrollAction action, int thumbPosition);
    Scroll scroll_;
    bool pressed_ = false;
};

} // namespace zentavio::platform
