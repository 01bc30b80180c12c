#pragma once
// Tweens of UI positions, stepped once per frame by the world's tween service. A tween moves a
// rect transform's anchored position from where it is when the tween first steps to a target over
// a duration (scaled time by default, so a time scale of 0 holds it; unscaled on request). A tween
// started during frame N first moves in frame N+1. On the step that reaches the duration the
// target is set exactly and the completion action runs once. Killing a tween stops it where it is
// and does not run the completion action (unless asked to complete it). A tween whose target was
// destroyed ends silently.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/MathTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace plat {

class RectTransform;
class World;

enum class Ease { Linear, OutQuad, InOutQuad };

struct TweenOptions {
    Ease ease = Ease::Linear;
    bool unscaledTime = false;
};

namespace detail {
struct TweenState;
}

// Refers to a tween; stays valid (and inactive) after the tween ended.
class TweenHandle {
public:
    TweenHandle() = default;
    bool isActive() const;
    // Stops the tween. With `complete`, it first jumps to the target and runs the completion action.
    void kill(bool complete = false);

private:
    friend class TweenService;
    explicit TweenHandle(std::weak_ptr<detail::TweenState> s) : s_(std::move(s)) {}
    std::weak_ptr<detail::TweenState> s_;
};

class TweenService final : public Component {
public:
    // The world's tween service; one is created (and kept across scene loads) when there is none.
    static TweenService& current(World& w);
    static TweenService& current();

    TweenHandle moveAnchored(RectTransform* target, Vector2 to, float duration,
                             std::function<void()> onComplete = {}, TweenOptions options = {});
    // Stops every tween of the target (without completing them); returns how many.
    int killTweensOf(const RectTransform* target, bool complete = false);
    std::size_t activeCount() const;

protected:
    void update() override;

private:
    friend class TweenHandle;
    void finish(const std::shared_ptr<detail::TweenState>& s, bool runCompletion);

    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
};

} // namespace plat
