/*
 * Builds the meshes, cameras, renderers and textures that render tests put in a scene. Objects are
 * created through SceneObject, and the component is returned so that a test can adjust it.
 */
#include "tests/support/render/RenderScene.h"

namespace vtest {

std::shared_ptr<plat::Mesh> makeQuad(float w, float h) {
    auto m = std::make_shared<plat::Mesh>();
    m->name = "Quad";
    const float x = w * 0.5f, y = h * 0.5f;
    m->setVertices({{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}});
    m->setUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m->setTriangles({0, 1, 2, 0, 2, 3}); // clockwise seen from -z
    m->recalculateNormals();
    m->recalculateBounds();
    return m;
}

// An up vector parallel to the view direction leaves the roll undefined, so a nearly vertical
// view, such as (0, -1, 0), uses the forward axis as up instead.
plat::Camera* addCamera(const std::string& name, const plat::Vector3& pos, const plat::Vector3& forward) {
    auto* obj = plat::SceneObject::create(name);
    obj->transform().setPosition(pos);
    obj->transform().setRotation(
        plat::lookRotation(forward, std::abs(forward.y) > 0.99f ? plat::vec::forward : plat::vec::up));
    return obj->addComponent<plat::Camera>();
}

plat::MeshRenderer* addMeshObject(const std::string& name, std::shared_ptr<plat::Mesh> mesh,
                                  std::shared_ptr<plat::Material> material, const plat::Vector3& pos) {
    auto* obj = plat::SceneObject::create(name);
    obj->transform().setPosition(pos);
    return obj->addComponent<plat::MeshRenderer>(std::move(mesh), std::move(material));
}

std::shared_ptr<plat::Texture> quadrantTexture(int w, int h, plat::Color bl, plat::Color br, plat::Color tl,
                                               plat::Color tr) {
    auto t = std::make_shared<plat::Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With an odd size the extra column or row goes to the right or top: for w = 5,
            // columns 0 and 1 are left, 2 to 4 right.
            const bool right = x >= w / 2, top = y >= h / 2;
            t->setPixel(x, y, top ? (right ? tr : tl) : (right ? br : bl));
        }
    // Point filtering keeps the quadrant borders sharp, so sampled colours aren't blends of two
    // quadrants.
    t->setFilterMode(plat::FilterMode::Point);
    t->setWrapMode(plat::WrapMode::Clamp);
    t->apply();
    return t;
}

} // namespace vtest
