#include "platform/qt/QtHost.h"

#include <QApplication>

#include "platform/Window.h"

namespace zentavio::platform {

struct QtHost::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

QtHost::QtHost(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv)) {}
QtHost::~QtHost() = default;
void QtHost::processEvents(int) { QCoreApplication::processEvents(); }
void QtHost::windowCreated(Window&) {}
void QtHost::windowDestroyed(Window&) {}
void QtHost::showWindow(Window&, int) {}
void QtHost::titleChanged(Window&) {}
void QtHost::menuChanged(Window&) {}
void QtHost::controlChanged(Control&) {}
void QtHost::surfaceChanged(Window&, const Rect&) {}
Rect QtHost::windowRect(Window& window) { return window.clientRect(); }
void QtHost::moveWindow(Window& window, const Rect& outer) { window.clientResized(outer.width(), outer.height()); }
Rect QtHost::adjustWindowRect(const Rect& client, unsigned, bool) { return client; }
int QtHost::systemMetric(SystemMetric) { return 16; }
void QtHost::setCursor(const Cursor&) {}
int QtHost::messageBox(Window*, const std::string&, const std::string&, unsigned flags) { return defaultMessageBoxAnswer(flags); }
void QtHost::dialogStarted(Dialog&) {}
void QtHost::dialogEnded(Dialog&) {}
std::optional<std::string> QtHost::fileDialog(Window*, const FileDialogRequest&) { return std::nullopt; }

} // namespace zentavio::platform
