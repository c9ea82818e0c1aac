/*
 * Samples the node's transform on each update of the chosen phase and raises one event each for
 * position, rotation and scale once they differ enough from a cached reference. Both frame hooks
 * lead to seek(), which reads the transform, lets test() settle every cache, and only then raises
 * events. No cache is touched after the first listener runs, because a listener may disable the
 * component, which drops the caches, or destroy it.
 */
#include "components/transform_seeker.h"

#include "platform/engine/engine.h"
#include "platform/engine/survives.h"
#include "platform/engine/transform.h"

#include <algorithm>
#include <cmath>

ENGINE_DEFINE_TYPE(TransformSeeker, {.fullName = "TransformSeeker", .base = &engine::Behaviour::staticType})

using engine::Quaternion;
using engine::Vector3;

void TransformSeeker::registerMembers(engine::MemberTable<TransformSeeker>& table) {
    table.property("positionProcrastination", &TransformSeeker::positionProcrastination,
                   &TransformSeeker::setPositionProcrastination)
        .property("positionIsGlobal", &TransformSeeker::positionIsGlobal, &TransformSeeker::setPositionIsGlobal)
        .property("rotationProcrastination", &TransformSeeker::rotationProcrastination,
                  &TransformSeeker::setRotationProcrastination)
        .property("rotationIsGlobal", &TransformSeeker::rotationIsGlobal, &TransformSeeker::setRotationIsGlobal)
        .property("scaleProcrastination", &TransformSeeker::scaleProcrastination,
                  &TransformSeeker::setScaleProcrastination);
}
ENGINE_DEFINE_MEMBERS(TransformSeeker)

namespace {

// Squared, so it stands for a distance of 1e-5; comparing squares avoids a root when nothing
// moved.
constexpr float kSqrDistanceThreshold = 1e-10f;
constexpr float kDotThreshold = 0.999999f;
constexpr float kDegreesPerRadian = 57.29578f;

// The shared rule: true when the cache took the current value (a change to report). measure is
// asked for only under a procrastination.
template <class Cache, class Value, class Measure>
bool test(Cache& cache, Value& cached, const Value& current, bool unchanged, Measure measure, float procrastination,
          float now) {
    // Only the time is renewed, so slow drift still adds up against the old value, and the wait
    // counts from the last run that saw no change.
    if (unchanged) {
        cache.recoredTime = now;
        return false;
    }
    // Larger changes wait less. With a procrastination of 0.5, a move of 2 units is held at 0.2 s
    // (0.4) and reported at 0.25 s (0.5).
    if (procrastination > 0.0f && measure() * (now - cache.recoredTime) < procrastination)
        return false;
    cached = current;
    cache.recoredTime = now;
    return true;
}

} // namespace

void TransformSeeker::update() {
    if (m_updatePhase == UpdatePhase::Update)
        seek();
}

void TransformSeeker::lateUpdate() {
    if (m_updatePhase == UpdatePhase::LateUpdate)
        seek();
}

void TransformSeeker::seek() {
    const float now = static_cast<float>(engine::Time::unscaledTime());
    const engine::Transform& t = transform();
    const Vector3 position = m_positionIsGlobal ? t.position() : t.localPosition();
    const Quaternion rotation = m_rotationIsGlobal ? t.rotation() : t.localRotation();
    const Vector3 scale = t.localScale();

    // These start true so that a first run or a switched isGlobal flag reports without going
    // through test().
    bool positionChanged = true;
    bool rotationChanged = true;
    bool scaleChanged = true;
    if (!m_lastCache) {
        m_lastCache = LastCache{{position, m_positionIsGlobal, now}, {rotation, m_rotationIsGlobal, now}, {scale, now}};
    } else {
        PositionCache& p = m_lastCache->position;
        // Local and global values cannot be compared, so the cache restarts in the new space.
        if (p.isGlobal != m_positionIsGlobal) {
            p = PositionCache{position, m_positionIsGlobal, now};
        } else {
            const float sqr = (position - p.lastPosition).sqrMagnitude();
            positionChanged = test(p, p.lastPosition, position, sqr < kSqrDistanceThreshold,
                                   [sqr] { return std::sqrt(sqr); }, m_positionProcrastination, now);
        }
        RotationCache& r = m_lastCache->rotation;
        if (r.isGlobal != m_rotationIsGlobal) {
            r = RotationCache{rotation, m_rotationIsGlobal, now};
        } else {
            const float dot = Quaternion::dot(r.lastRotation, rotation);
            auto degrees = [dot] {
                // q and -q are the same rotation, hence the absolute value; the cap keeps rounding
                // from pushing acos out of its domain. A dot of 0.7071 gives 2 x 45 = 90 degrees.
                const float cosine = std::min(std::fabs(dot), 1.0f);
                return cosine > kDotThreshold ? 0.0f : 2.0f * std::acos(cosine) * kDegreesPerRadian;
            };
            rotationChanged =
                test(r, r.lastRotation, rotation, dot > kDotThreshold, degrees, m_rotationProcrastination, now);
        }
        ScaleCache& s = m_lastCache->scale;
        const float sqr = (scale - s.lastScale).sqrMagnitude();
        scaleChanged = test(s, s.lastScale, scale, sqr < kSqrDistanceThreshold, [sqr] { return std::sqrt(sqr); },
                            m_scaleProcrastination, now);
    }
    if (!positionChanged && !rotationChanged && !scaleChanged)
        return;

    // isActiveAndEnabled() reads this object, so it must come after raiseEvent has returned true.
    // Later events still pass the values sampled at the start, even if a listener moves the node.
    if (positionChanged && (!engine::raiseEvent(m_onPositionChanged, *this, position) || !isActiveAndEnabled()))
        return;
    if (rotationChanged && (!engine::raiseEvent(m_onRotationChanged, *this, rotation) || !isActiveAndEnabled()))
        return;
    if (scaleChanged)
        engine::raiseEvent(m_onScaleChanged, *this, scale);
}

// The cache is left out, so the clone's first run reports all three values. Listeners go into the
// clone's own event objects, keeping the two lists separate.
void TransformSeeker::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<TransformSeeker&>(clone);
    c.m_updatePhase = m_updatePhase;
    c.m_positionProcrastination = m_positionProcrastination;
    c.m_positionIsGlobal = m_positionIsGlobal;
    c.m_rotationProcrastination = m_rotationProcrastination;
    c.m_rotationIsGlobal = m_rotationIsGlobal;
    c.m_scaleProcrastination = m_scaleProcrastination;
    m_onPositionChanged->copyStoredListenersTo(*c.m_onPositionChanged, remap);
    m_onRotationChanged->copyStoredListenersTo(*c.m_onRotationChanged, remap);
    m_onScaleChanged->copyStoredListenersTo(*c.m_onScaleChanged, remap);
}
