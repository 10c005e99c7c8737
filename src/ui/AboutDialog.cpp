/*
 * Shows the about box in the program's language, with a version line formatted just before the
 * dialog opens.
 */
#include "ui/AboutDialog.h"

#include <cstdio>

#include "app/RecorderWindow.h"

namespace zentavio {

using namespace platform;

// Keeps only the pointer, so the text must live until setupWindow() has read it.
AboutDialog::AboutDialog(Window* parent, std::string_view resourceName, const std::string* versionText)
    : Dialog(parent, resourceName), versionText_(versionText)
{
}

void AboutDialog::setupWindow()
{
    Dialog::setupWindow();
    setItemText(101, *versionText_);
}

void RecorderWindow::aboutCommand(Message&)
{
    char text[128];
    std::snprintf(text, sizeof text, "%s v1.0 Jun 09 1993", applicationName);
    const std::string version = text;
    AboutDialog dialog(this, language == 0 ? "INFO_D" : "INFO_E", &version);
    dialog.execute();
}

} // namespace zentavio
