#include "app/dialogs/AboutDialog.h"

namespace zentavio {

using namespace platform;

AboutDialog::AboutDialog(Window* parent, std::string_view resourceName, const std::string* versionText)
    : Dialog(parent, resourceName), versionText_(versionText)
{
}

void AboutDialog::setupWindow()
{
    Dialog::setupWindow();
    setItemText(101, *versionText_);
}

} // namespace zentavio
