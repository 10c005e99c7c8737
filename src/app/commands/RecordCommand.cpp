// Recording: the whole movie is filled with frames from the card in one uninterrupted run inside
// the command, paced by the card's frame sync, and the run's duration becomes the movie's length.

#include <cmath>

#include "app/RecorderWindow.h"
#include "platform/kernel/Clock.h"
#include "app/SoundRecorder.h"
#include "video/CaptureCard.h"

namespace zentavio {

using namespace platform;

int recordingSkipCount(float frameRate, std::int32_t warmUpTicks)
{
    // The card delivers 25 frames a second; a slower rate waits for further sync edges after each
    // grab. B counts the periods the two warm-up grabs took beyond the first.
    const int a = static_cast<int>(25.0f / std::ceil(frameRate));
    const int b = static_cast<int>(std::floor(static_cast<double>(static_cast<float>(warmUpTicks) * 12.5f) / 18.2 / 25.0f));
    return std::max(a - b - 1, 0);
}

void RecorderWindow::recordCommand(Message& message)
{
    if (colorModeUnsupported)
        return;
    pressButton(buttonRec, true);
    if (movie) {
        const bool wasViewing = viewing != 0;
        callStop(message);
        // Playback does not resume after a recording, and neither does a live view that was
        // already winding down: they let go of the movie now. A live view that was on keeps its
        // buffers and goes on afterwards.
        releasePlayback();
        if (!wasViewing)
            releaseView();
        const MemoryHandle spareBuffer = globalAlloc(memMoveable, 65536);
        if (!spareBuffer) {
            errorBox(messages.noMemory);
        } else {
            setCursor(standardCursor(StandardCursor::wait));
            header.recordedDate = packDate();
            header.recordedTime = packTime();
            auto* spare = static_cast<std::uint8_t*>(globalLock(spareBuffer));
            if (counterText)
                counterText->setText("RECORD");
            const bool wasLocked = movie->lockedData() != nullptr;
            std::uint8_t* data = movie->lock();
            const std::uint16_t x = movie->originX();
            const std::uint16_t y = movie->originY();
            const std::uint16_t w = movie->width();
            const std::uint16_t h = movie->height();
            const std::uint64_t frameSize = movie->frameStride();
            sound->record();

            const std::int32_t t0 = tickClock();
            if (card && data) {
                card->grabFrame(contrast, x, y, w, h, data, spare);
                card->grabFrame(contrast, x, y, w, h, data, spare);
            }
            const int skipCount = recordingSkipCount(frameRate, tickClock() - t0);

            const std::int32_t t2 = tickClock();
            if (card && data) {
                for (std::uint32_t i = 0; i < movie->frameCount(); ++i) {
                    card->grabFrame(contrast, x, y, w, h, data + frameSize * i, spare);
                    for (int s = 0; s < skipCount; ++s)
                        card->waitFrameSync();
                }
            }
            const std::int32_t t3 = tickClock();
            // The length keeps all its 32 bits: recordings beyond 655 seconds do not wrap.
            movie->setLength(static_cast<std::uint32_t>(static_cast<double>(t3 - t2) * 100 / ticksPerSecond));
            sound->stop();
            header.movieLength = movie->length();

            if (wasViewing)
                dispatchCommand(cmView, message);
            else
                showFrame(nullptr);
            if (!wasLocked)
                movie->unlock();
            // The counter names what the picture shows: the movie's frame, or the live picture
            // that goes on.
            if (viewing && counterText)
                counterText->setText("VIEWING");
            else
                updateCounter();
            globalUnlock(spareBuffer);
            globalFree(spareBuffer);
            setCursor(standardCursor(StandardCursor::arrow));
        }
    }
    pressButton(buttonRec, false);
}

} // namespace zentavio
