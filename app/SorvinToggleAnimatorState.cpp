/*
 * Both methods update `state` even when the animator is gone, so the flag alone decides which
 * animation comes next.
 */
#include "app/SorvinToggleAnimatorState.h"

#include "platform/ui/Animator.h"

void SorvinToggleAnimatorState::switch2State1() {
    if (!state) return;
    if (plat::Animator* a = animator.get()) a->play(state1);
    state = false;
}

void SorvinToggleAnimatorState::toggleState() {
    if (plat::Animator* a = animator.get()) a->play(state ? state1 : state2);
    state = !state;
}
