/*
 * Evaluates constant or curve values and keeps a system's list of particles, which emit() extends,
 * simulate() ages and trims, and setParticles() replaces. Stepping does not look at the playing or
 * paused flags; the caller decides when simulate() runs. A clone receives the settings, but not
 * the particles, the time or the playback state.
 */
#include "platform/engine/particle_system.h"

#include "platform/engine/mesh.h"
#include "platform/engine/node.h"

#include <algorithm>

namespace engine {

ENGINE_DEFINE_TYPE(ParticleSystem, {.fullName = "engine.ParticleSystem", .base = &Behaviour::staticType,
                                    .flags = TypeFlags::DisallowMultiple})
ENGINE_DEFINE_TYPE(ParticleSystemRenderer, {.fullName = "engine.ParticleSystemRenderer",
                                            .base = &Renderer::staticType, .flags = TypeFlags::DisallowMultiple})

float MinMaxCurve::evaluate(float time, float lerpFactor) const {
    switch (mode) {
    case Mode::Curve:
        return curve.evaluate(time) * curveMultiplier;
    case Mode::TwoCurves:
        return Mathf::lerp(curveMin.evaluate(time), curveMax.evaluate(time), lerpFactor) * curveMultiplier;
    case Mode::TwoConstants:
        // With constants 2 and 4, the default factor 0.5 gives 3. The multiplier applies to the
        // curve modes only.
        return Mathf::lerp(constantMin, constantMax, lerpFactor);
    case Mode::Constant:
    default:
        return constant;
    }
}

void ParticleSystem::simulate(float dt, bool withChildren, bool restart) {
    if (restart) {
        m_particles.clear();
        m_time = 0;
    }
    // The negated test also turns away a NaN step. A restart has already emptied this system by
    // now, even when dt is 0.
    if (!(dt > 0.0f))
        return;
    m_time += dt;
    for (Particle& p : m_particles) {
        p.remainingLifetime -= dt;
        p.position = p.position + p.velocity * dt;
    }
    // Dead particles go after the loop, as erasing inside it would disturb the iteration. A
    // lifetime of exactly 0 counts as dead.
    std::erase_if(m_particles, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
    // The search from each child covers its descendants too, so the nested calls pass false;
    // otherwise deeper systems would be stepped more than once.
    if (withChildren)
        for (Node* child : node().children())
            for (ParticleSystem* ps : child->getComponentsInChildren<ParticleSystem>(IncludeInactive::No))
                ps->simulate(dt, false, restart);
}

void ParticleSystem::emit(int count) {
    // Taken once, because the count grows inside the loop. With a maximum of 1000 and 990
    // particles, emit(25) adds 10.
    int room = std::max(0, m_main.maxParticles - particleCount());
    for (int i = 0; i < std::min(count, room); ++i) {
        Particle p;
        p.velocity = Vector3::up() * m_main.startSpeed;
        p.startSize3D = m_main.startSize3D;
        p.startColor = m_main.startColor.toColor32();
        p.startLifetime = p.remainingLifetime = m_main.startLifetime;
        // The seed is the index the particle is about to take, so it is repeatable but can recur
        // after removals.
        p.randomSeed = static_cast<uint32_t>(m_particles.size());
        m_particles.push_back(p);
    }
}

int ParticleSystem::getParticles(std::vector<Particle>& out) const {
    // The list is only enlarged, so entries past the returned count are old contents.
    if (out.size() < m_particles.size())
        out.resize(m_particles.size());
    std::copy(m_particles.begin(), m_particles.end(), out.begin());
    return particleCount();
}

void ParticleSystem::setParticles(std::vector<Particle> particles) {
    // Clamped before the cast, since a negative maximum would turn into a huge size.
    if (particles.size() > static_cast<size_t>(std::max(0, m_main.maxParticles)))
        particles.resize(static_cast<size_t>(std::max(0, m_main.maxParticles)));
    m_particles = std::move(particles);
}

void ParticleSystem::awake() {
    if (m_main.playOnAwake)
        play();
}

void ParticleSystem::copyTo(Component& clone, const CloneMap&) const {
    auto& c = static_cast<ParticleSystem&>(clone);
    c.m_main = m_main;
    c.m_emission = m_emission;
    c.m_velocity = m_velocity;
    c.m_sheet = m_sheet;
}

void ParticleSystemRenderer::copyTo(Component& clone, const CloneMap& remap) const {
    Renderer::copyTo(clone, remap);
    auto& c = static_cast<ParticleSystemRenderer&>(clone);
    c.m_renderMode = m_renderMode;
    c.m_mesh = m_mesh;
    c.m_lengthScale = m_lengthScale;
    c.m_velocityScale = m_velocityScale;
}

} // namespace engine
