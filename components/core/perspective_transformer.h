#pragma once

// PerspectiveTransformer: a UI mesh effect that makes a flat graphic look turned in space. It
// rotates and scales the vertices in 3D about a centre in the graphic's rectangle, projects them
// back onto the rectangle's plane with a simulated perspective (field of view, vanishing point),
// and subdivides the triangles first when the tilt is strong.
//
// Following. With isFollowParent, a transformer follows the root of the chain of transformers above
// it (the nearest transformer on an ancestor, or the one that one follows): it takes the root's
// field of view, rectangle height, rotation and scale, and the root's vanishing point and centre
// converted into its own space. The root notifies its followers when it becomes dirty; a follower
// checks in its late update whether its offset to the root moved (by 0.0001 or more once either
// node moved), and rebuilds only then. Stored follow values change only when the cache is rebuilt.
//
// Limits. The field of view is clamped to [-179, 179] degrees (a non-finite one counts as 0) and
// the perspective divisor w = 1 + kz is kept at 1e-4 or more, so vertices stay finite and never
// mirror; the split level used is within [0, kMaxMeshSplitLevel].
//
// Index: value types; settings; following; mesh step and matrices.

#include "platform/engine/graphic.h"
#include "platform/engine/reflection.h"
#include "util/event_target.h"

#include <cstdint>
#include <memory>
#include <optional>

class PerspectiveTransformer : public engine::Behaviour, public engine::IMeshModifier {
    ENGINE_OBJECT(PerspectiveTransformer)
public:
    static constexpr int32_t kMaxMeshSplitLevel = 32;
    static constexpr float kMaxFieldOfView = 179.0f;
    static constexpr float kMinDivisor = 1e-4f;

    // Value types.
    struct ParallelogramShift {
        float deltaByY = 0.0f; // x is shifted by y * deltaByY before the transform
        friend bool operator==(const ParallelogramShift&, const ParallelogramShift&) = default;
    };
    struct ViewSimulateParam {
        float simulateFOV = 0.0f; // degrees
        float rectHeight = 0.0f;
        engine::Vector2 viewOffset;
        engine::Vector2 conversionOffset;
        static const ViewSimulateParam orthogonal;
    };
    struct TransformSimulateParam {
        engine::Vector3 rotation;                    // Euler angles, degrees
        engine::Vector3 scale = engine::Vector3::one();
        static const TransformSimulateParam identity;
    };
    using FollowStatus = UnityExtendUtility::EventTarget<PerspectiveTransformer*>;
    struct RuntimeCache {
        ViewSimulateParam viewParam = ViewSimulateParam::orthogonal;
        TransformSimulateParam transformParam = TransformSimulateParam::identity;
        engine::Matrix4x4 finalMatrix = engine::Matrix4x4::identity();
        std::unique_ptr<FollowStatus> followStatus;
    };
    struct FollowingCache {
        engine::WeakRef<PerspectiveTransformer> parent;
        engine::Vector3 lastGlobalPostion;
        engine::Vector3 lastParentPostion;
        engine::Vector2 lastOffsetFollow;
    };

    static void registerMembers(engine::MemberTable<PerspectiveTransformer>& table);
    PerspectiveTransformer();
    ~PerspectiveTransformer() override;

    // Settings. A write that changes the value (vectors: by a squared distance of 1e-10 or more)
    // stores it and calls setDirty.
    bool isFollowParent() const { return m_followParent; }
    void setIsFollowParent(bool value);
    float simulateFOV() const { return m_simulateFOV; }
    void setSimulateFOV(float value);
    engine::Vector2 viewOffsetRatio() const { return m_viewOffsetRatio; }
    void setViewOffsetRatio(engine::Vector2 value);
    engine::Vector2 conversionOffsetRatio() const { return m_conversionOffsetRatio; }
    void setConversionOffsetRatio(engine::Vector2 value);
    int32_t meshSplitLevel() const { return m_meshSplitLevel; }
    void setMeshSplitLevel(int32_t value);
    engine::Vector3 rotation() const { return m_rotation; }
    void setRotation(engine::Vector3 value);
    engine::Vector3 scale() const { return m_scale; }
    void setScale(engine::Vector3 value);
    ParallelogramShift parallelogramShift() const { return m_parallelogramShift; }
    void setParallelogramShift(ParallelogramShift value);

    // Following.
    // Drops the caches (leaving the transformer followed), marks the graphic dirty and passes the
    // news to every follower, which are then let go.
    void setDirty();
    // A followed transformer became dirty; called while it walks its followers.
    void onParentSetDirty(PerspectiveTransformer* parent);
    // The root of the chain this transformer follows; null unless isFollowParent.
    PerspectiveTransformer* getFollowingParent() const;
    // setDirty on every following transformer on this node and below.
    void childPotentialDirty();
    bool checkDirtyForFollowingParent();
    size_t followerCount() const { return m_followers.count(); }
    // The derived state, for inspection; null until the mesh step made it.
    const RuntimeCache* runtimeCache() const { return m_runtimeCache ? &*m_runtimeCache : nullptr; }
    const FollowingCache* followingCache() const { return m_followingCache ? &*m_followingCache : nullptr; }

    // Mesh step and matrices.
    void modifyMesh(engine::VertexHelper& vh) override;
    ViewSimulateParam getViewParam(const PerspectiveTransformer* followingParent) const;
    TransformSimulateParam getTransformParam(const PerspectiveTransformer* followingParent) const;
    static engine::Matrix4x4 caculatePerspectiveMatrix(const ViewSimulateParam& view);
    static engine::Matrix4x4 caculateTransformMatrix(const TransformSimulateParam& param);
    // The vertex formula of the mesh step: the shear, then the matrix as a point with division by w.
    static engine::Vector3 transformByMatrixSum(engine::Vector3 position, ParallelogramShift parallelogramShift,
                                                const engine::Matrix4x4& transformRule);
    static void setForWidthMatrix(engine::Matrix4x4& target, float depthScale, float centerOffset);
    static void setForHeightMatrix(engine::Matrix4x4& target, float depthScale, float centerOffset);
    // The point at the source rectangle's centre plus sourceOffset, carried through world space into
    // self's space, less self's rectangle centre.
    static engine::Vector2 convertToLocalOffset(const engine::Transform& sourceTransform,
                                                engine::Vector2 sourceOffset, const engine::Transform& selfTransform);

    // Lifecycle.
    void start() override { childPotentialDirty(); }
    void onEnable() override { childPotentialDirty(); }
    void onDisable() override { setDirty(); }
    void onDestroy() override { setDirty(); }
    void lateUpdate() override;
    void onDidApplyAnimationProperties() override { setDirty(); }
    void onRectTransformDimensionsChange() override { setDirty(); }
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    void tryPrepareRuntimeCache();
    void rebuildFollowingCache();
    engine::Vector2 getFollowOffset(const PerspectiveTransformer& parent) const;
    template <class T>
    void change(T& member, T value);

    std::optional<RuntimeCache> m_runtimeCache;
    std::optional<FollowingCache> m_followingCache;
    FollowStatus::Listener m_followers;
    // A follow status dropped while its transformer walked its followers; freed once it let go.
    std::unique_ptr<FollowStatus> m_droppedFollowStatus;
    bool m_followParent = false;
    float m_simulateFOV = 0.0f;
    engine::Vector2 m_viewOffsetRatio;
    engine::Vector2 m_conversionOffsetRatio;
    int32_t m_meshSplitLevel = 1;
    engine::Vector3 m_rotation;
    engine::Vector3 m_scale = engine::Vector3::one();
    ParallelogramShift m_parallelogramShift;
};
