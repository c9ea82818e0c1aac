#pragma once

// The physics of a rigged model: the physics file's records (read by field name; a missing or
// wrong-typed field keeps its zero value), the rig built from it (sub-rigs of particle chains with
// their inputs and outputs), the maths, and the per-model driver l2dfixed::Live2dCubismPhysicsControl.
//
// A file is refused (LoadFrom gives null, and the model runs without physics) when it is not a JSON
// object, when Meta.PhysicsSettingCount is negative or exceeds the settings, when a setting has no
// vertex, when an input's or output's "Type" is not "X", "Y" or "Angle", or when a number does not
// fit its field (not a finite 32-bit float, an integer outside 32 bits), or when a vertex's "Delay"
// is not a normal positive float (missing counts as 0).
//
// Every value the rig computes is finite: the sums and the particle step are taken in double and
// stored as the nearest finite float, a NaN input counts as 0, and a particle's velocity changes only
// over a step of at least the smallest normal float. Angles wrap by a remainder (a non-finite angle
// wraps to 0).
//
// An input or output whose parameter the model lacks is skipped: the input adds nothing, the output
// writes nothing. Evaluation allocates nothing.
//
// Main thread only.

#include "models/rigged/cubism_data_asset.h"
#include "platform/engine/vector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace l2dfixed {

class Live2dCubismParameterControl;

namespace Physics {

using Vector2 = engine::Vector2;

struct Live2dCubismPhysics {
    static constexpr Vector2 Gravity{0.0f, -1.0f};
    static constexpr Vector2 Wind{0.0f, 0.0f};
    static constexpr float AirResistance = 5.0f;
    static constexpr float MaximumWeight = 100.0f;
    static constexpr bool UseAngleCorrection = true;
    static constexpr float MovementThreshold = 0.001f;
};

enum class Live2dCubismPhysicsSourceComponent : int32_t { X = 0, Y = 1, Angle = 2 };

struct Live2dCubismPhysicsNormalizationTuplet {
    float Maximum = 0.0f;
    float Minimum = 0.0f;
    float Default = 0.0f;
};
struct Live2dCubismPhysicsNormalization {
    Live2dCubismPhysicsNormalizationTuplet Position;
    Live2dCubismPhysicsNormalizationTuplet Angle;
};

struct Live2dCubismPhysicsParticle {
    Vector2 InitialPosition;
    float Mobility = 0.0f;
    float Delay = 0.0f;
    float Acceleration = 0.0f;
    float Radius = 0.0f;
    Vector2 Position;
    Vector2 LastPosition;
    Vector2 LastGravity{0.0f, -1.0f};
    Vector2 Force;
    Vector2 Velocity;
};

using ParameterRef = std::shared_ptr<CubismDataAsset::IParameterInterface>;

struct Live2dCubismPhysicsInput {
    using NormalizedParameterValueGetter = void (*)(Vector2& targetTranslation, float& targetAngle, float value);
    std::string SourceId;
    Vector2 ScaleOfTranslation;
    float AngleScale = 0.0f;
    float Weight = 0.0f;
    Live2dCubismPhysicsSourceComponent SourceComponent = Live2dCubismPhysicsSourceComponent::X;
    bool IsInverted = false;
    ParameterRef Source;
    NormalizedParameterValueGetter GetNormalizedParameterValue = nullptr;
    void InitializeGetter();
};

struct Live2dCubismPhysicsOutput {
    using ValueGetter = float (*)(Vector2 translation, const std::vector<Live2dCubismPhysicsParticle>& particles,
                                  int32_t particleIndex, bool isInverted, Vector2 parentGravity);
    using ScaleGetter = float (*)(const Live2dCubismPhysicsOutput& output);
    std::string DestinationId;
    int32_t ParticleIndex = 0;
    Vector2 TranslationScale;
    float AngleScale = 0.0f;
    float Weight = 0.0f;
    Live2dCubismPhysicsSourceComponent SourceComponent = Live2dCubismPhysicsSourceComponent::X;
    bool IsInverted = false;
    float ValueBelowMinimum = 0.0f;
    float ValueExceededMaximum = 0.0f;
    ParameterRef Destination;
    ValueGetter GetValue = nullptr;
    ScaleGetter GetScale = nullptr;
    void InitializeGetter();
};

class Live2dCubismPhysicsRig;

class Live2dCubismPhysicsSubRig {
public:
    std::vector<Live2dCubismPhysicsInput> Input;
    std::vector<Live2dCubismPhysicsOutput> Output;
    std::vector<Live2dCubismPhysicsParticle> Particles;
    Live2dCubismPhysicsNormalization Normalization;

    Live2dCubismPhysicsRig* Rig() const { return _rig; }
    void setRig(Live2dCubismPhysicsRig* rig) { _rig = rig; }

    void Initialize();
    void Evaluate(float deltaTime);
    static void UpdateParticles(std::vector<Live2dCubismPhysicsParticle>& strand, Vector2 totalTranslation,
                                float totalAngle, Vector2 wind, float thresholdValue, float deltaTime);
    static void UpdateOutputParameterValue(CubismDataAsset::IParameterInterface& parameter, float translation,
                                           Live2dCubismPhysicsOutput& output);

private:
    Live2dCubismPhysicsRig* _rig = nullptr;
};

class Live2dCubismPhysicsRig {
public:
    using ParamFetcher = std::function<ParameterRef(std::string_view parameterId)>;

    std::vector<Live2dCubismPhysicsSubRig> SubRigs;
    Vector2 Gravity = Live2dCubismPhysics::Gravity;
    Vector2 Wind = Live2dCubismPhysics::Wind;
    ParamFetcher Controller;

    void Initialize();
    void Evaluate(float deltaTime);
};

struct Live2dCubismPhysicsMath {
    static constexpr float Pi = 3.1415927f;
    static constexpr float TwoPi = 6.2831855f;
    static float DirectionToRadian(Vector2 from, Vector2 to);
    static float Normalize(CubismDataAsset::IParameterInterface& parameter, float normalizedMinimum,
                           float normalizedMaximum, float normalizedDefault, bool isInverted);
    static float DegreesToRadian(float degrees) { return degrees / 180.0f * Pi; }
    static float RadianToDegrees(float radian) { return radian * 180.0f / Pi; }
    static float GetAngleDiff(float q1, float q2);
    static float DirectionToDegrees(Vector2 from, Vector2 to);
    static Vector2 RadianToDirection(float totalAngle);
    static float GetRangeValue(float min, float max);
    static float GetDefaultValue(float min, float max);
};

struct Live2dCubismPhysics3Json {
    struct SerializableVector2 {
        float X = 0.0f;
        float Y = 0.0f;
    };
    struct SerializableEffectiveForces {
        SerializableVector2 Gravity;
        SerializableVector2 Wind;
    };
    struct SerializableMeta {
        int32_t PhysicsSettingCount = 0;
        int32_t TotalInputCount = 0;
        int32_t TotalOutputCount = 0;
        int32_t TotalVertexCount = 0;
        SerializableEffectiveForces EffectiveForces;
    };
    struct SerializableParameter {
        std::string Target;
        std::string Id;
    };
    struct SerializableInput {
        SerializableParameter Source;
        float Weight = 0.0f;
        std::string Type;
        bool Reflect = false;
    };
    struct SerializableOutput {
        SerializableParameter Destination;
        int32_t VertexIndex = 0;
        float Scale = 0.0f;
        float Weight = 0.0f;
        std::string Type;
        bool Reflect = false;
    };
    struct SerializableVertex {
        SerializableVector2 Position;
        float Mobility = 0.0f;
        float Delay = 0.0f;
        float Acceleration = 0.0f;
        float Radius = 0.0f;
    };
    struct SerializableNormalizationValue {
        float Minimum = 0.0f;
        float Default = 0.0f;
        float Maximum = 0.0f;
    };
    struct SerializableNormalization {
        SerializableNormalizationValue Position;
        SerializableNormalizationValue Angle;
    };
    struct SerializablePhysicsSettings {
        std::string Id;
        std::vector<SerializableInput> Input;
        std::vector<SerializableOutput> Output;
        std::vector<SerializableVertex> Vertices;
        SerializableNormalization Normalization;
    };

    int32_t Version = 0;
    SerializableMeta Meta;
    std::vector<SerializablePhysicsSettings> PhysicsSettings;

    // Null for a missing or empty text and for a refused file (see the header comment).
    static std::shared_ptr<Live2dCubismPhysics3Json> LoadFrom(std::string_view physics3Json);
    static std::shared_ptr<Live2dCubismPhysics3Json> LoadFrom(const engine::TextAsset* physics3JsonAsset);

    // A new, initialised rig.
    std::shared_ptr<Live2dCubismPhysicsRig> ToRig(Live2dCubismPhysicsRig::ParamFetcher paramFetcher) const;
    static Live2dCubismPhysicsInput ReadInput(const SerializableInput& input);
    static Live2dCubismPhysicsOutput ReadOutput(const SerializableOutput& output);
    static Live2dCubismPhysicsParticle ReadParticles(const SerializableVertex& vertex);
    static Live2dCubismPhysicsNormalization ReadNormalization(const SerializableNormalization& normalization);
};

} // namespace Physics

class Live2dCubismPhysicsControl {
public:
    static std::shared_ptr<Live2dCubismPhysicsControl> create(const std::shared_ptr<Live2dCubismParameterControl>& parameters,
                                                              CubismDataAsset& dataAsset);
    // Evaluates the rig over the time since the last update (nothing while disabled).
    void update();
    // Re-initialises the rig; the next step covers 60 s more.
    void reinitial();
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    const std::shared_ptr<Physics::Live2dCubismPhysicsRig>& rig() const { return m_reg; }
    float lastUpdatedTime() const { return m_lastUpdatedTime; }

private:
    std::shared_ptr<Physics::Live2dCubismPhysicsRig> m_reg;
    float m_lastUpdatedTime = 0.0f;
    bool m_enabled = true;
};

} // namespace l2dfixed
