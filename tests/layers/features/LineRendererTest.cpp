// Constant-thickness lines: the mesh recipe, the split into segments of at most 16383 points, the
// layer of see-through lines, and the bounds of a KaltoLine.
#include "engine/core/KaltoGeneralConfiguration.h"
#include "layers/features/ConstantThicknessLineRenderer.h"
#include "layers/features/KaltoLine.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/LineSegment.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/engine/GlobeScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using plat::Vector3;
using plat::Vector4;

// The component belongs to a scene object, so callers create the harness first and do not free the
// pointer.
ConstantThicknessLineRenderer* newRenderer() {
    auto* obj = plat::SceneObject::create("Line");
    return obj->addComponent<ConstantThicknessLineRenderer>();
}

TEST(LineSegmentMesh, ThreePointsFollowTheRecipeExactly) {
    vtest::SceneHarness h;
    auto* line = newRenderer();
    const Vector3 p0{1, 2, 3}, p1{4, 5, 6}, p2{7, 8, 9};
    line->appendPoint(p0);
    line->appendPoint(p1);
    line->appendPoint(p2);
    ASSERT_EQ(line->segments.size(), 1u);
    // This reference is used again after deleteFirstPoint, so the deletion has to edit the segment
    // in place and not replace it.
    const LineSegment& seg = *line->segments[0];

    const std::vector<Vector3> vertices = {p0, p0, p0, p0, p1, p1, p1, p1, p2, p2, p2, p2};
    EXPECT_EQ(seg.vertices(), vertices);
    // A zero vector stands where a point has no neighbour: before the first point and after the
    // last.
    const Vector4 z(0.f);
    // Of a point's four vertices, the first two hold the previous point and the last two the next
    // one. The sign in w flips between the pairs because the direction to the neighbour flips too:
    // vertex 2 (towards p1, -1) and vertex 4 (towards p0, 1) belong to the same side of the
    // stretch.
    const std::vector<Vector4> next = {z,
                                       z,
                                       Vector4(p1, -1),
                                       Vector4(p1, 1),
                                       Vector4(p0, 1),
                                       Vector4(p0, -1),
                                       Vector4(p2, -1),
                                       Vector4(p2, 1),
                                       Vector4(p1, 1),
                                       Vector4(p1, -1),
                                       z,
                                       z};
    EXPECT_EQ(seg.nextPoint(), next);
    // The first point gives 6 indices and each later one 12, so three points give 30. Point i owns
    // vertices 4i to 4i + 3; its stretch uses 4i - 2 to 4i + 1 and its joint 4i to 4i + 3. For i =
    // 1 that is 2 to 5 and 4 to 7.
    const std::vector<std::uint32_t> tri = {0, 2, 1, 2, 3, 1,                       // first point
                                            2, 4, 3, 4, 5, 3, 4, 6,  5, 6,  7,  5,  // stretch p0-p1, joint p1
                                            6, 8, 7, 8, 9, 7, 8, 10, 9, 10, 11, 9}; // stretch p1-p2, joint p2
    EXPECT_EQ(seg.tri(), tri);
    EXPECT_EQ(seg.points, (std::vector<Vector3>{p0, p1, p2}));
    // The mesh is what the renderer draws, with its bounds round the points.
    EXPECT_EQ(seg.mesh->tangents().size(), seg.mesh->vertices().size());
    // The coordinates rise from p0 to p2, so those two points are the corners. The box is exact,
    // with no margin for the width of the line.
    EXPECT_EQ(seg.mesh->bounds().min(), p0);
    EXPECT_EQ(seg.mesh->bounds().max(), p2);
    EXPECT_TRUE(seg.mesh->validate().empty());

    // Deleting the first point gives the recipe of the two points left.
    line->deleteFirstPoint();
    // Two points leave 6 + 12 = 18 indices, and the numbering starts at 0 again.
    const std::vector<std::uint32_t> tri2 = {0, 2, 1, 2, 3, 1, 2, 4, 3, 4, 5, 3, 4, 6, 5, 6, 7, 5};
    EXPECT_EQ(seg.tri(), tri2);
    // p1 is now the first point, so the pair that held p0 must be cleared, or the line's start
    // would still refer to a deleted point.
    EXPECT_EQ(seg.nextPoint()[0], z);
    EXPECT_EQ(seg.nextPoint()[1], z);
    EXPECT_EQ(seg.nextPoint()[2], Vector4(p2, -1));
    EXPECT_EQ(seg.mesh->bounds().min(), p1);
}

TEST(LineSegments, SixteenThousandThreeHundredEightyThreePointsFitOneSegment) {
    vtest::SceneHarness h;
    auto* line = newRenderer();
    std::vector<Vector3> pts;
    for (int i = 0; i < 16384; ++i)
        pts.push_back({static_cast<float>(i), 0, 0});
    line->setPoints(std::span(pts).first(16383));
    ASSERT_EQ(line->segments.size(), 1u);
    EXPECT_EQ(line->segments[0]->getPointCount(), 16383u);
    // Four vertices per point: 16383 * 4 = 65532. One more point would make 65536, one past the
    // largest 16-bit number.
    EXPECT_EQ(line->segments[0]->vertices().size(), 65532u);

    line->appendPoint(pts[16383]);
    ASSERT_EQ(line->segments.size(), 2u);
    // Mended: the second segment starts with a copy of the first one's last point, so the stretch
    // between the 16383rd and the 16384th point is drawn (the original split left a gap there).
    EXPECT_EQ(line->segments[1]->points, (std::vector<Vector3>{pts[16382], pts[16383]}));
    // The copied joining point counts once: 16383 + 2 - 1 = 16384.
    EXPECT_EQ(line->pointCount(), 16384u);

    // setPoints over two segments leaves no stale segment behind.
    line->setPoints(std::span(pts).first(3));
    // The child objects are counted after a frame, which gives the dropped segment's object time
    // to go.
    h.step();
    ASSERT_EQ(line->segments.size(), 1u);
    EXPECT_EQ(line->sceneObject().childCount(), 1u);
}

TEST(LineSegments, EmptyAndSinglePointLinesDeleteCleanly) {
    vtest::SceneHarness h;
    auto* line = newRenderer();
    line->deleteFirstPoint(); // nothing to delete: nothing remains
    EXPECT_TRUE(line->segments.empty());
    line->appendPoint({1, 1, 1});
    ASSERT_EQ(line->segments.size(), 1u);
    line->deleteFirstPoint();
    // Deleting the last point takes the segment out of the list at once; its child object is
    // checked only after the next frame.
    EXPECT_TRUE(line->segments.empty());
    h.step();
    EXPECT_EQ(line->sceneObject().childCount(), 0u);
}

// The stretches a segment's triangles draw: pairs of distinct points joined by a body triangle.
std::multiset<std::pair<Vector3, Vector3>,
              bool (*)(const std::pair<Vector3, Vector3>&, const std::pair<Vector3, Vector3>&)>
makeStretchSet() {
    // The comparator is a function pointer, so it must be handed over here; a default-constructed
    // set would hold a null one. A multiset keeps duplicates, so a stretch drawn twice shows up as
    // an extra entry.
    return std::multiset<std::pair<Vector3, Vector3>,
                         bool (*)(const std::pair<Vector3, Vector3>&, const std::pair<Vector3, Vector3>&)>(
        [](const std::pair<Vector3, Vector3>& a, const std::pair<Vector3, Vector3>& b) {
            auto key = [](const std::pair<Vector3, Vector3>& p) {
                return std::make_tuple(p.first.x, p.first.y, p.first.z, p.second.x, p.second.y, p.second.z);
            };
            return key(a) < key(b);
        });
}

std::pair<Vector3, Vector3> ordered(Vector3 a, Vector3 b) {
    // Puts the smaller end first, so a stretch compares equal whichever way it was walked: (3,0,0)
    // to (1,0,0) becomes (1,0,0) to (3,0,0).
    return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z) ? std::make_pair(a, b) : std::make_pair(b, a);
}

// What the meshes draw: every triangle that joins two distinct points, each stretch counted once
// (its two triangles), and every stretch drawn with vertices whose tangents point at the other end.
auto drawnStretches(const ConstantThicknessLineRenderer& line) {
    auto out = makeStretchSet();
    for (const LineSegment* seg : line.segments) {
        const auto& v = seg->vertices();
        const auto& t = seg->tri();
        const auto& next = seg->nextPoint();
        EXPECT_EQ(next.size(), v.size());
        EXPECT_TRUE(seg->mesh->validate().empty());
        int bodies = 0;
        // Adding 2 to i, not subtracting from the unsigned size, keeps the loop from running on an
        // empty index list.
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            // The number of different corner positions tells the kinds apart: a joint triangle has
            // one, since its vertices all sit on the same point, and a body triangle has two. This
            // needs neighbouring points of the line to differ.
            std::set<std::tuple<float, float, float>> distinct;
            for (int k = 0; k < 3; ++k) {
                const Vector3 p = v[t[i + static_cast<std::size_t>(k)]];
                distinct.insert({p.x, p.y, p.z});
            }
            if (distinct.size() != 2) continue;
            // A body triangle: each vertex's neighbour is the other end.
            const Vector3 a = v[t[i]], b = v[t[i + 1]];
            // Two of the three corners share an end. When the first two do, the third is the other
            // end; otherwise the second is. Triangle 2, 4, 3 has corners p0, p1, p0, so other is
            // p1.
            const Vector3 other = a == b ? v[t[i + 2]] : b;
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t idx = t[i + static_cast<std::size_t>(k)];
                const Vector3 far = v[idx] == a ? other : a;
                // The conversion drops w, so the position is compared and the sign for the side is
                // not.
                EXPECT_EQ(Vector3(next[idx]), far);
            }
            // The two body triangles of a stretch follow each other in the index list, joints
            // having been skipped, so every second one records the stretch.
            if (++bodies % 2 == 0) out.insert(ordered(a, other));
        }
    }
    return out;
}

TEST(LineSegments, RandomEditsPastOneSegmentDrawExactlyTheLinesStretches) {
    vtest::SceneHarness h;
    auto* line = newRenderer();
    // A fixed seed and plain remainders, without library distributions, give the same edits on
    // every run and platform.
    std::mt19937 rng(1234);
    std::vector<Vector3> model;
    int counter = 0;
    // The counter in x makes every point different, which telling joints from stretches depends
    // on. It stays far below 2^24, so each value is exact as a float.
    auto fresh = [&] {
        ++counter;
        return Vector3{static_cast<float>(counter), static_cast<float>(counter % 7),
                       static_cast<float>(counter % 13)};
    };
    std::vector<Vector3> start;
    // Starting three points short of the 16383 that fit one segment lets the appends cross the
    // limit early.
    for (int i = 0; i < 16380; ++i)
        start.push_back(fresh());
    line->setPoints(start);
    model = start;
    std::size_t maxSegments = 0;
    for (int round = 0; round < 400; ++round) {
        // Out of 100 values, 55 append 1 to 40 points, 42 delete 1 to 30 from the front and 3
        // replace the whole line. The model vector gets the same change each time.
        const int op = static_cast<int>(rng() % 100);
        if (op < 55) {
            const int n = 1 + static_cast<int>(rng() % 40);
            for (int k = 0; k < n; ++k) {
                const Vector3 p = fresh();
                line->appendPoint(p);
                model.push_back(p);
            }
        } else if (op < 97) {
            const int n = 1 + static_cast<int>(rng() % 30);
            for (int k = 0; k < n && !model.empty(); ++k) {
                line->deleteFirstPoint(); // always the line's first point, whatever its segments
                model.erase(model.begin());
            }
        } else {
            std::vector<Vector3> pts;
            // Between 16000 and 16999 points lie on both sides of the limit, so setPoints may
            // build one segment or two.
            const int n = 16000 + static_cast<int>(rng() % 1000);
            for (int k = 0; k < n; ++k)
                pts.push_back(fresh());
            line->setPoints(pts);
            model = pts;
        }
        ASSERT_EQ(line->pointCount(), model.size()) << "round " << round;
        maxSegments = std::max(maxSegments, line->segments.size());
    }
    EXPECT_GE(maxSegments, 2u); // the runs went past one segment
    // Past one segment at the end, whatever the runs left.
    while (model.size() < 16383 + 50) {
        const Vector3 p = fresh();
        line->appendPoint(p);
        model.push_back(p);
    }
    ASSERT_GE(line->segments.size(), 2u);
    // n points make n - 1 stretches. The joining point copied into a later segment must add none,
    // and no stretch may be missing at the join.
    auto expected = makeStretchSet();
    for (std::size_t i = 1; i < model.size(); ++i)
        expected.insert(ordered(model[i - 1], model[i]));
    const auto drawn = drawnStretches(*line);
    EXPECT_EQ(drawn.size(), expected.size());
    // Both sets sort by the same key, so walking them side by side compares their contents,
    // duplicates included.
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), expected.begin(), expected.end()));
}

class KaltoLineTest : public ::testing::Test {
protected:
    vtest::SceneHarness h;
    vtest::GlobeScene globe{h};
    KaltoMapFeaturesService* service = KaltoMapFeaturesService::Instance();
};

TEST_F(KaltoLineTest, SeeThroughLinesKeepTheirLayerForLaterSegments) {
    KaltoLine* line = service->addLine(1, 0, 0, 1, 0.3f, true);
    const int seeThrough = plat::layerFromName("DepthSeeTroughTerrainLayer");
    ASSERT_EQ(seeThrough, plat::layers::DepthSeeTroughTerrain);
    // 16394 points overflow the first segment while appending, so the second is created long after
    // addLine chose the layer and still has to receive it.
    for (int i = 0; i < 16384 + 10; ++i)
        line->appendPoint(VL_Location(45.f + static_cast<float>(i) * 1e-5f, 6.f, 1000.f));
    ASSERT_EQ(line->lineRenderer->segments.size(), 2u);
    for (LineSegment* seg : line->lineRenderer->segments)
        EXPECT_EQ(seg->sceneObject().layer(), seeThrough);
    // A plain line keeps layer 0.
    KaltoLine* plain = service->addLine(1, 0, 0, 1, 0.3f, false);
    plain->appendPoint(VL_Location(45.f, 6.f, 1000.f));
    EXPECT_EQ(plain->lineRenderer->segments[0]->sceneObject().layer(), 0);
    // Colour and width sit on the shared material.
    EXPECT_EQ(line->lineRenderer->material->getFloat("_LineWidth"), 0.3f);
    EXPECT_EQ(line->getColor(), (plat::Color{1, 0, 0, 1}));
    // The segment's renderer refers to the line's own material object, not a copy, so a change of
    // colour or width there reaches the segment.
    EXPECT_EQ(line->lineRenderer->segments[0]->meshRenderer->sharedMaterial(), line->lineRenderer->material);
}

TEST_F(KaltoLineTest, BoundsCoverTheLastSetPointsOnly) {
    KaltoLine* line = service->addLine(1, 1, 1, 1, 0.2f, false);
    EXPECT_FALSE(line->getBounds()); // no points: no bounds
    auto pts = std::make_shared<VL_LocationList>();
    pts->push_back(std::make_shared<VL_Location>(45.f, 6.f, 1200.f));
    pts->push_back(std::make_shared<VL_Location>(46.f, 7.f, 800.f));
    pts->push_back(std::make_shared<VL_Location>(45.5f, 5.5f, 2000.f));
    line->setPoints(pts);
    EXPECT_EQ(line->getTrackPoints(), pts); // the caller's list itself
    // This point lies outside the others in latitude, longitude and height. It is drawn, making
    // four points, but must not widen the bounds, which come from the list given to setPoints.
    line->appendPoint(VL_Location(50.f, 10.f, 5000.f));
    auto b = line->getBounds();
    ASSERT_TRUE(b);
    // The corners combine different points: latitude 46 comes from the second and longitude 5.5
    // from the third. Heights go into minAlt and maxAlt, and the corner's own altitude stays 0.
    EXPECT_FLOAT_EQ(b->northWest->lat, 46.f);
    EXPECT_FLOAT_EQ(b->northWest->lng, 5.5f);
    EXPECT_FLOAT_EQ(b->southEast->lat, 45.f);
    EXPECT_FLOAT_EQ(b->southEast->lng, 7.f);
    EXPECT_FLOAT_EQ(b->minAlt, 800.f);
    EXPECT_FLOAT_EQ(b->maxAlt, 2000.f);
    EXPECT_FLOAT_EQ(b->northWest->altitude, 0.f);
    EXPECT_EQ(line->lineRenderer->pointCount(), 4u);

    line->setPoints(nullptr); // nothing happens
    EXPECT_EQ(line->getTrackPoints(), pts);
    // Clearing removes what is drawn but keeps the list, so getTrackPoints still returns the
    // caller's pointer.
    line->clearPoints();
    EXPECT_TRUE(line->lineRenderer->segments.empty());
    EXPECT_EQ(line->getTrackPoints(), pts);
}

TEST_F(KaltoLineTest, TheLinesObjectSitsAtTheGlobeCentreAndDeleteRemovesIt) {
    KaltoLine* line = service->addLine(1, 1, 1, 1, 0.2f, false);
    line->appendPoint(VL_Location(45.f, 6.f, 1000.f));
    EXPECT_EQ(line->transform().position(), globe.config->getGlobePositionAsVector3());
    // The handle is taken before removal, because the raw pointer must not be used once the line
    // is gone.
    plat::Handle<KaltoLine> handle(line);
    service->removeFeature(line);
    h.step();
    EXPECT_FALSE(handle);
}

} // namespace
