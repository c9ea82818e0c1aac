#pragma once

// Small components that adjust layout and scale.
//
// CanvasAspectLimiter: on a screen-size change, sets the canvas scaler on its node so that the UI
// keeps its aspect within m_aspectRange (width / height) and its reference size within the width
// and height ranges. A clipped aspect scales with the screen size; otherwise constant pixel size.
// The scaler shrinks the canvas to fit; its scale factor is 1. A screen of 0 or less in either
// side is remembered and adjusts nothing.
//
// ClotheslineForLayoutGroup: a layout controller beside a layout group that, after the group has
// placed the children, bends them along curves: offsets along x and y (m_offetX, m_offetY) and a
// rotation about z (m_rotationZ), evaluated at the child's place along the line (from the group's
// padded start to its padded end, the curve time running to m_curveRange). The children's places
// are taken once and reused until a frame after the last layout pass. Children that are not
// rectangles, inactive, or ignored by layout (every one of their layout ignorers ignores layout)
// are left alone; so is every child when the line's length is not above 0.
//
// ForwardCosineScaler: rescales its node every frame by |p1| / |p0|, the projection of the cached
// node-camera offset on the cached and on the current camera forward: turning the camera away from
// the node shrinks it by the ratio of the cosines. A frame where either projection is not above the
// smallest positive float, or the ratio is not finite, leaves the scale as it is (the cache still
// moves on), so the scale never becomes 0, infinite or NaN. The camera is its constraint source.
//
// MagneticScrollRectAligner: alignment settings for a scroll view; its handlers do nothing.
//
// Main thread only.

#include "platform/engine/animation_curve.h"
#include "platform/engine/component.h"
#include "platform/engine/layout_utility.h"
#include "platform/engine/reflection.h"
#include "platform/engine/transform.h"
#include "platform/engine/vector.h"
#include "util/coroutine_updater.h"
#include "util/unity_extend_utility_nodes.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

class CanvasAspectLimiter final : public engine::Behaviour {
    ENGINE_OBJECT(CanvasAspectLimiter)
public:
    struct MinMaxPair {
        float min = 0.0f;
        float max = 0.0f;
        friend bool operator==(const MinMaxPair&, const MinMaxPair&) = default;
    };
    struct RuntimeCache {
        int32_t lastWidth = 0;
        int32_t lastHeight = 0;
    };

    MinMaxPair aspectRange() const { return m_aspectRange; }
    void setAspectRange(MinMaxPair range);
    MinMaxPair widthRange() const { return m_widthRange; }
    void setWidthRange(MinMaxPair range);
    MinMaxPair heightRange() const { return m_heightRange; }
    void setHeightRange(MinMaxPair range);
    const std::optional<RuntimeCache>& runtimeCache() const { return m_runtimeCache; }

    // Adjusts for the current screen size now.
    void ForceAdjust();
    // Drops the cache: the next frame adjusts.
    void SetDirty() { m_runtimeCache.reset(); }

    void update() override;

private:
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

    std::optional<RuntimeCache> m_runtimeCache;
    MinMaxPair m_aspectRange{1.3333334f, 2.1666667f};
    MinMaxPair m_widthRange{0.0f, std::numeric_limits<float>::infinity()};
    MinMaxPair m_heightRange{0.0f, std::numeric_limits<float>::infinity()};
};

class ClotheslineForLayoutGroup final : public engine::Behaviour, public engine::ILayoutController {
    ENGINE_OBJECT(ClotheslineForLayoutGroup)
public:
    enum class AxisType : int32_t { Horizontal = 0, Vertical = 1 };
    struct ChildrenEntry {
        engine::WeakRef<engine::RectTransform> transform;
        float location = 0.0f;
    };
    struct LayoutCache {
        std::vector<ChildrenEntry> childrenPositions;
        float starting = 0.0f;
        float length = 0.0f;
    };

    AxisType axisDirection() const { return m_axisDirection; }
    void setAxisDirection(AxisType axis) { m_axisDirection = axis; }
    engine::AnimationCurve& offetX() { return m_offetX; }
    engine::AnimationCurve& offetY() { return m_offetY; }
    engine::AnimationCurve& rotationZ() { return m_rotationZ; }
    float curveRange() const { return m_curveRange; }
    void setCurveRange(float range) { m_curveRange = range; }
    const std::optional<LayoutCache>& layoutCache() const { return m_layoutCache; }

    void setLayoutHorizontal() override;
    void setLayoutVertical() override;
    // Marks the node's layout for a rebuild; a frame later while a layout pass is running.
    void SetDirty();
    static float calculateLineProgress(engine::Vector3 localPosition, AxisType axisType, float starting, float length);

private:
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;
    const LayoutCache& ensureCache();
    void rotationStep(const LayoutCache& cache);
    static engine::Routine dropCacheLater(engine::WeakRef<ClotheslineForLayoutGroup> self);
    static engine::Routine markLater(engine::WeakRef<ClotheslineForLayoutGroup> self);

    std::optional<LayoutCache> m_layoutCache;
    AxisType m_axisDirection = AxisType::Horizontal;
    engine::AnimationCurve m_offetX;
    engine::AnimationCurve m_offetY;
    engine::AnimationCurve m_rotationZ;
    float m_curveRange = 1.0f;
    std::optional<UnityExtendUtility::CoroutineUpdater> m_cacheUpdater;
};

class ForwardCosineScaler final : public engine::Behaviour, public UnityExtendUtility::ITransformConstraintSource {
    ENGINE_OBJECT(ForwardCosineScaler)
public:
    struct DistanceLocalStatus {
        engine::Vector3 absoluteOffset;
        engine::Vector3 absoluteForward{0.0f, 0.0f, 1.0f};
        static const DistanceLocalStatus defaulted;
    };
    struct RuntimeCache {
        engine::WeakRef<engine::Transform> lastCamera;
        DistanceLocalStatus distanceStatus; // defaulted
    };

    engine::Transform* constraintSource() const override { return m_camera.get(); }
    // A different camera is stored and becomes the new baseline (setDirty).
    void setConstraintSource(engine::Transform* source) override;
    // Stores the current camera and status in the cache without scaling.
    void setDirty();

    void awake() override;
    void update() override;
    void onEditorReset() override { setDirty(); }
    void onEditorValidate() override { setDirty(); }

private:
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;
    DistanceLocalStatus currentStatus() const;

    std::optional<RuntimeCache> m_runtimeCache;
    engine::WeakRef<engine::Transform> m_camera;
};

class MagneticScrollRectAligner final : public engine::Behaviour {
    ENGINE_OBJECT(MagneticScrollRectAligner)
public:
    std::vector<float> horizontalAlignments() const { return m_horizontalAlignments; }
    void setHorizontalAlignments(std::vector<float> values) { m_horizontalAlignments = std::move(values); }
    std::vector<float> verticalAlignments() const { return m_verticalAlignments; }
    void setVerticalAlignments(std::vector<float> values) { m_verticalAlignments = std::move(values); }
    engine::Vector2 turnRatio() const { return m_alignmentTurnRatio; }
    void setTurnRatio(engine::Vector2 ratio) { m_alignmentTurnRatio = ratio; }
    // Stores the ratio with each component clamped into [0.01, 0.99] (NaN becomes 0.01).
    void resetAlignmentTurnRatio(engine::Vector2 value);

    // Drag and scroll handlers: nothing.
    void OnBeginDrag() {}
    void OnEndDrag() {}
    void OnScroll() {}

private:
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

    std::vector<float> m_horizontalAlignments;
    std::vector<float> m_verticalAlignments;
    engine::Vector2 m_alignmentTurnRatio{0.5f, 0.5f};
    engine::Vector2 m_currentStableOffset;
};
