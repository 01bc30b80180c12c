#include "platform/core/Routine.h"

#include "platform/core/World.h"

namespace plat {

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    RoutineState* ps = parent.promise().state;
    World& w = World::current();
    if (!ps || !ps->host || !ps->hostToken->object) return false;
    auto cs = w.launch(*ps->host, std::exchange(child, {}));
    if (!cs || cs->done || cs->cancelled) return false; // finished at once: carry on
    // Find the parent's own state so the child can resume it when it ends.
    for (auto& st : w.routines_)
        if (st.get() == ps) cs->waiter = st;
    parent.promise().wait = WaitKind::Child;
    parent.promise().child = std::move(cs);
    return true;
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    World& w = World::current();
    auto& p = h.promise();
    p.wait = kind;
    p.waitFrame = w.time().frameCount;
    p.predicate = std::move(predicate);
    if (kind == WaitKind::ScaledSeconds) p.waitUntil = w.time().time + seconds;
    if (kind == WaitKind::RealSeconds) p.waitUntil = w.realtimeSinceStartup() + seconds;
}

} // namespace plat
