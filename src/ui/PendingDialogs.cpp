// Commands whose dialogs are still to come.

#include "app/RecorderWindow.h"

namespace zentavio {

using namespace platform;

void RecorderWindow::newCommand(Message&) {}
void RecorderWindow::movieOptionsCommand(Message&) {}
void RecorderWindow::movieInfoCommand(Message&) {}
void RecorderWindow::aboutCommand(Message&) {}
void RecorderWindow::exportCommand(Message&) {}
int RecorderWindow::exportFrame(const std::string&) { return -1; }

} // namespace zentavio
