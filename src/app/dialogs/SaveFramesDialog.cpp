#include "app/dialogs/SaveFramesDialog.h"

namespace zentavio {

using namespace platform;

namespace {

enum : int { allFrames = 101, frameInView = 102, bmp = 103, dib = 104 };

} // namespace

SaveFramesDialog::SaveFramesDialog(Window* parent, std::string_view resourceName, std::int16_t* saveAllFrames,
                                   std::int16_t* saveAsDib)
    : Dialog(parent, resourceName), saveAllFrames_(saveAllFrames), saveAsDib_(saveAsDib)
{
    bindNotification(idOk, &SaveFramesDialog::accept);
}

void SaveFramesDialog::setupWindow()
{
    Dialog::setupWindow();
    checkButton(*saveAllFrames_ == 1 ? allFrames : frameInView, true);
    checkButton(*saveAsDib_ == 1 ? dib : bmp, true);
}

void SaveFramesDialog::accept(Message&)
{
    *saveAllFrames_ = isButtonChecked(allFrames) ? 1 : 0;
    *saveAsDib_ = isButtonChecked(dib) ? 1 : 0;
    endDialog(idOk);
}

} // namespace zentavio
