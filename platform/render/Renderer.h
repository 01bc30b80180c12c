#pragma once
// Base of the components that draw. The component's enabled flag is its drawing switch. The world
// bounding box is available whether or not the object is active. isVisible() tells whether the last
// culling pass found it inside the view of an enabled camera whose culling mask holds the object's
// layer (drawing enabled and object active included); culling runs every frame, with or without a
// GPU. Main thread only.
#include "platform/core/Component.h"
#include "platform/math/Bounds.h"

#include <cstddef>
#include <memory>

namespace plat {

class Material;
class Mesh;

class Renderer : public Component {
public:
    ~Renderer() override;

    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void setSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own material: the shared one is copied on first use, so changes stay here.
    Material* material();

    // World-space axis-aligned box of what it draws.
    Bounds bounds() const;
    virtual Bounds localBounds() const = 0;
    // What is drawn (null: nothing to draw).
    virtual const Mesh* drawnMesh() const = 0;

    bool isVisible() const { return visible_; }

protected:
    Renderer() = default;
    // Subclasses that override these must call them.
    void awake() override;
    void onDestroy() override;

private:
    friend class RenderSystem;
    std::shared_ptr<Material> material_;
    bool ownMaterial_ = false;
    bool visible_ = false;
    bool registered_ = false;
    std::size_t slot_ = 0; // index in the render system's list
};

} // namespace plat
