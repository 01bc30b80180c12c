/*
 * Keeps a tree of poses in which local values are the source and world values a cache. Every
 * world-space setter converts its input through the parent's inverse and ends in a local setter,
 * which marks the node and its descendants dirty. Reading a world value rebuilds the cache from
 * the topmost stale ancestor down. Reparenting edits both child lists and can solve for new local
 * values that hold the world pose.
 */
#include "platform/math/Transform.h"

#include <algorithm>

namespace plat {

Transform::~Transform() {
    // Children are not owned, so they are cut loose as roots rather than deleted; otherwise their
    // parent pointers would dangle. The listener is not told.
    for (Transform* c : children_)
        c->parent_ = nullptr;
    detachFromParent();
}

void Transform::markDirty() {
    if (dirty_) return; // children of a dirty node are dirty already
    dirty_ = true;
    for (Transform* c : children_)
        c->markDirty();
}

void Transform::setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    // Clearing the flag gets past the early return in markDirty, so the walk to the children runs
    // even if this node was already dirty.
    dirty_ = false;
    markDirty();
}
void Transform::setLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    dirty_ = false;
    markDirty();
}
void Transform::setLocalScale(const Vector3& s) {
    localScale_ = s;
    dirty_ = false;
    markDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Matrix4x4 local = trs(localPosition_, localRotation_, localScale_);
        if (parent_) {
            // Asking the parent first cleans the whole chain above, so a clean node has no dirty
            // ancestor. The early return in markDirty relies on that.
            world_ = parent_->localToWorldMatrix() * local;
            worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Vector3 Transform::position() const {
    return Vector3(localToWorldMatrix()[3]);
}

Quaternion Transform::rotation() const {
    localToWorldMatrix();
    return worldRotation_;
}

// Multiplies local scales component by component up the chain and ignores rotations, so under a
// rotated, unevenly scaled parent it only approximates the real world scale.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s *= p->localScale_;
    return s;
}

Vector3 Transform::inverseTransformPoint(const Vector3& p) const {
    return plat::transformPoint(glm::inverse(localToWorldMatrix()), p);
}

void Transform::setPosition(const Vector3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const Quaternion& q) {
    // World rotation is parent * local, so local is inverse(parent) * world.
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const Vector3& p, const Quaternion& q) {
    setPosition(p);
    setRotation(q);
}

void Transform::translate(const Vector3& v, Space space) {
    setPosition(position() + (space == Space::Self ? transformDirection(v) : v));
}

void Transform::rotate(const Vector3& axis, float degrees, Space space) {
    if (space == Space::Self) {
        // Multiplying on the right turns about the node's own axes; the world branch multiplies on
        // the left to turn about world axes.
        setLocalRotation(localRotation_ * angleAxis(degrees, axis));
    } else {
        Quaternion r = rotation();
        setRotation(angleAxis(degrees, axis) * r);
    }
}

void Transform::rotate(const Vector3& e, Space space) {
    Quaternion q = plat::euler(e);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = angleAxis(degrees, axis);
    Vector3 p = position();
    setPosition(point + q * (p - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const Vector3& target, const Vector3& up) {
    Vector3 d = target - position();
    if (glm::length(d) > 0.f) setRotation(lookRotation(d, up));
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->isChildOf(this))) return; // would make a cycle
    Vector3 wp;
    Quaternion wr;
    Vector3 ws;
    // The world pose has to be read before the link changes, since afterwards the same calls would
    // answer relative to the new parent.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    Transform* oldParent = parent_;
    detachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    dirty_ = false;
    markDirty();
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1.f);
        // World scale 6 under a parent scale of 2 gives local 3. A parent component of 0 cannot be
        // divided out, so the world value is kept as the local one.
        auto div = [](float a, float b) { return b != 0.f ? a / b : a; };
        setLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    if (listener_) listener_->onTransformParentChanged(oldParent);
}

std::size_t Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<std::size_t>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(std::size_t index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after the removal: with three siblings, setAsLastSibling passes 3, two remain, and
    // the node goes in at 2.
    index = std::min(index, sib.size());
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Transform::setAsLastSibling() {
    if (parent_) setSiblingIndex(parent_->children_.size());
}

bool Transform::isChildOf(const Transform* ancestor) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

} // namespace plat
