// New and Movie options: the movie's shape and the viewing size chosen in the options dialog; a
// new shape replaces the movie with an empty one.

#include <cstring>

#include "app/RecorderWindow.h"
#include "app/dialogs/MovieOptionsDialog.h"

namespace zentavio {

using namespace platform;

void RecorderWindow::movieOptionsCommand(Message&)
{
    if (playing)
        return;
    std::uint16_t recordWidth = movie ? movie->width() : 0;
    std::uint16_t recordHeight = movie ? movie->height() : 0;
    std::uint16_t frames = movie ? movie->frameCount() : 0;
    const std::uint16_t oldWidth = recordWidth, oldHeight = recordHeight, oldFrames = frames;
    std::uint16_t viewWidth = viewStore->width();
    std::uint16_t viewHeight = viewStore->height();

    MovieOptionsDialog dialog(this, resourceName(language, "MOVIEOPTIONS"), &recordWidth, &recordHeight,
                              &viewWidth, &viewHeight, &equalValues, &frames, &frameRate);
    dialog.execute();

    // The steps let go of the stores replaced below; a live view that is on starts again with the
    // new viewing size on the next timer message.
    releaseSteps();
    viewStore = std::make_unique<FrameStore>(viewWidth, viewHeight, 0, static_cast<std::uint16_t>(displayBits), 0);

    if (recordWidth != oldWidth || recordHeight != oldHeight || frames != oldFrames) {
        const bool replace =
            !movie || messageBox(this, messages.deleteMovieQuestion, messages.hintCaption, mbYesNo | mbIconQuestion) == idYes;
        if (replace) {
            deleteMovie();
            std::memset(&header, 0, sizeof header);
            movie = std::make_unique<FrameStore>(recordWidth, recordHeight, frames, static_cast<std::uint16_t>(displayBits), 0);
            shownStore = movie.get();
            if (movie->frameCount() >= 1) {
                if (positionBar)
                    positionBar->setRange(1, movie->frameCount());
            } else {
                deleteMovie();
                errorBox(messages.noMemory);
                if (positionBar)
                    positionBar->setRange(1, 1);
            }
            // The new movie has no file yet: Save is not offered for it, whatever the old one had.
            fileName = unnamedFile;
            if (Menu* m = menu())
                m->enableItem(cmSave, mfGrayed);
            updateMenuState(0);
            initHeader(header, movie.get());
            invalidateRect(nullptr, true);
            updateTitle();
        }
    }
    showFrame(nullptr);
    invalidateRect(&pictureArea, true);
}

void RecorderWindow::newCommand(Message& message)
{
    if (viewing || playing)
        return;
    dispatchCommand(cmMovieOptions, message);
    updateMenuState(0);
}

} // namespace zentavio
