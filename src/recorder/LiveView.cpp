// The live picture: while viewing, every timer message grabs one frame from the card into a
// private buffer and shows it in the view store's size. Nothing of it is kept.

#include "app/RecorderWindow.h"
#include "video/CaptureCard.h"

namespace zentavio {

using namespace platform;

namespace {

// The scratch line buffer the card driver reads a line into when it would cross 64 KB.
constexpr std::uint64_t spareBytes = 65536;

} // namespace

int RecorderWindow::viewStep()
{
    if (!viewing) {
        if (view.state == stepIdle)
            return 0;
        view.state = stepStopping;
    }
    switch (view.state) {
    case stepIdle:
        view.frameBuffer = globalAlloc(memMoveable, std::uint64_t{viewStore->frameBytes()});
        if (!view.frameBuffer) {
            errorBox(messages.noMemory);
            viewing = 0;
            return 1;
        }
        view.frame = static_cast<std::uint8_t*>(globalLock(view.frameBuffer));
        view.spareBuffer = globalAlloc(memMoveable, spareBytes);
        if (!view.spareBuffer) {
            globalUnlock(view.frameBuffer);
            globalFree(view.frameBuffer);
            view = {};
            errorBox(messages.noMemory);
            viewing = 0;
            return 1;
        }
        view.spare = static_cast<std::uint8_t*>(globalLock(view.spareBuffer));
        view.state = stepRunning;
        if (counterText)
            counterText->setText("VIEWING");
        shownStore = viewStore;
        invalidateRect(&pictureArea, true);
        [[fallthrough]];
    case stepRunning:
        if (card)
            card->grabFrame(contrast, viewStore->originX(), viewStore->originY(), viewStore->width(), viewStore->height(),
                            view.frame, view.spare);
        showFrame(view.frame);
        return 1;
    case stepStopping:
        releaseView();
        return 1;
    default:
        return 1;
    }
}

void RecorderWindow::releaseView()
{
    if (view.state == stepIdle)
        return;
    globalUnlock(view.frameBuffer);
    globalUnlock(view.spareBuffer);
    globalFree(view.frameBuffer);
    globalFree(view.spareBuffer);
    view = {};
    shownStore = movie;
    invalidateRect(&pictureArea, true);
    // The movie's frame is drawn again: while the live picture was shown its position may have
    // moved and its frames may have been recorded anew.
    if (movie) {
        showFrame(nullptr);
    } else {
        updateCounter();
        updateWindow();
    }
}

} // namespace zentavio
