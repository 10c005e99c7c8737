// The about box with the program's name, version and build date.

#include <cstdio>

#include "app/RecorderWindow.h"
#include "app/dialogs/AboutDialog.h"

namespace zentavio {

using namespace platform;

void RecorderWindow::aboutCommand(Message&)
{
    char text[128];
    std::snprintf(text, sizeof text, "%s v1.0 Jun 09 1993", applicationName);
    const std::string version = text;
    AboutDialog dialog(this, resourceName(language, "INFO"), &version);
    dialog.execute();
}

} // namespace zentavio
