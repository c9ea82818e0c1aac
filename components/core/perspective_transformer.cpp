/*
 * Builds one matrix per transformer and runs each vertex of the graphic through it in the mesh
 * step. That step fills two caches on demand: the matrix with its parameters, and a snapshot of
 * where this node and its followed root stand. Setters only store a value and drop both caches, so
 * the next mesh step recomputes them. A dirty root calls its registered followers, which drop
 * theirs in turn and register again when they rebuild. The late update compares the snapshot with
 * the current positions, which catches movement that no setter reports.
 */
#include "components/core/perspective_transformer.h"

#include "platform/engine/node.h"
#include "util/polygon_expansion.h"
#include "util/unity_extend_utility_nodes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;

ENGINE_DEFINE_TYPE(PerspectiveTransformer, {.fullName = "PerspectiveTransformer",
                                            .base = &engine::Behaviour::staticType,
                                            .interfaces = {&engine::IMeshModifier::staticType}})

const PerspectiveTransformer::ViewSimulateParam PerspectiveTransformer::ViewSimulateParam::orthogonal{};
const PerspectiveTransformer::TransformSimulateParam PerspectiveTransformer::TransformSimulateParam::identity{};

namespace {

// Compared with squared lengths, so vectors closer than 1e-5 count as equal.
constexpr float kSameVector = 1e-10f;
constexpr float kFollowMoved = 0.0001f;

// The negated comparison makes a NaN component count as a difference, as NaN < kSameVector is
// false.
bool differs(Vector2 a, Vector2 b) { return !((a - b).sqrMagnitude() < kSameVector); }
bool differs(Vector3 a, Vector3 b) { return !((a - b).sqrMagnitude() < kSameVector); }

// Near 180 degrees the tangent of the half angle grows without bound; at 179 it is about 115. NaN
// needs the separate test because clamp would pass it through.
float usableFieldOfView(float degrees) {
    if (!std::isfinite(degrees))
        return 0.0f;
    return std::clamp(degrees, -PerspectiveTransformer::kMaxFieldOfView, PerspectiveTransformer::kMaxFieldOfView);
}

// A transform without a rectangle counts as centred on its own origin.
Vector2 rectCentre(const engine::Transform& t) {
    const engine::RectTransform* rt = const_cast<engine::Transform&>(t).asRectTransform();
    return rt != nullptr ? rt->rect().center() : Vector2::zero();
}

Vector2 rectSize(const engine::Transform& t) {
    const engine::RectTransform* rt = const_cast<engine::Transform&>(t).asRectTransform();
    return rt != nullptr ? rt->rect().size() : Vector2::zero();
}

} // namespace

void PerspectiveTransformer::registerMembers(engine::MemberTable<PerspectiveTransformer>& table) {
    using P = PerspectiveTransformer;
    // A write through a property runs the setter and so marks the transformer dirty; a write
    // straight to a field does not.
    table.field("m_followParent", &P::m_followParent, engine::Access::Private)
        .field("m_simulateFOV", &P::m_simulateFOV, engine::Access::Private)
        .field("m_viewOffsetRatio", &P::m_viewOffsetRatio, engine::Access::Private)
        .field("m_conversionOffsetRatio", &P::m_conversionOffsetRatio, engine::Access::Private)
        .field("m_meshSplitLevel", &P::m_meshSplitLevel, engine::Access::Private)
        .field("m_rotation", &P::m_rotation, engine::Access::Private)
        .field("m_scale", &P::m_scale, engine::Access::Private)
        .property("isFollowParent", &P::isFollowParent, &P::setIsFollowParent)
        .property("simulateFOV", &P::simulateFOV, &P::setSimulateFOV)
        .property("viewOffsetRatio", &P::viewOffsetRatio, &P::setViewOffsetRatio)
        .property("conversionOffsetRatio", &P::conversionOffsetRatio, &P::setConversionOffsetRatio)
        .property("meshSplitLevel", &P::meshSplitLevel, &P::setMeshSplitLevel)
        .property("rotation", &P::rotation, &P::setRotation)
        .property("scale", &P::scale, &P::setScale)
        .method("setDirty", &P::setDirty);
}
ENGINE_DEFINE_MEMBERS(PerspectiveTransformer)

PerspectiveTransformer::PerspectiveTransformer() = default;
PerspectiveTransformer::~PerspectiveTransformer() = default;

// Settings.

template <class T>
void PerspectiveTransformer::change(T& member, T value) {
    // Vectors use the tolerance, other types exact equality. The comparison is with the stored
    // value, so small steps that were ignored still count once their sum reaches the tolerance.
    bool changed;
    if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3>)
        changed = differs(member, value);
    else
        changed = !(member == value);
    if (!changed)
        return;
    member = value;
    setDirty();
}

void PerspectiveTransformer::setIsFollowParent(bool value) { change(m_followParent, value); }
void PerspectiveTransformer::setSimulateFOV(float value) { change(m_simulateFOV, value); }
void PerspectiveTransformer::setViewOffsetRatio(Vector2 value) { change(m_viewOffsetRatio, value); }
void PerspectiveTransformer::setConversionOffsetRatio(Vector2 value) { change(m_conversionOffsetRatio, value); }
void PerspectiveTransformer::setMeshSplitLevel(int32_t value) { change(m_meshSplitLevel, value); }
void PerspectiveTransformer::setRotation(Vector3 value) { change(m_rotation, value); }
void PerspectiveTransformer::setScale(Vector3 value) { change(m_scale, value); }
void PerspectiveTransformer::setParallelogramShift(ParallelogramShift value) { change(m_parallelogramShift, value); }

// Following.

void PerspectiveTransformer::setDirty() {
    // The status is detached from the root it is registered with before it is freed, so the root
    // keeps no reference to it.
    if (m_runtimeCache && m_runtimeCache->followStatus) {
        m_runtimeCache->followStatus->detachOwner();
        m_runtimeCache->followStatus.reset();
    }
    // Both caches go before the followers are called. With no following cache the late update
    // stays idle until the next mesh step makes a new one.
    m_runtimeCache.reset();
    m_followingCache.reset();
    if (engine::Graphic* g = getComponent<engine::Graphic>())
        g->setVerticesDirty();
    // A follower's reaction may destroy this transformer, so the member list is touched after the
    // walk only if the weak reference still holds.
    engine::WeakRef<PerspectiveTransformer> self(this);
    m_followers.invoke(this);
    if (self)
        m_followers.unregisterAll();
}

void PerspectiveTransformer::onParentSetDirty(PerspectiveTransformer*) {
    // The parent is walking its followers and lets go of all of them afterwards: keep the status
    // registered until then instead of leaving the walk.
    if (m_runtimeCache && m_runtimeCache->followStatus)
        m_droppedFollowStatus = std::move(m_runtimeCache->followStatus);
    // The status has been moved out of the cache by now, so this call skips the detach and only
    // drops the caches and passes the news on.
    setDirty();
}

PerspectiveTransformer* PerspectiveTransformer::getFollowingParent() const {
    if (!m_followParent)
        return nullptr;
    auto* nearest = UnityExtendUtility::GetComponentInParentWithoutSelf<PerspectiveTransformer>(&node());
    if (nearest == nullptr)
        return nullptr;
    // The recursion climbs until a transformer does not follow or has none above it. With A above
    // B above C, and B and C following, C gets A; if B does not follow, C gets B.
    if (PerspectiveTransformer* root = nearest->getFollowingParent())
        return root;
    return nearest;
}

// Lets following transformers look up their root again at their next mesh step. The search
// includes this node and inactive ones; transformers that do not follow keep their caches.
void PerspectiveTransformer::childPotentialDirty() {
    for (engine::Component* c :
         node().getComponentsInChildren(PerspectiveTransformer::staticType(), engine::IncludeInactive::Yes)) {
        engine::WeakRef<engine::Component> ref(c);
        auto* t = static_cast<PerspectiveTransformer*>(c);
        if (ref && t->m_followParent)
            t->setDirty();
    }
}

// The centre of the parent's rectangle as seen from the centre of this one. It serves only to
// detect relative movement and does not enter the matrix.
Vector2 PerspectiveTransformer::getFollowOffset(const PerspectiveTransformer& parent) const {
    return convertToLocalOffset(parent.transform(), Vector2::zero(), transform());
}

void PerspectiveTransformer::rebuildFollowingCache() {
    PerspectiveTransformer* p = getFollowingParent();
    if (p == nullptr) {
        m_followingCache.reset();
        return;
    }
    m_followingCache = FollowingCache{engine::WeakRef<PerspectiveTransformer>(p), transform().position(),
                                      p->transform().position(), getFollowOffset(*p)};
}

bool PerspectiveTransformer::checkDirtyForFollowingParent() {
    if (!m_followingCache)
        return false;
    PerspectiveTransformer* parent = m_followingCache->parent.get();
    if (parent == nullptr) {
        rebuildFollowingCache();
        return false;
    }
    const FollowingCache& cache = *m_followingCache;
    // The cheap test comes first: while neither node has moved, the offset is not computed.
    if (!differs(transform().position(), cache.lastGlobalPostion) &&
        !differs(parent->transform().position(), cache.lastParentPostion))
        return false;
    // When both nodes move together the offset stays the same and nothing is rebuilt. The snapshot
    // is not refreshed after a small move, so drift adds up: two shifts of 0.00006 in one
    // direction give 0.00012 and pass the limit.
    return (getFollowOffset(*parent) - cache.lastOffsetFollow).magnitude() >= kFollowMoved;
}

void PerspectiveTransformer::lateUpdate() {
    if (checkDirtyForFollowingParent())
        setDirty();
}

// Mesh step and matrices.

Vector2 PerspectiveTransformer::convertToLocalOffset(const engine::Transform& sourceTransform, Vector2 sourceOffset,
                                                     const engine::Transform& selfTransform) {
    const Vector2 local = rectCentre(sourceTransform) + sourceOffset;
    const Vector3 world = sourceTransform.transformPoint({local.x, local.y, 0.0f});
    const Vector3 mine = selfTransform.inverseTransformPoint(world);
    // The depth in this node's space is dropped. With both rectangles centred on their origins, no
    // rotation or scale, and the source 100 units to the right, an offset of (10, 0) becomes (110,
    // 0).
    return Vector2(mine.x, mine.y) - rectCentre(selfTransform);
}

PerspectiveTransformer::ViewSimulateParam
PerspectiveTransformer::getViewParam(const PerspectiveTransformer* followingParent) const {
    if (followingParent != nullptr) {
        // Null makes the root answer from its own settings. Its height is passed on unconverted,
        // so root and followers share one depth factor; only the two offsets change space.
        const ViewSimulateParam root = followingParent->getViewParam(nullptr);
        return {root.simulateFOV, root.rectHeight,
                convertToLocalOffset(followingParent->transform(), root.viewOffset, transform()),
                convertToLocalOffset(followingParent->transform(), root.conversionOffset, transform())};
    }
    const Vector2 size = rectSize(transform());
    // Ratios are fractions of the rectangle's size: 200 by 100 with a ratio of (0.5, 0) gives an
    // offset of (100, 0).
    return {m_simulateFOV, size.y, Vector2::scale(size, m_viewOffsetRatio),
            Vector2::scale(size, m_conversionOffsetRatio)};
}

PerspectiveTransformer::TransformSimulateParam
PerspectiveTransformer::getTransformParam(const PerspectiveTransformer* followingParent) const {
    if (followingParent != nullptr)
        return {followingParent->m_rotation, followingParent->m_scale};
    return {m_rotation, m_scale};
}

Matrix4x4 PerspectiveTransformer::caculatePerspectiveMatrix(const ViewSimulateParam& view) {
    Matrix4x4 m = Matrix4x4::zero();
    m.at(3, 3) = 1.0f;
    // The matrix so far sends every point to the origin, so a rectangle with zero, negative or NaN
    // height collapses onto the conversion centre instead of dividing by it.
    if (!(view.rectHeight > 0.0f))
        return m;
    const double halfAngle = double(usableFieldOfView(view.simulateFOV)) * std::numbers::pi / 180.0 * 0.5;
    // A field of view of 90 degrees and a height of 100 give k = 0.01, so a point at z = 50 is
    // divided by 1.5 and shrinks, while one at z = -50 is divided by 0.5 and doubles.
    const auto k = static_cast<float>(std::tan(halfAngle) / double(view.rectHeight));
    m.at(0, 0) = 1.0f;
    m.at(1, 1) = 1.0f;
    // As z grows, x / w tends to this offset difference, which is the vanishing point measured
    // from the conversion centre. The third row stays zero, so the result is flat.
    m.at(0, 2) = (view.viewOffset.x - view.conversionOffset.x) * k;
    m.at(1, 2) = (view.viewOffset.y - view.conversionOffset.y) * k;
    m.at(3, 2) = k;
    return m;
}

Matrix4x4 PerspectiveTransformer::caculateTransformMatrix(const TransformSimulateParam& param) {
    return Matrix4x4::TRS(Vector3::zero(), engine::Quaternion::euler(param.rotation), param.scale);
}

Vector3 PerspectiveTransformer::transformByMatrixSum(Vector3 position, ParallelogramShift parallelogramShift,
                                                     const Matrix4x4& transformRule) {
    const engine::Vector4 p =
        transformRule * engine::Vector4(position.x + position.y * parallelogramShift.deltaByY, position.y, position.z,
                                        1.0f);
    // A divisor at or below 0 would send the point to infinity or mirror it.
    const float w = p.w >= kMinDivisor ? p.w : kMinDivisor;
    // A NaN divisor fails the comparison too and takes the minimum.
    return {p.x / w, p.y / w, p.z / w};
}

// Writes four entries and leaves the others as they were. In a target that was zero, x becomes (x
// + depthScale * centerOffset * z) / (1 + depthScale * z).
void PerspectiveTransformer::setForWidthMatrix(Matrix4x4& target, float depthScale, float centerOffset) {
    target.at(3, 2) = depthScale;
    target.at(0, 0) = 1.0f;
    target.at(0, 2) = depthScale * centerOffset;
    target.at(3, 3) = 1.0f;
}

void PerspectiveTransformer::setForHeightMatrix(Matrix4x4& target, float depthScale, float centerOffset) {
    target.at(3, 2) = depthScale;
    target.at(1, 1) = 1.0f;
    target.at(1, 2) = depthScale * centerOffset;
    target.at(3, 3) = 1.0f;
}

void PerspectiveTransformer::tryPrepareRuntimeCache() {
    if (m_runtimeCache)
        return;
    m_droppedFollowStatus.reset(); // its walk is over: it has let go of it
    RuntimeCache cache;
    cache.followStatus = std::make_unique<FollowStatus>();
    engine::WeakRef<PerspectiveTransformer> self(this);
    // The callback holds a weak reference, so a call that arrives after this transformer is gone
    // does nothing.
    cache.followStatus->setFunction([self](PerspectiveTransformer* parent) {
        if (PerspectiveTransformer* me = self.get())
            me->onParentSetDirty(parent);
    });
    PerspectiveTransformer* p = getFollowingParent();
    // The status lives on the heap, so the registered object keeps its address when the cache is
    // moved into the member below.
    if (p != nullptr)
        p->m_followers.registerTarget(*cache.followStatus);
    cache.viewParam = getViewParam(p);
    cache.transformParam = getTransformParam(p);
    const Vector3 c(cache.viewParam.conversionOffset.x, cache.viewParam.conversionOffset.y, 0.0f);
    // Read from right to left: move the conversion centre to the origin, scale and rotate,
    // project, move back. The centre itself therefore stays in place.
    cache.finalMatrix = Matrix4x4::translate(c) * caculatePerspectiveMatrix(cache.viewParam) *
                        caculateTransformMatrix(cache.transformParam) * Matrix4x4::translate(-c);
    m_runtimeCache = std::move(cache);
    // Taken together with the matrix, so the late update measures movement from the state the
    // matrix was built for.
    rebuildFollowingCache();
}

void PerspectiveTransformer::modifyMesh(engine::VertexHelper& vh) {
    tryPrepareRuntimeCache();
    const RuntimeCache& cache = *m_runtimeCache;
    std::vector<engine::UIVertex> source;
    vh.getUIVertexStream(source);
    const Vector3 turn = cache.transformParam.rotation;
    std::vector<engine::UIVertex> stream;
    // Without perspective, or with a turn about z alone, a flat mesh maps linearly and the corners
    // are enough. A tilt under perspective is not linear across a triangle, hence the split.
    if (usableFieldOfView(cache.viewParam.simulateFOV) == 0.0f ||
        Vector2(turn.x, turn.y).sqrMagnitude() < kSameVector) {
        stream = std::move(source);
    } else {
        const double a = std::sin(double(turn.x) * std::numbers::pi / 180.0);
        const double b = std::sin(double(turn.y) * std::numbers::pi / 180.0);
        const int32_t bound = std::clamp(m_meshSplitLevel, 0, kMaxMeshSplitLevel);
        // Tilts whose sine is 0.01 or less need no split. With a bound of 4 and a turn of 10
        // degrees about y, 2 * 0.164 * 5 is 1.64, so the level is 2.
        const double wanted = std::ceil(2.0 * std::max(std::max(std::abs(a), std::abs(b)) - 0.01, 0.0) * (bound + 1));
        // With bound as the first argument, min returns it when wanted is NaN, so the cast gets a
        // number in range.
        const auto level = static_cast<int32_t>(std::min<double>(bound, wanted));
        UnityExtendUtility::appendSplitedTriangles(stream, source, level);
    }
    // The shear is this transformer's own, even while it follows a root.
    for (engine::UIVertex& v : stream)
        v.position = transformByMatrixSum(v.position, m_parallelogramShift, cache.finalMatrix);
    // The stream replaces the mesh, so the old triangles must go before it is added.
    vh.clear();
    vh.addUIVertexTriangleStream(stream);
}

void PerspectiveTransformer::copyTo(engine::Component& clone, const CloneMap&) const {
    auto& c = static_cast<PerspectiveTransformer&>(clone);
    // Copies settings by direct writes, without marking the clone dirty. Caches, the follow status
    // and followers belong to this instance and are not carried over.
    c.m_followParent = m_followParent;
    c.m_simulateFOV = m_simulateFOV;
    c.m_viewOffsetRatio = m_viewOffsetRatio;
    c.m_conversionOffsetRatio = m_conversionOffsetRatio;
    c.m_meshSplitLevel = m_meshSplitLevel;
    c.m_rotation = m_rotation;
    c.m_scale = m_scale;
    c.m_parallelogramShift = m_parallelogramShift;
}
