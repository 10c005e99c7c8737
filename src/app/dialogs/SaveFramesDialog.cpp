/*
 * Offers the two export choices, starting from the caller's flags and writing them back as 1 or 0
 * only on OK.
 */
#include "app/dialogs/SaveFramesDialog.h"
#include "resources/Ids.h"

namespace zentavio {

using namespace platform;
using namespace saveFrames;

SaveFramesDialog::SaveFramesDialog(Window* parent, std::string_view resourceName, std::int16_t* saveAllFrames,
                                   std::int16_t* saveAsDib)
    : Dialog(parent, resourceName), saveAllFrames_(saveAllFrames), saveAsDib_(saveAsDib)
{
    bindNotification(idOk, &SaveFramesDialog::accept);
}

void SaveFramesDialog::setupWindow()
{
    Dialog::setupWindow();
    // Only the value 1 selects all frames or .DIB; 0 and other values select the frame in view and
    // .BMP.
    checkButton(*saveAllFrames_ == 1 ? allFramesButton : frameInViewButton, true);
    checkButton(*saveAsDib_ == 1 ? dibButton : bmpButton, true);
}

void SaveFramesDialog::accept(Message&)
{
    *saveAllFrames_ = isButtonChecked(allFramesButton) ? 1 : 0;
    *saveAsDib_ = isButtonChecked(dibButton) ? 1 : 0;
    endDialog(idOk);
}

} // namespace zentavio
