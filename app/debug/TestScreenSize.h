#pragma once
// Developer aids of test scenes: screen size of an object, ray against a sphere, memory release and
// the profiler's memory limit. None is used by the product's screens. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace plat {
class Renderer;
class SceneObject;
class Texture;
} // namespace plat

// Logs every frame the distance to `go` and the pixel height an object of diameter 1 at that distance
// takes on screen.
class TestScreenSize : public plat::Component {
public:
    plat::Handle<plat::SceneObject> go;

    // diameter * 57.29578 * screen height / (main camera's vertical field of view * distance); 0 when
    // the renderer is not visible, or the distance or field of view is not positive.
    static float DistanceAndDiameterToPixelSize(float distance, float diameter,
                                                const plat::Renderer* renderer, float verticalFovDegrees,
                                                int screenHeight);

protected:
    void update() override;
};

// Logs every frame "HIT : True" or "HIT : False": whether the ray from this object along the world's
// right axis meets the sphere on `testSphere` (radius half its x scale).
class SphereRayCastTest : public plat::Component {
public:
    plat::Handle<plat::SceneObject> testSphere;
    std::optional<bool> lastHit;

protected:
    void update() override;
};

// Holds a large block of memory from start until the F key, a pause or a focus loss releases it.
class VL_TestMemoryRelease : public plat::Component {
public:
    // About 800 MB with the default; tests set it small.
    std::size_t count = 100'000'000;
    std::unique_ptr<std::vector<std::shared_ptr<plat::Texture>>> _textures;
    std::unique_ptr<std::vector<double>> doubles;

    void releaseMemory();

protected:
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;
};

// The profiler's memory limit; there is no profiler here, so it only records the value.
class VL_ProfilerSetting {
public:
    static inline std::size_t maxUsedMemory = 0;
    static void InitProfiler() { maxUsedMemory = 30'000'000; }
};
