#pragma once

// The about box: the program's name, version and build date.

#include <string>
#include <string_view>

#include "platform/user/Dialog.h"

namespace zentavio {

class AboutDialog : public platform::Dialog {
public:
    AboutDialog(platform::Window* parent, std::string_view resourceName, const std::string* versionText);
    void setupWindow() override;

private:
    const std::string* versionText_;
};

} // namespace zentavio
