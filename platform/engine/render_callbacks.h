#pragma once

// Interfaces through which components hear of rendering.

#include "platform/engine/type.h"

namespace engine {

class Camera;

// A component on a renderer's node that wants to know each time a camera is about to render that
// renderer (the renderer is enabled, its node active, and its layer in the camera's culling mask).
class IWillRenderObject {
    ENGINE_INTERFACE(IWillRenderObject)
public:
    virtual ~IWillRenderObject() = default;
    virtual void onWillRenderObject(Camera& camera) = 0;
};

} // namespace engine
