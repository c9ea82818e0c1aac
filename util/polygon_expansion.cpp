/*
 * Moves a polygon corner along the bisector of its edges, scaled by measured distance, to the side
 * an interior point decides.
 */
#include "util/polygon_expansion.h"

#include <cmath>

namespace UnityExtendUtility {

using engine::Vector3;

float caculateDistanceToAxis(Vector3 point, Vector3 axis) {
    const float along = Vector3::dot(point, axis);
    // Rounding can make the difference negative for a point almost on the axis, giving NaN.
    return std::sqrt(point.sqrMagnitude() - along * along / axis.sqrMagnitude());
}

Vector3 caculatePointSameInsideDistanceToAxises(float distance, Vector3 axis1, Vector3 axis2) {
    auto unit = [](Vector3 axis) {
        const float length = axis.magnitude();
        return length > 1e-5f ? axis / length : Vector3::zero();
    };
    const Vector3 bisector = unit(axis1) + unit(axis2);
    // Unit axes keep their sum equidistant from both: perpendicular axes at distance 2 give height
    // 1, scale 2.
    const float height = caculateDistanceToAxis(bisector, axis1);
    // NaN fails the test too.
    const float scale = height > engine::Mathf::Epsilon ? distance / height : 1.0f;
    return bisector * scale;
}

void caculatePolygonExpandBordPoint(Vector3 insideFlat, Vector3 target, Vector3 consecutive1, Vector3 consecutive2,
    float thick, Vector3& output) {
    Vector3 offset = caculatePointSameInsideDistanceToAxises(thick, consecutive1 - target, consecutive2 - target);
    // The factor thick cancels the sign it gave offset, so only the bisector's side counts; at a
    // reflex corner it already points outside.
    if (Vector3::dot(insideFlat - target, offset) * thick > 0.0f)
        offset = -offset;
    output = target + offset;
}

} // namespace UnityExtendUtility
