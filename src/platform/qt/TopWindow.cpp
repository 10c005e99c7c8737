#include "platform/qt/TopWindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/user/DropFiles.h"
#include "platform/user/Window.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/InputMessages.h"
#include "platform/qt/Pictures.h"
#include "platform/qt/SurfaceWidget.h"
#include "platform/qt/Text.h"

namespace zentavio::platform {
namespace {

Qt::WindowFlags flagsForStyle(std::uint32_t style)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if ((style & wsCaption) == wsCaption)
        flags |= Qt::WindowTitleHint;
    if (style & wsSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & wsMinimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    if (style & wsMaximizeBox)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// The local files among what is dragged, as the system names them.
std::vector<std::string> localFiles(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return paths;
}

} // namespace

TopWindow::TopWindow(Window& window, int menuLineHeight, int requestedScale)
    : window_(&window), menuLineHeight_(menuLineHeight), requestedScale_(requestedScale),
      fixedSize_((window.attributes.style & wsThickFrame) == 0), surface_(new SurfaceWidget(window, this)),
      menuBar_(*this, menuLineHeight, [this](unsigned id) {
          if (window_)
              postInput(window_, wmCommand, id, 0);
      }),
      controls_(*surface_, 1)
{
    setWindowFlags(flagsForStyle(window.attributes.style));
    setAcceptDrops((window.attributes.exStyle & wsExAcceptFiles) != 0);
    setCentralWidget(surface_);
    surface_->setCursor(toQCursor(window.windowClass().cursor));
    if (const auto& icon = window.windowClass().icon)
        setWindowIcon(QIcon(QPixmap::fromImage(toQImage(*icon))));
    showTitle();
    menuBar_.show(window.menu());
    controls_.sync(window);
    const WindowAttributes& a = window.attributes;
    const bool placed = a.x >= 0 && a.y >= 0;
    // The screen the window will stand on chooses the scale.
    QScreen* target = placed ? QGuiApplication::screenAt(QPoint(a.x, a.y)) : nullptr;
    applyScale(chosenScale(target ? target : screen()));
    const Rect client = window.clientRect();
    setOuter({a.x, a.y, a.x + client.width(), a.y + menuPixels() + client.height()}, placed);
    surface_->setFocus();
}

TopWindow::~TopWindow() = default;

void TopWindow::detach()
{
    controls_.releaseAll();
    surface_->detach();
    window_ = nullptr;
}

void TopWindow::showTitle()
{
    if (window_)
        setWindowTitle(windowTitleText(window_->title()));
}

void TopWindow::showMenu()
{
    if (!window_)
        return;
    const bool hadMenu = menuBar_.shown();
    menuBar_.show(window_->menu());
    // A menu bar that comes or goes takes its line from the client area or gives it back: the
    // outer window keeps its height.
    if (menuBar_.shown() != hadMenu) {
        const Rect at = outer();
        const int client = std::max(0, scale_.pixelLength(height() - menuHeight()));
        setOuter({at.left, at.top, at.right, at.top + menuPixels() + client}, false);
    }
}

int TopWindow::menuHeight() const
{
    return menuBar_.shown() ? menuLineHeight_ : 0;
}

int TopWindow::menuPixels() const
{
    return scale_.coveringPixels(menuHeight());
}

SurfaceScale TopWindow::chosenScale(const QScreen* shownOn) const
{
    if (!shownOn)
        return {std::max(1, requestedScale_), 1};
    const qreal ratio = shownOn->devicePixelRatio();
    const Rect client = window_ ? window_->clientRect() : Rect{0, 0, surface_->width(), surface_->height()};
    // The window manager's frame counts once it is known; the menu bar always.
    QMargins decoration(0, menuHeight(), 0, 0);
    if (isVisible())
        decoration += QMargins(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                               frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    const int factor = chooseScaleFactor(requestedScale_, ratio, shownOn->availableGeometry().size(),
                                         QSize(client.width(), client.height()), decoration);
    return {factor, ratio};
}

void TopWindow::applyScale(const SurfaceScale& scale)
{
    scale_ = scale;
    surface_->setScale(scale);
    // The controls on the client area grow with it, their text too.
    QFont font = controlFont();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * scale.logicalPerPixel()))));
    surface_->setFont(font);
    controls_.setPixelsPerUnit(scale.logicalPerPixel());
}

void TopWindow::setOuter(const Rect& outer, bool place)
{
    const int clientWidth = std::max(1, outer.width());
    const int clientHeight = std::max(0, outer.height() - menuPixels());
    const QSize client = scale_.logicalSize(clientWidth, clientHeight);
    const int width = client.width();
    const int height = menuHeight() + client.height();
    if (fixedSize_) {
        // The client area is held at its size too, so that no layout step in between shows it
        // at another.
        surface_->setFixedSize(client);
        setFixedSize(width, height);
    } else {
        resize(width, height);
    }
    // A place the window already has stays as it is, so that rounding never moves it.
    const Rect now = this->outer();
    if (place && (outer.left != now.left || outer.top != now.top))
        setGeometry(static_cast<int>(std::lround(outer.left * scale_.logicalPerPixel())),
                    static_cast<int>(std::lround(outer.top * scale_.logicalPerPixel())), width, height);
    if (window_)
        window_->clientResized(clientWidth, clientHeight);
}

Rect TopWindow::outer() const
{
    const QRect g = geometry();
    const int left = static_cast<int>(std::lround(g.x() / scale_.logicalPerPixel()));
    const int top = static_cast<int>(std::lround(g.y() / scale_.logicalPerPixel()));
    const Rect client = window_ ? window_->clientRect()
                                : Rect{0, 0, scale_.pixelLength(surface_->width()), scale_.pixelLength(surface_->height())};
    return {left, top, left + client.width(), top + menuPixels() + client.height()};
}

void TopWindow::closeEvent(QCloseEvent* event)
{
    // The program decides: its close query, then it destroys the window.
    event->ignore();
    if (window_)
        postInput(window_, wmClose);
}

bool TopWindow::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    // On another screen the device pixel ratio or the room may differ: the client area keeps its
    // size in client pixels and takes the scale that fits there, once Qt has finished moving the
    // window (a size asked for while it moves is lost).
    if (event->type() == QEvent::ScreenChangeInternal && window_)
        QMetaObject::invokeMethod(this, [this] { followScreen(); }, Qt::QueuedConnection);
    return handled;
}

void TopWindow::followScreen()
{
    if (!window_)
        return;
    const SurfaceScale next = chosenScale(screen());
    if (next.factor == scale_.factor && next.devicePixelRatio == scale_.devicePixelRatio)
        return;
    const Rect before = outer();
    applyScale(next);
    const Rect client = window_->clientRect();
    setOuter({before.left, before.top, before.left + client.width(), before.top + menuPixels() + client.height()}, false);
}

void TopWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (window_ && !localFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void TopWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (window_ && !localFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void TopWindow::dropEvent(QDropEvent* event)
{
    if (!window_)
        return;
    // Where it was dropped, in client pixels (above the client area: negative).
    const QPointF at = surface_->mapFrom(this, event->position());
    const DropHandle drop =
        acceptDrop(*window_, localFiles(event->mimeData()), {scale_.pixelAt(at.x()), scale_.pixelAt(at.y())});
    if (!drop)
        return;
    postInput(window_, wmDropFiles, drop, 0);
    event->acceptProposedAction();
}

} // namespace zentavio::platform
