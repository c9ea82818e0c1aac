#pragma once

// engine::ParticleSystem: particle effect settings, as data, with a simple deterministic
// simulation: particles are emitted by emit() (or set by setParticles), and simulate(dt) ages them
// (remaining lifetime -= dt, position += velocity * dt) and drops the dead. Emission rates, shapes
// and forces are settings only. engine::ParticleSystemRenderer: how the particles would be drawn.

#include "platform/engine/animation_curve.h"
#include "platform/engine/renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Mesh;

// A value that is a constant, a curve, or a range between two of either.
struct MinMaxCurve {
    enum class Mode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };
    Mode mode = Mode::Constant;
    float constant = 0.0f;
    float constantMin = 0.0f;
    float constantMax = 0.0f;
    float curveMultiplier = 1.0f;
    AnimationCurve curve;
    AnimationCurve curveMin;
    AnimationCurve curveMax;

    MinMaxCurve() = default;
    explicit MinMaxCurve(float value) : constant(value) {}
    MinMaxCurve(float multiplier, AnimationCurve c) : mode(Mode::Curve), curveMultiplier(multiplier), curve(std::move(c)) {}
    // The value at a normalised time (0..1); lerpFactor picks within a range (0 the minimum).
    float evaluate(float time, float lerpFactor = 0.5f) const;
};

enum class ParticleSystemSimulationSpace { Local = 0, World = 1, Custom = 2 };

struct Particle {
    Vector3 position;
    Vector3 velocity;
    Vector3 rotation3D; // degrees
    Vector3 startSize3D{1, 1, 1};
    Color32 startColor{255, 255, 255, 255};
    float startLifetime = 5.0f;
    float remainingLifetime = 5.0f;
    uint32_t randomSeed = 0;

    // No size or colour over lifetime is simulated: the current values are the start values.
    Vector3 getCurrentSize3D() const { return startSize3D; }
    Color32 getCurrentColor() const { return startColor; }
};

class ParticleSystem final : public Behaviour {
    ENGINE_OBJECT(ParticleSystem)
public:
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        bool playOnAwake = true;
        float startLifetime = 5.0f;
        float startSpeed = 5.0f;
        Vector3 startSize3D{1, 1, 1};
        Color startColor = Color::white();
        float gravityModifier = 0.0f;
        int maxParticles = 1000;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;
    };
    struct VelocityOverLifetimeModule {
        bool enabled = false;
        MinMaxCurve x, y, z;
    };
    struct TextureSheetAnimationModule {
        enum class Animation { WholeSheet = 0, SingleRow = 1 };
        enum class RowMode { Custom = 0, Random = 1 };
        bool enabled = false;
        int numTilesX = 1;
        int numTilesY = 1;
        Animation animation = Animation::WholeSheet;
        RowMode rowMode = RowMode::Custom;
        int rowIndex = 0;
        // How many times the frames play over a particle's lifetime.
        int cycleCount = 1;
        MinMaxCurve frameOverTime{1.0f, AnimationCurve::linear(0, 0, 1, 1)};
    };

    // Modules (settings).
    MainModule& main() { return m_main; }
    const MainModule& main() const { return m_main; }
    EmissionModule& emission() { return m_emission; }
    VelocityOverLifetimeModule& velocityOverLifetime() { return m_velocity; }
    const VelocityOverLifetimeModule& velocityOverLifetime() const { return m_velocity; }
    TextureSheetAnimationModule& textureSheetAnimation() { return m_sheet; }
    const TextureSheetAnimationModule& textureSheetAnimation() const { return m_sheet; }

    // Playback.
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    void play() {
        m_playing = true;
        m_paused = false;
    }
    void pause() { m_paused = true; }
    void stop() { m_playing = false; }
    void clear() { m_particles.clear(); }
    double time() const { return m_time; }
    // Ages the particles by dt seconds (restart: from time 0 without particles first).
    void simulate(float dt, bool withChildren = true, bool restart = false);
    // Emits count particles at the node's origin (local space) moving up at the start speed, up to
    // the maximum count.
    void emit(int count);

    // Particles.
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    // Copies the live particles into out (which keeps its size when it is larger); returns the count.
    int getParticles(std::vector<Particle>& out) const;
    // At most the maximum count are kept.
    void setParticles(std::vector<Particle> particles);

    void awake() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    MainModule m_main;
    EmissionModule m_emission;
    VelocityOverLifetimeModule m_velocity;
    TextureSheetAnimationModule m_sheet;
    std::vector<Particle> m_particles;
    double m_time = 0;
    bool m_playing = false;
    bool m_paused = false;
};

class ParticleSystemRenderer final : public Renderer {
    ENGINE_OBJECT(ParticleSystemRenderer)
public:
    enum class RenderMode { Billboard = 0, Stretch = 1, HorizontalBillboard = 2, VerticalBillboard = 3, Mesh = 4,
                            None = 5 };
    RenderMode renderMode() const { return m_renderMode; }
    void setRenderMode(RenderMode mode) { m_renderMode = mode; }
    const std::shared_ptr<Mesh>& mesh() const { return m_mesh; }
    void setMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }
    float lengthScale() const { return m_lengthScale; }
    void setLengthScale(float value) { m_lengthScale = value; }
    float velocityScale() const { return m_velocityScale; }
    void setVelocityScale(float value) { m_velocityScale = value; }
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    RenderMode m_renderMode = RenderMode::Billboard;
    std::shared_ptr<Mesh> m_mesh;
    float m_lengthScale = 2.0f;
    float m_velocityScale = 0.0f;
};

} // namespace engine
