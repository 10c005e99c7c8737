#include "platform/qt/ScrollBar.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include "platform/qt/FocusFrame.h"
#include "platform/qt/StorePainting.h"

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
    changed_ -= event->region();
    if (event->region().contains(rect())) {
        shownThumb_ = thumb();
        shownAtEnd_ = value() == minimum() || value() == maximum();
    }
}

QRect ScrollBar::thumb() const
{
    std::optional<QStyleOptionSlider>& option = thumbOption_;
    if (!option || thumbStyle_ != style() || option->rect != rect() || option->minimum != minimum() ||
        option->maximum != maximum() || option->pageStep != pageStep() || option->singleStep != singleStep() ||
        option->orientation != orientation() || option->direction != layoutDirection() ||
        thumbInverted_ != invertedAppearance()) {
        option.emplace();
        initStyleOption(&*option);
        thumbStyle_ = style();
        thumbInverted_ = invertedAppearance();
    }
    option->sliderPosition = sliderPosition();
    option->sliderValue = value();
    return style()->subControlRect(QStyle::CC_ScrollBar, &*option, QStyle::SC_ScrollBarSlider, this);
}

// A new value is painted only where it looks different: the thumb's old and new place, and the
// whole bar when the value comes to or leaves an end, where the style may show an arrow greyed.
// A movie's position moves the thumb by less than a pixel as often as not: then nothing is painted.
void ScrollBar::sliderChange(SliderChange change)
{
    if (change != SliderValueChange) {
        changed_ = rect();
        QScrollBar::sliderChange(change);
        return;
    }
    const QRect now = thumb();
    const bool atEnd = value() == minimum() || value() == maximum();
    if (now == shownThumb_ && atEnd == shownAtEnd_)
        return;
    // Styles draw a thumb's edge and shadow a little beyond its rectangle.
    const int margin = std::max(4, height() / 4);
    const QRect area = atEnd != shownAtEnd_ ? rect() : now.united(shownThumb_).adjusted(-margin, -margin, margin, margin) & rect();
    shownThumb_ = now;
    shownAtEnd_ = atEnd;
    // Painted by paintChanged, which the program's change of the value asks for at once; a change
    // that no paintChanged follows is painted when Qt next gets control.
    if (changed_.isEmpty())
        QMetaObject::invokeMethod(this, [this] { paintChanged(); }, Qt::QueuedConnection);
    changed_ += area;
}

void ScrollBar::paintChanged(bool sendLater)
{
    if (changed_.isEmpty() || !isVisible() || !updatesEnabled())
        return;
    // Straight into the window's backing store where that can be done, as Qt would paint it.
    const QRegion area = changed_;
    const QPoint corner = area.boundingRect().topLeft();
    if (paintIntoStore(*this, area, [&](QImage& store, QPoint origin) {
            QPainter painter(&store);
            render(&painter, origin + corner, area, DrawWindowBackground);
            return area;
        }, sendLater))
        changed_ = QRegion();
    else
        repaint(area);
}

void ScrollBar::wheelEvent(QWheelEvent* event)
{
    QScrollBar::wheelEvent(event);
    if (event->isAccepted())
        report(sbEndScroll, 0);
}

} // namespace zentavio::platform
