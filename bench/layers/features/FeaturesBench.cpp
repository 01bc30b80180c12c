// The hot paths of the map features, each beside the same arithmetic on plain arrays: the physics
// step of 5,000 markers (size and orientation), appending 100,000 points to a line, and one
// declutter pass over 500 labels.
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "layers/features/ConstantThicknessLineRenderer.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/KaltoMarker.h"
#include "layers/features/VL_FastTextMarkerNoOverlapService.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The marker and label counts fill grids exactly: 5,000 markers make 50 columns of 100, and 500
// labels make 20 rows of 25. The position formulas below use those widths as literals, so other
// counts only change how many columns or rows are filled.
constexpr int kMarkers = 5000;
constexpr int kLinePoints = 100000;
constexpr int kLabels = 500;

// A globe with a camera above the Alps.
struct Globe {
    // The world is a member, so it is constructed before the constructor body creates scene
    // objects.
    plat::World world;
    plat::Camera* cam = nullptr;
    Globe() {
        auto* root = plat::SceneObject::create("Globe");
        root->addComponent<KaltoTilePositionUpdater>();
        root->addComponent<KaltoGeneralConfiguration>();
        auto* camObj = plat::SceneObject::create("Main Camera");
        camObj->setTag("MainCamera");
        cam = camObj->addComponent<plat::Camera>();
        cam->transform().setPosition({1000, 1000, -5000});
    }
};

void BM_MarkerPhysicsStep(benchmark::State& state) {
    Globe g;
    auto* service = KaltoMapFeaturesService::Instance();
    std::vector<KaltoMarker*> markers;
    // Markers lie 0.001 degrees apart, with latitude running fastest: i = 4999 lands at 45.099,
    // 6.049. Odd indices face the camera and even ones lie tangent to the ellipsoid, so the figure
    // averages 2,500 of each mode.
    for (int i = 0; i < kMarkers; ++i)
        markers.push_back(service->addMarker(
            nullptr, 45.f + static_cast<float>(i % 100) * 1e-3f, 6.f + static_cast<float>(i / 100) * 1e-3f,
            1500.f, 1.f, 1.f,
            i % 2 ? KaltoMarkerDisplayMode::FaceCamera : KaltoMarkerDisplayMode::EllipsoidTangent, false));
    // The steps are called directly on the markers instead of stepping the world, which keeps
    // other frame work out of the time.
    for (auto _ : state)
        for (KaltoMarker* m : markers)
            m->physicsStep();
    state.SetItemsProcessed(state.iterations() * kMarkers);
}
BENCHMARK(BM_MarkerPhysicsStep)->Unit(benchmark::kMillisecond);

// The same per-marker arithmetic (distance, scale, a look rotation and a turn) on plain arrays.
void BM_MarkerPhysicsStepPlainArrays(benchmark::State& state) {
    std::vector<plat::Vector3> pos(kMarkers), scale(kMarkers);
    std::vector<plat::Quaternion> rot(kMarkers);
    for (int i = 0; i < kMarkers; ++i)
        pos[static_cast<std::size_t>(i)] = {static_cast<float>(i), 10.f, static_cast<float>(i % 100)};
    // With z at -5000 and the points between z = 0 and 99, the distance is never below 5000, so
    // normalising the direction below cannot divide by zero.
    const plat::Vector3 cam{1000, 1000, -5000};
    for (auto _ : state) {
        for (std::size_t i = 0; i < pos.size(); ++i) {
            const float d = glm::length(cam - pos[i]);
            // Scale grows linearly with distance, which holds the apparent size steady: 5000 away
            // gives 2.5.
            scale[i] = {d / 2000.f, d / 2000.f, 1.f};
            rot[i] = plat::lookRotation(glm::normalize(cam - pos[i]), plat::vec::up) *
                     plat::angleAxis(180.f, plat::vec::up);
        }
        benchmark::DoNotOptimize(rot.data());
        benchmark::DoNotOptimize(scale.data());
    }
    state.SetItemsProcessed(state.iterations() * kMarkers);
}
BENCHMARK(BM_MarkerPhysicsStepPlainArrays)->Unit(benchmark::kMillisecond);

void BM_LineAppend100k(benchmark::State& state) {
    plat::World world;
    // Each iteration builds a new line from nothing, so the growth of its storage is part of the
    // cost. Destroying the object at the end is timed too, and stops lines piling up in the world
    // from one iteration to the next.
    for (auto _ : state) {
        auto* obj = plat::SceneObject::create("Line");
        auto* line = obj->addComponent<ConstantThicknessLineRenderer>();
        for (int i = 0; i < kLinePoints; ++i)
            line->appendPoint({static_cast<float>(i), std::sin(static_cast<float>(i) * 0.01f), 0.f});
        benchmark::DoNotOptimize(line->segments.size());
        world.destroyImmediate(obj);
    }
    state.SetItemsProcessed(state.iterations() * kLinePoints);
}
BENCHMARK(BM_LineAppend100k)->Unit(benchmark::kMillisecond);

// Four vertices, four tangents and twelve indices per point into plain vectors.
void BM_LineAppend100kPlainArrays(benchmark::State& state) {
    // The vectors are local and not reserved, so their reallocations are measured as well.
    for (auto _ : state) {
        std::vector<plat::Vector3> v;
        std::vector<plat::Vector4> t;
        std::vector<std::uint32_t> tri;
        for (int i = 0; i < kLinePoints; ++i) {
            const plat::Vector3 p{static_cast<float>(i), std::sin(static_cast<float>(i) * 0.01f), 0.f};
            // n is the index of this point's first vertex, four times i. The tangents are still
            // the same length here, since four are added per point, so n also marks the end of the
            // previous point's tangents.
            const auto n = static_cast<std::uint32_t>(v.size());
            v.insert(v.end(), 4, p);
            // The previous point's last two tangents receive this point's position, with -1 and 1
            // in w telling the two sides apart: at i = 1, n is 4 and entries 2 and 3 are written.
            // The first point has no predecessor, and n - 2 would wrap around there. The last
            // point's tangents all stay zero.
            if (n) {
                t[n - 2] = plat::Vector4(p, -1.f);
                t[n - 1] = plat::Vector4(p, 1.f);
            }
            t.insert(t.end(), 4, plat::Vector4(0.f));
            // The same two triangles are listed twice, which makes the twelve indices. They refer
            // only to this point's own four vertices, 4 to 7 for the second point.
            tri.insert(tri.end(),
                       {n, n + 2, n + 1, n + 2, n + 3, n + 1, n, n + 2, n + 1, n + 2, n + 3, n + 1});
        }
        benchmark::DoNotOptimize(tri.data());
    }
    state.SetItemsProcessed(state.iterations() * kLinePoints);
}
BENCHMARK(BM_LineAppend100kPlainArrays)->Unit(benchmark::kMillisecond);

void BM_Declutter500(benchmark::State& state) {
    plat::World world;
    world.screen().width = 1280;
    world.screen().height = 720;
    auto* camObj = plat::SceneObject::create("Cam");
    auto* cam = camObj->addComponent<plat::Camera>();
    cam->setFarClipPlane(100000.f);
    auto* service = plat::SceneObject::create("Declutter")->addComponent<VL_FastTextMarkerNoOverlapService>();
    // Centres run from -360 to 360 in x and from -150 to 135 in y, and each label is one unit
    // deeper than the one before, so no two share a depth.
    for (int i = 0; i < kLabels; ++i) {
        auto* obj = plat::SceneObject::create("Label");
        obj->addComponent<plat::Canvas>()->setRenderMode(plat::RenderMode::WorldSpace);
        auto* rt = obj->getComponent<plat::RectTransform>();
        rt->setSize({40, 10});
        obj->transform().setPosition({static_cast<float>(i % 25) * 30.f - 360.f,
                                      static_cast<float>(i / 25) * 15.f - 150.f,
                                      500.f + static_cast<float>(i)});
        service->addMarker(rt);
    }
    // Neither the labels nor the camera are moved between passes, so every pass faces the same
    // layout.
    for (auto _ : state)
        service->CheckAndHandleOverlaps(cam);
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_Declutter500)->Unit(benchmark::kMicrosecond);

// The same projections and the all-pairs overlap test on plain arrays.
void BM_Declutter500PlainArrays(benchmark::State& state) {
    plat::World world;
    auto* cam = plat::SceneObject::create("Cam")->addComponent<plat::Camera>();
    cam->setFarClipPlane(100000.f);
    struct Box {
        float x0, y0, x1, y1, depth;
    };
    std::vector<plat::Vector3> centres(kLabels);
    for (int i = 0; i < kLabels; ++i)
        centres[static_cast<std::size_t>(i)] = {static_cast<float>(i % 25) * 30.f - 360.f,
                                                static_cast<float>(i / 25) * 15.f - 150.f,
                                                500.f + static_cast<float>(i)};
    std::vector<Box> boxes(kLabels);
    // Bytes rather than bool, because std::vector<bool> has no data() to hand to DoNotOptimize.
    std::vector<char> shown(kLabels);
    for (auto _ : state) {
        const plat::Matrix4x4 view = cam->worldToCameraMatrix();
        for (std::size_t i = 0; i < centres.size(); ++i) {
            // The offsets are half of the 40 by 10 label size. Centres in a row are only 30 apart,
            // so neighbours overlap, while rows are 15 apart and leave a gap of 5 before
            // projection.
            const plat::Vector3 a = cam->worldToScreenPoint(centres[i] - plat::Vector3(20, 5, 0));
            const plat::Vector3 b = cam->worldToScreenPoint(centres[i] + plat::Vector3(20, 5, 0));
            // Taking the minimum and maximum keeps each box ordered whichever way the projection
            // turns its corners.
            boxes[i] = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
                        (view * plat::Vector4(centres[i], 1.f)).z};
            // All flags are reset before any pair is tested; otherwise labels hidden in the last
            // pass would stay hidden and make later passes cheaper.
            shown[i] = 1;
        }
        // A label gives way to an overlapping one with a greater view-space z. A label already
        // hidden no longer hides others, while those not yet visited still count as shown, so the
        // result depends on index order. The strict comparisons let boxes that merely touch, or
        // have equal depth, both stay. The break skips the remaining candidates, so the 249,500
        // pair tests are an upper bound.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = 0; j < boxes.size(); ++j)
                if (i != j && shown[j] && boxes[i].x1 > boxes[j].x0 && boxes[i].x0 < boxes[j].x1 &&
                    boxes[i].y1 > boxes[j].y0 && boxes[i].y0 < boxes[j].y1 &&
                    boxes[i].depth < boxes[j].depth) {
                    shown[i] = 0;
                    break;
                }
        benchmark::DoNotOptimize(shown.data());
    }
    // Items are labels, not pairs, although the work grows with the square of their number; rates
    // are comparable only at the same kLabels.
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_Declutter500PlainArrays)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
