#pragma once

// Painting a widget straight into its window's backing store and handing those pixels to the
// window system at once, past Qt's painting of widgets: for the parts of a window that the program
// changes many times a second (the picture, the counter). One pass puts the pixels where the
// window system reads them, and nothing else of the window is looked at.

#include <QImage>
#include <QPoint>
#include <QRegion>

#include <functional>

class QWidget;

namespace zentavio::platform {

// The part of `region` of `widget` (its own coordinates) that a widget painted after it covers:
// a child of it, or a later sibling.
QRegion coveredByOthers(const QWidget& widget, const QRegion& region);

// Paints `region` of `widget` (its own coordinates) through `paint`, which is given the backing
// store's image and where the widget's origin lies in it and tells what it changed (in the
// widget's coordinates, within `region`), and sends that to the window system. It is done where the store is an image of opaque 32-bit pixels, one for each screen pixel
// (X and Qt's offscreen platform at a device pixel ratio of 1), the window stands on the screen with
// the store at its size, and no child or later sibling of the widget lies over the region; false,
// with nothing painted, where it is not: Qt must paint the region then.
// With `later`, what was painted goes to the window system with the next sendPainted, or the
// next paint sent at once.
bool paintIntoStore(QWidget& widget, const QRegion& region, const std::function<QRegion(QImage& store, QPoint origin)>& paint,
                    bool later = false);

// Sends what was painted to be sent later.
void sendPainted();

} // namespace zentavio::platform
