#pragma once

// The live picture with no window: one step per timer message runs the step machine, grabbing one
// frame from the card into a buffer of the view store's size. The engine owns that buffer and the
// card's scratch line buffer from the first step to the stop; the window converts and shows the
// frame (showFrame) and puts the movie back on the screen when the view has stopped.

#include <cstdint>

#include "engine/StepMachine.h"
#include "movie/FrameStore.h"
#include "platform/kernel/GlobalBlock.h"

namespace zentavio {

class CaptureCard;

class LiveViewEngine {
public:
    enum class Step {
        idle,        // nothing to do; the step is not busy
        started,     // the buffers are taken and the first frame is grabbed
        grabbed,     // the next frame is grabbed
        released,    // the step let go of its buffers and is at rest
        startFailed, // the buffers could not be had: the step is at rest again
    };

    // The scratch line buffer the card driver reads a line into when it would cross 64 KB.
    static constexpr std::uint64_t spareBytes = 65536;

    LiveViewEngine() = default;
    ~LiveViewEngine() = default;
    LiveViewEngine(const LiveViewEngine&) = delete;
    LiveViewEngine& operator=(const LiveViewEngine&) = delete;

    // One timer message's step: `viewing` is the transport's flag; the frame is grabbed with the
    // view store's size and capture origin and the card's `contrast`. Without a card the buffer
    // keeps what it holds.
    Step step(bool viewing, const FrameStore& viewStore, std::uint8_t contrast, CaptureCard* card);
    // Brings the step to rest at once, letting go of the buffers as its stopping step would.
    // Returns whether there was anything to let go of.
    bool release();

    StepState state() const { return state_; }
    // The frame grabbed last, of the view store's size; null while the view is at rest.
    const std::uint8_t* frame() const { return frame_.as<const std::uint8_t>(); }

private:
    bool start(const FrameStore& viewStore);

    StepState state_ = StepState::idle;
    platform::GlobalBlock frameBlock_;
    platform::GlobalLock frame_;
    platform::GlobalBlock spareBlock_;
    platform::GlobalLock spare_;
};

} // namespace zentavio
