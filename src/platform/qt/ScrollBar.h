#pragma once

// A scroll bar that reports the user's actions as the windowing system numbers them: line, page,
// thumb-track, top and bottom while they happen, the thumb's final position when it is dropped,
// and sbEndScroll once the action is over (the mouse button released, or right after a key or
// a turn of the wheel).

#include <QScrollBar>
#include <QStyleOptionSlider>

#include <functional>
#include <optional>

#include "platform/user/Messages.h"

namespace zentavio::platform {

class ScrollBar : public QScrollBar {
public:
    using Scroll = std::function<void(ScrollAction action, int thumbPosition)>;
    ScrollBar(Qt::Orientation orientation, QWidget* parent, Scroll scroll);
    // Reports nothing more.
    void detach() { scroll_ = nullptr; }
    // Paints at once what a change of the range or the value made look different, if anything;
    // with `sendLater` the pixels may wait in the window's store until sendPainted.
    void paintChanged(bool sendLater = false);
    bool needsPaint() const { return !changed_.isEmpty(); }
    // All of it is to be painted again (it was enabled or disabled).
    void changedWhole() { changed_ = rect(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    void actionTriggered(int action);
    void report(ScrollAction action, int thumbPosition);
    QRect thumb() const;
    // The style's description of the bar that thumb() measures with, made anew when more than the
    // value has changed: making it is most of the measuring.
    mutable std::optional<QStyleOptionSlider> thumbOption_;
    mutable const QStyle* thumbStyle_ = nullptr;
    mutable bool thumbInverted_ = false;
    Scroll scroll_;
    bool pressed_ = false;
    // The thumb where it was last shown or asked to be, and whether the value stood at an end.
    QRect shownThumb_;
    bool shownAtEnd_ = false;
    // What changes made look different and is not painted yet.
    QRegion changed_;
};

} // namespace zentavio::platform
