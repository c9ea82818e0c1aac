#pragma once

// The global-scale rule: the local scale that gives a node the wanted world scale, per axis the
// wanted scale divided by the parent's world (lossy) scale. An axis on which the parent's world
// scale is 0 keeps the node's current local scale (every local value gives world scale 0 there,
// and the division would write an infinity or a NaN). A root takes the wanted scale as it is.
// Every operation that sets a scale "globally" goes through this.

#include "platform/engine/transform.h"
#include "platform/engine/vector.h"

namespace NativeWidgetMethod {

inline engine::Vector3 localScaleForGlobal(const engine::Transform& transform, engine::Vector3 globalScale) {
    const engine::Transform* parent = transform.parent();
    if (parent == nullptr)
        return globalScale;
    const engine::Vector3 divisor = parent->lossyScale();
    const engine::Vector3 current = transform.localScale();
    auto axis = [](float wanted, float by, float kept) { return by == 0.0f ? kept : wanted / by; };
    return {axis(globalScale.x, divisor.x, current.x), axis(globalScale.y, divisor.y, current.y),
            axis(globalScale.z, divisor.z, current.z)};
}

} // namespace NativeWidgetMethod
