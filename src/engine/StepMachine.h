#pragma once

// The step machine that playback and the live view each run, one step per timer message: idle
// until its flag is found set, then running, one frame per step, until its flag is found clear,
// then stopping, which lets go of what the step holds and comes to rest in the same message. The
// next state depends on nothing but the state and the event; what the step does on the way (its
// action) comes with it, and the engines carry it out.

#include <cstdint>

namespace zentavio {

enum class StepState : std::int16_t { idle = 0, running = 1, stopping = 2 };

enum class StepEvent {
    timerOn,  // a timer message finds the flag (playing, viewing) set
    timerOff, // a timer message finds it clear
    released, // what the step held has been let go of
};

enum class StepAction {
    none,    // nothing to do: an idle step is not busy
    start,   // take the buffers and show the first frame
    show,    // show the next frame
    release, // let go of the buffers
};

struct StepTransition {
    StepState next;
    StepAction action;
    friend bool operator==(const StepTransition&, const StepTransition&) = default;
};

StepTransition stepTransition(StepState state, StepEvent event);

} // namespace zentavio
