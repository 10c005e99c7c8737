#pragma once

// The export's choices: every frame or the one in view, and .BMP or .DIB.

#include <cstdint>
#include <string_view>

#include "platform/user/Dialog.h"

namespace zentavio {

class SaveFramesDialog : public platform::Dialog {
public:
    SaveFramesDialog(platform::Window* parent, std::string_view resourceName, std::int16_t* saveAllFrames,
                     std::int16_t* saveAsDib);
    void setupWindow() override;
    void accept(platform::Message& message);

private:
    std::int16_t* saveAllFrames_;
    std::int16_t* saveAsDib_;
};

} // namespace zentavio
