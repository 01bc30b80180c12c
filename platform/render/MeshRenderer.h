#pragma once
// Draws a mesh with a material at its object's transform.
#include "platform/render/Renderer.h"

#include <memory>

namespace plat {

class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }

    Bounds localBounds() const override;
    const Mesh* drawnMesh() const override { return mesh_.get(); }

private:
    std::shared_ptr<Mesh> mesh_;
};

} // namespace plat
