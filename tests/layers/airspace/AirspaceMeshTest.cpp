// Airspace volumes: floor, ceiling and wall at their altitudes on the globe, the same volume for
// either winding, nothing for geometries that are not polygons, bounded work on bad outlines, and
// large ceilings that keep to their altitude.
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/tiles/KaltoTilePosition.h"
#include "layers/airspace/OpenAirToGeoJsonConverter.h"
#include "layers/airspace/VL_AirSpaceMeshGenerator.h"
#include "layers/airspace/VL_AirspaceCtrl.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "tests/layers/airspace/AirspaceWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace {

using Handles = std::vector<plat::Handle<plat::SceneObject>>;

// The tests here bypass import and store: build hands a GeoJSON geometry straight to the mesh
// generator, and the helpers turn the resulting pieces back into globe positions, heights and
// comparable triangles. The world therefore needs no class files.
struct AirspaceMesh : ::testing::Test {
    vtest::AirspaceWorld w{{}};

    // The generator appends its pieces to the list in a fixed order, floor, ceiling, wall, on
    // which the tests rely when they index it. A refused geometry leaves the list empty.
    Handles build(const std::string& geometry, float top, float base, const std::string& label = "label") {
        Handles list;
        plat::SceneObject* obj = w.h.world().instantiate(VL_AirSpaceMeshGenerator::kTemplateName);
        EXPECT_NE(obj, nullptr);
        obj->getComponent<VL_AirSpaceMeshGenerator>()->loadAirspace(geometry, top, base, nullptr, label,
                                                                    list);
        return list;
    }

    static plat::SceneObject* piece(const Handles& list, std::size_t i) { return list.at(i).get(); }

    // The globe-frame position of every vertex of a piece: its anchor plus its mirrored vertex.
    static std::vector<Vector3d> worldVertices(const plat::SceneObject& p) {
        const Vector3d anchor = p.getComponent<KaltoTilePosition>()->getPosition();
        // Mirrored pieces have a scale of -1 on each axis, so one factor serves all three: a
        // vertex (1, 2, 3) then lies at the anchor minus (1, 2, 3). Leaving the factor out would
        // put the ceiling and wall on the wrong side of their anchor.
        const double s = p.transform().localScale().x;
        std::vector<Vector3d> out;
        for (const plat::Vector3& v : p.getComponent<plat::MeshRenderer>()->mesh()->vertices())
            out.push_back(anchor + Vector3d(v) * s);
        return out;
    }
    static double height(const Vector3d& g) {
        // The globe frame has x and y exchanged compared with the earth-centred frame that the
        // converter expects, so they are swapped back here.
        return KaltoCoordinatesConverter::ecefToGeodetic({g.y, g.x, g.z}).height;
    }
    // Every triangle as its three corners (rounded to millimetres, sorted), the list sorted.
    static std::vector<std::array<std::array<long long, 3>, 3>> triangles(const plat::SceneObject& p) {
        const auto v = worldVertices(p);
        const auto& t = p.getComponent<plat::MeshRenderer>()->mesh()->triangles();
        std::vector<std::array<std::array<long long, 3>, 3>> out;
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            std::array<std::array<long long, 3>, 3> tri{};
            for (std::size_t k = 0; k < 3; ++k) {
                const Vector3d& q = v[t[i + k]];
                // Pieces may have different anchors, and float vertices then differ in their last
                // digits; whole millimetres make equal corners compare equal.
                tri[k] = {std::llround(q.x * 1000), std::llround(q.y * 1000), std::llround(q.z * 1000)};
            }
            // Sorting drops the starting corner and the direction of the triangle, so two meshes
            // match when they cover the same triangles, however each one is wound.
            std::sort(tri.begin(), tri.end());
            out.push_back(tri);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Points are longitude first, as in GeoJSON, and form a single ring. The ring is not closed here,
// so a caller that wants it closed repeats the first point. The type can be changed to pair good
// coordinates with an unsupported geometry.
std::string polygon(const std::vector<std::array<double, 2>>& lngLat, const char* type = "Polygon") {
    nlohmann::json ring = nlohmann::json::array();
    for (auto p : lngLat)
        ring.push_back({p[0], p[1]});
    return nlohmann::json{{"type", type}, {"coordinates", {ring}}}.dump();
}

// A closed square of about 1.5 by 2.2 km. Its edges are short enough to stay whole, which keeps
// the vertex and triangle counts below small and exact.
const std::vector<std::array<double, 2>> kSquare{
    {7.0, 46.0}, {7.02, 46.0}, {7.02, 46.02}, {7.0, 46.02}, {7.0, 46.0}};

TEST_F(AirspaceMesh, FloorCeilingAndWallStandAtTheirAltitudes) {
    Handles list = build(polygon(kSquare), 4000.f, 0.f, "Square - C | Base : GND Top : 4000FT");
    ASSERT_EQ(list.size(), 3u);
    const char* kinds[] = {"bottom", "top", "surround"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(kinds[i]);
        plat::SceneObject* p = piece(list, i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->name(), "Square - C | Base : GND Top : 4000FT");
        EXPECT_EQ(p->layer(), VL_AirSpaceMeshGenerator::kAirspaceLayer);
        EXPECT_EQ(p->parent(), nullptr);
        // The floor alone is left unmirrored; ceiling and wall are turned by the negative scale.
        EXPECT_FLOAT_EQ(p->transform().localScale().x, i == 0 ? 1.f : -1.f);
        for (const Vector3d& v : worldVertices(*p)) {
            const double hgt = height(v);
            const bool atBase = std::abs(hgt) < 0.05, atTop = std::abs(hgt - 4000.0) < 0.05;
            // A floor or ceiling vertex must be at its own altitude, while a wall vertex may be at
            // either one but nowhere in between.
            EXPECT_TRUE(i == 0 ? atBase : i == 1 ? atTop : (atBase || atTop)) << hgt;
        }
    }
    // The wall stands on the floor's outline: the same corners below and above.
    const auto wall = worldVertices(*piece(list, 2));
    // Five outline points, the closing one included, once below and once above. The lower row
    // comes first, so the point above wall[0] is wall[5].
    ASSERT_EQ(wall.size(), 10u);
    EXPECT_NEAR(glm::distance(wall[0], worldVertices(*piece(list, 0))[0]), 0.0, 0.01);
    EXPECT_NEAR(height(wall[5]), 4000.0, 0.05);
    // Both points lie on one line from the globe's centre, so the wall rises without leaning. At
    // the earth's radius 1e-9 is about 6 mm.
    EXPECT_LT(glm::distance(glm::normalize(wall[0]), glm::normalize(wall[5])), 1e-9);
    // The generator's own object goes at the end of the frame; the pieces stay.
    w.h.step();
    EXPECT_EQ(w.h.world().findObjectsOfType<VL_AirSpaceMeshGenerator>(true).size(), 0u);
    for (auto& h : list)
        EXPECT_NE(h.get(), nullptr);
}

TEST_F(AirspaceMesh, EitherWindingGivesTheSameVolume) {
    std::vector<std::array<double, 2>> reversed(kSquare.rbegin(), kSquare.rend());
    Handles a = build(polygon(kSquare), 4000.f, 0.f);
    Handles b = build(polygon(reversed), 4000.f, 0.f);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    // Only floor and ceiling are compared; each is a square made of two triangles.
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto ta = triangles(*piece(a, i)), tb = triangles(*piece(b, i));
        EXPECT_EQ(ta.size(), 2u);
        EXPECT_EQ(ta, tb);
    }
}

TEST_F(AirspaceMesh, OnlyPolygonsAreBuilt) {
    // The first two have good coordinates under the wrong type and the next has no type at all.
    // Then come a position with one number, one with a text, coordinates that are no list or are
    // absent, and input that is no object or no JSON.
    const std::string cases[] = {
        polygon(kSquare, "LineString"),
        polygon(kSquare, "MultiPolygon"),
        R"({"coordinates":[[[7,46],[7.1,46],[7.1,46.1]]]})",
        R"({"type":"Polygon","coordinates":[[[7,46],[7.1],[7.1,46.1]]]})",
        R"({"type":"Polygon","coordinates":[[[7,46],[7.1,46],["x",46.1]]]})",
        R"({"type":"Polygon","coordinates":"none"})",
        R"({"type":"Polygon"})",
        "null",
        "{not json",
        polygon({{7, 46}, {7.1, 46.1}, {7.2, 46.2}, {7, 46}}), // no area
    };
    for (const std::string& g : cases) {
        SCOPED_TRACE(g);
        EXPECT_TRUE(build(g, 4000.f, 0.f).empty());
    }
    // A generator that refuses its geometry must still remove its own object.
    w.h.step();
    EXPECT_EQ(w.h.world().findObjectsOfType<VL_AirSpaceMeshGenerator>(true).size(), 0u);
}

TEST_F(AirspaceMesh, HardOutlinesBuildOrFailCleanly) {
    // The fixed seed gives the same tangled outline on every run, so a failure can be repeated.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0, 0.2);
    std::vector<std::array<double, 2>> random;
    for (int i = 0; i < 2000; ++i)
        random.push_back({7 + u(rng), 46 + u(rng)});
    std::vector<std::array<double, 2>> circle;
    // The loop includes 2000, which brings the angle back to a full turn and closes the ring.
    for (int i = 0; i <= 2000; ++i) {
        const double a = 2 * 3.141592653589793 * i / 2000;
        circle.push_back({7 + 0.1 * std::cos(a), 46 + 0.1 * std::sin(a)});
    }
    // Edges across half the globe, which splitting into 10 km pieces would make millions of points.
    std::vector<std::array<double, 2>> zigzag;
    // The latitude climbs from -60 to 59.94 while the longitude jumps between -170 and 170 at each
    // step.
    for (int i = 0; i < 2000; ++i)
        zigzag.push_back({i % 2 ? 170.0 : -170.0, -60.0 + 0.06 * i});
    // The checks after the loop pick their outlines by index: 2 for the repeated points, 3 for the
    // collinear corners, 5 for the circle. A new case belongs at the end, or those numbers must
    // change too.
    const std::pair<const char*, std::string> cases[] = {
        {"zig-zag across the globe", polygon(zigzag)},
        {"bow tie", polygon({{7, 46}, {7.1, 46.1}, {7.1, 46}, {7, 46.1}, {7, 46}})},
        {"repeated points",
         polygon({{7, 46}, {7, 46}, {7.1, 46}, {7.1, 46}, {7.1, 46.1}, {7, 46.1}, {7, 46.1}, {7, 46}})},
        {"collinear corners", polygon({{7, 46}, {7.05, 46}, {7.1, 46}, {7.1, 46.1}, {7, 46.1}, {7, 46}})},
        {"2000 random points", polygon(random)},
        {"2000-point circle", polygon(circle)},
    };
    for (const auto& [name, g] : cases) {
        SCOPED_TRACE(name);
        Handles list = build(g, 3000.f, 1000.f);
        // An outline gives all three pieces or none; a volume lacking a side is not acceptable.
        // Self-crossing outlines may go either way.
        EXPECT_TRUE(list.empty() || list.size() == 3u);
    }
    // The regular ones are built.
    EXPECT_EQ(build(cases[2].second, 3000.f, 1000.f).size(), 3u);
    EXPECT_EQ(build(cases[3].second, 3000.f, 1000.f).size(), 3u);
    EXPECT_EQ(build(cases[5].second, 3000.f, 1000.f).size(), 3u);
}

TEST_F(AirspaceMesh, ALargeCeilingKeepsToItsAltitude) {
    // A circle 500 km across: flat triangles between its outline points would sag kilometres.
    const AirspaceConverter::OpenAirToGeoJsonConverter conv;
    // The circle goes through the OpenAir parser and converter, so the outline has the point
    // spacing of a real import.
    auto doc =
        conv.ConvertToGeoJson(conv.ParseOpenAir("AC C\nV X=46:00:00 N 007:00:00 E\nDC 250km\n", false));
    Handles list = build(doc["features"][0]["geometry"].dump(), 4000.f, 1000.f);
    ASSERT_EQ(list.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "floor" : "ceiling");
        const double want = i == 0 ? 1000.0 : 4000.0;
        const plat::SceneObject& p = *piece(list, i);
        const auto v = worldVertices(p);
        const auto& t = p.getComponent<plat::MeshRenderer>()->mesh()->triangles();
        double worst = 0;
        for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
            // A flat triangle cuts below the curved surface, furthest away from its corners.
            // Corners alone would all be at the right height and show nothing, so the centre and
            // the middle of an edge are measured.
            const Vector3d centre = (v[t[k]] + v[t[k + 1]] + v[t[k + 2]]) / 3.0;
            const Vector3d mid = (v[t[k]] + v[t[k + 1]]) / 2.0;
            worst = std::max({worst, std::abs(height(centre) - want), std::abs(height(mid) - want)});
        }
        // An edge of length L sags by about L squared over eight earth radii: some 2 m for 10 km,
        // but nearly 5 km for one that spans the whole circle.
        EXPECT_LT(worst, 50.0);
    }
    // The wall's edges are short as well: its midpoints stay at its altitudes.
    const auto wall = worldVertices(*piece(list, 2));
    // The first half of the wall's vertices is its lower row, so adding n reaches the upper one,
    // the only row measured here.
    const std::size_t n = wall.size() / 2;
    for (std::size_t j = 0; j + 1 < n; ++j)
        EXPECT_NEAR(height((wall[n + j] + wall[n + j + 1]) / 2.0), 4000.0, 50.0);
}

TEST_F(AirspaceMesh, MirroredPiecesGetTheirCollidersOneFrameLater) {
    Handles list = build(polygon(kSquare), 4000.f, 0.f);
    ASSERT_EQ(list.size(), 3u);
    // The collider is looked up anew on each call, because the mirrored pieces may receive theirs
    // only after the first checks.
    auto collider = [&](std::size_t i) { return piece(list, i)->getComponent<plat::MeshCollider>(); };
    ASSERT_NE(collider(0), nullptr);
    EXPECT_TRUE(collider(0)->hasMesh());
    // The ceiling may lack the component or have one without a mesh; both count as not ready. The
    // wall has none at all yet.
    EXPECT_TRUE(collider(1) == nullptr || !collider(1)->hasMesh());
    EXPECT_EQ(collider(2), nullptr);
    w.h.step(2);
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_NE(collider(i), nullptr);
        EXPECT_TRUE(collider(i)->hasMesh());
        // The mesh list holds three indices per triangle, so equal counts mean that the collider
        // took in the whole mesh.
        EXPECT_EQ(collider(i)->triangleCount() * 3,
                  piece(list, i)->getComponent<plat::MeshRenderer>()->mesh()->triangles().size());
    }
}

} // namespace
