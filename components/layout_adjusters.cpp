/*
 * Adjusts a canvas, the children of a layout group and a node's scale, each from remembered state.
 * The canvas limiter compares the remembered screen size with the present one in update and
 * recomputes on a difference. The clothesline is driven by the layout pass instead: both setLayout
 * calls read the children's places from one snapshot, taken before either has moved anything. The
 * cosine scaler multiplies the scale by a ratio between the last frame and this one, so its
 * baseline has to move on with the frames. The scroll aligner just stores settings.
 */
#include "components/layout_adjusters.h"

#include "platform/engine/application.h"
#include "platform/engine/canvas.h"
#include "platform/engine/layout_element.h"
#include "platform/engine/layout_group.h"
#include "platform/engine/mathf.h"
#include "platform/engine/node.h"
#include "platform/engine/routine.h"
#include "platform/engine/vector_finite.h"

#include <algorithm>
#include <cmath>

ENGINE_DEFINE_TYPE(CanvasAspectLimiter, {.fullName = "CanvasAspectLimiter", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(ClotheslineForLayoutGroup, {.fullName = "ClotheslineForLayoutGroup",
                                               .base = &engine::Behaviour::staticType,
                                               .interfaces = {&engine::ILayoutController::staticType}})
ENGINE_DEFINE_TYPE(ForwardCosineScaler, {.fullName = "ForwardCosineScaler", .base = &engine::Behaviour::staticType,
                                         .interfaces = {&UnityExtendUtility::ITransformConstraintSource::staticType}})
ENGINE_DEFINE_TYPE(MagneticScrollRectAligner,
                   {.fullName = "MagneticScrollRectAligner", .base = &engine::Behaviour::staticType})

using engine::Vector2;
using engine::Vector3;

// CanvasAspectLimiter

void CanvasAspectLimiter::copyTo(engine::Component& clone, const CloneMap&) const {
    // The runtime cache is not copied, so the clone adjusts on its own first update.
    auto& c = static_cast<CanvasAspectLimiter&>(clone);
    c.m_aspectRange = m_aspectRange;
    c.m_widthRange = m_widthRange;
    c.m_heightRange = m_heightRange;
}

// An unchanged range returns early and costs no adjustment; a changed one takes effect in the next
// update. The width and height setters work the same way.
void CanvasAspectLimiter::setAspectRange(MinMaxPair range) {
    if (range == m_aspectRange)
        return;
    m_aspectRange = range;
    SetDirty();
}

void CanvasAspectLimiter::setWidthRange(MinMaxPair range) {
    if (range == m_widthRange)
        return;
    m_widthRange = range;
    SetDirty();
}

void CanvasAspectLimiter::setHeightRange(MinMaxPair range) {
    if (range == m_heightRange)
        return;
    m_heightRange = range;
    SetDirty();
}

void CanvasAspectLimiter::update() {
    if (m_runtimeCache && m_runtimeCache->lastWidth == engine::Screen::width() &&
        m_runtimeCache->lastHeight == engine::Screen::height())
        return;
    ForceAdjust();
}

void CanvasAspectLimiter::ForceAdjust() {
    const int32_t width = engine::Screen::width();
    const int32_t height = engine::Screen::height();
    // Recorded before the checks below, so a size that cannot be used, or a node without a scaler,
    // is not tried again in each frame.
    m_runtimeCache = RuntimeCache{width, height};
    if (width <= 0 || height <= 0)
        return;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float aspect = w / h;
    // Too wide a screen loses width, too tall a one loses height. With the default range, 2400 x
    // 1000 (aspect 2.4) gives about 2166.67 x 1000, and 1000 x 1000 (aspect 1) gives 1000 x 750.
    const float refW = aspect > m_aspectRange.max ? m_aspectRange.max * h : w;
    const float clipped = std::min(aspect, m_aspectRange.max);
    const float refH = clipped < m_aspectRange.min ? refW / m_aspectRange.min : h;
    // One factor for both sides keeps the aspect. Each new k is computed from the unscaled side
    // and replaces the one before, so the later test wins: 2000 x 1000 with a width maximum of
    // 1000 gives k = 0.5, then a height minimum of 600 raises it to 0.6, for 1200 x 600.
    float k = 1.0f;
    if (refW > m_widthRange.max)
        k = m_widthRange.max / refW;
    if (refW * k < m_widthRange.min)
        k = m_widthRange.min / refW;
    if (refH * k > m_heightRange.max)
        k = m_heightRange.max / refH;
    if (refH * k < m_heightRange.min)
        k = m_heightRange.min / refH;

    engine::CanvasScaler* scaler = getComponent<engine::CanvasScaler>();
    if (scaler == nullptr)
        return;
    const bool aspectClipped = aspect > m_aspectRange.max || clipped < m_aspectRange.min;
    scaler->setScaleFactor(1.0f);
    scaler->setScreenMatchMode(engine::CanvasScaler::ScreenMatchMode::Shrink);
    scaler->setUiScaleMode(aspectClipped ? engine::CanvasScaler::ScaleMode::ScaleWithScreenSize
                                         : engine::CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler->setReferenceResolution({refW * k, refH * k});
}

// ClotheslineForLayoutGroup

void ClotheslineForLayoutGroup::copyTo(engine::Component& clone, const CloneMap&) const {
    auto& c = static_cast<ClotheslineForLayoutGroup&>(clone);
    c.m_axisDirection = m_axisDirection;
    c.m_offetX = m_offetX;
    c.m_offetY = m_offetY;
    c.m_rotationZ = m_rotationZ;
    c.m_curveRange = m_curveRange;
}

namespace {

// A child counts when it has no layout ignorer or one of them does not ignore layout.
bool countsForLayout(const engine::Node& child) {
    const std::vector<engine::ILayoutIgnorer*> ignorers = child.getComponents<engine::ILayoutIgnorer>();
    if (ignorers.empty())
        return true;
    return std::any_of(ignorers.begin(), ignorers.end(),
                       [](const engine::ILayoutIgnorer* i) { return !i->ignoreLayout(); });
}

} // namespace

// Takes a weak reference, looked up after the wait, because the component may be destroyed while
// the routine is suspended.
engine::Routine ClotheslineForLayoutGroup::dropCacheLater(engine::WeakRef<ClotheslineForLayoutGroup> self) {
    co_await engine::NextFrame{};
    if (ClotheslineForLayoutGroup* me = self.get()) {
        me->m_layoutCache.reset();
        if (me->m_cacheUpdater)
            me->m_cacheUpdater->FreeCurrent();
    }
}

// Returns the snapshot both layout calls share, building it if none is held. Reading positions
// afresh in setLayoutVertical would measure children that setLayoutHorizontal has already shifted.
// A call on an active node hands the updater a new delayed drop; the returned reference is valid
// until the cache is reset.
const ClotheslineForLayoutGroup::LayoutCache& ClotheslineForLayoutGroup::ensureCache() {
    if (node().activeInHierarchy())
        UnityExtendUtility::ensureUpdater(*this, m_cacheUpdater).Reorder(dropCacheLater(this));
    if (m_layoutCache)
        return *m_layoutCache;
    LayoutCache cache;
    const engine::RectTransform* rect = transform().asRectTransform();
    const engine::Rect area = rect ? rect->rect() : engine::Rect{};
    engine::RectOffset padding;
    if (const engine::LayoutGroup* group = getComponent<engine::LayoutGroup>())
        padding = group->padding();
    // The line runs left to right or bottom to top. A rect from -100 to 100 with a left padding of
    // 10 and a right one of 30 starts at -90 and has the length (100 - 30) - (-90) = 160.
    const bool horizontal = m_axisDirection == AxisType::Horizontal;
    if (horizontal) {
        cache.starting = area.xMin() + static_cast<float>(padding.left);
        cache.length = (area.xMax() - static_cast<float>(padding.right)) - cache.starting;
    } else {
        cache.starting = area.yMin() + static_cast<float>(padding.bottom);
        cache.length = (area.yMax() - static_cast<float>(padding.top)) - cache.starting;
    }
    for (engine::Node* child : node().children()) {
        engine::RectTransform* childRect = child->transform().asRectTransform();
        if (childRect == nullptr || !child->activeInHierarchy() || !countsForLayout(*child))
            continue;
        const Vector3 local = childRect->localPosition();
        cache.childrenPositions.push_back({childRect, horizontal ? local.x : local.y});
    }
    m_layoutCache = std::move(cache);
    return *m_layoutCache;
}

// The caller must have checked that the length is above 0. A child at -10 on a line starting at
// -90 with length 160 is at 80 / 160 = 0.5, so a curve range of 2 reads the curve at 1. The angle
// replaces z instead of adding to it, so repeated passes do not build up.
void ClotheslineForLayoutGroup::rotationStep(const LayoutCache& cache) {
    if (m_rotationZ.length() < 1)
        return;
    for (const ChildrenEntry& entry : cache.childrenPositions) {
        engine::RectTransform* child = entry.transform.get();
        if (child == nullptr)
            continue;
        const float z = m_rotationZ.evaluate((entry.location - cache.starting) / cache.length * m_curveRange);
        const Vector3 euler = child->localEulerAngles();
        child->setLocalEulerAngles({euler.x, euler.y, z});
    }
}

void ClotheslineForLayoutGroup::setLayoutHorizontal() {
    const LayoutCache& cache = ensureCache();
    // Written as a negation so that a NaN length is rejected too.
    if (!(cache.length > 0.0f))
        return;
    if (m_offetX.length() > 0)
        for (const ChildrenEntry& entry : cache.childrenPositions) {
            engine::RectTransform* child = entry.transform.get();
            if (child == nullptr)
                continue;
            const float c = m_offetX.evaluate(m_curveRange * (entry.location - cache.starting) / cache.length);
            if (c != 0.0f) {
                // The offset is added to the present position, not to the cached place, so it
                // relies on the layout group having placed the child anew; without that, offsets
                // would add up from pass to pass.
                Vector3 p = child->localPosition();
                p.x += c;
                child->setLocalPosition(p);
            }
        }
    // Rotation belongs to the pass of the line's own axis, so one layout applies it once.
    if (m_axisDirection == AxisType::Horizontal)
        rotationStep(cache);
}

// Shifts along y, while the curve is still read at the child's place along m_axisDirection: on a
// horizontal line this is what makes the row sag.
void ClotheslineForLayoutGroup::setLayoutVertical() {
    const LayoutCache& cache = ensureCache();
    if (!(cache.length > 0.0f))
        return;
    if (m_offetY.length() > 0)
        for (const ChildrenEntry& entry : cache.childrenPositions) {
            engine::RectTransform* child = entry.transform.get();
            if (child == nullptr)
                continue;
            const float c = m_offetY.evaluate(m_curveRange * (entry.location - cache.starting) / cache.length);
            if (c != 0.0f) {
                Vector3 p = child->localPosition();
                p.y += c;
                child->setLocalPosition(p);
            }
        }
    if (m_axisDirection == AxisType::Vertical)
        rotationStep(cache);
}

engine::Routine ClotheslineForLayoutGroup::markLater(engine::WeakRef<ClotheslineForLayoutGroup> self) {
    co_await engine::NextFrame{};
    if (ClotheslineForLayoutGroup* me = self.get())
        if (engine::RectTransform* rect = me->transform().asRectTransform())
            engine::LayoutRebuilder::markLayoutForRebuild(*rect);
}

void ClotheslineForLayoutGroup::SetDirty() {
    if (!isActiveAndEnabled())
        return;
    engine::RectTransform* rect = transform().asRectTransform();
    if (rect == nullptr)
        return;
    if (engine::LayoutRebuilder::isRebuilding())
        startRoutine(markLater(this));
    else
        engine::LayoutRebuilder::markLayoutForRebuild(*rect);
}

// Gives 0 at the start of the line and 1 at its end, without m_curveRange applied. The length must
// not be 0.
float ClotheslineForLayoutGroup::calculateLineProgress(Vector3 localPosition, AxisType axisType, float starting,
                                                       float length) {
    return ((axisType == AxisType::Horizontal ? localPosition.x : localPosition.y) - starting) / length;
}

// ForwardCosineScaler

const ForwardCosineScaler::DistanceLocalStatus ForwardCosineScaler::DistanceLocalStatus::defaulted{};

void ForwardCosineScaler::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<ForwardCosineScaler&>(clone);
    c.m_camera = static_cast<engine::Transform*>(remap.map(m_camera.get()));
}

ForwardCosineScaler::DistanceLocalStatus ForwardCosineScaler::currentStatus() const {
    const engine::Transform* camera = m_camera.get();
    if (camera == nullptr)
        return DistanceLocalStatus::defaulted;
    return {transform().position() - camera->position(), camera->forward()};
}

void ForwardCosineScaler::setConstraintSource(engine::Transform* source) {
    if (source == m_camera.get())
        return;
    m_camera = source;
    setDirty();
}

void ForwardCosineScaler::setDirty() { m_runtimeCache = RuntimeCache{m_camera, currentStatus()}; }

void ForwardCosineScaler::awake() {
    // A null camera in the baseline makes the first update with a camera record its state without
    // scaling.
    if (!m_runtimeCache)
        m_runtimeCache = RuntimeCache{nullptr, DistanceLocalStatus::defaulted};
}

void ForwardCosineScaler::update() {
    if (!m_runtimeCache)
        m_runtimeCache = RuntimeCache{nullptr, DistanceLocalStatus::defaulted};
    engine::Transform* camera = m_camera.get();
    const DistanceLocalStatus current = currentStatus();
    if (camera != nullptr && camera == m_runtimeCache->lastCamera.get()) {
        const DistanceLocalStatus& cached = m_runtimeCache->distanceStatus;
        // Both lengths use the cached offset, so a node or camera that moves without a turn leaves
        // the ratio at 1. With an offset of (0, 0, 10), a forward turned 60 degrees away from +z
        // gives p0 = 10 and p1 = 5 and halves the scale; turning back gives 5 and 10 and doubles
        // it again.
        const float p0 = Vector3::project(cached.absoluteOffset, cached.absoluteForward).magnitude();
        const float p1 = Vector3::project(cached.absoluteOffset, current.absoluteForward).magnitude();
        if (p0 > engine::Mathf::Epsilon && p1 > engine::Mathf::Epsilon) {
            const float ratio = p1 / p0;
            const Vector3 scaled = transform().localScale() * ratio;
            if (std::isfinite(ratio) && isFinite(scaled))
                transform().setLocalScale(scaled);
        }
    }
    // Stored even when nothing was scaled, so a ratio covers the turn of one frame and is not
    // applied twice.
    m_runtimeCache->lastCamera = camera;
    m_runtimeCache->distanceStatus = current;
}

// MagneticScrollRectAligner

void MagneticScrollRectAligner::copyTo(engine::Component& clone, const CloneMap&) const {
    auto& c = static_cast<MagneticScrollRectAligner&>(clone);
    c.m_horizontalAlignments = m_horizontalAlignments;
    c.m_verticalAlignments = m_verticalAlignments;
    c.m_alignmentTurnRatio = m_alignmentTurnRatio;
    c.m_currentStableOffset = m_currentStableOffset;
}

void MagneticScrollRectAligner::resetAlignmentTurnRatio(Vector2 value) {
    // NaN is tested first because the comparisons in std::clamp are false for it and would hand it
    // back.
    auto clamp = [](float v) { return std::isnan(v) ? 0.01f : std::clamp(v, 0.01f, 0.99f); };
    m_alignmentTurnRatio = {clamp(value.x), clamp(value.y)};
}
