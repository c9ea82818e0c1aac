#pragma once

// 2D colliders and the camera raycaster that lets pointer events reach scene nodes.
//   engine::BoxCollider2D      a box in its node's x-y plane: offset and size in the node's local
//                              units, so the node's world position, rotation and scale apply
//   engine::Physics2DRaycaster on a camera: the colliders under a screen point, for the event system
//
// A hit is where the camera's ray through the screen point meets the collider's plane (the plane
// through its node's world position, across its node's z axis) inside the box (edges count). Only
// enabled colliders on active nodes whose layer the camera's culling mask includes are hit, and
// only for points inside the camera's pixel rectangle. A hit carries the node, the world point,
// the distance from the ray's origin, the raycaster (so its event camera) and the sorting layer and
// order of a renderer on the node (0 without one). The event system merges these hits with the
// UI's in one order (event_system.h). No other physics is simulated. Main thread only.
//
// Pointer callbacks, apart from the event system: once per frame, after the starts and before the
// update callbacks, the main camera's ray through the pointer position is cast against every
// enabled box (each in its node's plane), and the nearest hit is the hovered collider. Behaviours
// that also derive from engine::ColliderPointerHandler, on the collider's node and active and
// enabled, hear onPointerEnter and onPointerExit as the hovered collider changes, onPointerDown when
// the primary button goes down over it, onPointerDrag every later frame while the button is held
// (over the collider or not) and onPointerUp on the pressed collider when it comes up. A handler
// may destroy its own node or collider; a failure is logged with the behaviour as context.

#include "platform/engine/pointer_events.h"
#include "platform/engine/ray.h"
#include "platform/engine/vector.h"

#include <vector>

namespace engine {

class BoxCollider2D final : public Behaviour {
    ENGINE_OBJECT(BoxCollider2D)
public:
    Vector2 offset() const { return m_offset; }
    void setOffset(Vector2 offset) { m_offset = offset; }
    Vector2 size() const { return m_size; }
    void setSize(Vector2 size) { m_size = size; } // the magnitudes count

    // Where ray meets this box, with the distance along it; false when it misses (or the ray is
    // parallel to the plane, or the plane lies behind the ray's origin).
    bool raycast(const Ray& ray, Vector3& outPoint, float& outDistance) const;
    // Whether a world point of the box's plane lies in the box.
    bool containsPlanePoint(Vector3 worldPoint) const;

    // Enabled colliders on active nodes, in the order they were enabled.
    static std::vector<BoxCollider2D*> enabledColliders();

    void onEnable() override;
    void onDisable() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    Vector2 m_offset;
    Vector2 m_size{1.0f, 1.0f};
};

// Mixed into a Behaviour to hear the pointer callbacks of the colliders on its node.
class ColliderPointerHandler {
public:
    virtual void onPointerEnter() {}
    virtual void onPointerExit() {}
    virtual void onPointerDown() {}
    virtual void onPointerDrag() {}
    virtual void onPointerUp() {}

protected:
    ColliderPointerHandler() = default;
    ColliderPointerHandler(const ColliderPointerHandler&) = default;
    ColliderPointerHandler& operator=(const ColliderPointerHandler&) = default;
    ~ColliderPointerHandler() = default;
};

// The collider the pointer is over (the nearest hit of the last pass) and the pressed one; null
// when none.
BoxCollider2D* hoveredCollider();
BoxCollider2D* pressedCollider();

class Physics2DRaycaster final : public BaseRaycaster {
    ENGINE_OBJECT(Physics2DRaycaster)
public:
    // The camera on this node (required).
    Camera* eventCamera() const override;
    void raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) const override;
    // Enabled raycasters on cameras that are enabled and active.
    static std::vector<Physics2DRaycaster*> enabledRaycasters();
};

} // namespace engine
