/*
 * Runs the live view's steps: the state machine names an action, and step takes the buffers, grabs
 * a frame or lets go. A starting step goes on to grab in the same call, while a stopping one
 * returns without touching the card.
 */
#include "engine/LiveViewEngine.h"

#include "video/CaptureCard.h"

namespace zentavio {

using namespace platform;

LiveViewEngine::Step LiveViewEngine::step(bool viewing, const FrameStore& viewStore, std::uint8_t contrast,
                                          CaptureCard* card)
{
    const StepTransition t = stepTransition(state_, viewing ? StepEvent::timerOn : StepEvent::timerOff);
    Step done = Step::grabbed;
    switch (t.action) {
    case StepAction::none:
        return Step::idle;
    case StepAction::start:
        // state_ moves on only after both buffers are locked, so a failed start stays idle and the
        // next message with the flag set tries again.
        if (!start(viewStore))
            return Step::startFailed;
        state_ = t.next;
        done = Step::started;
        break;
    case StepAction::show:
        break;
    case StepAction::release:
        // release does nothing in the idle state, so the state must be stopping before the call.
        state_ = t.next;
        release();
        return Step::released;
    }
    if (card)
        card->grabFrame(contrast, viewStore.originX(), viewStore.originY(), viewStore.width(), viewStore.height(),
                        frame_.as<std::uint8_t>(), spare_.as<std::uint8_t>());
    return done;
}

bool LiveViewEngine::start(const FrameStore& viewStore)
{
    frameBlock_ = GlobalBlock(memMoveable, viewStore.frameBytes());
    frame_ = GlobalLock(frameBlock_.handle());
    if (frame_) {
        spareBlock_ = GlobalBlock(memMoveable, spareBytes);
        spare_ = GlobalLock(spareBlock_.handle());
        if (spare_)
            return true;
    }
    // Reached when either lock is empty. Each lock goes before the block it holds, and resetting
    // the pair that was never taken does no harm.
    spare_.reset();
    spareBlock_.reset();
    frame_.reset();
    frameBlock_.reset();
    return false;
}

bool LiveViewEngine::release()
{
    if (state_ == StepState::idle)
        return false;
    spare_.reset();
    frame_.reset();
    spareBlock_.reset();
    frameBlock_.reset();
    state_ = stepTransition(state_, StepEvent::released).next;
    return true;
}

} // namespace zentavio
