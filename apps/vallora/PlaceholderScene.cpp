/*
 * Sets up a scene with one camera and one textured sphere that a component turns on every update.
 * The registration hands the build function to the platform under the scene's name, and that
 * function creates the objects. The sphere's vertex layout, its texture coordinates and the
 * direction of the spin agree with each other, so a change to one of them has to be carried
 * through to the others.
 */
#include "apps/vallora/PlaceholderScene.h"

#include "platform/core/Core.h"
#include "platform/image/ImageCodec.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/storage/Files.h"

#include <cmath>

namespace vallora {
namespace {

// Debian's xplanet-images ships a world picture; without it a latitude/longitude grid stands in.
constexpr const char* kEarthPicture = "/usr/share/xplanet/images/earth.jpg";

// Returns a texture in every case. A picture that can't be read falls through to the grid
// silently; one that is read but can't be decoded logs a warning first.
std::shared_ptr<plat::Texture> earthTexture() {
    if (auto bytes = plat::readFile(kEarthPicture, 64u << 20); bytes.ok()) {
        auto decoded = plat::decodeImage(bytes.data, {.source = kEarthPicture, .limits = {}});
        if (decoded.ok()) {
            auto t = plat::Texture::fromImage(decoded.image, "Earth");
            t->setFilterMode(plat::FilterMode::Trilinear);
            t->setWrapMode(plat::WrapMode::Repeat);
            return t;
        }
        plat::logWarning(decoded.error);
    }
    auto t = std::make_shared<plat::Texture>(256, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) {
            // A line every 16 texels gives 256 / 16 = 16 meridians and 128 / 16 = 8 parallels,
            // both 22.5 degrees apart, so the cells are square in latitude and longitude.
            const bool line = x % 16 == 0 || y % 16 == 0;
            t->setPixel(x, y, line ? plat::Color{0.9f, 0.9f, 0.9f, 1} : plat::Color{0.1f, 0.3f, 0.6f, 1});
        }
    t->name = "Grid";
    t->apply();
    return t;
}

// A UV sphere of radius 1: longitude along u (west to east), latitude along v (south to north),
// faces wound clockwise as seen from outside.
std::shared_ptr<plat::Mesh> sphere(int segments, int rings) {
    std::vector<plat::Vector3> v;
    std::vector<plat::Vector2> uv;
    std::vector<std::uint32_t> tri;
    constexpr float pi = 3.14159265f;
    for (int r = 0; r <= rings; ++r) {
        const float lat = -pi / 2 + pi * static_cast<float>(r) / static_cast<float>(rings);
        // Runs to segments inclusive: the first and last columns lie at the same place but carry u
        // = 0 and u = 1. With a shared column the last strip would squeeze the whole picture in
        // backwards.
        for (int s = 0; s <= segments; ++s) {
            const float lon = -pi + 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
            // Longitude grows towards the east, which faces the camera at -z when lon = 0.
            v.emplace_back(std::cos(lat) * std::sin(lon), std::sin(lat), -std::cos(lat) * std::cos(lon));
            uv.emplace_back(static_cast<float>(s) / static_cast<float>(segments),
                            static_cast<float>(r) / static_cast<float>(rings));
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // Corners of one cell: a south-west, b north-west, c north-east, d south-east. With 96
            // segments a row holds 97 vertices, so the first cell is 0, 97, 98, 1. At each pole
            // two corners coincide and one of the cell's triangles has no area.
            const std::uint32_t a = r * row + s, b = a + row, c = b + 1, d = a + 1;
            tri.insert(tri.end(), {a, b, c, a, c, d});
        }
    auto m = std::make_shared<plat::Mesh>();
    m->name = "Sphere";
    m->setVertices(std::move(v));
    m->setUV(std::move(uv));
    m->setTriangles(std::move(tri));
    m->recalculateNormals();
    m->recalculateBounds();
    return m;
}

// Scaling by the frame time keeps the speed independent of the frame rate: 12 degrees a second is
// a full turn in 30 seconds. The minus sign turns the surface from west to east.
struct Spin : plat::Component {
    float degreesPerSecond = 12.f;
    void update() override {
        transform().rotate(plat::vec::up, -degreesPerSecond * world().time().deltaTime, plat::Space::World);
    }
};

void build(plat::Scene&) {
    auto* camObj = plat::SceneObject::create("Main Camera");
    camObj->setTag("MainCamera");
    camObj->transform().setPosition({0, 0.6f, -3.2f});
    // Comes after the position is set, because the direction is worked out from it. The camera is
    // about 3.26 from the centre, so the unit sphere spans roughly 2.26 to 4.26, well within the
    // clip planes.
    camObj->transform().lookAt({0, 0, 0});
    auto* cam = camObj->addComponent<plat::Camera>();
    cam->setClearFlags(plat::CameraClearFlags::Skybox);
    cam->setNearClipPlane(0.1f);
    cam->setFarClipPlane(100.f);

    auto material = std::make_shared<plat::Material>("Unlit/Texture");
    material->setMainTexture(earthTexture());
    auto* earth = plat::SceneObject::create("Earth");
    earth->transform().setRotation(plat::euler({0, 70, 0}));
    earth->addComponent<plat::MeshRenderer>(sphere(96, 48), material);
    earth->addComponent<Spin>();
}

} // namespace

void registerPlaceholderScene() {
    plat::registerScene(kPlaceholderScene, build);
}

} // namespace vallora
