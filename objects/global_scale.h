#pragma once

// The global-scale rule: how a node's local scale is chosen so that its world scale becomes a given
// one. Each axis is the wanted world axis divided by the parent's world scale on that axis; where
// the parent's world scale is 0 on an axis, the node keeps its local value on that axis (every
// local value gives world scale 0 there). A node without a parent takes the world scale as it is.
// No range is checked otherwise: a NaN or infinite wanted scale is passed through.

#include "platform/engine/transform.h"
#include "platform/engine/vector.h"

namespace NativeWidgetMethod {

engine::Vector3 localScaleForGlobalScale(const engine::Transform& transform, engine::Vector3 globalScale);

} // namespace NativeWidgetMethod
