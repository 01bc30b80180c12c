#pragma once
// Triangle mesh: float vertices with optional UVs, normals, colours and tangents (4-vectors, vertex
// input vl_Tangent), and a triangle index list.
// Front faces wind clockwise as seen by the camera (the engine's convention); shaders cull back faces
// unless they say otherwise. Every change bumps version(), so the GPU copy is re-made on the next draw.
// Main thread only once handed to a renderer; a worker may fill a mesh it owns alone.
#include "platform/math/Bounds.h"
#include "platform/math/MathTypes.h"
#include "platform/render/GpuResource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // A readable copy of the CPU data (a mesh that is no longer readable copies to an empty mesh).
    std::shared_ptr<Mesh> clone() const;

    // Meshes alive in the process (leak checks across zoom cycles).
    static std::int64_t liveCount();

    std::string name;

    // Reads give empty lists once the mesh is no longer readable.
    const std::vector<Vector3>& vertices() const;
    const std::vector<Vector2>& uv() const;
    const std::vector<Vector3>& normals() const;
    const std::vector<Color>& colors() const;
    const std::vector<Vector4>& tangents() const;
    const std::vector<std::uint32_t>& triangles() const;
    std::size_t vertexCount() const { return vertexCount_; }

    // Writes are refused (and logged) once the mesh is no longer readable. UVs, normals and colours
    // must be empty or have one entry per vertex; a mesh breaking that is not drawn.
    void setVertices(std::vector<Vector3> v);
    void setUV(std::vector<Vector2> uv);
    void setNormals(std::vector<Vector3> n);
    void setColors(std::vector<Color> c);
    void setTangents(std::vector<Vector4> t);
    void setTriangles(std::vector<std::uint32_t> indices);
    void clear();

    // In-place access for meshes that grow a little at a time (lines): no copy of the whole list per
    // change. Call touch() after changing them; with a no-longer-readable mesh they give empty lists
    // that are dropped at touch().
    std::vector<Vector3>& editVertices();
    std::vector<Vector4>& editTangents();
    std::vector<std::uint32_t>& editTriangles();
    void touch();

    // Local bounds; set by recalculateBounds (not updated by the setters, as engines do).
    const Bounds& bounds() const { return bounds_; }
    void setBounds(const Bounds& b) { bounds_ = b; }
    void recalculateBounds();
    // Area-weighted vertex normals from the triangles, facing the clockwise side.
    void recalculateNormals();

    bool isReadable() const { return readable_; }
    // Asks for the GPU copy now (at the next draw here); with markNoLongerReadable the CPU data is
    // dropped once uploaded and the mesh can no longer be read or changed.
    void uploadMeshData(bool markNoLongerReadable);

    std::uint64_t version() const { return version_; }
    // Why the mesh cannot be drawn (index out of range, attribute count mismatch), or empty.
    std::string validate() const;

    // ---- backend use
    const std::vector<Vector3>& vertexData() const { return vertices_; }
    const std::vector<Vector2>& uvData() const { return uv_; }
    const std::vector<Vector3>& normalData() const { return normals_; }
    const std::vector<Color>& colorData() const { return colors_; }
    const std::vector<Vector4>& tangentData() const { return tangents_; }
    const std::vector<std::uint32_t>& indexData() const { return triangles_; }
    std::size_t indexCount() const { return indexCount_; }
    GpuResource* gpuResource() const { return gpu_.get(); }
    void setGpuResource(std::unique_ptr<GpuResource> r) const { gpu_ = std::move(r); }
    // Called by a backend after uploading: drops the CPU data of a no-longer-readable mesh.
    void uploaded() const;

private:
    bool writable(const char* what) const;
    void changed() { ++version_; }

    std::vector<Vector3> vertices_;
    std::vector<Vector2> uv_;
    std::vector<Vector3> normals_;
    std::vector<Color> colors_;
    std::vector<Vector4> tangents_;
    std::vector<std::uint32_t> triangles_;
    std::vector<Vector3> scratchVertices_; // what the edit accessors give once not readable
    std::vector<Vector4> scratchTangents_;
    std::vector<std::uint32_t> scratchTriangles_;
    std::size_t vertexCount_ = 0;
    std::size_t indexCount_ = 0;
    Bounds bounds_;
    bool readable_ = true;
    mutable bool dropAfterUpload_ = false;
    std::uint64_t version_ = 1;
    mutable std::unique_ptr<GpuResource> gpu_;
};

} // namespace plat
