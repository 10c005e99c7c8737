#include "platform/qt/QtHost.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <fontconfig/fontconfig.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "platform/user/Dialog.h"
#include "platform/user/Window.h"
#include "platform/qt/Accessibility.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/InputMessages.h"
#include "platform/qt/KeyboardHandover.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/Pictures.h"
#include "platform/qt/Session.h"
#include "platform/qt/StorePainting.h"
#include "platform/qt/SurfaceScale.h"
#include "platform/qt/SurfaceWidget.h"
#include "platform/qt/Text.h"
#include "platform/qt/TopWindow.h"

namespace zentavio::platform {
namespace {

template <class Native>
using Natives = std::vector<std::pair<Window*, Native*>>;

template <class Native>
Native* findNative(const Natives<Native>& natives, const Window* window)
{
    for (const auto& [w, native] : natives)
        if (w == window)
            return native;
    return nullptr;
}

// Takes a native window down once its model is gone; it is deleted when Qt next gets control,
// as it may be the one whose event is being handled.
template <class Native>
void dropNative(Natives<Native>& natives, Window& window)
{
    auto it = std::find_if(natives.begin(), natives.end(), [&](const auto& entry) { return entry.first == &window; });
    if (it == natives.end())
        return;
    Native* native = it->second;
    natives.erase(it);
    native->detach();
    native->hide();
    native->deleteLater();
    window.native = nullptr;
}

// Hands what was just drawn or set to the windowing system without handling any event. On X the
// queued requests are sent at once, without waiting for the server to answer; elsewhere asking
// where the pointer is waits for the answer, and the requests queued before it go out first.
void pushToWindowSystem()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
        xcb_flush(connection);
    else
        static_cast<void>(QCursor::pos());
}

} // namespace

struct QtHost::Impl {
    // Qt reads the system's font configuration and its list of fonts when it first measures or
    // draws a text, and loads every picture format's plugin when it first makes an icon from a
    // file: the menu bar does both at once. Reading them beside Qt's own start and the building
    // of the main window shortens the way to the first paint.
    Impl(int& argc, char** argv) : fontConfiguration([this] { readAhead(); }), app(argc, argv)
    {
        appMade.set_value();
        QApplication::setQuitOnLastWindowClosed(false);
        installAccessibility();
        // The program keeps no settings, and Qt keeps none for it either (the file dialogs would
        // write their history and state into the user's configuration): its settings files
        // would lie in a folder that cannot exist.
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [this](QSessionManager& manager) {
            manager.allowsInteraction(); // the close queries may ask the user
            std::vector<Window*> asked;
            for (const auto& entry : windows)
                asked.push_back(entry.first);
            if (!endSession(asked))
                manager.cancel();
            manager.release();
        });
    }

    ~Impl()
    {
        fontsRead();
        for (auto& [window, dialog] : dialogs) {
            dialog->detach();
            delete dialog;
            window->native = nullptr;
        }
        for (auto& [window, top] : windows) {
            top->detach();
            delete top;
            window->native = nullptr;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void readAhead()
    {
        FcInit();
        // Qt's objects wait for the application: the thread that makes the first of them is the
        // one Qt takes for the program's main thread.
        appReady.wait();
        static_cast<void>(QFontDatabase::families());
        // A format named, as an icon's file suffix names it, is asked of every plugin before Qt's
        // own readers: that loads them all.
        QBuffer nothing;
        nothing.open(QIODevice::ReadOnly);
        static_cast<void>(QImageReader(&nothing, "png").canRead());
    }

    void fontsRead()
    {
        if (fontConfiguration.joinable())
            fontConfiguration.join();
    }

    int menuLineHeight()
    {
        if (lineHeight == 0) {
            // A menu bar asks the desktop for a global menu as it is made, while the fonts are read.
            QMenuBar probe;
            fontsRead();
            probe.setNativeMenuBar(false);
            probe.addMenu(QStringLiteral("&File"));
            lineHeight = probe.sizeHint().height();
        }
        return lineHeight;
    }

    QWidget* widgetOf(const Window* window) const
    {
        if (TopWindow* top = findNative(windows, window))
            return top;
        return findNative(dialogs, window);
    }

    ControlViews* controlsOf(const Window& window) const
    {
        if (TopWindow* top = findNative(windows, &window))
            return &top->controls();
        if (DialogWindow* dialog = findNative(dialogs, &window))
            return &dialog->controls();
        return nullptr;
    }

    // Where the owner's client area begins on the screen, from which dialogs are placed.
    QPoint clientOrigin(const Window* owner) const
    {
        if (TopWindow* top = findNative(windows, owner))
            return top->surface()->mapToGlobal(QPoint(0, 0));
        if (DialogWindow* dialog = findNative(dialogs, owner))
            return dialog->mapToGlobal(QPoint(0, 0));
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry().topLeft() : QPoint(0, 0);
    }

    std::promise<void> appMade;
    std::shared_future<void> appReady = appMade.get_future().share();
    std::thread fontConfiguration;
    QApplication app;
    KeyboardHandover keyboard;
    QTimer wake; // ends a wait for events
    Natives<TopWindow> windows; // in the order they were made
    Natives<DialogWindow> dialogs;
    int lineHeight = 0;
    int surfaceScale = 0; // 0: each window's screen chooses
    bool cursorOverridden = false;
    int ticks = 0; // timer messages being handled
    QString fileDirectory; // where the last file was chosen
    QTranslator qtTexts;   // Qt's own texts in the program's language
    std::string language = "en";
};

QtHost::QtHost(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv))
{
    setHost(this);
}

QtHost::~QtHost()
{
    if (&host() == this)
        setHost(nullptr);
}

void QtHost::setSurfaceScale(int factor)
{
    impl_->surfaceScale = factor == 0 ? 0 : std::clamp(factor, 1, largestSurfaceScale);
}

void QtHost::setDesktopEntry(const std::string& name)
{
    QGuiApplication::setDesktopFileName(QString::fromStdString(name));
}

void QtHost::tickStarted()
{
    ++impl_->ticks;
}

void QtHost::tickEnded()
{
    if (impl_->ticks > 0 && --impl_->ticks == 0)
        sendPainted();
}

void QtHost::processEvents(int waitMilliseconds)
{
    // What the program painted in the store goes to the screen before anything else is done.
    sendPainted();
    // Native windows taken down since the last call go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (waitMilliseconds <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // Events already there are handled without waiting; otherwise the wait ends with the first
    // event, or with the timer.
    impl_->wake.start(waitMilliseconds);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    impl_->wake.stop();
}

void QtHost::windowCreated(Window& window)
{
    auto* top = new TopWindow(window, impl_->menuLineHeight(), impl_->surfaceScale);
    impl_->windows.emplace_back(&window, top);
    window.native = static_cast<QWidget*>(top);
}

void QtHost::windowDestroyed(Window& window)
{
    dropNative(impl_->windows, window);
    dropNative(impl_->dialogs, window);
}

void QtHost::showWindow(Window& window, int how)
{
    TopWindow* top = findNative(impl_->windows, &window);
    if (!top)
        return;
    switch (how) {
    case swHide: top->hide(); break;
    case swShowMinimized: top->showMinimized(); break;
    case swShowMaximized: top->showMaximized(); break;
    default:
        top->showNormal();
        top->activateWindow();
        break;
    }
}

void QtHost::titleChanged(Window& window)
{
    if (TopWindow* top = findNative(impl_->windows, &window))
        top->showTitle();
    else if (DialogWindow* dialog = findNative(impl_->dialogs, &window))
        dialog->showTitle();
}

void QtHost::menuChanged(Window& window)
{
    if (TopWindow* top = findNative(impl_->windows, &window))
        top->showMenu();
}

void QtHost::controlChanged(Control& control)
{
    ControlViews* views = impl_->controlsOf(control.parent());
    if (!views)
        return; // a dialog's items change before it is shown, and it is built from them
    // Controls made or removed since the window was shown come and go with any change.
    views->sync(control.parent());
    // A control shows its new state at once, also inside a command that runs for long without
    // returning to the event loop (a recording shows "RECORD" so); a change that looks the same
    // (the same text, a thumb that stays on its pixel) paints nothing.
    // Within a timer's tick the control reaches the screen with the tick's picture, at its end.
    if (ControlView* view = views->find(control); view && view->mirror()) {
        const bool later = impl_->ticks > 0;
        view->paintNow(later);
        if (!later)
            pushToWindowSystem();
    }
}

void QtHost::surfaceChanged(Window& window, const Rect& area)
{
    TopWindow* top = findNative(impl_->windows, &window);
    if (!top)
        return;
    // Controls made after the window show up with its next picture.
    top->controls().sync(window);
    top->surface()->present(area);
}

void QtHost::partsChanged(Window& window)
{
    if (TopWindow* top = findNative(impl_->windows, &window))
        paintedPartsChanged(*top->surface());
}

Rect QtHost::windowRect(Window& window)
{
    if (TopWindow* top = findNative(impl_->windows, &window))
        return top->outer();
    if (DialogWindow* dialog = findNative(impl_->dialogs, &window)) {
        const QRect g = dialog->geometry();
        return {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    }
    // A window not shown yet stands where adjustWindowRect puts it.
    return adjustWindowRect(window.clientRect(), window.attributes.style, window.menu() != nullptr);
}

void QtHost::moveWindow(Window& window, const Rect& outer)
{
    if (TopWindow* top = findNative(impl_->windows, &window)) {
        top->setOuter(outer, true);
        return;
    }
    if (DialogWindow* dialog = findNative(impl_->dialogs, &window)) {
        dialog->setFixedSize(std::max(1, outer.width()), std::max(1, outer.height()));
        dialog->move(outer.left, outer.top);
        window.clientResized(std::max(1, outer.width()), std::max(1, outer.height()));
        return;
    }
    const Rect frame = adjustWindowRect({0, 0, 0, 0}, window.attributes.style, window.menu() != nullptr);
    window.clientResized(std::max(1, outer.width() - frame.width()), std::max(1, outer.height() - frame.height()));
}

Rect QtHost::adjustWindowRect(const Rect& client, unsigned, bool hasMenu)
{
    // The outer rectangle is the menu bar and the client area; the window manager frames it. The
    // menu bar counts in client pixels at the scale a new window of this client size gets on the
    // primary screen.
    int menu = hasMenu ? impl_->menuLineHeight() : 0;
    if (menu > 0) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const qreal ratio = screen->devicePixelRatio();
            const SurfaceScale scale{chooseScaleFactor(impl_->surfaceScale, ratio, screen->availableGeometry().size(),
                                                       QSize(client.width(), client.height()), QMargins(0, menu, 0, 0)),
                                     ratio};
            menu = scale.coveringPixels(menu);
        }
    }
    return {client.left, client.top - menu, client.right, client.bottom};
}

int QtHost::systemMetric(SystemMetric which)
{
    switch (which) {
    case SystemMetric::horizontalScrollBarHeight:
    case SystemMetric::verticalScrollBarWidth: return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    }
    return 0;
}

void QtHost::setCursor(const Cursor& cursor)
{
    if (cursor.kind == StandardCursor::wait || cursor.kind == StandardCursor::custom) {
        const QCursor shown = toQCursor(cursor);
        if (impl_->cursorOverridden)
            QGuiApplication::changeOverrideCursor(shown);
        else
            QGuiApplication::setOverrideCursor(shown);
        impl_->cursorOverridden = true;
    } else if (impl_->cursorOverridden) {
        QGuiApplication::restoreOverrideCursor();
        impl_->cursorOverridden = false;
    }
    // The cursor is set while the program works without returning to the event loop, and no
    // event may be handled meanwhile: the command that set it is still running.
    pushToWindowSystem();
}

int QtHost::messageBox(Window* owner, const std::string& text, const std::string& caption, unsigned flags)
{
    QWidget* ownerWidget = impl_->widgetOf(owner);
    if (ownerWidget && ownerWidget->isVisible()) {
        // A window shown just now may not stand on the screen yet (at start-up): the box waits
        // until it does, so that it is centred over it and the window's picture is behind it.
        QWindow* native = ownerWidget->window()->windowHandle();
        QElapsedTimer waited;
        waited.start();
        while (native && !native->isExposed() && waited.elapsed() < 2000) {
            impl_->wake.start(20);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
            impl_->wake.stop();
        }
        ownerWidget->window()->repaint();
    }
    sendPainted();
    const auto box = makeMessageBox(ownerWidget, text, caption, flags);
    box->exec();
    return messageBoxAnswer(*box, flags);
}

void QtHost::dialogStarted(Dialog& dialog)
{
    const Window* owner = dialog.parent();
    sendPainted();
    auto* shown = new DialogWindow(dialog, impl_->widgetOf(owner), impl_->clientOrigin(owner));
    impl_->dialogs.emplace_back(&dialog, shown);
    dialog.native = static_cast<QWidget*>(shown);
    shown->start();
}

void QtHost::dialogEnded(Dialog& dialog)
{
    dropNative(impl_->dialogs, dialog);
}

void QtHost::setLanguage(const std::string& language)
{
    if (language == impl_->language)
        return;
    impl_->language = language;
    QCoreApplication::removeTranslator(&impl_->qtTexts);
    if (language == "en")
        return;
    // Without the translations installed Qt's texts stay English.
    if (impl_->qtTexts.load(QLocale(toQString(language)), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&impl_->qtTexts);
}

std::optional<std::string> QtHost::fileDialog(Window* owner, const FileDialogRequest& request)
{
    const QString start = impl_->fileDirectory.isEmpty() ? QDir::currentPath() : impl_->fileDirectory;
    sendPainted();
    FileDialogWindow dialog(impl_->widgetOf(owner));
    configureFileDialog(dialog, fileDialogSetup(request, start));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QFileInfo chosen(dialog.selectedFiles().constFirst());
    impl_->fileDirectory = chosen.absolutePath();
    return toUtf8(chosen.absoluteFilePath());
}

} // namespace zentavio::platform
