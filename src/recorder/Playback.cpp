// Frames on the screen: showFrame converts one frame into the shown store's bitmap and repaints
// its rectangle at once; playStep runs playback, one step per timer message, either a frame per
// step or by the clock against the movie's recorded length.

#include "app/RecorderWindow.h"
#include "platform/kernel/Clock.h"
#include "recorder/PlaybackTiming.h"
#include "app/SoundRecorder.h"
#include "video/ColorTable.h"

namespace zentavio {

using namespace platform;

namespace {

// Display pixels take two bytes on the 16- and 15-bit displays the table is built for.
int bytesPerDisplayPixel(int displayBits)
{
    return (displayBits + 7) / 8;
}

} // namespace

bool RecorderWindow::convertsFrames() const
{
    return !colorModeUnsupported && (displayBits == 16 || displayBits == 15);
}

void RecorderWindow::showFrame(const std::uint8_t* frame)
{
    if (!shownStore)
        return;
    if (!frame && !movie)
        return;
    if (!frame && shownStore != movie) {
        // The live picture is shown: its store has another size than the movie's frames, so the
        // movie's frame is not drawn there. The position moves; the next live frame fills the picture.
        if (positionBar)
            positionBar->setPosition(movie->position());
        return;
    }

    const int w = shownStore->width();
    const int h = shownStore->height();
    const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(w * h)} *
                                static_cast<std::uint64_t>(bytesPerDisplayPixel(displayBits));
    const MemoryHandle buffer = globalAlloc(memMoveable | memZeroInit, bytes);
    auto* pixels = static_cast<std::uint8_t*>(globalLock(buffer));
    if (!pixels) {
        globalFree(buffer);
        return;
    }
    const auto* table = static_cast<const std::uint16_t*>(globalLock(colorTableHandle));
    const Rect at = pictureRect(w, h);

    const std::uint8_t* source = frame;
    bool lockedHere = false;
    if (!frame) {
        lockedHere = movie->lockedData() == nullptr;
        const std::uint8_t* data = movie->lock();
        source = data ? data + movie->frameStride() * (movie->position() - 1u) : nullptr;
    }
    if (source && table && convertsFrames())
        convertFrame16(source, reinterpret_cast<std::uint16_t*>(pixels), table, static_cast<std::int16_t>(w),
                       static_cast<std::int16_t>(h));
    setBitmapBits(shownStore->bitmap(), static_cast<std::uint32_t>(bytes), pixels);
    if (!frame) {
        if (positionBar)
            positionBar->setPosition(shownStore->position());
        updateCounter();
    }
    invalidateRect(&at, false);
    updateWindow();
    if (lockedHere)
        movie->unlock();

    globalUnlock(colorTableHandle);
    globalUnlock(buffer);
    globalFree(buffer);
}

void RecorderWindow::anchorPlaybackClock()
{
    if (playback.state != stepRunning || !movie || movie->frameCount() == 0)
        return;
    // Where the frame lies in the movie's time, in hundredths of a second.
    const std::uint64_t startTime = std::uint64_t{movie->position() - 1u} * movie->length() / movie->frameCount();
    playback.clockOrigin = tickClock() - static_cast<std::int32_t>(static_cast<double>(startTime) * ticksPerSecond / 100);
}

void RecorderWindow::showPlaybackFrame()
{
    const Rect at = pictureRect(movie->width(), movie->height());
    const std::uint64_t bytes = std::uint64_t{movie->frameBytes()} * static_cast<std::uint64_t>(bytesPerDisplayPixel(displayBits));
    // The block as it is now: a command between two steps may have locked it anew.
    const std::uint8_t* data = movie->lock();
    if (data && playback.table && convertsFrames())
        convertFrame16(data + movie->frameStride() * (movie->position() - 1u),
                       reinterpret_cast<std::uint16_t*>(playback.displayPixels), playback.table,
                       static_cast<std::int16_t>(movie->width()), static_cast<std::int16_t>(movie->height()));
    setBitmapBits(movie->bitmap(), static_cast<std::uint32_t>(bytes), playback.displayPixels);
    if (positionBar)
        positionBar->setPosition(movie->position());
    updateCounter();
    invalidateRect(&at, false);
    updateWindow();
}

void RecorderWindow::releasePlayback()
{
    if (playback.state == stepIdle)
        return;
    sound->stop();
    if (movie)
        movie->unlock();
    if (playback.table)
        globalUnlock(colorTableHandle);
    globalUnlock(playback.displayBuffer);
    globalFree(playback.displayBuffer);
    playback = {};
}

void RecorderWindow::releaseSteps()
{
    releasePlayback();
    releaseView();
}

int RecorderWindow::playStep()
{
    if (!playing) {
        if (playback.state == stepIdle)
            return 0;
        playback.state = stepStopping;
    }
    if (!movie) {
        if (playback.state == stepIdle)
            return 0;
        releasePlayback();
        return 1;
    }

    switch (playback.state) {
    case stepIdle: {
        const std::uint64_t bytes = std::uint64_t{movie->frameBytes()} * static_cast<std::uint64_t>(bytesPerDisplayPixel(displayBits));
        playback.displayBuffer = globalAlloc(memMoveable | memZeroInit, bytes);
        playback.displayPixels = static_cast<std::uint8_t*>(globalLock(playback.displayBuffer));
        const bool locked = movie->lock() != nullptr;
        if (!playback.displayPixels || !locked) {
            // Nothing to play into or from: playback ends as after Stop.
            if (locked)
                movie->unlock();
            if (playback.displayPixels)
                globalUnlock(playback.displayBuffer);
            globalFree(playback.displayBuffer);
            playback = {};
            playing = 0;
            pressButton(buttonPlay, false);
            return 1;
        }
        playback.table = static_cast<const std::uint16_t*>(globalLock(colorTableHandle));
        playback.state = stepRunning;
        anchorPlaybackClock();
        sound->play();
        // The first step shows the frame the movie stands at.
        showPlaybackFrame();
        return 1;
    }
    case stepRunning: {
        const std::int32_t now = tickClock();
        const auto elapsed = static_cast<std::int64_t>(static_cast<double>(now - playback.clockOrigin) * 100 / ticksPerSecond);
        const NextFrame next =
            nextPlaybackFrame(movie->position(), movie->frameCount(), synchronousPlay != 0, movie->length(), elapsed);
        if (next.restartClock)
            playback.clockOrigin = now;
        // The position always names the frame on the screen: the next frame is chosen, then shown.
        movie->setPosition(next.position);
        showPlaybackFrame();
        return 1;
    }
    case stepStopping:
        releasePlayback();
        return 1;
    default:
        return 1;
    }
}

} // namespace zentavio
