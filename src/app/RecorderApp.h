#pragma once

// The application object: it makes the one recorder window, loads the accelerator table once
// the window is shown, and runs the message loop; nothing happens while the program is idle.

#include <string>
#include <vector>

#include "platform/user/Application.h"

namespace zentavio {

class CaptureCard;
class RecorderWindow;

class RecorderApp : public platform::Application {
public:
    // `movieFile`, when not empty, is opened after start-up as Open would open it.
    RecorderApp(std::vector<std::string> arguments, int showCommand, CaptureCard* card, std::string movieFile = {});

    void initMainWindow() override;
    void initInstance() override;
    void idleAction() override {}

    RecorderWindow* recorder() const;

private:
    CaptureCard* card_;
    std::string movieFile_;
};

} // namespace zentavio
