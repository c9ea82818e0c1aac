#pragma once

// TransformSeeker: reports changes of its node's position, rotation and local scale, in the update
// or the late update (m_updatePhase), while active and enabled. Values are stamped with the
// unscaled clock.
//
// The first run after enabling reports all three (position, rotation, scale, in this order). Later
// runs test each against its cache and report those that changed, in the same order:
//   isGlobal flag switched (position, rotation)   changed: the cache takes the value
//   below the threshold (1e-10 squared distance;  unchanged: only the cache time is renewed
//     rotations with a dot product > 0.999999)
//   procrastination p > 0 and measure x time      unchanged: the cache keeps value and time
//     since the cache < p (measure: distance, or
//     the angle in degrees)
//   otherwise                                     changed: the cache takes value and time
// Listeners may destroy or disable the seeker: nothing is raised for it after that.

#include "platform/engine/component.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/quaternion.h"
#include "platform/engine/reflection.h"
#include "platform/engine/vector.h"

#include <cstdint>
#include <memory>
#include <optional>

class TransformSeeker final : public engine::Behaviour {
    ENGINE_OBJECT(TransformSeeker)
public:
    struct PositionCache {
        engine::Vector3 lastPosition;
        bool isGlobal = false;
        float recoredTime = 0.0f; // unscaled seconds
    };
    struct RotationCache {
        engine::Quaternion lastRotation;
        bool isGlobal = false;
        float recoredTime = 0.0f;
    };
    struct ScaleCache {
        engine::Vector3 lastScale;
        float recoredTime = 0.0f;
    };
    struct LastCache {
        PositionCache position;
        RotationCache rotation;
        ScaleCache scale;
    };
    enum class UpdatePhase : int32_t { Update = 0, LateUpdate = 1 };
    using PositionEvent = engine::Event<engine::Vector3>;
    using RotationEvent = engine::Event<engine::Quaternion>;
    using ScaleEvent = engine::Event<engine::Vector3>;

    static void registerMembers(engine::MemberTable<TransformSeeker>& table);

    // Properties (no side effect).
    UpdatePhase updatePhase() const { return m_updatePhase; }
    void setUpdatePhase(UpdatePhase value) { m_updatePhase = value; }
    float positionProcrastination() const { return m_positionProcrastination; }
    void setPositionProcrastination(float value) { m_positionProcrastination = value; }
    bool positionIsGlobal() const { return m_positionIsGlobal; }
    void setPositionIsGlobal(bool value) { m_positionIsGlobal = value; }
    float rotationProcrastination() const { return m_rotationProcrastination; }
    void setRotationProcrastination(float value) { m_rotationProcrastination = value; }
    bool rotationIsGlobal() const { return m_rotationIsGlobal; }
    void setRotationIsGlobal(bool value) { m_rotationIsGlobal = value; }
    float scaleProcrastination() const { return m_scaleProcrastination; }
    void setScaleProcrastination(float value) { m_scaleProcrastination = value; }
    PositionEvent& onPositionChanged() { return *m_onPositionChanged; }
    RotationEvent& onRotationChanged() { return *m_onRotationChanged; }
    ScaleEvent& onScaleChanged() { return *m_onScaleChanged; }
    const std::optional<LastCache>& lastCache() const { return m_lastCache; }

    void update() override;
    void lateUpdate() override;
    void onEnable() override { m_lastCache.reset(); }
    void onDisable() override { m_lastCache.reset(); }
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

    std::optional<LastCache> m_lastCache;
    UpdatePhase m_updatePhase = UpdatePhase::Update;
    float m_positionProcrastination = 0.0f;
    bool m_positionIsGlobal = false;
    float m_rotationProcrastination = 0.0f;
    bool m_rotationIsGlobal = false;
    float m_scaleProcrastination = 0.0f;

private:
    void seek();

    std::shared_ptr<PositionEvent> m_onPositionChanged = std::make_shared<PositionEvent>();
    std::shared_ptr<RotationEvent> m_onRotationChanged = std::make_shared<RotationEvent>();
    std::shared_ptr<ScaleEvent> m_onScaleChanged = std::make_shared<ScaleEvent>();
};
