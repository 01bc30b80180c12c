/*
 * Keeps a list of enabled colliders for each world and answers ray casts by going through the
 * chosen world's list. Each collider stores its own slot, so removal needs no search. One mutex
 * guards the lists and is held while shape tests run, so a raycastShape must not enable, disable
 * or destroy a collider, or cast through Physics: that would lock the same non-recursive mutex
 * again.
 */
#include "platform/physics/Physics.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace plat {
namespace {

// Colliders that are enabled on active objects, per world, kept up to date by onEnable/onDisable:
// deactivation, pooling and destruction all pass through onDisable.
struct Registry {
    std::mutex m;
    std::unordered_map<const World*, std::vector<Collider*>> byWorld; // in no particular order
    // Shared by all worlds and only ever raised, so no two listings get the same order number.
    std::uint64_t enables = 0;
};

Registry& registry() {
    static Registry* r = new Registry; // outlives worlds destroyed during static destruction
    return *r;
}

// Checked at cast time because a layer change does not touch the list, and a listed object may
// already be waiting for destruction.
bool takesPart(const Collider& c, LayerMask mask) {
    const SceneObject& o = c.sceneObject();
    return (layerBit(o.layer()) & mask) != 0 && !o.destroyPending() && c.isActiveAndEnabled();
}

} // namespace

// Equal distances resolve to the collider enabled first, so results do not depend on list order.
bool Physics::nearer(const RaycastHit& a, const Collider& ca, const RaycastHit& b, const Collider& cb) {
    // The comparison is exact, with no tolerance. Two hits at 5 with enable orders 3 and 7 resolve
    // to order 3.
    if (a.distance != b.distance) return a.distance < b.distance;
    return ca.enableOrder_ < cb.enableOrder_;
}

void Physics::add(Collider& c) {
    Registry& r = registry();
    std::lock_guard lock(r.m);
    // A repeated add changes nothing: the collider keeps its slot and its enable order.
    if (c.registryIndex_ != Collider::kNotListed) return;
    // Remembered so that remove, which the destructor also calls, finds the same list without
    // asking the object for its world.
    c.listedIn_ = &c.world();
    auto& list = r.byWorld[c.listedIn_];
    c.registryIndex_ = list.size();
    c.enableOrder_ = ++r.enables;
    list.push_back(&c);
}

void Physics::remove(Collider& c) {
    Registry& r = registry();
    std::lock_guard lock(r.m);
    if (c.registryIndex_ == Collider::kNotListed) return;
    auto it = r.byWorld.find(c.listedIn_);
    if (it != r.byWorld.end()) {
        auto& list = it->second;
        const std::size_t i = c.registryIndex_;
        if (i < list.size() && list[i] == &c) {
            // Fills the gap with the last entry: removing B from [A, B, C] gives [A, C], and C's
            // slot changes from 2 to 1. When the removed collider is itself last, this assigns it
            // to itself, and its slot is reset further down, which must therefore come after this
            // step.
            list[i] = list.back();
            list[i]->registryIndex_ = i;
            list.pop_back();
        }
        // Dropping the empty list keeps no entry under the address of a world whose colliders are
        // all gone.
        if (list.empty()) r.byWorld.erase(it);
    }
    c.registryIndex_ = Collider::kNotListed;
    c.listedIn_ = nullptr;
}

std::size_t Physics::colliderCount(const World& world) {
    Registry& r = registry();
    std::lock_guard lock(r.m);
    auto it = r.byWorld.find(&world);
    return it == r.byWorld.end() ? 0 : it->second.size();
}

std::optional<RaycastHit> Physics::raycast(const World& world, const Ray& ray, float maxDistance,
                                           LayerMask mask) {
    auto r = Collider::usableRay(ray, maxDistance);
    if (!r) return std::nullopt;
    Registry& reg = registry();
    std::lock_guard lock(reg.m);
    auto it = reg.byWorld.find(&world);
    if (it == reg.byWorld.end()) return std::nullopt;
    std::optional<RaycastHit> best;
    const Collider* bestCollider = nullptr;
    float limit = maxDistance;
    for (Collider* c : it->second) {
        if (!takesPart(*c, mask)) continue;
        // Later colliders only matter when at most as far as the best so far.
        auto hit = c->raycastShape(*r, limit);
        if (hit && (!best || nearer(*hit, *c, *best, *bestCollider))) {
            // Hits at 9 and then 4 lower the limit to 4 for the colliders still to come.
            limit = hit->distance;
            bestCollider = c;
            best = std::move(hit);
        }
    }
    // Filled in once for the winner, since raycastShape leaves this field unset.
    if (best) best->collider = const_cast<Collider*>(bestCollider);
    return best;
}

std::vector<RaycastHit> Physics::raycastAll(const World& world, const Ray& ray, float maxDistance,
                                            LayerMask mask) {
    // The pointer travels beside the hit because nearer needs the enable order, and the hit's own
    // collider is not filled in until after sorting.
    std::vector<std::pair<RaycastHit, Collider*>> found;
    auto r = Collider::usableRay(ray, maxDistance);
    if (!r) return {};
    {
        Registry& reg = registry();
        std::lock_guard lock(reg.m);
        auto it = reg.byWorld.find(&world);
        if (it == reg.byWorld.end()) return {};
        for (Collider* c : it->second) {
            if (!takesPart(*c, mask)) continue;
            if (auto hit = c->raycastShape(*r, maxDistance)) found.emplace_back(std::move(*hit), c);
        }
    }
    // Enable orders differ between colliders, so equal distances still have one fixed order and
    // the sort need not be stable.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return nearer(a.first, *a.second, b.first, *b.second); });
    std::vector<RaycastHit> hits;
    hits.reserve(found.size());
    for (auto& [hit, c] : found) {
        hit.collider = c;
        hits.push_back(std::move(hit));
    }
    return hits;
}

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, LayerMask mask) {
    return raycast(World::current(), ray, maxDistance, mask);
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, LayerMask mask) {
    return raycastAll(World::current(), ray, maxDistance, mask);
}

} // namespace plat
