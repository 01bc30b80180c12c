/*
 * Links nodes through raw pointers in both directions, and setParent and the destructor keep the
 * two sides in step. Only local values are set directly; world setters are translated into them,
 * and world getters go through localToWorldMatrix, which refreshes the cached matrix and rotation
 * together. No node owns another, so whoever creates a node also controls its lifetime.
 */
#pragma once
// Position, rotation and scale of a scene object, relative to its parent. World values are derived
// lazily: a write marks the subtree dirty and matrices are rebuilt on the next read.
#include "platform/math/MathTypes.h"

#include <cstddef>
#include <vector>

namespace plat {

enum class Space { World, Self };

class Transform {
public:
    // Told when the parent changes (the owning scene object recomputes its active state).
    struct Listener {
        // Called at the end of setParent, once the links and any kept world pose are in place. The
        // argument is null if the node was a root. A call that changes nothing does not reach it.
        virtual void onTransformParentChanged(Transform* oldParent) = 0;

    protected:
        // Protected and non-virtual, so a listener cannot be deleted through a Listener pointer.
        ~Listener() = default;
    };

    explicit Transform(Listener* owner = nullptr) : listener_(owner) {}
    ~Transform();
    // Parent and children hold this object's address, so a copy would share links that do not
    // point back to it.
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // Local values.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void setLocalPosition(const Vector3& p);
    void setLocalRotation(const Quaternion& q);
    void setLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return plat::eulerAngles(localRotation_); }
    void setLocalEulerAngles(const Vector3& e) { setLocalRotation(plat::euler(e)); }

    // World values.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void setPosition(const Vector3& p);
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return plat::eulerAngles(rotation()); }
    void setEulerAngles(const Vector3& e) { setRotation(plat::euler(e)); }
    void setPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * vec::forward; }
    Vector3 right() const { return rotation() * vec::right; }
    Vector3 up() const { return rotation() * vec::up; }

    // The reference is to the cache itself: a later rebuild changes what it shows, so copy the
    // matrix to keep a snapshot.
    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    Vector3 transformPoint(const Vector3& p) const { return plat::transformPoint(localToWorldMatrix(), p); }
    Vector3 inverseTransformPoint(const Vector3& p) const;
    // Directions are only rotated and keep their length; transformVector also applies scale, and
    // neither applies translation.
    Vector3 transformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 inverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    Vector3 transformVector(const Vector3& v) const { return plat::transformVector(localToWorldMatrix(), v); }

    void translate(const Vector3& v, Space space = Space::Self);
    void rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void rotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void lookAt(const Vector3& worldTarget, const Vector3& worldUp = vec::up);

    // Hierarchy. With worldPositionStays the world pose is kept, else the local values are.
    Transform* parent() const { return parent_; }
    void setParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    // Throws std::out_of_range when i is not below childCount().
    Transform* child(std::size_t i) const { return children_.at(i); }
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t siblingIndex() const;
    void setSiblingIndex(std::size_t index);
    void setAsLastSibling();
    void setAsFirstSibling() { setSiblingIndex(0); }
    bool isChildOf(const Transform* ancestor) const;
    Transform* root();

    Listener* listener() const { return listener_; }

private:
    void markDirty();
    void detachFromParent();

    Listener* listener_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    // Const getters write these three fields when the node is dirty, so even reads from several
    // threads need outside locking.
    mutable Matrix4x4 world_{1.f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
};

} // namespace plat
