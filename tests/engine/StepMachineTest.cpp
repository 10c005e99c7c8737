/*
 * Compares stepTransition with a written-out table of the three states and three events, nine rows
 * in all. A row gives the next state and the action that goes with it, and rows do not depend on
 * one another.
 */
#include "engine/StepMachine.h"

#include <gtest/gtest.h>

namespace zentavio {
namespace {

// Every state with every event: where the step goes and what it does on the way.
TEST(StepMachine, TransitionMatrix)
{
    using S = StepState;
    using E = StepEvent;
    using A = StepAction;
    struct Case {
        S state;
        E event;
        StepTransition expected;
    };
    // Once stopping, a timer event asks for release again, even timerOn, until the released event
    // leads back to idle. That event carries no action from any state.
    const Case matrix[] = {
        {S::idle, E::timerOn, {S::running, A::start}},
        {S::idle, E::timerOff, {S::idle, A::none}},
        {S::idle, E::released, {S::idle, A::none}},
        {S::running, E::timerOn, {S::running, A::show}},
        {S::running, E::timerOff, {S::stopping, A::release}},
        {S::running, E::released, {S::idle, A::none}},
        {S::stopping, E::timerOn, {S::stopping, A::release}},
        {S::stopping, E::timerOff, {S::stopping, A::release}},
        {S::stopping, E::released, {S::idle, A::none}},
    };
    // States and events are printed as numbers, to find the failing row.
    for (const Case& c : matrix) {
        const StepTransition t = stepTransition(c.state, c.event);
        EXPECT_EQ(t.next, c.expected.next) << static_cast<int>(c.state) << " on " << static_cast<int>(c.event);
        EXPECT_EQ(t.action, c.expected.action) << static_cast<int>(c.state) << " on " << static_cast<int>(c.event);
    }
}

} // namespace
} // namespace zentavio
