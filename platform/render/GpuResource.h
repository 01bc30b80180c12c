#pragma once
// What a renderer backend keeps on a mesh or texture: its GPU copy and the CPU version it was made
// from. Releasing the resource (reset, or the owner's destruction) frees the GPU copy; backends make
// that safe at any time on the main thread, with or without a current GL context.
#include <cstdint>

namespace plat {

class GpuResource {
public:
    virtual ~GpuResource() = default;
    const void* backend = nullptr; // the backend that made it
    std::uint64_t version = 0;     // CPU version uploaded
    bool refused = false;          // that version cannot be drawn (logged once)
};

} // namespace plat
