#pragma once
// Builds one airspace volume on the globe from a GeoJSON polygon: a floor at the base altitude, a
// ceiling at the top altitude and a wall between them along the outline, drawn with the class's
// material. The three pieces become scene roots placed with a double-precision anchor, carry the
// volume's label as their name and sit on the airspace layer with mesh colliders for picking; the
// generator's own object is destroyed once they are built. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Result.h"
#include "platform/math/MathTypes.h"

#include <glm/vec2.hpp>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class Material;
class Mesh;
class SceneObject;
} // namespace plat

// The geometry member of a feature, as read from its JSON text.
struct GeoJSONPolygonData {
    // More points than any airspace outline has; a bigger geometry is refused before it is copied.
    static constexpr std::size_t kMaxPoints = 100'000;

    std::string type;
    // Rings of points; each point [longitude, latitude, ...further values ignored].
    std::vector<std::vector<std::vector<float>>> coordinates;

    static plat::Result<GeoJSONPolygonData> fromJson(std::string_view text);
};

class VL_AirSpaceMeshGenerator : public plat::Component {
public:
    static constexpr const char* kTemplateName = "Airspace";
    static constexpr int kAirspaceLayer = 13;
    // Longer outline edges and triangle edges are split before the vertices are raised onto the
    // globe, so that flat faces stay within a few metres of their altitude.
    static constexpr double kMaxEdgeMetres = 10'000.0;
    // Splitting stops adding vertices past this many (logged); the volume is still built.
    static constexpr std::size_t kMaxVertices = 100'000;

    std::string geoJsonPolygon;
    float topAltitude = 0.1f;
    float baseAltitude = 0.f;
    std::array<float, 2> calculatedCentroidLatLng{0.f, 0.f}; // [longitude, latitude]

    // Builds the volume; the pieces are appended to `instancesList`. Errors are logged and end the
    // building of this volume; the generator's object is destroyed in every case.
    void loadAirspace(const std::string& geojsonPolygon, float top, float base,
                      std::shared_ptr<plat::Material> material, const std::string& airspaceData,
                      std::vector<plat::Handle<plat::SceneObject>>& instancesList);

    // The outline points (x = latitude, y = longitude) of every ring in order; empty unless the type
    // is "Polygon". Sets calculatedCentroidLatLng.
    std::vector<glm::dvec2> getMeshDataFromGeojson(const std::string& text);
    // Area-weighted centroid [longitude, latitude]; not finite for an outline without area.
    static std::array<float, 2> CalculateCentroid(const std::vector<std::vector<std::vector<float>>>& rings);
    static bool areVerticesOrderedClockwise(const std::vector<glm::dvec2>& points);
    // Inserts points along outline edges longer than kMaxEdgeMetres (the closing edge included).
    // `refLatitude` sets the length of a degree of longitude.
    static std::vector<glm::dvec2> densifyOutline(const std::vector<glm::dvec2>& local, double refLatitude);
    // Floor (h = 0) or ceiling (h = 1) of local points; none for a point that is not a number or an
    // outline that gives no triangle (logged).
    static std::shared_ptr<plat::Mesh> GenerateMesh(const std::vector<glm::dvec2>& local, float h,
                                                    double refLatitude = 0.0);
    plat::SceneObject* InstantiateMeshAsChildGO(std::shared_ptr<plat::Mesh> mesh, const std::string& name,
                                                std::shared_ptr<plat::Material> material);
    plat::SceneObject* InstantiateSurroundingMesh(const std::vector<glm::dvec2>& local,
                                                  std::shared_ptr<plat::Material> material);
    static void redrawMesh(plat::Mesh& mesh, std::vector<plat::Vector3> vertices,
                           std::vector<std::uint32_t> triangles);
    void reprojectMeshs(float base, float top, double centroidLat, double centroidLng,
                        const std::string& label,
                        std::vector<plat::Handle<plat::SceneObject>>& instancesList);

    // The material drawn when a class has none.
    static std::shared_ptr<plat::Material> defaultMaterial();
};
