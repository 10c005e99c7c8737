/*
 * Puts the caller's version string into the about box; only a pointer to it is kept, so the string
 * must outlive the dialog.
 */
#include "app/dialogs/AboutDialog.h"
#include "resources/Ids.h"

namespace zentavio {

using namespace platform;
using namespace aboutBox;

AboutDialog::AboutDialog(Window* parent, std::string_view resourceName, const std::string* versionText)
    : Dialog(parent, resourceName), versionText_(versionText)
{
}

void AboutDialog::setupWindow()
{
    Dialog::setupWindow();
    setItemText(versionText, *versionText_);
}

} // namespace zentavio
