#pragma once

// FocusRailSlider: keeps a camera rig moving along a rail so that the objects the native module
// wants watched stay in view. It lives on the rail node and moves the slide target inside the rail
// node's local space (rail space: x horizontal, y vertical, z the depth towards the furthest plane
// at z = furthestDepth). The camera at a point of rail space sees a rectangle of the furthest plane
// whose height shrinks linearly with depth; the rail keeps it inside furthestValidRect.
//
// Every frame (update, while enabled) with a slide target:
//   1. entries expire on the scaled game clock (now >= beginTime + length; a NaN length expires
//      like 0, +inf lives until removed) or when their main node is gone;
//   2. the goal is the expected rail coordinate of the highest-priority entries (caculateExpected-
//      FocusPosition), or, without entries or without a main object, (from.x, 0, 0);
//   3. per axis, a critically damped step towards the goal with at least m_minSpeed times the
//      depth factor towards it, m_forwardDamp slowing forward depth, and the m_tolerateOffset dead
//      zone; the result is clamped into the valid depths and rectangle and placed;
//   4. the synchronize targets copy the rail position with their offset and scale.
// A frame whose scaled time is not above 0 (time scale 0) moves nothing and keeps the smoothing
// velocity, and a goal, move or velocity that is not finite (NaN boxes, a degenerate screen) never
// reaches the slide target or the velocity: that frame moves nothing, and the rig recovers once
// the inputs are sound again. The priority floor is computed in 64 bits.
//
// Nothing is raised and nothing is saved; runs on the main thread.

#include "platform/engine/component.h"
#include "platform/engine/rect.h"
#include "platform/engine/reflection.h"
#include "platform/engine/transform.h"
#include "platform/engine/vector.h"
#include "util/unity_extend_utility_nodes.h"

#include <cstdint>
#include <utility>
#include <vector>

class FocusRailSlider final : public engine::Behaviour, public UnityExtendUtility::ITransformConstraintTarget {
    ENGINE_OBJECT(FocusRailSlider)
public:
    struct RailParameter {
        float furthestDepth = 1.0f;
        float depthViewHeight = 0.5f; // seen height on the furthest plane from depth 0
        engine::Rect furthestValidRect{-0.5f, -0.5f, 1.0f, 1.0f};
    };
    struct SynchronizeTarget {
        engine::WeakRef<engine::Transform> transform;
        engine::Vector3 offsetBase;
        engine::Vector3 offsetScale;
        engine::WeakRef<engine::Transform> relative; // null: the rail node
    };
    struct FocusObject {
        engine::WeakRef<engine::Transform> transform;
        engine::Bounds bounds; // an offset from the node's position
        static FocusObject make(engine::Transform* transform, const engine::Bounds& bounds) {
            return FocusObject{transform, bounds};
        }
    };
    struct FocusExpection {
        FocusObject main;
        std::vector<FocusObject> others;
        float depthRangeMax = 0.0f;
        float depthRangeMin = 0.0f;
        bool attentionOutOfView = false;
        float speedScale = 0.0f; // carried, not used by the motion
        static FocusExpection make(const FocusObject& main, const std::vector<FocusObject>& others,
                                   float depthRangeMax, float depthRangeMin, bool attentionOutOfView, float speedScale) {
            return FocusExpection{main, others, depthRangeMax, depthRangeMin, attentionOutOfView, speedScale};
        }
    };
    class ExpectionEntry {
    public:
        int32_t priority = 0;
        FocusExpection focusExpection;
        float beginTime = 0.0f; // scaled game clock, seconds
        float length = 0.0f;    // seconds of life
        int32_t matchTag = 0;
    };
    struct ExpectionStatus {
        int32_t priority = 0;
        FocusExpection focusExpection;
        float beginTime = 0.0f;
        float length = 0.0f;
        int32_t matchTag = 0;
    };
    class RuntimeCache {
    public:
        engine::WeakRef<engine::Transform> lastFocusTransform;
        engine::Vector3 lastFocusVelocity;
    };

    static void registerMembers(engine::MemberTable<FocusRailSlider>& table);

    // Synchronize targets: one per transform, the newest last.
    // False for a null transform (which, like removeSynchronizeTarget(null), drops dead entries).
    bool setSynchronizeTarget(engine::Transform* transform, engine::Vector3 offsetBase, engine::Vector3 offsetScale,
                              engine::Transform* relative);
    // Removes the targets of that transform; null removes those whose node no longer exists.
    int32_t removeSynchronizeTarget(engine::Transform* transform);
    const std::vector<SynchronizeTarget>& passiveTargets() const { return m_passiveTargets; }

    // Expectations.
    bool addFocusExpection(int32_t priority, const FocusExpection& focusExpection, float length, int32_t matchTag);
    int32_t removeAllFocusExpectionOfTag(int32_t matchTag);
    std::vector<ExpectionStatus> currentRuntimeExpections() const;
    const RuntimeCache& runtimeCache() const { return m_runtimeCache; }

    // Sets the offset; with moveTargetImmediately, first moves the slide target by the change
    // (clamped into the valid region).
    void setSlideOffset(engine::Vector3 expectOffset, bool moveTargetImmediately);

    // Geometry (rail space).
    static float calculateAspect(); // screen width / height
    float caculatePullMaxDepth() const;
    engine::Vector2 caculateViewRangeAtDepth(float depth) const;
    // The seen rectangle of the furthest plane from p.
    engine::Rect seenRect(engine::Vector3 p) const;
    // Clamps p into the valid depths, then moves its seen rectangle to the most overlap with the
    // valid rectangle; p's x, y become its centre, which is returned.
    engine::Rect adjustViewPoint(engine::Vector3& p) const;
    // The box of a focus node and offset in rail space (rotation and scale are not applied).
    engine::Bounds localBox(const engine::Transform& node, const engine::Bounds& bounds) const;
    static engine::Vector2 projectionZPosition(engine::Vector3 q, engine::Vector3 viewPoint, float plane);
    engine::Vector2 projectionZPosition(const engine::Transform& node, engine::Vector3 offset, engine::Vector3 viewPoint,
                                        float plane) const;
    static engine::Rect projectedRect(const engine::Bounds& box, engine::Vector3 viewPoint, float plane);
    static engine::Rect caculateValidViewPointRect(const engine::Bounds& box, float viewDepth, float plane,
                                                   engine::Vector2 allowedSize);
    engine::Rect caculateValidViewPointRect(const engine::Transform& node, const engine::Bounds& bounds, float viewDepth,
                                            float plane, engine::Vector2 allowedSize) const;
    // Where the rig should go: (x, 0, z) from the live entries (and the sticky selection it
    // records), or (from.x, 0, 0) when no entry gives a main object.
    engine::Vector3 caculateExpectedFocusPosition();

    // Properties.
    engine::Transform* slideTarget() const { return m_slideTarget.get(); }
    void setSlideTarget(engine::Transform* value) { m_slideTarget = value; }
    const RailParameter& railParameter() const { return m_railParameter; }
    void setRailParameter(const RailParameter& value) { m_railParameter = value; }
    engine::Vector3 slideOffset() const { return m_slideOffset; }
    void setSlideOffset(engine::Vector3 value) { m_slideOffset = value; }
    int32_t includePriorityRange() const { return m_includePriorityRange; }
    void setIncludePriorityRange(int32_t value) { m_includePriorityRange = value; }
    engine::Vector3 minSpeed() const { return m_minSpeed; }
    void setMinSpeed(engine::Vector3 value) { m_minSpeed = value; }
    engine::Vector3 halfPeriod() const { return m_halfPeriod; }
    void setHalfPeriod(engine::Vector3 value) { m_halfPeriod = value; }
    float forwardDamp() const { return m_forwardDamp; }
    void setForwardDamp(float value) { m_forwardDamp = value; }
    engine::Vector3 tolerateOffset() const { return m_tolerateOffset; }
    void setTolerateOffset(engine::Vector3 value) { m_tolerateOffset = value; }
    engine::Vector2 normalizedMinorIndent() const { return m_normalizedMinorIndent; }
    void setNormalizedMinorIndent(engine::Vector2 value) { m_normalizedMinorIndent = value; }

    // The constraint target is the slide target.
    engine::Transform* constraintTarget() const override { return m_slideTarget.get(); }
    void setConstraintTarget(engine::Transform* target) override { m_slideTarget = target; }

    void update() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

    std::vector<ExpectionEntry> m_expectionStatus;
    RuntimeCache m_runtimeCache;
    engine::WeakRef<engine::Transform> m_slideTarget;
    RailParameter m_railParameter;
    std::vector<SynchronizeTarget> m_passiveTargets;
    engine::Vector3 m_slideOffset;
    int32_t m_includePriorityRange = 0;
    engine::Vector3 m_minSpeed;
    engine::Vector3 m_halfPeriod{1.0f, 1.0f, 1.0f};
    float m_forwardDamp = 2.5f;
    engine::Vector3 m_tolerateOffset;
    engine::Vector2 m_normalizedMinorIndent;

private:
    engine::Vector3 railPosition(const engine::Transform& node) const;
    engine::Vector3 zoom(engine::Vector3 p, float limit, const engine::Rect& include, float mainDepth) const;
    // The one frame step (the header comment); dt is the scaled frame time.
    void step(float dt);

    // Reused each frame so that a frame allocates nothing once the lists have grown.
    std::vector<std::pair<engine::Transform*, engine::Bounds>> m_framing; // rail-space boxes, first wins
    std::vector<engine::Transform*> m_secondary;
};
