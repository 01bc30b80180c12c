/*
 * Runs anchored-position tweens for a world, one step per update. The service's list holds the
 * shared states, and a handle locks its reference on each use, reporting inactive once the state
 * is done or gone. Natural ends and kills meet in finish, and finished states are swept from the
 * list at the end of an update.
 */
#include "platform/ui/TweenService.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace plat {

namespace detail {
struct TweenState {
    Handle<TweenService> service;
    Handle<RectTransform> target;
    // The start point is filled in by the first step, not at creation.
    Vector2 from{0, 0}, to{0, 0};
    float duration = 0, elapsed = 0;
    std::int64_t createdFrame = 0;
    std::function<void()> onComplete;
    TweenOptions options;
    bool started = false;
    bool done = false;
};
} // namespace detail

namespace {

World* gCachedWorld = nullptr;
Handle<TweenService> gCached;

float applyEase(Ease e, float t) {
    switch (e) {
    case Ease::Linear:
        return t;
    case Ease::OutQuad:
        return t * (2.f - t);
    // Two parabolas meeting at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
    case Ease::InOutQuad:
        return t < 0.5f ? 2.f * t * t : -1.f + (4.f - 2.f * t) * t;
    }
    return t;
}

} // namespace

TweenService& TweenService::current(World& w) {
    // One entry is cached, so asking for another world searches again and replaces it. A service
    // awaiting destruction is passed over.
    if (gCachedWorld == &w)
        if (TweenService* s = gCached.get(); s && !s->sceneObject().destroyPending()) return *s;
    TweenService* found = nullptr;
    for (TweenService* s : w.findObjectsOfType<TweenService>(true))
        if (!s->sceneObject().destroyPending()) {
            found = s;
            break;
        }
    if (!found) {
        World* previous = World::currentOrNull();
        // Creation takes no world argument, so the requested world is made current around it and
        // the previous one restored.
        World::setCurrent(&w);
        SceneObject* o = SceneObject::create("TweenService");
        World::setCurrent(previous);
        w.dontDestroyOnLoad(o);
        found = o->addComponent<TweenService>();
    }
    gCachedWorld = &w;
    gCached = found;
    return *found;
}

TweenService& TweenService::current() {
    return current(World::current());
}

bool TweenHandle::isActive() const {
    auto s = s_.lock();
    return s && !s->done;
}

void TweenHandle::kill(bool complete) {
    auto s = s_.lock();
    if (!s || s->done) return;
    // Without a living service the tween just stops: no final position and no completion, even if
    // asked for.
    if (TweenService* svc = s->service.get())
        svc->finish(s, complete);
    else
        s->done = true;
}

void TweenService::finish(const std::shared_ptr<detail::TweenState>& s, bool runCompletion) {
    if (s->done) return;
    // Marked before the completion runs, so killing this tween from inside it does nothing.
    s->done = true;
    if (!runCompletion) return;
    // A destroyed target also means the completion action is not called.
    if (RectTransform* t = s->target.get()) {
        t->setAnchoredPosition(s->to);
        if (s->onComplete) World::guarded("tween completion", s->onComplete);
    }
}

TweenHandle TweenService::moveAnchored(RectTransform* target, Vector2 to, float duration,
                                       std::function<void()> onComplete, TweenOptions options) {
    auto s = std::make_shared<detail::TweenState>();
    s->service = this;
    s->target = target;
    s->to = to;
    s->duration = duration;
    s->createdFrame = world().time().frameCount;
    s->onComplete = std::move(onComplete);
    s->options = options;
    if (!target)
        s->done = true;
    else
        tweens_.push_back(s);
    return TweenHandle(s);
}

int TweenService::killTweensOf(const RectTransform* target, bool complete) {
    int n = 0;
    // Iterates over a copy because completion actions may add tweens to the list.
    auto list = tweens_;
    for (auto& s : list)
        if (!s->done && s->target.get() == target) {
            finish(s, complete);
            ++n;
        }
    return n;
}

std::size_t TweenService::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->done; }));
}

void TweenService::update() {
    const Time& time = world().time();
    auto list = tweens_; // completion actions may start tweens
    for (auto& s : list) {
        // A tween takes its first step in a later frame than the one that created it.
        if (s->done || s->createdFrame == time.frameCount) continue;
        RectTransform* t = s->target.get();
        if (!t) {
            s->done = true;
            continue;
        }
        if (!s->started) {
            // Read at the first step, so moves made since creation are taken into account.
            s->from = t->anchoredPosition();
            s->started = true;
        }
        s->elapsed += s->options.unscaledTime ? time.unscaledDeltaTime : time.deltaTime;
        // Frame times summed in floats fall short of a duration by rounding; a microsecond is enough.
        bool reached = s->elapsed >= s->duration - std::max(1e-6f, s->duration * 1e-6f);
        if (!reached) {
            // A zero duration already counts as reached, so it does not get to this division.
            float k = std::min(1.f, s->elapsed / s->duration);
            t->setAnchoredPosition(s->from + (s->to - s->from) * applyEase(s->options.ease, k));
            continue;
        }
        // Writes the exact end position instead of an eased one.
        finish(s, true);
    }
    // Removal waits until the loop is over and also drops tweens killed since the last update.
    std::erase_if(tweens_, [](const auto& s) { return s->done; });
}

} // namespace plat
