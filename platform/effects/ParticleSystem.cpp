/*
 * Moves particles on the CPU and turns them into a single mesh. Each step ages and moves the
 * living, removes the dead, adds births from bursts and then from the rate, and last hands the
 * list to the renderer that awake found or added. Cycle time, the rate's fraction and the random
 * state carry over from step to step until restart resets them. Writing particles back from
 * outside rebuilds the mesh without advancing time.
 */
#include "platform/effects/ParticleSystem.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Mesh.h"

#include <algorithm>

namespace plat {

namespace {
// Corner of each quad vertex, in quad units; the shader turns them towards the camera.
constexpr float kCorners[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
} // namespace

Bounds ParticleSystemRenderer::localBounds() const {
    return bounds_;
}

// The mesh object is made once and kept; each call replaces its whole contents, so an empty list
// leaves an empty mesh.
void ParticleSystemRenderer::rebuild(const std::vector<Particle>& particles) {
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        mesh_->name = "Particles";
    }
    std::vector<Vector3> vertices;
    std::vector<Vector3> corners; // carried in the normals: (corner x, corner y, world size)
    std::vector<Color> colors;
    std::vector<std::uint32_t> triangles;
    vertices.reserve(particles.size() * 4);
    corners.reserve(particles.size() * 4);
    colors.reserve(particles.size() * 4);
    triangles.reserve(particles.size() * 6);
    Bounds b;
    bool first = true;
    for (const Particle& p : particles) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const auto& c : kCorners) {
            vertices.push_back(p.position);
            corners.emplace_back(c[0], c[1], p.size);
            colors.push_back(p.color);
        }
        // Two triangles sharing the diagonal from corner 0 to corner 2. The second particle has
        // base 4 and so gets 4, 5, 6 and 4, 6, 7.
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            triangles.push_back(base + i);
        // The box starts at the first particle rather than growing from the default one, which
        // would otherwise be enclosed too. It is built from the particle centres.
        if (first) {
            b = Bounds(p.position, Vector3(0));
            first = false;
        } else {
            b.encapsulate(p.position);
        }
    }
    mesh_->clear();
    mesh_->setVertices(std::move(vertices));
    mesh_->setNormals(std::move(corners));
    mesh_->setColors(std::move(colors));
    mesh_->setTriangles(std::move(triangles));
    bounds_ = b;
    mesh_->setBounds(b);
}

void ParticleSystem::awake() {
    renderer_ = sceneObject().getComponent<ParticleSystemRenderer>();
    if (!renderer_) renderer_ = sceneObject().addComponent<ParticleSystemRenderer>();
    // A zero state would stay zero through every shift and xor, so seed 0 is replaced by 1.
    rng_ = settings.seed ? settings.seed : 1;
}

// The mesh is not touched here: the last drawn particles stay in it until the next simulate or
// setParticles.
void ParticleSystem::restart() {
    particles_.clear();
    cycleTime_ = 0;
    firstStep_ = true;
    rateCarry_ = 0;
    rng_ = settings.seed ? settings.seed : 1;
}

float ParticleSystem::random01() {
    // xorshift32: small, fast and the same on every machine.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The upper 24 bits fit a float exactly, so the result is at least 0 and strictly below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

// Births beyond maxParticles are dropped, not kept for a later step. A negative limit counts as 0,
// and a count of 0 or less adds nothing.
void ParticleSystem::emit(int count) {
    const auto room = static_cast<std::size_t>(std::max(settings.maxParticles, 0));
    for (int i = 0; i < count && particles_.size() < room; ++i) {
        Particle p;
        const Vector3 r(random01() - 0.5f, random01() - 0.5f, random01() - 0.5f);
        // Each component of r runs from -0.5 to just under 0.5, so the box is centred on
        // shapeCenter: size 2 with scale 3 reaches 3 units to either side.
        p.position = settings.shapeCenter + r * settings.shapeSize * settings.shapeScale;
        p.velocity = Vector3(0, 0, settings.startSpeed);
        p.color = settings.startColor;
        p.size = settings.startSize;
        // With lifetime 0 a particle is still drawn after the step it is born in, and goes in the
        // next one.
        p.lifetime = settings.startLifetime > 0 ? settings.startLifetime : 0.f;
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt < 0) dt = 0;
    // Age and move the living, then let the dead go.
    const Vector3 drift = settings.velocityOverLifetimeEnabled ? settings.velocityOverLifetime : Vector3(0);
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += (p.velocity + drift) * dt;
    }
    // Done before the births, so the places freed count towards maxParticles in this same step and
    // newborn particles keep age 0 until the next.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    // Bursts whose time falls in (previous, now] of the cycle; the first step includes time 0.
    const float duration = settings.duration > 0 ? settings.duration : 0.f;
    float from = cycleTime_;
    float to = cycleTime_ + dt;
    // The start is normally left out because a burst at exactly that time already fired as the end
    // of the previous window.
    auto fire = [&](float a, float b, bool includeStart) {
        for (const ParticleBurst& burst : settings.bursts)
            if ((includeStart ? burst.time >= a : burst.time > a) && burst.time <= b) emit(burst.count);
    };
    fire(from, std::min(to, duration), firstStep_);
    // For a duration of 5, a step of 1 from 4.5 fires the bursts in (4.5, 5], then wraps to 0.5
    // and fires those in [0, 0.5], time 0 included.
    if (to > duration && duration > 0) {
        if (settings.looping) {
            // Cycles this step completed (a long step fires each cycle's bursts once at most).
            while (to > duration) {
                to -= duration;
                fire(0, std::min(to, duration), true);
            }
        } else {
            // Held at the end, every later window is (duration, duration], which is empty, so no
            // burst fires again.
            to = duration;
        }
    }
    cycleTime_ = to;
    firstStep_ = false;

    if (settings.rateOverTime > 0) {
        // Fractions of a particle are carried: at 10 a second, a step of 0.125 adds 1.25, so one
        // is born and 0.25 waits. Births the limit drops are not carried, since they are taken off
        // before emit.
        rateCarry_ += settings.rateOverTime * dt;
        const int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        emit(n);
    }
    if (renderer_) renderer_->rebuild(particles_);
}

std::size_t ParticleSystem::getParticles(std::vector<Particle>& out) const {
    // The vector is never shrunk, so entries past the returned count are whatever the caller had
    // there.
    if (out.size() < particles_.size()) out.resize(particles_.size());
    std::copy(particles_.begin(), particles_.end(), out.begin());
    return particles_.size();
}

void ParticleSystem::setParticles(const std::vector<Particle>& in, std::size_t count) {
    // Particles can be changed but not added or removed here. Age and lifetime are copied too, so
    // one written back with its age at its lifetime goes in the next step.
    const std::size_t n = std::min({count, in.size(), particles_.size()});
    std::copy(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n), particles_.begin());
    if (renderer_) renderer_->rebuild(particles_);
}

void ParticleSystem::update() {
    simulate(world().time().deltaTime);
}

} // namespace plat
