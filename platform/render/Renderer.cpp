/*
 * Enters a component in the render system's list on awake() and takes it out on onDestroy(), with
 * the destructor as a fallback while registered_ is still set. Material changes go through
 * material(), which copies the shared material once.
 */
#include "platform/render/Renderer.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace plat {

Renderer::~Renderer() {
    if (registered_) RenderSystem::unregisterRenderer(*this);
}

void Renderer::awake() {
    RenderSystem::registerRenderer(*this);
}
void Renderer::onDestroy() {
    RenderSystem::unregisterRenderer(*this);
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    ownMaterial_ = false;
}

// The copy then sits in material_, so sharedMaterial() returns it too. setSharedMaterial() clears
// ownMaterial_, and the next call here copies again; pointers from before may dangle.
Material* Renderer::material() {
    if (!ownMaterial_) {
        material_ =
            material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>("Unlit/Color");
        ownMaterial_ = true;
    }
    return material_.get();
}

Bounds Renderer::bounds() const {
    return localBounds().transformed(transform().localToWorldMatrix());
}

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)) {
    setSharedMaterial(std::move(material));
}

Bounds MeshRenderer::localBounds() const {
    return mesh_ ? mesh_->bounds() : Bounds();
}

} // namespace plat
