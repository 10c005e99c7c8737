#include "platform/qt/TopWindow.h"

#include <QCloseEvent>
#include <QIcon>
#include <QPixmap>

#include <algorithm>

#include "platform/Window.h"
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

} // namespace

TopWindow::TopWindow(Window& window, int menuLineHeight)
    : window_(&window), menuLineHeight_(menuLineHeight), fixedSize_((window.attributes.style & wsThickFrame) == 0),
      surface_(new SurfaceWidget(window, this)),
      menuBar_(*this, menuLineHeight, [this](unsigned id) {
          if (window_)
              postInput(window_, wmCommand, id, 0);
      }),
      controls_(*surface_, 1)
{
    setWindowFlags(flagsForStyle(window.attributes.style));
    setCentralWidget(surface_);
    surface_->setFont(controlFont());
    surface_->setCursor(toQCursor(window.windowClass().cursor));
    if (const auto& icon = window.windowClass().icon)
        setWindowIcon(QIcon(QPixmap::fromImage(toQImage(*icon))));
    showTitle();
    menuBar_.show(window.menu());
    controls_.sync(window);
    const WindowAttributes& a = window.attributes;
    const Rect client = window.clientRect();
    setOuter({a.x, a.y, a.x + client.width(), a.y + client.height() + menuHeight()}, a.x >= 0 && a.y >= 0);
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
    // A menu bar that comes or goes takes its line from the client area or gives it back.
    if (menuBar_.shown() != hadMenu)
        setOuter(outer(), false);
}

int TopWindow::menuHeight() const
{
    return menuBar_.shown() ? menuLineHeight_ : 0;
}

void TopWindow::setOuter(const Rect& outer, bool place)
{
    const int width = std::max(1, outer.width());
    const int height = std::max(menuHeight(), outer.height());
    if (fixedSize_)
        setFixedSize(width, height);
    else
        resize(width, height);
    if (place)
        setGeometry(outer.left, outer.top, width, height);
    if (window_)
        window_->clientResized(width, height - menuHeight());
}

Rect TopWindow::outer() const
{
    const QRect g = geometry();
    return {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

void TopWindow::closeEvent(QCloseEvent* event)
{
    // The program decides: its close query, then it destroys the window.
    event->ignore();
    if (window_)
        postInput(window_, wmClose);
}

} // namespace zentavio::platform
