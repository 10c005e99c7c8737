#include "platform/qt/ScrollBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/qt/FocusFrame.h"

namespace zentavio::platform {

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent, Scroll scroll)
    : QScrollBar(orientation, parent), scroll_(std::move(scroll))
{
    // Its menu would scroll without an end of the action.
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { actionTriggered(action); });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] { report(sbThumbPosition, sliderPosition()); });
}

void ScrollBar::report(ScrollAction action, int thumbPosition)
{
    if (scroll_)
        scroll_(action, thumbPosition);
}

void ScrollBar::actionTriggered(int action)
{
    switch (action) {
    case SliderSingleStepAdd: report(sbLineDown, 0); break;
    case SliderSingleStepSub: report(sbLineUp, 0); break;
    case SliderPageStepAdd: report(sbPageDown, 0); break;
    case SliderPageStepSub: report(sbPageUp, 0); break;
    case SliderToMinimum: report(sbTop, 0); break;
    case SliderToMaximum: report(sbBottom, 0); break;
    case SliderMove: report(sbThumbTrack, sliderPosition()); break;
    default: break;
    }
}

void ScrollBar::mousePressEvent(QMouseEvent* event)
{
    pressed_ = true;
    QScrollBar::mousePressEvent(event);
}

void ScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    QScrollBar::mouseReleaseEvent(event);
    if (pressed_ && event->buttons() == Qt::NoButton) {
        pressed_ = false;
        report(sbEndScroll, 0);
    }
}

void ScrollBar::keyPressEvent(QKeyEvent* event)
{
    // The keys of old, whatever the orientation: right and down go on, left and up back.
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: action = SliderSingleStepSub; break;
    case Qt::Key_Right:
    case Qt::Key_Down: action = SliderSingleStepAdd; break;
    case Qt::Key_PageUp: action = SliderPageStepSub; break;
    case Qt::Key_PageDown: action = SliderPageStepAdd; break;
    case Qt::Key_Home: action = SliderToMinimum; break;
    case Qt::Key_End: action = SliderToMaximum; break;
    default: event->ignore(); return;
    }
    triggerAction(action);
    report(sbEndScroll, 0);
}

void ScrollBar::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    // The style draws a scroll bar alike with and without the keyboard.
    if (hasFocus())
        drawFocusFrame(*this, 1);
}

void ScrollBar::wheelEvent(QWheelEvent* event)
{
    QScrollBar::wheelEvent(event);
    if (event->isAccepted())
        report(sbEndScroll, 0);
}

} // namespace zentavio::platform
