/*
 * Turns the live focus entries into one goal in rail space and eases the slide target towards it.
 * Control enters at step, which drops dead entries, gets the goal from
 * caculateExpectedFocusPosition, smooths the move and passes the result through adjustViewPoint
 * before placing anything. The goal itself comes in two stages: a viewpoint that frames the main
 * object with its neighbours, then zoom, which goes deeper while the framed area still fits. The
 * geometry rests on seenRect, so a change there shifts both the depth limits and the framing.
 * Between frames, m_runtimeCache carries the chosen node and the smoothing velocity, while
 * m_secondary and m_framing are rebuilt during each goal calculation.
 */
#include "components/focus_rail_slider.h"

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/vector_finite.h"
#include "util/miscellaneous_utility.h"

#include <algorithm>
#include <cmath>

ENGINE_DEFINE_TYPE(FocusRailSlider, {.fullName = "FocusRailSlider",
                                     .base = &engine::Behaviour::staticType,
                                     .interfaces = {&UnityExtendUtility::ITransformConstraintTarget::staticType}})

using engine::Bounds;
using engine::Rect;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// The cast on setSlideOffset picks the one-argument overload; without it the member pointer would
// be ambiguous. The rail parameter and the synchronize targets are not registered here, so they
// are set through their own methods.
void FocusRailSlider::registerMembers(engine::MemberTable<FocusRailSlider>& table) {
    table.field("m_slideTarget", &FocusRailSlider::m_slideTarget)
        .field("m_slideOffset", &FocusRailSlider::m_slideOffset)
        .field("m_includePriorityRange", &FocusRailSlider::m_includePriorityRange)
        .field("m_minSpeed", &FocusRailSlider::m_minSpeed)
        .field("m_halfPeriod", &FocusRailSlider::m_halfPeriod)
        .field("m_forwardDamp", &FocusRailSlider::m_forwardDamp)
        .field("m_tolerateOffset", &FocusRailSlider::m_tolerateOffset)
        .field("m_normalizedMinorIndent", &FocusRailSlider::m_normalizedMinorIndent)
        .property("slideTarget", &FocusRailSlider::slideTarget, &FocusRailSlider::setSlideTarget)
        .property("slideOffset", &FocusRailSlider::slideOffset,
                  static_cast<void (FocusRailSlider::*)(Vector3)>(&FocusRailSlider::setSlideOffset))
        .property("includePriorityRange", &FocusRailSlider::includePriorityRange,
                  &FocusRailSlider::setIncludePriorityRange)
        .property("minSpeed", &FocusRailSlider::minSpeed, &FocusRailSlider::setMinSpeed)
        .property("halfPeriod", &FocusRailSlider::halfPeriod, &FocusRailSlider::setHalfPeriod)
        .property("forwardDamp", &FocusRailSlider::forwardDamp, &FocusRailSlider::setForwardDamp)
        .property("tolerateOffset", &FocusRailSlider::tolerateOffset, &FocusRailSlider::setTolerateOffset)
        .property("normalizedMinorIndent", &FocusRailSlider::normalizedMinorIndent,
                  &FocusRailSlider::setNormalizedMinorIndent);
}
ENGINE_DEFINE_MEMBERS(FocusRailSlider)

namespace {

// x min <= x < x max and y min <= y < y max.
bool insideHalfOpen(const Rect& r, Vector2 p) {
    // A rectangle of zero width or height holds no point, since xMin <= x and x < xMax cannot both
    // be true. A NaN coordinate also gives false.
    return r.xMin() <= p.x && p.x < r.xMax() && r.yMin() <= p.y && p.y < r.yMax();
}

// The reduction is the total for both sides: a width of 10 shrunk by 2 becomes 8, one unit off
// each edge.
Rect shrunkAboutCentre(const Rect& r, Vector2 by) {
    return MiscellaneousUtility::rectAsCenter(r.center(), {r.width - by.x, r.height - by.y});
}

Rect xyExtent(const Bounds& box) {
    return Rect::minMaxRect(box.min().x, box.min().y, box.max().x, box.max().y);
}

Rect encapsulated(const Rect& a, const Rect& b) {
    return Rect::minMaxRect(std::min(a.xMin(), b.xMin()), std::min(a.yMin(), b.yMin()), std::max(a.xMax(), b.xMax()),
                            std::max(a.yMax(), b.yMax()));
}

float component(Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
void setComponent(Vector3& v, int axis, float value) { (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value; }

} // namespace

// Synchronize targets.

bool FocusRailSlider::setSynchronizeTarget(Transform* transform, Vector3 offsetBase, Vector3 offsetScale,
                                           Transform* relative) {
    // Erasing before appending keeps one entry per transform and moves a repeated one to the end.
    // It has to come before the null test, because a null call still clears out dead entries.
    removeSynchronizeTarget(transform);
    if (transform == nullptr)
        return false;
    m_passiveTargets.push_back(SynchronizeTarget{transform, offsetBase, offsetScale, relative});
    return true;
}

int32_t FocusRailSlider::removeSynchronizeTarget(Transform* transform) {
    const auto before = m_passiveTargets.size();
    std::erase_if(m_passiveTargets, [transform](const SynchronizeTarget& t) {
        return transform == nullptr ? t.transform.get() == nullptr : t.transform.get() == transform;
    });
    return static_cast<int32_t>(before - m_passiveTargets.size());
}

// Expectations.

bool FocusRailSlider::addFocusExpection(int32_t priority, const FocusExpection& focusExpection, float length,
                                        int32_t matchTag) {
    // Nothing is checked or merged here: entries with the same tag pile up, and one with a null
    // main node stays only until the next step that has a slide target. An entry begun at 12 with
    // length 3 is dropped by the first such step at time 15 or later.
    m_expectionStatus.push_back(
        ExpectionEntry{priority, focusExpection, static_cast<float>(engine::Time::time()), length, matchTag});
    return true;
}

int32_t FocusRailSlider::removeAllFocusExpectionOfTag(int32_t matchTag) {
    const auto before = m_expectionStatus.size();
    std::erase_if(m_expectionStatus, [matchTag](const ExpectionEntry& e) { return e.matchTag == matchTag; });
    return static_cast<int32_t>(before - m_expectionStatus.size());
}

// Returns copies, so later changes to the entries do not show in the result. Expiry happens only
// in step, so entries whose time has already run out can still be listed.
std::vector<FocusRailSlider::ExpectionStatus> FocusRailSlider::currentRuntimeExpections() const {
    std::vector<ExpectionStatus> out;
    out.reserve(m_expectionStatus.size());
    for (const ExpectionEntry& e : m_expectionStatus)
        out.push_back(ExpectionStatus{e.priority, e.focusExpection, e.beginTime, e.length, e.matchTag});
    return out;
}

void FocusRailSlider::setSlideOffset(Vector3 expectOffset, bool moveTargetImmediately) {
    Transform* slide = m_slideTarget.get();
    if (moveTargetImmediately && slide != nullptr) {
        // Taking off the old offset gives the bare rail coordinate, so this must run before
        // m_slideOffset is overwritten. At rail x 5 with offset 1, a new offset of 3 asks for x 7;
        // the clamp may shorten that move. If the point is not finite the target stays put, but
        // the new offset is still stored.
        Vector3 point = railPosition(*slide) - m_slideOffset + expectOffset;
        adjustViewPoint(point);
        if (isFinite(point))
            slide->setPosition(transform().transformPoint(point));
    }
    m_slideOffset = expectOffset;
}

// Geometry.

float FocusRailSlider::calculateAspect() {
    // Both sizes are cast before dividing, as an integer division would turn 1920 / 1080 into 1.
    return static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
}

Rect FocusRailSlider::seenRect(Vector3 p) const {
    const float furthest = m_railParameter.furthestDepth;
    const float viewHeight = m_railParameter.depthViewHeight;
    if (furthest <= 0.0f || viewHeight < 0.0f || furthest - p.z <= 0.0f)
        return Rect(p.x, p.y, 0.0f, 0.0f);
    // Similar triangles: with furthest 10, view height 5 and p.z 4, the seen height is 6 * 5 / 10
    // = 3. A negative p.z gives more than the view height.
    const float h = (furthest - p.z) * viewHeight / furthest;
    return MiscellaneousUtility::rectAsCenter({p.x, p.y}, {h * calculateAspect(), h});
}

// Finds the smallest depth at which the seen rectangle still fits the valid one. The seen size
// scales with 1 - z / furthest, so that factor may be at most k. With furthest 10, a seen size of
// 8 x 4 at depth 0 and a valid size of 4 x 4, k is 0.5 and the depth is 5. A valid rectangle
// larger than the seen one makes k exceed 1 and the result negative, so the viewpoint may back
// away behind depth 0.
float FocusRailSlider::caculatePullMaxDepth() const {
    const float furthest = m_railParameter.furthestDepth;
    if (furthest <= 0.0f)
        return furthest;
    if (m_railParameter.depthViewHeight <= 0.0f)
        return 0.0f;
    const Rect seen = seenRect({});
    if (seen.width * seen.height == 0.0f)
        return 0.0f;
    const Rect& valid = m_railParameter.furthestValidRect;
    const float k = std::min(valid.width / seen.width, valid.height / seen.height);
    return furthest * (1.0f - k);
}

Vector2 FocusRailSlider::caculateViewRangeAtDepth(float depth) const {
    return seenRect({0.0f, 0.0f, depth}).size();
}

Rect FocusRailSlider::adjustViewPoint(Vector3& p) const {
    // Depth is settled first because the size of the seen rectangle depends on it. The upper limit
    // is applied last, so furthestDepth wins if the two limits cross. A NaN depth passes through
    // both comparisons unchanged, which is why setSlideOffset and step test the result with
    // isFinite.
    p.z = std::max(p.z, caculatePullMaxDepth());
    p.z = std::min(p.z, m_railParameter.furthestDepth);
    const Rect moved = MiscellaneousUtility::moveToMaxOverlap(m_railParameter.furthestValidRect, seenRect(p));
    p.x = moved.center().x;
    p.y = moved.center().y;
    return moved;
}

Vector3 FocusRailSlider::railPosition(const Transform& node) const {
    return transform().inverseTransformPoint(node.position());
}

Bounds FocusRailSlider::localBox(const Transform& node, const Bounds& bounds) const {
    Bounds box = bounds;
    box.center = bounds.center + railPosition(node);
    return box;
}

Vector2 FocusRailSlider::projectionZPosition(Vector3 q, Vector3 v, float plane) {
    // Extends the ray from v through q to the plane: with v at the origin, q at (1, 0, 4) and the
    // plane at 10, the factor is 2.5 and x becomes 2.5. A point behind v, or less than 0.001 in
    // front, gets the fixed factor 1000, which throws it far out to its own side instead of
    // dividing by almost zero or mirroring it.
    const float a = q.z - v.z >= 0.001f ? (plane - v.z) / (q.z - v.z) : 1000.0f;
    return {v.x + (q.x - v.x) * a, v.y + (q.y - v.y) * a};
}

Vector2 FocusRailSlider::projectionZPosition(const Transform& node, Vector3 offset, Vector3 viewPoint,
                                             float plane) const {
    return projectionZPosition(railPosition(node) + offset, viewPoint, plane);
}

Rect FocusRailSlider::projectedRect(const Bounds& box, Vector3 v, float plane) {
    const Vector3 lo = box.min();
    const Vector3 hi = box.max();
    const Vector2 a = projectionZPosition(lo, v, plane);
    // Both corners use lo.z, so only the near face is projected and the depth of the box does not
    // widen the result.
    const Vector2 b = projectionZPosition({hi.x, hi.y, lo.z}, v, plane);
    return Rect::minMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// Gives the x, y positions from which the near face of the box fits within the given size on the
// plane. With d 0, plane 10, size 8, the near face at 5 and an x extent of 1, the width is 8 * 5 /
// 10 - 2 = 2, so the viewpoint may stray 1 to either side of the box centre. A box too large to
// fit clamps to zero, leaving only its centre.
Rect FocusRailSlider::caculateValidViewPointRect(const Bounds& box, float d, float plane, Vector2 size) {
    const Vector2 centre{box.center.x, box.center.y};
    if (d >= plane)
        return MiscellaneousUtility::rectAsCenter(centre, {});
    const float dist = (box.center.z - box.extents.z) - d;
    const float w = std::max(size.x * dist / (plane - d) - 2.0f * box.extents.x, 0.0f);
    const float h = std::max(size.y * dist / (plane - d) - 2.0f * box.extents.y, 0.0f);
    return MiscellaneousUtility::rectAsCenter(centre, {w, h});
}

Rect FocusRailSlider::caculateValidViewPointRect(const Transform& node, const Bounds& bounds, float d, float plane,
                                                 Vector2 size) const {
    return caculateValidViewPointRect(localBox(node, bounds), d, plane, size);
}

// The expected rail coordinate.

Vector3 FocusRailSlider::caculateExpectedFocusPosition() {
    Vector3 from;
    if (Transform* slide = m_slideTarget.get())
        from = railPosition(*slide) - m_slideOffset;
    const Vector3 withoutMain{from.x, 0.0f, 0.0f};
    // This return leaves lastFocusTransform alone, so the previous choice is still preferred after
    // a spell without entries. Entries that yield no main object do clear it further down.
    if (m_expectionStatus.empty())
        return withoutMain;

    int32_t top = m_expectionStatus.front().priority;
    for (const ExpectionEntry& e : m_expectionStatus)
        top = std::max(top, e.priority);
    // Only entries at the top priority can supply the main object; those from the floor up merely
    // add boxes to frame. With top 5 and range 2, priorities 3 to 5 are used. A negative range
    // puts the floor above top, so no entry is used.
    const int64_t floor = static_cast<int64_t>(top) - static_cast<int64_t>(m_includePriorityRange);

    const float furthest = m_railParameter.furthestDepth;
    Transform* preferred = m_runtimeCache.lastFocusTransform.get();
    Transform* main = nullptr;
    const Bounds* mainBounds = nullptr;
    float depthLimit = furthest;
    bool attention = false;
    float depthMinimum = 0.0f;
    m_secondary.clear();
    m_framing.clear();
    // Two entries may list the same node with different bounds; the earlier entry decides its box.
    auto addFraming = [this](const FocusObject& object) {
        Transform* node = object.transform.get();
        if (node == nullptr)
            return;
        for (const auto& [known, box] : m_framing)
            if (known == node)
                return;
        m_framing.emplace_back(node, localBox(*node, object.bounds));
    };

    for (const ExpectionEntry& entry : m_expectionStatus) {
        if (entry.priority < floor)
            continue;
        const FocusExpection& expection = entry.focusExpection;
        // The first live main node is taken, then gives way only in favour of last frame's choice:
        // to an entry whose main is that node, or to one that lists it among its others. Once the
        // preferred node itself is chosen, nothing replaces it. This stops the focus from flipping
        // between entries of equal priority.
        if (entry.priority >= top) {
            Transform* candidate = expection.main.transform.get();
            bool pass = false;
            if (candidate == nullptr)
                pass = false;
            else if (main == nullptr)
                pass = true;
            else if (main == preferred)
                pass = false;
            else if (preferred != nullptr && candidate == preferred)
                pass = true;
            else if (preferred != nullptr)
                pass = std::any_of(expection.others.begin(), expection.others.end(),
                                   [preferred](const FocusObject& o) { return o.transform.get() == preferred; });
            if (pass) {
                main = candidate;
                mainBounds = &expection.main.bounds;
                // The secondary list belongs to the accepted entry alone, so it restarts whenever
                // the main object is replaced.
                m_secondary.clear();
                for (const FocusObject& other : expection.others) {
                    Transform* node = other.transform.get();
                    if (node != nullptr && std::find(m_secondary.begin(), m_secondary.end(), node) == m_secondary.end())
                        m_secondary.push_back(node);
                }
                // The depth limit only ever falls, keeping the lowest maximum of the entries
                // accepted so far, while the two values below come from the latest one.
                depthLimit = std::min(depthLimit, expection.depthRangeMax);
                attention = expection.attentionOutOfView;
                depthMinimum = expection.depthRangeMin;
            }
        }
        addFraming(expection.main);
        for (const FocusObject& other : expection.others)
            addFraming(other);
    }
    m_runtimeCache.lastFocusTransform = main;
    if (main == nullptr)
        return withoutMain;

    // Framing.
    const float plane = furthest;
    const Vector2 indentFraction = m_normalizedMinorIndent;
    Vector3 p{0.0f, 0.0f, std::max(depthMinimum, caculatePullMaxDepth())};
    // This first pass settles the depth and the size seen from it; x and y are chosen afterwards.
    // The d taken from p here is the clamped depth, not the requested minimum.
    const Rect seen = adjustViewPoint(p);
    const float d = p.z;
    const Vector2 indent{seen.width * indentFraction.x, seen.height * indentFraction.y};
    const Bounds mainBox = localBox(*main, *mainBounds);
    // The indent is taken off the allowed size as a total: a fraction of 0.1 of a seen width of 8
    // removes 0.8, or 0.4 on each side.
    const Rect validView =
        caculateValidViewPointRect(mainBox, d, plane, {seen.width - indent.x, seen.height - indent.y});
    const Rect inner = shrunkAboutCentre(m_railParameter.furthestValidRect, indent);

    Rect united = xyExtent(mainBox);
    for (Transform* node : m_secondary) {
        const auto it = std::find_if(m_framing.begin(), m_framing.end(), [node](const auto& f) { return f.first == node; });
        const Bounds box = it != m_framing.end() ? it->second : localBox(*node, {});
        // Secondary objects pull the aim only if their centre projects into the indented valid
        // area, so one the rail cannot properly show does not drag the view away.
        if (insideHalfOpen(inner, projectionZPosition(box.center, p, plane)))
            united = encapsulated(united, xyExtent(box));
    }
    // Aims at the middle of the group but stays within validView, so the main object has priority
    // when the group is too spread out. The adjustment that follows may shift the point again to
    // respect the valid rectangle.
    const Vector2 centre = MiscellaneousUtility::clampInside(validView, united.center());
    p = Vector3{centre.x, centre.y, d};
    const Rect held = adjustViewPoint(p);

    Rect framed = projectedRect(mainBox, p, plane);
    const Rect window = shrunkAboutCentre(held, {held.width * indentFraction.x, held.height * indentFraction.y});
    for (const auto& [node, box] : m_framing) {
        // The main box is already in framed, and its entry in m_framing may carry bounds from
        // another expectation.
        if (node == main)
            continue;
        const Rect q = projectedRect(box, p, plane);
        if (!insideHalfOpen(inner, q.center()))
            continue;
        const bool secondary = std::find(m_secondary.begin(), m_secondary.end(), node) != m_secondary.end();
        // Shrinking the window by the size of q and testing its centre checks that q fits whole:
        // in a window 10 wide, a q 4 wide must be centred within 3 of the middle. With attention
        // set, a secondary object skips this test and widens the frame even when it lies partly or
        // fully outside the window.
        if ((attention && secondary) || insideHalfOpen(shrunkAboutCentre(window, q.size()), q.center()))
            framed = encapsulated(framed, q);
    }
    // Adds the margin back so that the content fills the part inside the indent: a width of 9 with
    // a fraction of 0.1 becomes 10. The fractions must stay below 1 for this division.
    const Rect include = MiscellaneousUtility::rectAsCenter(
        framed.center(), {framed.width / (1.0f - indentFraction.x), framed.height / (1.0f - indentFraction.y)});
    return zoom(p, depthLimit, include, mainBox.center.z + mainBox.extents.z);
}

// Moves only forward in depth, never back, until the included area fills the view in one
// direction. The comparison is made on the plane at mainDepth, where b scales sizes down from the
// furthest plane.
Vector3 FocusRailSlider::zoom(Vector3 p, float limit, const Rect& include, float mainDepth) const {
    const float furthest = m_railParameter.furthestDepth;
    if (p.z >= mainDepth || p.z >= limit || p.z >= furthest)
        return p;
    const float gap = mainDepth - p.z;
    const float b = gap / (furthest - p.z);
    const Vector2 origin{p.x, p.y};
    const Rect mapped = MiscellaneousUtility::rectAsCenter((include.center() - origin) * b, include.size() * b);
    const Rect view = MiscellaneousUtility::rectAsCenter({}, seenRect(p).size() * b);
    // A seen rectangle of size 0 (a view height of 0) leaves nothing to compare against.
    if (!(view.width > 0.0f) || !(view.height > 0.0f))
        return p;
    // Keeps only the part of the included area that is already in view, relative to p.
    const Rect common = Rect::minMaxRect(std::max(mapped.xMin(), view.xMin()), std::max(mapped.yMin(), view.yMin()),
                                         std::min(mapped.xMax(), view.xMax()), std::min(mapped.yMax(), view.yMax()));
    // The larger ratio governs, so neither direction is cropped.
    const float c = std::max(common.width / view.width, common.height / view.height);
    if (c >= 1.0f)
        return p;
    // With p.z 0, mainDepth 5, furthest 10, a view 4 wide on the main plane and a common width of
    // 2, c is 0.5 and z2 is 2.5. From there the seen width is 6 and b2 is 1/3, giving a view
    // exactly 2 wide. The limit can stop the move earlier.
    const float z2 = std::min(mainDepth - gap * c, limit);
    const float b2 = (mainDepth - z2) / (furthest - z2);
    const Rect view2 = MiscellaneousUtility::rectAsCenter({}, seenRect({p.x, p.y, z2}).size() * b2);
    // The closer view is smaller and would crop an off-centre area, so it is shifted over that
    // area and p moves by the same amount.
    const Rect moved = MiscellaneousUtility::moveToMaxOverlap(common, view2);
    return {p.x + moved.center().x, p.y + moved.center().y, z2};
}

// The frame step.

void FocusRailSlider::update() {
    step(engine::Time::deltaTime());
}

void FocusRailSlider::step(float dt) {
    Transform* slide = m_slideTarget.get();
    if (slide == nullptr)
        return;

    const double now = engine::Time::time();
    // Runs before the goal is computed so that an entry ending this frame no longer steers it.
    // Without a slide target step returns earlier, so entries are not expired at all.
    std::erase_if(m_expectionStatus, [now](const ExpectionEntry& e) {
        return std::isnan(e.length) || now >= static_cast<double>(e.beginTime) + static_cast<double>(e.length) ||
               e.focusExpection.main.transform.get() == nullptr;
    });

    const Vector3 from = railPosition(*slide) - m_slideOffset;
    Vector3 goal{from.x, 0.0f, 0.0f};
    if (!m_expectionStatus.empty()) {
        const Vector3 expected = caculateExpectedFocusPosition();
        // Only x and z are taken from the framing; the vertical goal stays 0 in rail space.
        goal = Vector3{expected.x, 0.0f, expected.z};
    }

    const float furthest = m_railParameter.furthestDepth;
    // Stays at 1 for depths from 0 to furthest and grows only behind depth 0: furthest 10 and z
    // -20 give 3. The minimum speed therefore rises when the camera is far back.
    const float depthFactor = furthest <= 0.0f ? 10.0f : std::clamp((furthest - from.z) / furthest, 1.0f, 10.0f);

    const Vector3 offset = goal - from;
    Vector3 velocity = m_runtimeCache.lastFocusVelocity;
    Vector3 applied;
    bool moves = dt > 0.0f && std::isfinite(dt) && isFinite(offset) && isFinite(velocity);
    for (int axis = 0; moves && axis < 3; ++axis) {
        const float o = component(offset, axis);
        const float s = o >= 0.0f ? 1.0f : -1.0f;
        float v = component(velocity, axis);
        // Works on the speed towards the goal, so a velocity pointing away is discarded. With
        // offset -2, velocity 3, minimum 0.5 and factor 1, the result is -0.5.
        v = s * std::max(component(m_minSpeed, axis) * depthFactor, s * v);
        const float halfPeriod = component(m_halfPeriod, axis);
        // Derives the smoothing time from the half period and the frame time: when dt equals a
        // half period of 1, it is 1 / (1 - 0.5) = 2. A half period of 0 or less uses dt itself,
        // for a quick approach.
        float smoothTime = halfPeriod > 0.0f ? dt / (1.0f - std::exp2(-dt / halfPeriod)) : dt;
        if (axis == 2 && m_forwardDamp > 0.0f && o > 0.0f)
            smoothTime *= m_forwardDamp;
        const float t = std::max(smoothTime, 0.0001f);
        const float w = 2.0f / t;
        const float r = w * dt;
        const float k = 1.0f / (1.0f + r + 0.48f * r * r + 0.235f * r * r * r);
        const float change = -o;
        const float tmp = (v + w * change) * dt;
        v = (v - w * tmp) * k;
        float m = o + (change + tmp) * k;
        // A step that reaches or passes the goal is cut back to it and loses its speed, so the
        // motion does not oscillate.
        if ((o > 0.0f && m > o) || (o <= 0.0f && m <= o)) {
            m = o;
            v = 0.0f;
        }
        // The distance left after the step, never less than the tolerance or, if smaller, the
        // whole offset. With offset 3, tolerance 0.5 and a step of 2.8, it is 0.5 and the target
        // moves 2.5; an offset of 0.3 does not move at all.
        const float rest = std::max(std::min(std::fabs(o), std::fabs(component(m_tolerateOffset, axis))), (o - m) * s);
        setComponent(applied, axis, o - rest * s);
        setComponent(velocity, axis, v);
    }
    // The loop worked on a local velocity, so one bad axis discards the whole step without leaving
    // the cache half updated.
    if (!moves || !isFinite(applied) || !isFinite(velocity))
        applied = Vector3{};
    else
        m_runtimeCache.lastFocusVelocity = velocity;

    Vector3 position = m_slideOffset + from + applied;
    // Clamps the position with the offset included, and does so even when applied is zero, so a
    // target left outside the valid region is brought back in.
    adjustViewPoint(position);
    if (!isFinite(position))
        return;
    slide->setPosition(transform().transformPoint(position));

    for (const SynchronizeTarget& target : m_passiveTargets) {
        Transform* node = target.transform.get();
        if (node == nullptr)
            continue;
        const Transform* relative = target.relative.get();
        const Transform& space = relative != nullptr ? *relative : transform();
        // Uses the clamped rail position, component by component: position (4, 0, 2), scale (0.5,
        // 1, 1) and base (1, 0, 0) give (3, 0, 2). A relative node that has been destroyed falls
        // back to the rail node.
        node->setPosition(space.transformPoint(target.offsetBase + Vector3::scale(position, target.offsetScale)));
    }
}

// The clone must be a FocusRailSlider, as the cast is unchecked. Settings are copied and node
// references go through remap, while the focus entries and the runtime cache are left out, so
// running focus state is not passed on. A new setting has to be added here to survive cloning.
void FocusRailSlider::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<FocusRailSlider&>(clone);
    c.m_slideTarget = remap.mapAs(m_slideTarget.get());
    c.m_railParameter = m_railParameter;
    c.m_passiveTargets = m_passiveTargets;
    for (SynchronizeTarget& t : c.m_passiveTargets) {
        t.transform = remap.mapAs(t.transform.get());
        t.relative = remap.mapAs(t.relative.get());
    }
    c.m_slideOffset = m_slideOffset;
    c.m_includePriorityRange = m_includePriorityRange;
    c.m_minSpeed = m_minSpeed;
    c.m_halfPeriod = m_halfPeriod;
    c.m_forwardDamp = m_forwardDamp;
    c.m_tolerateOffset = m_tolerateOffset;
    c.m_normalizedMinorIndent = m_normalizedMinorIndent;
}
