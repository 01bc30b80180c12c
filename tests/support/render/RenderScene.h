#pragma once
// Small scene pieces for render tests: quads, cameras and solid textures.
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

#include <memory>
#include <string>

namespace vtest {

// A w x h quad in the object's xy plane, centred, facing -z (towards a camera behind it that looks
// along +z), UVs 0..1 from the bottom-left corner, with normals and bounds.
std::shared_ptr<plat::Mesh> makeQuad(float w = 1.f, float h = 1.f);

// A camera object at `pos` looking along `forward`.
plat::Camera* addCamera(const std::string& name, const plat::Vector3& pos,
                        const plat::Vector3& forward = plat::vec::forward);

// A renderer object drawing `mesh` with `material` at `pos`.
plat::MeshRenderer* addMeshObject(const std::string& name, std::shared_ptr<plat::Mesh> mesh,
                                  std::shared_ptr<plat::Material> material, const plat::Vector3& pos);

// A w x h texture of one colour per quadrant (bottom-left, bottom-right, top-left, top-right).
std::shared_ptr<plat::Texture> quadrantTexture(int w, int h, plat::Color bl, plat::Color br, plat::Color tl,
                                               plat::Color tr);

} // namespace vtest
