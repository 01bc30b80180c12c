// Ray casts against one terrain-sized grid: 64 x 64 cells, 8,192 triangles.
#include "platform/core/Core.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace plat;

namespace {

constexpr int kCells = 64;

// A gently rolling grid of kCells x kCells cells, 1000 units wide, as a tile mesh is.
MeshCollider* makeGrid(World&) {
    MeshCollider::Vertices v;
    MeshCollider::Triangles t;
    const float step = 1000.f / kCells;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) {
            const auto fx = static_cast<float>(x), fz = static_cast<float>(z);
            v.push_back({fx * step, 20.f * std::sin(fx * 0.3f) * std::cos(fz * 0.2f), fz * step});
        }
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            auto i = static_cast<std::uint32_t>(z * (kCells + 1) + x);
            const auto up = static_cast<std::uint32_t>(kCells + 1);
            t.insert(t.end(), {i, i + up, i + up + 1, i, i + up + 1, i + 1});
        }
    SceneObject* o = SceneObject::create("Tile");
    o->transform().setPosition({-500, 0, -500});
    auto* c = o->addComponent<MeshCollider>();
    c->setMesh(std::move(v), std::move(t));
    return c;
}

// Straight down onto the grid: every triangle is tested, one of them is hit.
void BM_RaycastGridHit(benchmark::State& state) {
    World world;
    makeGrid(world);
    const Ray ray({12.3f, 500, -45.6f}, {0, -1, 0});
    for (auto _ : state) {
        auto hit = Physics::raycast(ray, 20000.f);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_RaycastGridHit);

// A level ray through the grid's box just under its top, over a flat strip: no triangle is met,
// and every one is tested.
void BM_RaycastGridGrazeMiss(benchmark::State& state) {
    World world;
    makeGrid(world);
    const Ray ray({-499, 19.9f, -600}, {0, 0, 1});
    if (Physics::raycast(ray)) state.SkipWithError("the ray was meant to miss");
    for (auto _ : state) {
        auto hit = Physics::raycast(ray, 20000.f);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_RaycastGridGrazeMiss);

// Far off the grid: the box test alone.
void BM_RaycastGridBoxMiss(benchmark::State& state) {
    World world;
    makeGrid(world);
    const Ray ray({5000, 500, 5000}, {0, -1, 0});
    for (auto _ : state) {
        auto hit = Physics::raycast(ray, 20000.f);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_RaycastGridBoxMiss);

} // namespace

BENCHMARK_MAIN();
