/*
 * Draws the style's focus rectangle inside a widget's edge, with a painter on the widget itself,
 * which Qt supports only while that widget handles its paint event.
 */
#include "platform/qt/FocusFrame.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

namespace zentavio::platform {

void drawFocusFrame(QWidget& widget, int inset)
{
    QPainter painter(&widget);
    QStyleOptionFocusRect option;
    option.initFrom(&widget);
    option.rect = widget.rect().adjusted(inset, inset, -inset, -inset);
    option.backgroundColor = widget.palette().color(widget.backgroundRole());
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, &widget);
}

} // namespace zentavio::platform
