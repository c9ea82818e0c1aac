/*
 * Solves for a local scale by dividing the wanted world scale by the parent's, and only computes:
 * the caller applies the result.
 */
#include "objects/global_scale.h"

namespace NativeWidgetMethod {

engine::Vector3 localScaleForGlobalScale(const engine::Transform& transform, engine::Vector3 globalScale) {
    const engine::Transform* parent = transform.parent();
    if (parent == nullptr)
        return globalScale;
    const engine::Vector3 parentScale = parent->lossyScale();
    const engine::Vector3 local = transform.localScale();
    auto axis = [](float wanted, float parentAxis, float current) {
        // Wanted 6 under a parent axis of 2 gives 3; dividing by 0 would give infinity or NaN.
        return parentAxis == 0.0f ? current : wanted / parentAxis;
    };
    return {axis(globalScale.x, parentScale.x, local.x), axis(globalScale.y, parentScale.y, local.y),
            axis(globalScale.z, parentScale.z, local.z)};
}

} // namespace NativeWidgetMethod
