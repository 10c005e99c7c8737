#include "engine/StepMachine.h"

namespace zentavio {

StepTransition stepTransition(StepState state, StepEvent event)
{
    // Once released, a step is at rest whatever it was doing.
    if (event == StepEvent::released)
        return {StepState::idle, StepAction::none};
    const bool on = event == StepEvent::timerOn;
    switch (state) {
    case StepState::idle:
        return on ? StepTransition{StepState::running, StepAction::start} : StepTransition{StepState::idle, StepAction::none};
    case StepState::running:
        return on ? StepTransition{StepState::running, StepAction::show}
                  : StepTransition{StepState::stopping, StepAction::release};
    case StepState::stopping:
        // A stop under way ends before anything starts again, flag or no flag.
        return {StepState::stopping, StepAction::release};
    }
    return {StepState::idle, StepAction::none};
}

} // namespace zentavio
