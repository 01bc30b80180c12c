// The geometry of a stored airspace feature to its floor mesh (GeoJSONPolygonData::fromJson, then
// VL_AirSpaceMeshGenerator's outline, splitting and ear clipping).
#include "fuzz/FuzzSupport.h"
#include "layers/airspace/VL_AirSpaceMeshGenerator.h"
#include "platform/render/Mesh.h"

#include <algorithm>

// Passes each input through parsing, centring, winding and densifying to a mesh, where each step
// takes what the one before it returned. A refused parse, a type other than "Polygon" or a missing
// mesh ends the run normally. Broken size limits or an invalid mesh fail a check.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto geometry = GeoJSONPolygonData::fromJson({reinterpret_cast<const char*>(data), size});
    if (!geometry) {
        FUZZ_CHECK(!geometry.error().message.empty());
        return 0;
    }
    std::size_t points = 0;
    for (const auto& ring : geometry->coordinates)
        points += ring.size();
    FUZZ_CHECK(points <= GeoJSONPolygonData::kMaxPoints);
    if (geometry->type != "Polygon") return 0;
    const auto centroid = VL_AirSpaceMeshGenerator::CalculateCentroid(geometry->coordinates);
    // GeoJSON positions are longitude first, so x holds the latitude offset and y the longitude
    // offset; swapping them would mirror the outline and turn its winding around. With the
    // centroid at (6, 45), position (6.5, 45.25) becomes (0.25, 0.5).
    std::vector<glm::dvec2> local;
    for (const auto& ring : geometry->coordinates)
        for (const auto& p : ring)
            local.emplace_back(p[1] - static_cast<double>(centroid[1]),
                               p[0] - static_cast<double>(centroid[0]));
    if (!VL_AirSpaceMeshGenerator::areVerticesOrderedClockwise(local))
        std::reverse(local.begin(), local.end());
    local = VL_AirSpaceMeshGenerator::densifyOutline(local, static_cast<double>(centroid[1]));
    // Here points still counts the outline before densifying, so the limit allows at most
    // kMaxVertices added points.
    FUZZ_CHECK(local.size() <= VL_AirSpaceMeshGenerator::kMaxVertices + points);
    auto mesh = VL_AirSpaceMeshGenerator::GenerateMesh(local, 0.f, static_cast<double>(centroid[1]));
    if (mesh) {
        FUZZ_CHECK(mesh->validate().empty());
        FUZZ_CHECK(!mesh->triangles().empty() && mesh->triangles().size() % 3 == 0);
        FUZZ_CHECK(mesh->vertexCount() <= VL_AirSpaceMeshGenerator::kMaxVertices + local.size());
    }
    return 0;
}
