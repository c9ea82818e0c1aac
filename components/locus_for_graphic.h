#pragma once

// LocusForGraphic: a UI mesh effect that turns its graphic into a row of dots along a locus, three
// animation curves x(p), y(p), z(p) over a progress p. The graphic's whole mesh is repeated once
// per dot, each copy placed at a point of the locus and turned so that its x axis runs along the
// path. Dots are spaced by a progress period, scroll at a speed, and the locus can be sheared or
// turned and stretched so that its end reaches a target node. With a dot node set, one copy of it
// per dot is made under the effect's node and placed on the dots while the application plays.
//
// Limits: dots are e0 + i x period for whole i, at most kMaxDots of them and kMaxVertices output
// vertices (one warning per component when cut); a period or offset that is not finite, or a
// progress scale that is not a positive finite number, gives no dots (and no dots leave the
// graphic empty). The mesh step also runs while the effect is disabled. A dot node that is the
// effect's own node or one of its ancestors is refused with one warning (each copy would hold the
// copies before it): no dot nodes are made.

#include "util/unity_extend_utility_nodes.h"

#include "platform/engine/animation_curve.h"
#include "platform/engine/graphic.h"
#include "platform/engine/math.h"
#include "platform/engine/reflection.h"
#include "platform/engine/transform.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class LocusForGraphic : public engine::Behaviour,
                        public engine::IMeshModifier,
                        public UnityExtendUtility::ITransformConstraintSource {
    ENGINE_OBJECT(LocusForGraphic)
public:
    static constexpr int64_t kMaxDots = 65536;
    static constexpr int64_t kMaxVertices = int64_t(1) << 20;

    // Three curves of one point each: the key time is the progress, the value one coordinate.
    // Copies share the curve objects (copyFrom makes new ones).
    struct LocusCurves {
        std::shared_ptr<engine::AnimationCurve> x, y, z;

        LocusCurves(); // three new empty curves
        static LocusCurves copyFrom(const LocusCurves& source);

        engine::Vector3 evaluate(float progress) const;
        engine::Vector3 getStart() const { return evaluate(0.0f); }
        // The last key's value of each curve (0 for an empty one).
        engine::Vector3 getGoal() const;
        // The greatest last-key time and the smallest first-key time (0 for an empty curve).
        float getProgressEnd() const;
        float getProgressBegin() const;
        // Every distinct key time of the three curves, ascending.
        std::vector<float> caculateKeyProgresses() const;
        // Fills keys in on each curve so that there are at least k keys per progress unit.
        void PrecisionUp(float k);
        // Adds the key to each curve (smooth tangents).
        void addKey(float progress, engine::Vector3 value);
        // Adds the key to each curve and smooths its tangents with weight 0.
        void AddAndSmooth(float progress, engine::Vector3 value);
        void clear();
    };

    struct LocusRefineRule {
        float precisionExponent = 0.0f;
        bool equallyByDistance = false;
        static constexpr float PrecisionLimit = 5.0f;
        static const LocusRefineRule defaulted;

        // The source itself, or refined copies (denser keys, re-timed by arc length).
        LocusCurves refinedCurves(const LocusCurves& source) const;
        static LocusCurves createEquallyByDistance(const LocusCurves& source);
        friend bool operator==(const LocusRefineRule&, const LocusRefineRule&) = default;
    };

    struct TargetTrasformRule {
        enum class TransformMethod : int32_t { ParallelogramLinear = 0, ForwardBasedRotate = 1 };
        TransformMethod method = TransformMethod::ParallelogramLinear;
        float scaleByProjection = 0.0f;
        bool autoFlipByX = true;
        bool autoFlipByY = false;
        static const TargetTrasformRule defaulted;
        // The forward and up axes of the rule's reference frame.
        static constexpr engine::Vector3 consultForward{0.0f, 0.0f, 1.0f};
        static constexpr engine::Vector3 consultUpward{0.0f, 1.0f, 0.0f};

        // The matrix that maps the locus (its end) onto target.
        engine::Matrix4x4 caculateTargetMatrix(const LocusCurves& curves, engine::Vector3 target) const;
        static engine::Vector3 caculateLocusVector(const LocusCurves& curves);
        static std::vector<engine::Vector3> caculateLocusList(const LocusCurves& curves);
        static engine::Matrix4x4 caculateParallelogramLinear(engine::Vector3 locus, engine::Vector3 target,
                                                            const std::vector<engine::Vector3>& raw);
        // How far the points stray sideways from their chord (0 for fewer than two points).
        static float caculateLinearRawLengthOnPlane(const std::vector<engine::Vector3>& raw);
        // The shear in the plane that maps locus onto target; element (2, 2) is the progress scale.
        static engine::Matrix4x4 caculatePlaneLinear(engine::Vector3 locus, engine::Vector3 target, float extra,
                                                     engine::Vector2 weight);
        // The locus taken to run along +x, turned towards target and scaled by |target| / |locus|.
        static engine::Matrix4x4 caculateForwardBasedRotate(engine::Vector3 locus, engine::Vector3 target);
        friend bool operator==(const TargetTrasformRule&, const TargetTrasformRule&) = default;
    };

    struct DotPoint {
        engine::Vector3 position;
        engine::Quaternion rotate;
    };

    struct RuntimeCache {
        LocusCurves runtimePoints;
        LocusCurves runtimeDirections;
        std::optional<std::vector<DotPoint>> dotPoints; // none until built
        engine::Matrix4x4 targetMatrix = engine::Matrix4x4::identity();
        engine::Vector3 lastTargetPosition = engine::Vector3::zero();
        std::vector<engine::WeakRef<engine::Node>> childList;
    };

    static void registerMembers(engine::MemberTable<LocusForGraphic>& table);

    // Properties; a write acts only when the value changes.
    engine::Node* dotInstanceObject() const { return m_dotInstanceObject.get(); }
    void setDotInstanceObject(engine::Node* node); // setDirty(true)
    float dotDistance() const { return m_dotPeriodProgress; }
    void setDotDistance(float period); // setDirty(true)
    float dotOffset() const { return m_dotOffset; }
    void setDotOffset(float offset); // setDirty(false)
    float dotMoveSpeed() const { return m_dotMoveSpeed; }
    void setDotMoveSpeed(float speed) { m_dotMoveSpeed = speed; }
    bool moveUseRealtime() const { return m_dotMoveUseRealtime; }
    void setMoveUseRealtime(bool value) { m_dotMoveUseRealtime = value; }
    const LocusRefineRule& refineRule() const { return m_refineRule; }
    void setRefineRule(LocusRefineRule rule); // setDirty(true)
    engine::Transform* transformToTarget() const { return m_transformToTarget.get(); }
    void setTransformToTarget(engine::Transform* target); // setDirty(false)
    const TargetTrasformRule& targetTransformRule() const { return m_targetTransformRule; }
    void setTargetTransformRule(TargetTrasformRule rule); // setDirty(false)
    engine::Transform* constraintSource() const override { return transformToTarget(); }
    void setConstraintSource(engine::Transform* source) override { setTransformToTarget(source); }

    const LocusCurves& locusCurves() const { return m_locusCurves; }
    const std::optional<LocusCurves>& forceDirections() const { return m_forceDirections; }
    double progressOffset() const { return m_progressOffset; }
    const RuntimeCache* runtimeStatus() const { return m_runtimeStatus.get(); }

    // Adds a point (and its direction); a progress, position or direction that is not finite
    // throws std::invalid_argument and changes no curve. setDirty(true).
    void addLocusPoint(float progress, engine::Vector3 position);
    void addLocusPoint(float progress, engine::Vector3 position, engine::Vector3 direction);
    void clearAllLocusPoint();
    // The mapped point and direction at progress (the cache is built when needed); always true.
    bool getLocusPointWithProgress(float progress, engine::Vector3& position, engine::Vector3& direction);
    // The progress scale, element (2, 2) of the target matrix (the cache is built first).
    float getProgressScale();
    // Marks the graphic's vertices dirty; with isLocusDirty destroys the dot nodes and drops the
    // cache, else drops the dots only.
    void setDirty(bool isLocusDirty);
    void generateRuntimeCache() { destroyRuntimeCache(); }

    // The dots (built when needed).
    const std::vector<DotPoint>& ensureDotPoints();

    void modifyMesh(engine::VertexHelper& vh) override;
    bool modifiesWhileDisabled() const override { return true; }

    void awake() override { setDirty(true); }
    void onDestroy() override { setDirty(true); }
    void update() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    RuntimeCache& ensureRuntimeCache();
    void ensureTargetMatrix();
    void destroyRuntimeCache();
    engine::Vector3 targetInLocalSpace() const;
    void placeChildren();
    // True (with one warning per component) when instance is this node or one of its ancestors.
    bool containsLocus(const engine::Node& instance);
    void warnCut();

    float m_dotPeriodProgress = 1.0f;
    float m_dotOffset = 0.0f;
    float m_dotMoveSpeed = 0.0f;
    bool m_dotMoveUseRealtime = false;
    engine::WeakRef<engine::Node> m_dotInstanceObject;
    LocusCurves m_locusCurves;
    LocusRefineRule m_refineRule = LocusRefineRule::defaulted;
    engine::WeakRef<engine::Transform> m_transformToTarget;
    TargetTrasformRule m_targetTransformRule = TargetTrasformRule::defaulted;
    std::optional<LocusCurves> m_forceDirections;
    // Accumulated in double precision so that long scrolling keeps its resolution.
    double m_progressOffset = 0.0;
    std::unique_ptr<RuntimeCache> m_runtimeStatus;
    bool m_warnedCut = false;
    bool m_warnedContainsLocus = false;
    // The graphic's stream, reused by the mesh step so that a rebuild every frame does not allocate.
    std::vector<engine::UIVertex> m_sourceScratch;
};
