/*
 * Repeats a graphic's mesh as dots along a curve in space, and can place copies of a node on the
 * same dots. Data flows one way: keyed curves are refined into runtime points and directions, a
 * matrix bends them towards a target, and stepping through progress at a fixed period yields the
 * positions and rotations that modifyMesh and placeChildren read. The stages are cached in
 * m_runtimeStatus and built on demand. setDirty(true) discards the cache with the node copies,
 * setDirty(false) just the dots, so references into the cache must not be kept across either.
 */
#include "components/locus_for_graphic.h"

#include "util/modify_setters.h"
#include "util/unity_extend_utility_curves.h"

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/mathf.h"
#include "platform/engine/matrix4x4.h"
#include "platform/engine/node.h"
#include "platform/engine/vector_finite.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

using namespace engine;

ENGINE_DEFINE_TYPE(LocusForGraphic, {.fullName = "LocusForGraphic",
                                     .base = &engine::Behaviour::staticType,
                                     .interfaces = {&engine::IMeshModifier::staticType,
                                                    &UnityExtendUtility::ITransformConstraintSource::staticType}})

void LocusForGraphic::registerMembers(MemberTable<LocusForGraphic>& table) {
    table.field("m_dotPeriodProgress", &LocusForGraphic::m_dotPeriodProgress, Access::Private)
        .field("m_dotOffset", &LocusForGraphic::m_dotOffset, Access::Private)
        .field("m_dotMoveSpeed", &LocusForGraphic::m_dotMoveSpeed, Access::Private)
        .field("m_dotMoveUseRealtime", &LocusForGraphic::m_dotMoveUseRealtime, Access::Private)
        .property("DotDistance", &LocusForGraphic::dotDistance, &LocusForGraphic::setDotDistance)
        .property("DotOffset", &LocusForGraphic::dotOffset, &LocusForGraphic::setDotOffset)
        .property("DotMoveSpeed", &LocusForGraphic::dotMoveSpeed, &LocusForGraphic::setDotMoveSpeed)
        .property("MoveUseRealtime", &LocusForGraphic::moveUseRealtime, &LocusForGraphic::setMoveUseRealtime)
        .method("clearAllLocusPoint", &LocusForGraphic::clearAllLocusPoint)
        .method("setDirty", &LocusForGraphic::setDirty);
}
ENGINE_DEFINE_MEMBERS(LocusForGraphic)

namespace {

// Zero counts as positive, so a flip factor is never 0 and caculateTargetMatrix can divide by it.
float sign(float a) { return a >= 0.0f ? 1.0f : -1.0f; }

// The rotation of a dot: its x axis along the direction, its y axis the direction turned 90 degrees
// about +z, its z axis +z, made orthonormal in that order. With the direction d normalised, the
// turned side (-d.y, d.x, d.z) has the component d.z^2 along d; removed, the side is a unit vector
// already when d.z is 0 (the usual flat locus), and what remains of +z is d x side. A zero
// direction counts as +x; one along z has no side and turns about x onto +y.
Quaternion dotRotation(Vector3 direction) {
    Vector3 d = direction.normalized();
    if (d.sqrMagnitude() == 0.0f)
        d = Vector3::right();
    Vector3 side{-d.y, d.x, d.z};
    if (d.z != 0.0f) {
        side = (side - d * (d.z * d.z)).normalized();
        if (side.sqrMagnitude() == 0.0f)
            side = Vector3::cross(d, Vector3::right()).normalized();
    }
    return Quaternion::fromBasis(d, side, Vector3::cross(d, side));
}

} // namespace

// LocusCurves.

LocusForGraphic::LocusCurves::LocusCurves()
    : x(std::make_shared<AnimationCurve>()), y(std::make_shared<AnimationCurve>()),
      z(std::make_shared<AnimationCurve>()) {}

// Copying a LocusCurves shares its three curves, because they are held by shared_ptr. This makes
// independent ones, which is needed before keys are changed on one side alone.
LocusForGraphic::LocusCurves LocusForGraphic::LocusCurves::copyFrom(const LocusCurves& source) {
    LocusCurves copy;
    *copy.x = *source.x;
    *copy.y = *source.y;
    *copy.z = *source.z;
    return copy;
}

Vector3 LocusForGraphic::LocusCurves::evaluate(float progress) const {
    return {x->evaluate(progress), y->evaluate(progress), z->evaluate(progress)};
}

Vector3 LocusForGraphic::LocusCurves::getGoal() const {
    using UnityExtendUtility::lastValue;
    return {lastValue(*x), lastValue(*y), lastValue(*z)};
}

float LocusForGraphic::LocusCurves::getProgressEnd() const {
    using UnityExtendUtility::timeEnd;
    return std::max({timeEnd(*x), timeEnd(*y), timeEnd(*z)});
}

float LocusForGraphic::LocusCurves::getProgressBegin() const {
    using UnityExtendUtility::timeBegin;
    return std::min({timeBegin(*x), timeBegin(*y), timeBegin(*z)});
}

// Merges the key times of the three axes in ascending order. Times that compare equal become one:
// 0 and 1 on x with 0, 0.5 and 1 on y give 0, 0.5, 1.
std::vector<float> LocusForGraphic::LocusCurves::caculateKeyProgresses() const {
    std::vector<float> times;
    for (const AnimationCurve* curve : {x.get(), y.get(), z.get()})
        for (const Keyframe& key : curve->keys())
            times.push_back(key.time);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

void LocusForGraphic::LocusCurves::PrecisionUp(float k) {
    for (AnimationCurve* curve : {x.get(), y.get(), z.get()})
        UnityExtendUtility::autoFillKeys(*curve, k);
}

void LocusForGraphic::LocusCurves::addKey(float progress, Vector3 value) {
    x->addKey(progress, value.x);
    y->addKey(progress, value.y);
    z->addKey(progress, value.z);
}

void LocusForGraphic::LocusCurves::AddAndSmooth(float progress, Vector3 value) {
    UnityExtendUtility::addKeyAndSmooth(*x, progress, value.x, 0.0f);
    UnityExtendUtility::addKeyAndSmooth(*y, progress, value.y, 0.0f);
    UnityExtendUtility::addKeyAndSmooth(*z, progress, value.z, 0.0f);
}

void LocusForGraphic::LocusCurves::clear() { *this = LocusCurves(); }

// LocusRefineRule.

const LocusForGraphic::LocusRefineRule LocusForGraphic::LocusRefineRule::defaulted{0.0f, false};

LocusForGraphic::LocusCurves LocusForGraphic::LocusRefineRule::refinedCurves(const LocusCurves& source) const {
    const float end = source.getProgressEnd(), begin = source.getProgressBegin();
    // Shares the source's curves until a rule needs changes. With no rule in force the caller
    // receives those shared curves and must not write to them.
    LocusCurves result = source;
    if (precisionExponent > 0.0f && end - begin > Mathf::Epsilon) {
        result = LocusCurves::copyFrom(source);
        // Dividing by the span ties the exponent to the whole locus: exponent 3 over a span of 2
        // gives 8 / 2 = 4. PrecisionLimit caps the exponent, and the test above keeps the divisor
        // from being 0.
        result.PrecisionUp(std::exp2(std::min(precisionExponent, PrecisionLimit)) / (end - begin));
    }
    if (equallyByDistance)
        result = createEquallyByDistance(result);
    return result;
}

// Moves the keys so that progress grows with the distance travelled in straight lines between key
// points. Keys at 0, 0.2 and 1 with points at 0, 5 and 10 along x have the distances 0, 5 and 10,
// so the middle key moves to 0.5. The first and last times stay, and a source without keys gives
// empty curves.
LocusForGraphic::LocusCurves LocusForGraphic::LocusRefineRule::createEquallyByDistance(const LocusCurves& source) {
    const std::vector<float> t = source.caculateKeyProgresses();
    LocusCurves result;
    const size_t n = t.size();
    if (n == 0)
        return result;
    const float first = t.front(), last = t.back();
    result.AddAndSmooth(first, source.evaluate(first));
    std::vector<Vector3> points(n);
    std::vector<double> distances(n, 0.0);
    points[0] = source.evaluate(first);
    for (size_t i = 1; i < n; ++i) {
        points[i] = source.evaluate(t[i]);
        distances[i] = distances[i - 1] + double(Vector3::distance(points[i], points[i - 1]));
    }
    const double total = distances[n - 1];
    if (total > double(Mathf::Epsilon)) {
        // The end keys are added separately at their exact times. A point still at distance 0
        // would land on the first key's time, so it is dropped; a locus of no length keeps its
        // ends alone.
        for (size_t i = 1; i + 1 < n; ++i)
            if (distances[i] > double(Mathf::Epsilon))
                result.AddAndSmooth(float(first + (double(last) - first) * distances[i] / total), points[i]);
    }
    if (n > 1)
        result.AddAndSmooth(last, source.evaluate(last));
    return result;
}

// TargetTrasformRule.

const LocusForGraphic::TargetTrasformRule LocusForGraphic::TargetTrasformRule::defaulted{
    TransformMethod::ParallelogramLinear, 0.0f, true, false};

Vector3 LocusForGraphic::TargetTrasformRule::caculateLocusVector(const LocusCurves& curves) {
    return curves.getGoal() - curves.evaluate(0.0f);
}

std::vector<Vector3> LocusForGraphic::TargetTrasformRule::caculateLocusList(const LocusCurves& curves) {
    std::vector<Vector3> points;
    for (float p : curves.caculateKeyProgresses())
        points.push_back(curves.evaluate(p));
    return points;
}

// Works in a frame turned by the consult directions: l1 and t1 are the locus vector and the target
// in that frame, flips and scale are split off into one factor, and the chosen method supplies the
// rest. A locus vector of almost no length gives no direction to bend, so the result is the
// identity.
Matrix4x4 LocusForGraphic::TargetTrasformRule::caculateTargetMatrix(const LocusCurves& curves, Vector3 t) const {
    const Vector3 l = caculateLocusVector(curves);
    if (!(l.magnitude() > Mathf::Epsilon))
        return Matrix4x4::identity();
    const Quaternion r = Quaternion::lookRotation(consultForward, consultUpward);
    const Quaternion inverse = Quaternion::inverse(r);
    const Vector3 l1 = inverse * l, t1 = inverse * t;
    // With l1.x = 10, t1.x = -4 and s = 1 the factor is -1, so t2.x becomes 4 and the method
    // stretches without mirroring; the scale puts the mirroring back.
    const float fx = autoFlipByX ? sign(l1.x) * sign(t1.x) : 1.0f;
    const float fy = autoFlipByY ? sign(l1.y) * sign(t1.y) : 1.0f;
    float s = 1.0f;
    if (scaleByProjection > 0.0f) {
        const Vector3 p = l.sqrMagnitude() < Mathf::Epsilon ? Vector3::zero() : Vector3::project(t, l);
        // A target reaching 20 along a locus of length 10 with scaleByProjection 0.5 gives 1 + (2
        // - 1) * 0.5 = 1.5. The floor of 0.0001 keeps the divisions for t2 away from 0.
        s = std::max(1.0f + (p.magnitude() / l.magnitude() - 1.0f) * std::min(scaleByProjection, 1.0f), 0.0001f);
    }
    const Vector3 scale{fx * s, fy * s, s};
    const Vector3 t2{t1.x / scale.x, t1.y / scale.y, t1.z / scale.z};
    Matrix4x4 m = Matrix4x4::identity();
    if (method == TransformMethod::ParallelogramLinear)
        m = caculateParallelogramLinear(l1, t2, caculateLocusList(curves));
    else if (method == TransformMethod::ForwardBasedRotate)
        m = caculateForwardBasedRotate(l1, t2);
    return Matrix4x4::TRS(Vector3::zero(), r, scale) * m;
}

Matrix4x4 LocusForGraphic::TargetTrasformRule::caculateParallelogramLinear(Vector3 locus, Vector3 target,
                                                                          const std::vector<Vector3>& raw) {
    return caculatePlaneLinear(locus, target, caculateLinearRawLengthOnPlane(raw), {locus.x, locus.y});
}

// Sums the sideways travel: points are projected onto the plane across the line from first to
// last. (0, 0, 0), (5, 3, 0), (10, 0, 0) give 3 + 3 = 6, a straight locus 0.
float LocusForGraphic::TargetTrasformRule::caculateLinearRawLengthOnPlane(const std::vector<Vector3>& raw) {
    if (raw.size() < 2)
        return 0.0f;
    const Vector3 d = raw.back() - raw.front();
    double length = 0.0;
    Vector3 previous = Vector3::projectOnPlane(raw.front(), d);
    for (size_t i = 1; i < raw.size(); ++i) {
        const Vector3 current = Vector3::projectOnPlane(raw[i], d);
        length += double(Vector3::distance(current, previous));
        previous = current;
    }
    return float(length);
}

// Builds a matrix that takes l to t: z is scaled by a, and the remaining difference d is spread
// over the x and y columns by weights adding up to 1. For l = (10, 0, 0), t = (20, 5, 0) and w =
// (10, 0) the weight is all on x, d is (10, 5, 0), and the x column becomes (2, 0.5, 0), which
// takes l to t.
Matrix4x4 LocusForGraphic::TargetTrasformRule::caculatePlaneLinear(Vector3 l, Vector3 t, float e, Vector2 w) {
    const float length = l.magnitude();
    if (!(length > Mathf::Epsilon))
        return Matrix4x4::zero();
    const float sum = std::fabs(w.x) + std::fabs(w.y);
    const float wx = sum > 0.0f ? std::fabs(w.x) / sum : 0.0f;
    const float wy = sum > 0.0f ? std::fabs(w.y) / sum : 0.0f;
    // The columns divide by l.x and l.y, so a weighted axis on which the locus hardly extends
    // cannot be used.
    if ((!(std::fabs(l.x) > Mathf::Epsilon) && wx > 0.0f) || (!(std::fabs(l.y) > Mathf::Epsilon) && wy > 0.0f))
        return Matrix4x4::identity();
    // A large e draws the ratio towards 1: lengths 26 and 10 with e = 6 give 32 / 16 = 2 instead
    // of 2.6. Through entry (2, 2) it also feeds the progress scale that ensureDotPoints reads.
    const float a = (t.magnitude() + e) / (length + e);
    const Vector3 d = t - Vector3{l.x, l.y, l.z * a};
    Matrix4x4 m = Matrix4x4::identity();
    m.at(2, 2) = a;
    for (int row = 0; row < 3; ++row) {
        if (wx > 0.0f)
            m.at(row, 0) += d[row] * wx / l.x;
        if (wy > 0.0f)
            m.at(row, 1) += d[row] * wy / l.y;
    }
    return m;
}

// Uses just the length of l: +x at that length is turned and scaled onto t. The spin about z is
// applied first and turns +x to the projection of t on the xy plane, then the tilt lifts it to t.
// For a length of 10 and t = (0, 20, 0) the spin is 90 degrees, the tilt nothing and the scale 2.
// A t along z has no such projection, so the tilt starts from +x.
Matrix4x4 LocusForGraphic::TargetTrasformRule::caculateForwardBasedRotate(Vector3 l, Vector3 t) {
    const float length = l.magnitude();
    if (!(length > Mathf::Epsilon))
        return Matrix4x4::zero();
    Vector3 p = Vector3::projectOnPlane(t, Vector3::forward());
    float degrees = 0.0f;
    if (p.magnitude() > 0.0f)
        degrees = Vector3::signedAngle(Vector3::right(), p, Vector3::forward());
    else
        p = Vector3::right();
    const Quaternion q = Quaternion::fromToRotation(p, t) * Quaternion::angleAxis(degrees, Vector3::forward());
    const float s = t.magnitude() / length;
    return Matrix4x4::TRS(Vector3::zero(), q, {s, s, s});
}

// Properties.

void LocusForGraphic::setDotInstanceObject(Node* node) {
    // The helper works on a plain pointer, so the weak reference is unpacked into held and written
    // back in the callback. The full reset also destroys the copies made from the previous
    // instance.
    Node* held = m_dotInstanceObject.get();
    SystemUtility::ModifyClassTo<Node*>(
        node,
        [&] {
            m_dotInstanceObject = held;
            setDirty(true);
        },
        held);
}

void LocusForGraphic::setDotDistance(float period) {
    SystemUtility::ModifyValueTo(period, [this] { setDirty(true); }, m_dotPeriodProgress);
}

// The offset leaves the curves as they are, so rebuilding the dots is enough. The target and its
// rule are handled the same way, because ensureDotPoints recomputes the matrix.
void LocusForGraphic::setDotOffset(float offset) {
    SystemUtility::ModifyValueTo(offset, [this] { setDirty(false); }, m_dotOffset);
}

void LocusForGraphic::setRefineRule(LocusRefineRule rule) {
    SystemUtility::ModifyValueTo(rule, [this] { setDirty(true); }, m_refineRule);
}

void LocusForGraphic::setTransformToTarget(Transform* target) {
    Transform* held = m_transformToTarget.get();
    SystemUtility::ModifyClassTo<Transform*>(
        target,
        [&] {
            m_transformToTarget = held;
            setDirty(false);
        },
        held);
}

void LocusForGraphic::setTargetTransformRule(TargetTrasformRule rule) {
    SystemUtility::ModifyValueTo(rule, [this] { setDirty(false); }, m_targetTransformRule);
}

// Operations.

void LocusForGraphic::addLocusPoint(float progress, Vector3 position) {
    if (!std::isfinite(progress) || !isFinite(position))
        throw std::invalid_argument("a locus point needs a finite progress and position");
    m_locusCurves.addKey(progress, position);
    setDirty(true);
}

void LocusForGraphic::addLocusPoint(float progress, Vector3 position, Vector3 direction) {
    if (!std::isfinite(progress) || !isFinite(position) || !isFinite(direction))
        throw std::invalid_argument("a locus point needs a finite progress, position and direction");
    // Once directions exist, ensureRuntimeCache takes them for the whole locus and no longer
    // applies the refine rule.
    if (!m_forceDirections)
        m_forceDirections.emplace();
    m_locusCurves.addKey(progress, position);
    m_forceDirections->addKey(progress, direction);
    setDirty(true);
}

void LocusForGraphic::clearAllLocusPoint() {
    m_locusCurves = LocusCurves();
    m_forceDirections.reset();
    setDirty(true);
}

// Expects progress on the curve's own scale, before the target's stretching, and uses targetMatrix
// as ensureTargetMatrix last left it. The direction takes the matrix without its translation and
// is not normalised.
bool LocusForGraphic::getLocusPointWithProgress(float progress, Vector3& position, Vector3& direction) {
    const RuntimeCache& cache = ensureRuntimeCache();
    position = cache.targetMatrix.multiplyPoint3x4(cache.runtimePoints.evaluate(progress));
    direction = cache.targetMatrix.multiplyVector(cache.runtimeDirections.evaluate(progress));
    return true;
}

float LocusForGraphic::getProgressScale() { return ensureRuntimeCache().targetMatrix.at(2, 2); }

void LocusForGraphic::setDirty(bool isLocusDirty) {
    if (Graphic* graphic = getComponent<Graphic>())
        graphic->setVerticesDirty();
    if (isLocusDirty)
        destroyRuntimeCache();
    else if (m_runtimeStatus)
        m_runtimeStatus->dotPoints.reset();
}

void LocusForGraphic::destroyRuntimeCache() {
    if (!m_runtimeStatus)
        return;
    // Moved out first, so code that runs while the copies are destroyed finds no cache.
    std::unique_ptr<RuntimeCache> cache = std::move(m_runtimeStatus);
    UnityExtendUtility::NullableAutoDestroy(cache->childList);
}

// The cache.

LocusForGraphic::RuntimeCache& LocusForGraphic::ensureRuntimeCache() {
    if (m_runtimeStatus)
        return *m_runtimeStatus;
    auto cache = std::make_unique<RuntimeCache>();
    if (m_forceDirections) {
        cache->runtimePoints = m_locusCurves;
        cache->runtimeDirections = *m_forceDirections;
    } else {
        cache->runtimePoints = m_refineRule.refinedCurves(m_locusCurves);
        const AnimationCurve* points[3] = {cache->runtimePoints.x.get(), cache->runtimePoints.y.get(),
                                           cache->runtimePoints.z.get()};
        AnimationCurve* directions[3] = {cache->runtimeDirections.x.get(), cache->runtimeDirections.y.get(),
                                         cache->runtimeDirections.z.get()};
        // The mean of the two tangents at a key is taken as the slope there: 1 coming in and 3
        // going out give 2. The slopes of the three axes together form the direction of travel.
        for (int axis = 0; axis < 3; ++axis)
            for (const Keyframe& key : points[axis]->keys())
                directions[axis]->addKey(key.time, (key.inTangent + key.outTangent) * 0.5f);
    }
    // The vector the locus spans by itself; a target at this place needs no bending.
    cache->lastTargetPosition = cache->runtimePoints.getGoal() - cache->runtimePoints.evaluate(0.0f);
    m_runtimeStatus = std::move(cache);
    return *m_runtimeStatus;
}

Vector3 LocusForGraphic::targetInLocalSpace() const {
    return transform().inverseTransformPoint(m_transformToTarget->position());
}

void LocusForGraphic::ensureTargetMatrix() {
    RuntimeCache& cache = ensureRuntimeCache();
    // Reset first, so a matrix for an earlier target does not survive when the target is gone or
    // sits at the locus's own end.
    cache.targetMatrix = Matrix4x4::identity();
    if (!m_transformToTarget)
        return;
    const Vector3 v = targetInLocalSpace();
    if ((v - cache.lastTargetPosition).sqrMagnitude() < 1e-10f)
        return;
    cache.targetMatrix = m_targetTransformRule.caculateTargetMatrix(cache.runtimePoints, v);
}

void LocusForGraphic::warnCut() {
    if (m_warnedCut)
        return;
    m_warnedCut = true;
    Log::warning("LocusForGraphic: the dots were cut at " + std::to_string(kMaxDots) + " dots or " +
                     std::to_string(kMaxVertices) + " vertices",
                 this);
}

const std::vector<LocusForGraphic::DotPoint>& LocusForGraphic::ensureDotPoints() {
    RuntimeCache& cache = ensureRuntimeCache();
    if (cache.dotPoints)
        return *cache.dotPoints;
    ensureTargetMatrix();
    std::vector<DotPoint> dots;
    const double period = m_dotPeriodProgress;
    const double k = cache.targetMatrix.at(2, 2);
    const double start = m_progressOffset + double(m_dotOffset);
    // A period, offset or progress scale that is not a positive finite number gives no dots.
    if (period > 0.0 && std::isfinite(period) && k > 0.0 && std::isfinite(k) && std::isfinite(start)) {
        // Steps run in stretched progress, so a longer reach gets more dots instead of wider gaps.
        // With end 1, k = 2, period 0.25 and start 0.6, e0 is 0.1 and the steps 0.1, 0.35 and so
        // on up to 1.85 give 8 dots below the limit 2; the first is read at 0.1 / 2 = 0.05.
        const double limit = k * double(cache.runtimePoints.getProgressEnd());
        const double e0 = std::fmod(start, period); // keeps the sign of the dividend
        for (int64_t i = 0;; ++i) {
            // Multiplied instead of summed, so rounding errors do not build up.
            const double e = e0 + double(i) * period;
            if (!(e < limit))
                break;
            if (i == kMaxDots) {
                warnCut();
                break;
            }
            Vector3 position, direction;
            getLocusPointWithProgress(float(e / k), position, direction);
            dots.push_back({position, dotRotation(direction)});
        }
    }
    // An empty list is stored too, so having no dots is not worked out again on the next call.
    cache.dotPoints = std::move(dots);
    return *cache.dotPoints;
}

// The mesh.

void LocusForGraphic::modifyMesh(VertexHelper& vh) {
    const std::vector<DotPoint>& dots = ensureDotPoints();
    std::vector<UIVertex>& source = m_sourceScratch;
    // The stream must be taken out before clear, since the helper holds both the input and the
    // output.
    vh.getUIVertexStream(source);
    vh.clear();
    size_t dotCount = dots.size();
    if (!source.empty() && int64_t(dotCount) * int64_t(source.size()) > kMaxVertices) {
        dotCount = size_t(kMaxVertices / int64_t(source.size()));
        warnCut();
    }
    // Written straight into the helper: whole triangles of the stream, in order, per dot.
    const size_t whole = source.size() - source.size() % 3;
    vh.reserve(int(dotCount * whole), int(dotCount * whole));
    for (size_t d = 0; d < dotCount; ++d) {
        const Matrix4x4 m = Matrix4x4::TRS(dots[d].position, dots[d].rotate, Vector3::one());
        for (size_t i = 0; i < whole; i += 3) {
            const int base = vh.currentVertCount();
            for (size_t k = i; k < i + 3; ++k) {
                UIVertex copy = source[k];
                copy.position = m.multiplyPoint3x4(copy.position);
                vh.addVert(copy);
            }
            vh.addTriangle(base, base + 1, base + 2);
        }
    }
    // A large source buffer is not kept past the frame that needed it.
    if (source.capacity() > size_t(kMaxVertices / 4))
        source = {};
}

// Every frame.

void LocusForGraphic::update() {
    // A target away from the locus's own end marks the dots dirty, so the matrix follows its
    // movement.
    if (m_runtimeStatus && m_transformToTarget) {
        if ((targetInLocalSpace() - m_runtimeStatus->lastTargetPosition).sqrMagnitude() >= 1e-10f)
            setDirty(false);
    }
    if (m_dotMoveSpeed != 0.0f && Application::isPlaying()) {
        const float dt = m_dotMoveUseRealtime ? Time::unscaledDeltaTime() : Time::deltaTime();
        // Summed in double so that small steps are not lost in a long run; ensureDotPoints folds
        // the sum back by the period.
        m_progressOffset += double(dt) * double(m_dotMoveSpeed);
        setDirty(false);
    }
    ensureRuntimeCache();
    placeChildren();
}

void LocusForGraphic::placeChildren() {
    // This call also makes sure that m_runtimeStatus is set before it is dereferenced below.
    const std::vector<DotPoint>& dots = ensureDotPoints();
    Node* instance = m_dotInstanceObject.get();
    if (instance == nullptr || !Application::isPlaying())
        return;
    if (containsLocus(*instance))
        return;
    RuntimeCache& cache = *m_runtimeStatus;
    // The copies come into the list as the dots need them; one destroyed from outside is made again.
    while (cache.childList.size() < dots.size())
        cache.childList.emplace_back(&Node::instantiate(*instance, &node()));
    for (size_t i = 0; i < cache.childList.size(); ++i) {
        Node* child = cache.childList[i].get();
        if (child == nullptr && i < dots.size()) {
            child = &Node::instantiate(*instance, &node());
            cache.childList[i] = child;
        }
        if (child == nullptr)
            continue;
        if (i < dots.size()) {
            child->setActive(true);
            child->transform().setLocalPosition(dots[i].position);
            child->transform().setLocalRotation(dots[i].rotate);
        } else {
            // Spare copies are switched off and kept for when the number of dots rises again.
            child->setActive(false);
        }
    }
}

bool LocusForGraphic::containsLocus(const Node& instance) {
    // Walks from this node up to the root, so the node itself and its ancestors are caught.
    for (const Node* n = &node(); n != nullptr; n = n->parent())
        if (n == &instance) {
            if (!std::exchange(m_warnedContainsLocus, true))
                Log::warning("LocusForGraphic: the dot instance '" + instance.name() +
                                 "' holds the locus itself, so each copy would copy the copies: no dots are made",
                             this);
            return true;
        }
    return false;
}

void LocusForGraphic::copyTo(Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<LocusForGraphic&>(clone);
    c.m_dotPeriodProgress = m_dotPeriodProgress;
    c.m_dotOffset = m_dotOffset;
    c.m_dotMoveSpeed = m_dotMoveSpeed;
    c.m_dotMoveUseRealtime = m_dotMoveUseRealtime;
    c.m_dotInstanceObject = remap.mapAs(m_dotInstanceObject.get());
    // A plain assignment would share the keys, and a point added to the clone would show up in the
    // original.
    c.m_locusCurves = LocusCurves::copyFrom(m_locusCurves);
    c.m_refineRule = m_refineRule;
    c.m_transformToTarget = remap.mapAs(m_transformToTarget.get());
    c.m_targetTransformRule = m_targetTransformRule;
    if (m_forceDirections)
        c.m_forceDirections = LocusCurves::copyFrom(*m_forceDirections);
}
