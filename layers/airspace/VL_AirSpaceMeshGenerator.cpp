/*
 * Turns a GeoJSON polygon into three meshes, first as flat shapes in degrees and then as surfaces
 * raised onto the globe. loadAirspace drives the sequence: it reads the outline, fixes its
 * direction, makes it relative to an anchor, splits long edges, triangulates the floor and copies
 * that for the ceiling. Until reprojectMeshs runs, a vertex holds a latitude offset in x, a
 * longitude offset in z and a 0 or 1 in y that selects base or top altitude. reprojectMeshs finds
 * its input among the children of the generator's scene object, so the pieces must exist there
 * first.
 */
#include "layers/airspace/VL_AirSpaceMeshGenerator.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/tiles/KaltoTilePosition.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/math/EarClipping.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

constexpr double kMetresPerDegree = 111'320.0;
constexpr double kDegToRad = 3.141592653589793 / 180.0;
constexpr double kMinMeanWidthDegrees = 1.0 / kMetresPerDegree;

// Approximate ground distance between points given in degrees, with x as latitude and y as
// longitude. One scale serves a whole outline; the result decides where edges are split and does
// not place vertices.
struct Metric {
    double lonScale; // metres per degree of longitude / metres per degree of latitude
    double length(const glm::dvec2& a, const glm::dvec2& b) const {
        const double dx = (b.x - a.x) * kMetresPerDegree;
        const double dy = (b.y - a.y) * kMetresPerDegree * lonScale;
        return std::sqrt(dx * dx + dy * dy);
    }
};

Metric metricAt(double latitude) {
    // The cosine shrinks a degree of longitude towards the poles: at latitude 60 it is 0.5, or
    // about 55,660 metres. The lower bound of 0.01 keeps east-west edges near a pole from
    // measuring almost nothing.
    return Metric{std::max(0.01, std::cos(latitude * kDegToRad))};
}

// Gives both directions of an edge the same key by putting the smaller index in the high half: (7,
// 3) and (3, 7) both become 3 in the upper 32 bits and 7 in the lower. refine unpacks the indices
// from these halves again.
std::uint64_t edgeKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// Splits triangle edges longer than the limit at their midpoints until none is left. An edge is
// split for both triangles that share it, so the surface has no cracks: a triangle with one long
// edge is halved, one with two or three is cut in four (its third edge split too).
void refine(std::vector<glm::dvec2>& v, std::vector<std::uint32_t>& tris, const Metric& metric,
            double maxEdge) {
    // Halving shortens edges quickly: 25 km becomes 12.5 km after one round and 6.25 km after two,
    // below the 10 km limit that GenerateMesh passes. The round limit bounds the loop whatever the
    // coordinates are.
    constexpr int kMaxRounds = 40;
    for (int round = 0; round < kMaxRounds; ++round) {
        std::unordered_map<std::uint64_t, std::uint32_t> split;
        auto marked = [&](std::uint32_t a, std::uint32_t b) { return split.count(edgeKey(a, b)) != 0; };
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3)
            for (int e = 0; e < 3; ++e) {
                const std::uint32_t a = tris[t + static_cast<std::size_t>(e)];
                const std::uint32_t b = tris[t + static_cast<std::size_t>((e + 1) % 3)];
                // The value 0 is a placeholder. Midpoint indices are given out once the full set
                // of edges is known and has passed the vertex limit.
                if (metric.length(v[a], v[b]) > maxEdge) split.emplace(edgeKey(a, b), 0u);
            }
        if (split.empty()) return;
        // Marking a third edge can give the neighbour across it a second marked edge, so the
        // passes repeat until no triangle has exactly two. Each change marks a new edge, which
        // makes the loop end. Afterwards a triangle has zero, one or three marked edges, the cases
        // the rebuild below handles.
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
                const std::uint32_t a = tris[t], b = tris[t + 1], c = tris[t + 2];
                const int count = int(marked(a, b)) + int(marked(b, c)) + int(marked(c, a));
                if (count != 2) continue;
                // Two of these calls meet existing entries, which emplace leaves alone; only the
                // missing edge is added.
                split.emplace(edgeKey(a, b), 0u);
                split.emplace(edgeKey(b, c), 0u);
                split.emplace(edgeKey(c, a), 0u);
                changed = true;
            }
        }
        // Each marked edge adds one vertex, so the new size is known before anything changes.
        // Returning here keeps the result of the last complete round: a consistent mesh, though
        // some edges are still over the limit.
        if (v.size() + split.size() > VL_AirSpaceMeshGenerator::kMaxVertices) {
            plat::logWarningF("Airspace surface refinement stopped at {} vertices", v.size());
            return;
        }
        // One midpoint per key gives both triangles at a shared edge the same vertex index.
        // Appending leaves the existing indices valid.
        for (auto& [key, mid] : split) {
            const auto a = static_cast<std::uint32_t>(key >> 32),
                       b = static_cast<std::uint32_t>(key & 0xffffffffu);
            mid = static_cast<std::uint32_t>(v.size());
            v.push_back((v[a] + v[b]) * 0.5);
        }
        std::vector<std::uint32_t> out;
        out.reserve(tris.size() * 2);
        auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
            out.push_back(a);
            out.push_back(b);
            out.push_back(c);
        };
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            const std::uint32_t a = tris[t], b = tris[t + 1], c = tris[t + 2];
            auto ab = split.find(edgeKey(a, b)), bc = split.find(edgeKey(b, c)),
                 ca = split.find(edgeKey(c, a));
            const bool sab = ab != split.end(), sbc = bc != split.end(), sca = ca != split.end();
            // Three corner triangles and one in the middle. Here and in the halved cases below,
            // the new triangles keep the turning direction of (a, b, c), so GenerateMesh can flip
            // the whole surface with one swap per triangle.
            if (sab && sbc && sca) {
                tri(a, ab->second, ca->second);
                tri(ab->second, b, bc->second);
                tri(ca->second, bc->second, c);
                tri(ab->second, bc->second, ca->second);
            } else if (sab) {
                tri(a, ab->second, c);
                tri(ab->second, b, c);
            } else if (sbc) {
                tri(a, b, bc->second);
                tri(a, bc->second, c);
            } else if (sca) {
                tri(a, b, ca->second);
                tri(ca->second, b, c);
            } else {
                tri(a, b, c);
            }
        }
        tris = std::move(out);
    }
}

} // namespace

// ---- GeoJSONPolygonData

plat::Result<GeoJSONPolygonData> GeoJSONPolygonData::fromJson(std::string_view text) {
    // With exceptions switched off, the parser reports malformed text through a discarded value,
    // which becomes a failed Result.
    const auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return plat::fail("Airspace geometry is not JSON");
    if (!j.is_object()) return plat::fail("Airspace geometry is not an object");
    GeoJSONPolygonData out;
    if (auto t = j.find("type"); t != j.end() && t->is_string()) out.type = t->get<std::string>();
    auto c = j.find("coordinates");
    // Missing or null coordinates count as an empty geometry, not an error; loadAirspace then gets
    // no points and builds nothing.
    if (c == j.end() || c->is_null()) return out;
    if (!c->is_array()) return plat::fail("Airspace geometry: \"coordinates\" is not a list");
    // Points are counted over all rings before any is copied, so the limit applies to the sum: two
    // rings of 60,000 are refused although each alone would pass.
    std::size_t total = 0;
    for (const auto& ring : *c) {
        if (!ring.is_array()) return plat::fail("Airspace geometry: a ring is not a list");
        total += ring.size();
        if (total > kMaxPoints)
            return plat::fail("Airspace geometry: more than " + std::to_string(kMaxPoints) + " points");
    }
    out.coordinates.reserve(c->size());
    for (const auto& ring : *c) {
        auto& r = out.coordinates.emplace_back();
        r.reserve(ring.size());
        for (const auto& p : ring) {
            // get<float>() throws on a value such as a string, so the types are tested first and
            // the caller receives a failed Result instead.
            if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number())
                return plat::fail("Airspace geometry: a point is not [longitude, latitude]");
            r.push_back({p[0].get<float>(), p[1].get<float>()});
        }
    }
    return out;
}

// ---- outline

std::array<float, 2>
VL_AirSpaceMeshGenerator::CalculateCentroid(const std::vector<std::vector<std::vector<float>>>& rings) {
    // Shoelace sums: a ends as twice the signed area, hence the divisor 3 * a. The square (0,0),
    // (2,0), (2,2), (0,2), (0,0) gives a = 8, cx = 24 and cy = 24, so the centre is (1, 1).
    double a = 0, cx = 0, cy = 0;
    for (const auto& ring : rings)
        for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
            // No edge from the last point back to the first is added, so a ring has to repeat its
            // first point at the end, as GeoJSON rings do.
            const double x0 = ring[i][0], y0 = ring[i][1];
            const double x1 = ring[i + 1][0], y1 = ring[i + 1][1];
            const double c = x0 * y1 - y0 * x1;
            a += c;
            cx += (x0 + x1) * c;
            cy += (y0 + y1) * c;
        }
    return {static_cast<float>(cx / (3 * a)), static_cast<float>(cy / (3 * a))};
}

bool VL_AirSpaceMeshGenerator::areVerticesOrderedClockwise(const std::vector<glm::dvec2>& points) {
    // Signed area between the edges and the x axis, with the index wrapping round to close the
    // outline. With x to the right and y up, (0,0), (0,1), (1,1), (1,0) sums to 2 and is
    // clockwise. An empty outline sums to 0 and also yields true, so loadAirspace does not reverse
    // it.
    double s = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::dvec2& p = points[i];
        const glm::dvec2& q = points[(i + 1) % points.size()];
        s += (q.x - p.x) * (q.y + p.y);
    }
    return s >= 0;
}

std::vector<glm::dvec2> VL_AirSpaceMeshGenerator::getMeshDataFromGeojson(const std::string& text) {
    auto data = GeoJSONPolygonData::fromJson(text);
    if (!data) {
        plat::logWarning(data.error().message);
        return {};
    }
    if (data->type != "Polygon") return {};
    calculatedCentroidLatLng = CalculateCentroid(data->coordinates);
    std::vector<glm::dvec2> pts;
    // Points change here from [longitude, latitude] to x = latitude, y = longitude.
    // calculatedCentroidLatLng stays longitude first, so loadAirspace reads latitude from its
    // index 1.
    for (const auto& ring : data->coordinates)
        for (const auto& p : ring)
            pts.emplace_back(p[1], p[0]);
    return pts;
}

std::vector<glm::dvec2> VL_AirSpaceMeshGenerator::densifyOutline(const std::vector<glm::dvec2>& local,
                                                                 double refLatitude) {
    const Metric metric = metricAt(refLatitude);
    std::vector<glm::dvec2> out;
    out.reserve(local.size());
    bool capped = false;
    auto edge = [&](const glm::dvec2& a, const glm::dvec2& b) {
        const double len = metric.length(a, b);
        // The negated test also returns for a length that is not a number, which must not reach
        // the cast to int below.
        if (!(len > kMaxEdgeMetres)) return;
        // Adding local.size() leaves room for the outline's own points, which are pushed whether
        // or not the limit is reached.
        if (out.size() + local.size() > kMaxVertices) {
            capped = true;
            return;
        }
        // Bounded: no edge on the globe is longer than half its circumference.
        const int parts = static_cast<int>(std::min(std::ceil(len / kMaxEdgeMetres), 4000.0));
        // k runs from 1 to parts - 1 because the end points belong to the outline itself. A 25 km
        // edge gives parts = 3 and new points at one third and two thirds.
        for (int k = 1; k < parts; ++k)
            out.push_back(a + (b - a) * (static_cast<double>(k) / parts));
    };
    for (std::size_t i = 0; i < local.size(); ++i) {
        out.push_back(local[i]);
        if (i + 1 < local.size()) edge(local[i], local[i + 1]);
    }
    // Two points share a single edge, already split above, so a closing edge exists only from
    // three points on.
    if (local.size() > 2) edge(local.back(), local.front());
    if (capped)
        plat::logWarningF("Airspace outline of {} points: long edges left whole past {} points", local.size(),
                          kMaxVertices);
    return out;
}

std::shared_ptr<plat::Mesh> VL_AirSpaceMeshGenerator::GenerateMesh(const std::vector<glm::dvec2>& local,
                                                                   float h, double refLatitude) {
    for (const glm::dvec2& p : local)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return nullptr;
    // Coordinates arrive in single precision (about a decimetre of noise): an outline whose mean
    // width is under a metre is a line, not a volume.
    if (!local.empty()) {
        double area2 = 0;
        glm::dvec2 lo = local.front(), hi = lo;
        for (std::size_t i = 0; i < local.size(); ++i) {
            const glm::dvec2 &a = local[i], &b = local[(i + 1) % local.size()];
            area2 += a.x * b.y - b.x * a.y;
            lo = glm::min(lo, a);
            hi = glm::max(hi, a);
        }
        // Area divided by the bounding box diagonal serves as the mean width. An outline of 0.1 by
        // 0.000005 degrees, about 11 km by 0.56 m, has an area of 5e-7 against a threshold of
        // about 9e-7 and is refused. The absolute value makes the test independent of direction.
        if (!(std::abs(area2) / 2 > kMinMeanWidthDegrees * glm::length(hi - lo))) {
            plat::logWarningF("Airspace outline of {} points has no area; no volume", local.size());
            return nullptr;
        }
    }
    auto tris = plat::earClip(local);
    if (!tris) {
        plat::logWarningF("Airspace outline of {} points not triangulated: {}", local.size(),
                          tris.error().message);
        return nullptr;
    }
    std::vector<glm::dvec2> pts = local;
    std::vector<std::uint32_t> idx = std::move(tris).value();
    // The triangles so far use only outline points as corners, so edges across the interior can be
    // long even after densifyOutline. refine splits those.
    refine(pts, idx, metricAt(refLatitude), kMaxEdgeMetres);
    if (pts.empty() || idx.empty()) return nullptr;
    // Swapping two corners turns each triangle to face the other way. loadAirspace reuses this
    // order for the ceiling, so a change here affects both surfaces.
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
        std::swap(idx[t], idx[t + 1]);
    std::vector<plat::Vector3> vertices;
    vertices.reserve(pts.size());
    // y carries the marker h, not a height in metres; reprojectMeshs later turns it into an
    // altitude.
    for (const glm::dvec2& p : pts)
        vertices.emplace_back(static_cast<float>(p.x), h, static_cast<float>(p.y));
    auto mesh = std::make_shared<plat::Mesh>();
    mesh->setVertices(std::move(vertices));
    mesh->setTriangles(std::move(idx));
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    return mesh;
}

// ---- pieces

std::shared_ptr<plat::Material> VL_AirSpaceMeshGenerator::defaultMaterial() {
    // A weak pointer lets pieces share one material while any of them holds it. After the last one
    // releases it, the next call creates a new one.
    static std::weak_ptr<plat::Material> shared;
    if (auto m = shared.lock()) return m;
    auto m = std::make_shared<plat::Material>("Airspace/Volume");
    m->setColor(plat::Color{0.9f, 0.3f, 0.2f, 0.3f});
    shared = m;
    return m;
}

plat::SceneObject*
VL_AirSpaceMeshGenerator::InstantiateMeshAsChildGO(std::shared_ptr<plat::Mesh> mesh, const std::string& name,
                                                   std::shared_ptr<plat::Material> material) {
    plat::SceneObject* child = plat::SceneObject::create(name, &sceneObject());
    child->addComponent<plat::MeshCollider>();
    auto* renderer = child->addComponent<plat::MeshRenderer>();
    renderer->setSharedMaterial(material ? std::move(material) : defaultMaterial());
    // These calls need the mesh, so they come before it is moved into the renderer.
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    renderer->setMesh(std::move(mesh));
    return child;
}

void VL_AirSpaceMeshGenerator::redrawMesh(plat::Mesh& mesh, std::vector<plat::Vector3> vertices,
                                          std::vector<std::uint32_t> triangles) {
    // Starting from an empty mesh keeps the old triangles from being paired with the new vertices.
    mesh.clear();
    mesh.setVertices(std::move(vertices));
    mesh.setTriangles(std::move(triangles));
    mesh.recalculateNormals();
    mesh.recalculateBounds();
}

plat::SceneObject*
VL_AirSpaceMeshGenerator::InstantiateSurroundingMesh(const std::vector<glm::dvec2>& local,
                                                     std::shared_ptr<plat::Material> material) {
    plat::SceneObject* child = plat::SceneObject::create("surround", &sceneObject());
    auto* renderer = child->addComponent<plat::MeshRenderer>();
    renderer->setSharedMaterial(material ? std::move(material) : defaultMaterial());
    const auto n = static_cast<std::uint32_t>(local.size());
    std::vector<plat::Vector3> vertices;
    vertices.reserve(2 * local.size());
    // The lower ring takes indices 0 to n - 1 and the upper ring n to 2n - 1, so n + j lies
    // directly above j.
    for (float h : {0.f, 1.f})
        for (const glm::dvec2& p : local)
            vertices.emplace_back(static_cast<float>(p.x), h, static_cast<float>(p.y));
    std::vector<std::uint32_t> tris;
    if (n >= 2) {
        tris.reserve(6 * local.size());
        // Two triangles per outline edge: with n = 4 and j = 0 they are (0, 1, 4) and (1, 5, 4).
        // The facing follows the outline's direction, which loadAirspace has made uniform.
        for (std::uint32_t j = 0; j + 1 < n; ++j) {
            tris.insert(tris.end(), {j, j + 1, n + j});
            tris.insert(tris.end(), {j + 1, n + j + 1, n + j});
        }
        // The closing edge, from the last point to the first, follows the same pattern with 0 in
        // place of j + 1: for n = 4, (3, 0, 7) and (0, 4, 7).
        tris.insert(tris.end(), {n - 1, 0, 2 * n - 1});
        tris.insert(tris.end(), {0, n, 2 * n - 1});
    }
    auto mesh = std::make_shared<plat::Mesh>();
    redrawMesh(*mesh, std::move(vertices), std::move(tris));
    renderer->setMesh(std::move(mesh));
    return child;
}

void VL_AirSpaceMeshGenerator::reprojectMeshs(float base, float top, double centroidLat, double centroidLng,
                                              const std::string& label,
                                              std::vector<plat::Handle<plat::SceneObject>>& instancesList) {
    // Altitude is added along the line from the globe's centre through the surface point.
    auto onGlobe = [](double lat, double lng, double altitude) {
        const Vector3d p = KaltoCoordinatesConverter::geodeticLatLng2Cartesian(lat, lng);
        return p + glm::normalize(p) * altitude;
    };
    // Vertices are stored relative to this point, so the large globe coordinates stay in double
    // precision and only the small differences are narrowed to float.
    const Vector3d anchor = onGlobe(centroidLat, centroidLng, base);

    // The pieces are collected first because setParent below changes the list of children being
    // walked.
    std::vector<plat::SceneObject*> pieces;
    for (plat::Transform* t : sceneObject().transform().children())
        if (plat::SceneObject* child = plat::SceneObject::fromTransform(t);
            child && child->getComponent<plat::MeshRenderer>())
            pieces.push_back(child);
    for (plat::SceneObject* piece : pieces) {
        piece->setParent(nullptr, false);
        instancesList.emplace_back(piece);
        // The name is the only mark that tells the floor from the other pieces, so it must be read
        // before setName replaces it with the label.
        const bool bottom = piece->name().find("bottom") != std::string::npos;
        // The ceiling and wall are stored negated and scaled by -1. The two cancel for positions,
        // while the mirroring reverses which way the faces point compared with the floor.
        const float s = bottom ? 1.f : -1.f;
        piece->transform().setLocalScale(plat::Vector3(s));
        piece->transform().setLocalRotation(plat::Quaternion(1, 0, 0, 0));
        piece->addComponent<KaltoTilePosition>()->setPosition(anchor.x, anchor.y, anchor.z);

        auto* renderer = piece->getComponent<plat::MeshRenderer>();
        std::shared_ptr<plat::Mesh> mesh = renderer->mesh();
        if (mesh) {
            std::vector<plat::Vector3> vertices = mesh->vertices();
            for (plat::Vector3& v : vertices) {
                // The exact comparison works because y was set to the literal 0 or 1 and not
                // computed.
                const double altitude = v.y == 0.f ? base : top;
                const Vector3d p = onGlobe(v.x + centroidLat, v.z + centroidLng, altitude) - anchor;
                v = plat::Vector3(p * static_cast<double>(s));
            }
            mesh->setVertices(std::move(vertices));
            mesh->recalculateNormals();
            mesh->recalculateBounds();
        }
        piece->setName(label);
        piece->setLayer(kAirspaceLayer);

        auto shape = [](plat::SceneObject& obj) {
            auto* r = obj.getComponent<plat::MeshRenderer>();
            if (!r || !r->mesh()) return;
            auto* collider = obj.getComponent<plat::MeshCollider>();
            if (!collider) collider = obj.addComponent<plat::MeshCollider>();
            collider->setMesh(r->mesh()->vertices(), r->mesh()->triangles());
        };
        if (bottom) {
            shape(*piece);
        } else if (VL_ExecuteNextFrameService* later = VL_ExecuteNextFrameService::Instance()) {
            // The piece may be destroyed before the next frame, so the callback holds a handle and
            // looks the object up again.
            plat::Handle<plat::SceneObject> h(piece);
            later->executeNextFrame([h, shape] {
                if (plat::SceneObject* o = h.get()) shape(*o);
            });
        }
    }
}

void VL_AirSpaceMeshGenerator::loadAirspace(const std::string& geojsonPolygon, float top, float base,
                                            std::shared_ptr<plat::Material> material,
                                            const std::string& airspaceData,
                                            std::vector<plat::Handle<plat::SceneObject>>& instancesList) {
    geoJsonPolygon = geojsonPolygon;
    topAltitude = top;
    baseAltitude = base;
    try {
        std::vector<glm::dvec2> pts = getMeshDataFromGeojson(geoJsonPolygon);
        // The triangle order of the wall depends on the outline's direction, so it is made
        // clockwise before any mesh is built.
        if (!areVerticesOrderedClockwise(pts)) std::reverse(pts.begin(), pts.end());
        double cLat = calculatedCentroidLatLng[1], cLng = calculatedCentroidLatLng[0];
        if (!pts.empty() && std::isfinite(cLat) && std::isfinite(cLng)) {
            // A nearly flat outline puts its centroid far away; the anchor stays by the outline.
            glm::dvec2 lo = pts.front(), hi = lo;
            for (const glm::dvec2& p : pts) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            // Both coordinates move to the middle of the bounding box even if only one lies
            // outside: a centroid latitude of 52 for an outline between 47 and 48 becomes 47.5.
            if (cLat < lo.x || cLat > hi.x || cLng < lo.y || cLng > hi.y) {
                cLat = (lo.x + hi.x) / 2;
                cLng = (lo.y + hi.y) / 2;
            }
        }
        for (glm::dvec2& p : pts)
            p -= glm::dvec2(cLat, cLng);
        // An outline with zero area has a centroid that is not finite, and the subtraction above
        // has spoilt its points, so nothing is built.
        if (!pts.empty() && std::isfinite(cLat) && std::isfinite(cLng)) {
            pts = densifyOutline(pts, cLat);
            std::shared_ptr<plat::Mesh> floor = GenerateMesh(pts, 0.f, cLat);
            if (floor) {
                // The ceiling is the floor one unit up.
                std::vector<plat::Vector3> up = floor->vertices();
                for (plat::Vector3& v : up)
                    v.y = 1.f;
                auto ceiling = std::make_shared<plat::Mesh>();
                ceiling->setVertices(std::move(up));
                ceiling->setTriangles(floor->triangles());
                InstantiateMeshAsChildGO(floor, "bottom", material);
                InstantiateMeshAsChildGO(ceiling, "top", material);
                InstantiateSurroundingMesh(pts, material);
                // Runs after all three pieces are attached, since it takes whatever children have
                // a renderer, and detaches them before the generator's object is destroyed below.
                reprojectMeshs(base, top, cLat, cLng, airspaceData, instancesList);
            }
        }
    } catch (const std::exception& e) {
        plat::logErrorF("Airspace \"{}\" not built: {}", airspaceData, e.what());
    }
    // Outside the try block, so a caught failure ends here too. The generator must not be used
    // after this call.
    plat::destroy(&sceneObject());
}
