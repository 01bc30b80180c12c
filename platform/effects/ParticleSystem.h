#pragma once
// A CPU particle system: particles are born by bursts (and an optional rate) inside a box of the
// object's local space, move with a constant velocity over their lifetime and die after it. The
// renderer draws each live particle as a camera-facing quad of its world size: one quad of four
// vertices per particle, expanded in the vertex shader, so the CPU writes centres, corners and
// colours only. The random sequence is seeded per system, so runs repeat exactly. Main thread only.
#include "platform/math/MathTypes.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

class ParticleSystem;

struct ParticleBurst {
    float time = 0; // seconds into each cycle
    int count = 0;
};

// Settings of a system; copied with the object it sits on.
struct ParticleSettings {
    float duration = 5;      // seconds of one cycle
    bool looping = true;     // bursts fire again each cycle
    float startLifetime = 5; // seconds
    float startSize = 1;     // world units
    float startSpeed = 0;    // along local +z
    Color startColor{1, 1, 1, 1};
    int maxParticles = 1000;
    float rateOverTime = 0; // particles a second
    std::vector<ParticleBurst> bursts;
    Vector3 shapeCenter{0, 0, 0}; // spawn box in local space
    Vector3 shapeSize{1, 1, 1};
    Vector3 shapeScale{1, 1, 1}; // scales the spawn box (an effect may tie it to the object's parent)
    bool velocityOverLifetimeEnabled = false;
    Vector3 velocityOverLifetime{0, 0, 0}; // local units a second
    std::uint32_t seed = 1;
};

struct Particle {
    Vector3 position; // local space
    Vector3 velocity; // local, from the start speed
    Color color;
    float size = 1;
    float age = 0;
    float lifetime = 1;
};

// Draws its system's particles; added with the system.
class ParticleSystemRenderer final : public Renderer {
public:
    Bounds localBounds() const override;
    const Mesh* drawnMesh() const override { return mesh_.get(); }

private:
    friend class ParticleSystem;
    void rebuild(const std::vector<Particle>& particles);
    std::shared_ptr<Mesh> mesh_;
    Bounds bounds_;
};

class ParticleSystem final : public Component {
public:
    ParticleSettings settings;

    // Starts again from time 0 with no particle (bursts at 0 fire on the next step).
    void restart();
    // Advances the simulation by dt seconds (update does this with the frame's delta time).
    void simulate(float dt);

    const std::vector<Particle>& particles() const { return particles_; }
    std::size_t particleCount() const { return particles_.size(); }
    // Copies the live particles into `out`, growing it when smaller, and returns their count.
    std::size_t getParticles(std::vector<Particle>& out) const;
    // Writes back the first `count` particles of `in` over the live ones (capped by both counts);
    // what is drawn follows at once.
    void setParticles(const std::vector<Particle>& in, std::size_t count);
    ParticleSystemRenderer* renderer() const { return renderer_; }

protected:
    void awake() override;
    void update() override;

private:
    void emit(int count);
    float random01();

    std::vector<Particle> particles_;
    float cycleTime_ = 0;
    bool firstStep_ = true;
    float rateCarry_ = 0;
    std::uint32_t rng_ = 1;
    ParticleSystemRenderer* renderer_ = nullptr;
};

} // namespace plat
