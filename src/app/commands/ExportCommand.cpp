// The export to bitmap files: the current frame, or every frame under numbered names.

#include <cstdio>

#include "app/RecorderWindow.h"
#include "movie/FrameExport.h"
#include "app/dialogs/SaveFramesDialog.h"

namespace zentavio {

using namespace platform;

int RecorderWindow::exportFrame(const std::string& path)
{
    if (!movie)
        return -1;
    setCursor(standardCursor(StandardCursor::wait));
    auto* table = static_cast<std::uint16_t*>(globalLock(colorTableHandle));
    // The table is rebuilt for the display's layout before anything is written; on a display
    // without a table of its own it is left with the export's 5-6-5 entries.
    const int result = table ? zentavio::exportFrame(path, movie.get(), table, colorMode == 15 ? 15 : 16) : -1;
    if (table)
        globalUnlock(colorTableHandle);
    setCursor(standardCursor(StandardCursor::arrow));
    return result;
}

void RecorderWindow::exportCommand(Message&)
{
    if (playing || viewing)
        return;
    if (!movie) {
        errorBox(messages.noMovieLoaded);
        return;
    }
    SaveFramesDialog dialog(this, resourceName(language, "SAVEFRAME"), &saveAllFrames, &saveAsDib);
    if (dialog.execute() != idOk)
        return;
    std::string path = saveAsDib ? "*.dib" : "*.bmp";
    if (!askSaveName(path))
        return;

    if (!saveAllFrames) {
        exportFrame(path);
    } else {
        // About 20 frames a minute.
        const unsigned minutes = movie->frameCount() / 20u;
        bool go = true;
        if (minutes >= 1) {
            char text[128];
            std::snprintf(text, sizeof text, messages.mayTakeMinutes.c_str(), static_cast<int>(minutes));
            go = messageBox(this, text, messages.noteCaption, mbOkCancel | mbIconExclamation) == idOk;
        }
        if (go) {
            const std::uint16_t remembered = movie->position();
            // From the last frame to the first; a file that cannot be written is skipped.
            for (unsigned n = movie->frameCount(); n >= 1; --n) {
                movie->setPosition(static_cast<std::uint16_t>(n));
                exportFrame(numberedExportName(path, n));
            }
            movie->setPosition(remembered);
        }
    }
    showFrame(nullptr);
}

} // namespace zentavio
