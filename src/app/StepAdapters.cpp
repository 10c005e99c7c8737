// The window's side of playback and the live view. The engines run the steps and put frames into
// the stores' bitmaps; here the window shows them, keeps the counter and the position bar, and
// brings in what only it has: the flags, the sound track, the message boxes. showFrame is the one
// way a single frame reaches the screen.

#include "app/RecorderWindow.h"
#include "app/SoundRecorder.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/GlobalBlock.h"

namespace zentavio {

using namespace platform;

FrameConversion RecorderWindow::frameConversion() const
{
    // Frames are converted for the 16- and 15-bit displays that a colour table is built for.
    return {colorTableHandle, displayBits, !colorModeUnsupported && (displayBits == 16 || displayBits == 15)};
}

void RecorderWindow::showFrame(const std::uint8_t* frame)
{
    if (!shownStore)
        return;
    if (!frame && !movie)
        return;
    if (!frame && shownStore != movie.get()) {
        // The live picture is shown: its store has another size than the movie's frames, so the
        // movie's frame is not drawn there. The position moves; the next live frame fills the picture.
        if (positionBar)
            positionBar->setPosition(movie->position());
        return;
    }

    const FrameConversion conversion = frameConversion();
    const GlobalBlock buffer(memMoveable | memZeroInit, displayBytes(*shownStore, displayBits));
    const GlobalLock pixels(buffer.handle());
    if (!pixels)
        return;
    const GlobalLock table(colorTableHandle);
    const Rect at = pictureRect(shownStore->width(), shownStore->height());

    const std::uint8_t* source = frame;
    const bool lockedHere = !frame && movie->lockedData() == nullptr;
    if (!frame)
        source = currentFrame(*movie);
    putFrame(*shownStore, source, table.as<const std::uint16_t>(), conversion, pixels.as<std::uint8_t>());
    if (!frame) {
        if (positionBar)
            positionBar->setPosition(shownStore->position());
        updateCounter();
    }
    invalidateRect(&at, false);
    updateWindow();
    if (lockedHere)
        movie->unlock();
}

int RecorderWindow::playStep()
{
    switch (playback.step(playing != 0, movie.get(), frameConversion(), synchronousPlay != 0, tickClock())) {
    case PlaybackEngine::Step::idle:
        return 0;
    case PlaybackEngine::Step::started:
        sound->play();
        showPlaybackFrame();
        return 1;
    case PlaybackEngine::Step::shown:
        showPlaybackFrame();
        return 1;
    case PlaybackEngine::Step::released:
        sound->stop();
        return 1;
    case PlaybackEngine::Step::startFailed:
        // Nothing to play into or from: playback ends as after Stop.
        playing = 0;
        pressButton(buttonPlay, false);
        return 1;
    }
    return 1;
}

void RecorderWindow::showPlaybackFrame()
{
    if (positionBar)
        positionBar->setPosition(movie->position());
    updateCounter();
    const Rect at = pictureRect(movie->width(), movie->height());
    invalidateRect(&at, false);
    updateWindow();
}

void RecorderWindow::anchorPlaybackClock()
{
    if (movie)
        playback.anchorClock(*movie, tickClock());
}

void RecorderWindow::releasePlayback()
{
    if (playback.release(movie.get()))
        sound->stop();
}

int RecorderWindow::viewStep()
{
    if (!viewStore)
        return 0;
    switch (liveView.step(viewing != 0, *viewStore, contrast, card)) {
    case LiveViewEngine::Step::idle:
        return 0;
    case LiveViewEngine::Step::startFailed:
        errorBox(messages.noMemory);
        viewing = 0;
        return 1;
    case LiveViewEngine::Step::started:
        if (counterText)
            counterText->setText("VIEWING");
        shownStore = viewStore.get();
        invalidateRect(&pictureArea, true);
        showFrame(liveView.frame());
        return 1;
    case LiveViewEngine::Step::grabbed:
        showFrame(liveView.frame());
        return 1;
    case LiveViewEngine::Step::released:
        showMovieAgain();
        return 1;
    }
    return 1;
}

void RecorderWindow::releaseView()
{
    if (liveView.release())
        showMovieAgain();
}

void RecorderWindow::showMovieAgain()
{
    shownStore = movie.get();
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

void RecorderWindow::releaseSteps()
{
    releasePlayback();
    releaseView();
}

} // namespace zentavio
