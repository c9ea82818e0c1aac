/*
 * Keeps a process-wide list of enabled box colliders and tests rays against it for two separate
 * users. Physics2DRaycaster::raycast() appends a result for each collider hit through its own
 * camera, while runColliderPointerEvents() finds the nearest collider under the mouse through the
 * main camera and calls the pointer handlers on its node. Colliders join the list in onEnable()
 * and leave in onDisable(). The hovered and pressed colliders are remembered between calls as weak
 * references, so a destroyed one simply reads null.
 */
#include "platform/engine/physics2d.h"

#include "platform/engine/camera.h"
#include "platform/engine/detail/engine_state.h"
#include "platform/engine/raw_input.h"
#include "platform/engine/node.h"
#include "platform/engine/renderer.h"
#include "platform/engine/sorting_layer.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_DEFINE_TYPE(BoxCollider2D, {.fullName = "engine.BoxCollider2D", .base = &Behaviour::staticType})
ENGINE_DEFINE_TYPE(Physics2DRaycaster, {.fullName = "engine.EventSystems.Physics2DRaycaster",
                                        .base = &BaseRaycaster::staticType,
                                        .requiredComponents = {&Camera::staticType}})

namespace {
std::vector<WeakRef<BoxCollider2D>>& colliders() {
    static auto* s_colliders = new std::vector<WeakRef<BoxCollider2D>>(); // lives for the process
    return *s_colliders;
}
} // namespace

// BoxCollider2D.

bool BoxCollider2D::containsPlanePoint(Vector3 worldPoint) const {
    // Testing in local space lets the box follow the transform's rotation and scale; local z is
    // ignored. With offset 1 and size 2, local x from 0 to 2 is inside, edges included. The
    // absolute value makes a negative size act like a positive one.
    const Vector3 local = transform().inverseTransformPoint(worldPoint);
    return std::fabs(local.x - m_offset.x) <= std::fabs(m_size.x) * 0.5f &&
           std::fabs(local.y - m_offset.y) <= std::fabs(m_size.y) * 0.5f;
}

bool BoxCollider2D::raycast(const Ray& ray, Vector3& outPoint, float& outDistance) const {
    // The box is flat: it lies in the plane through the transform's position, facing along its
    // forward axis. The out parameters are written only on a hit.
    const Plane plane(transform().forward(), transform().position());
    float enter = 0.0f;
    if (!plane.raycast(ray, enter) || !std::isfinite(enter))
        return false;
    const Vector3 point = ray.getPoint(enter);
    if (!containsPlanePoint(point))
        return false;
    outPoint = point;
    outDistance = enter;
    return true;
}

std::vector<BoxCollider2D*> BoxCollider2D::enabledColliders() {
    std::vector<BoxCollider2D*> out;
    // The result is a separate list of raw pointers, so later changes to the registry do not
    // disturb a caller's loop, but the pointers must not be kept beyond the colliders' lives.
    for (const auto& ref : colliders())
        if (BoxCollider2D* c = ref.get())
            out.push_back(c);
    return out;
}

void BoxCollider2D::onEnable() {
    colliders().emplace_back(this);
}

void BoxCollider2D::onDisable() {
    // References that already read null are swept out as well, including this collider's own if
    // its slot has been released before the call.
    std::erase_if(colliders(), [this](const WeakRef<BoxCollider2D>& ref) { return ref.get() == this || !ref; });
}

void BoxCollider2D::copyTo(Component& clone, const CloneMap&) const {
    auto& c = static_cast<BoxCollider2D&>(clone);
    c.m_offset = m_offset;
    c.m_size = m_size;
}

// Physics2DRaycaster.

Camera* Physics2DRaycaster::eventCamera() const {
    return getComponent<Camera>();
}

// Hits are appended in registry order, neither sorted nor limited to the nearest, and earlier
// entries in results are kept.
void Physics2DRaycaster::raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) const {
    const Camera* camera = eventCamera();
    if (camera == nullptr || !camera->isActiveAndEnabled())
        return;
    const Rect area = camera->pixelRect();
    // The edges count as inside, and the negated form also rejects NaN coordinates.
    if (!(screenPoint.x >= area.xMin() && screenPoint.x <= area.xMax() && screenPoint.y >= area.yMin() &&
          screenPoint.y <= area.yMax()))
        return;
    const Ray ray = camera->screenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
    for (BoxCollider2D* collider : BoxCollider2D::enabledColliders()) {
        const int layer = collider->node().layer();
        // The range test must come first, because shifting by a negative amount or by 32 and more
        // is undefined. Layer 5, for example, tests mask bit 32; the unsigned 1u keeps layer 31
        // valid.
        if (layer < 0 || layer > 31 || (camera->cullingMask() & static_cast<int32_t>(1u << layer)) == 0)
            continue;
        Vector3 point;
        float distance = 0.0f;
        if (!collider->raycast(ray, point, distance))
            continue;
        RaycastResult hit;
        hit.node = &collider->node();
        // This method is const while the result's module takes a non-const pointer, hence the
        // cast.
        hit.module = const_cast<Physics2DRaycaster*>(this);
        hit.distance = distance;
        hit.worldPosition = point;
        hit.worldNormal = -collider->transform().forward();
        hit.screenPosition = screenPoint;
        // Without a renderer on the node, the sorting fields keep their defaults.
        if (const Renderer* renderer = collider->getComponent<Renderer>()) {
            hit.sortingLayer = SortingLayer::getLayerValueFromName(renderer->sortingLayerName());
            hit.sortingOrder = renderer->sortingOrder();
        }
        results.push_back(hit);
    }
}

std::vector<Physics2DRaycaster*> Physics2DRaycaster::enabledRaycasters() {
    std::vector<Physics2DRaycaster*> out;
    // Raycasters are found through the cameras' nodes, so the order follows the camera list.
    for (Camera* camera : Camera::allCameras())
        for (Physics2DRaycaster* r : camera->node().getComponents<Physics2DRaycaster>())
            if (r->isActiveAndEnabled())
                out.push_back(r);
    return out;
}

// Pointer callbacks.

namespace {

struct PointerState {
    WeakRef<BoxCollider2D> hovered;
    WeakRef<BoxCollider2D> pressed;
};

PointerState& pointerState() {
    static PointerState s_state;
    return s_state;
}

using HandlerCall = void (ColliderPointerHandler::*)();

// Calls the handler method on every active and enabled handler of the collider's node, over a
// snapshot of its components (a handler may destroy others, its node, or add components).
void deliver(BoxCollider2D* collider, HandlerCall call) {
    if (collider == nullptr)
        return;
    std::vector<WeakRef<Component>> targets;
    // The handler interface is separate from Component, so a run-time cast is needed to find it.
    for (Component* c : collider->node().components())
        if (dynamic_cast<ColliderPointerHandler*>(c) != nullptr)
            targets.emplace_back(c);
    for (const auto& ref : targets) {
        // A target destroyed by an earlier handler reads null here and is skipped. The enabled
        // state is also checked just before each call, since an earlier handler may have changed
        // it.
        auto* b = dynamic_cast<Behaviour*>(ref.get());
        if (b == nullptr || !b->isActiveAndEnabled())
            continue;
        detail::guarded(*b, [&] { (dynamic_cast<ColliderPointerHandler*>(b)->*call)(); });
    }
}

BoxCollider2D* nearestUnderPointer() {
    Camera* camera = Camera::main();
    if (camera == nullptr)
        return nullptr;
    const Ray ray = camera->screenPointToRay(Input::mousePosition());
    BoxCollider2D* best = nullptr;
    float bestDistance = 0.0f;
    // The registry can be walked directly because no handler runs inside this loop.
    for (const auto& ref : colliders()) {
        BoxCollider2D* c = ref.get();
        if (c == nullptr || !c->isActiveAndEnabled())
            continue;
        Vector3 point;
        float distance = 0.0f;
        // The strict comparison leaves the collider registered earlier in place when two are
        // equally far away.
        if (c->raycast(ray, point, distance) && (best == nullptr || distance < bestDistance)) {
            best = c;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

BoxCollider2D* hoveredCollider() { return pointerState().hovered.get(); }
BoxCollider2D* pressedCollider() { return pointerState().pressed.get(); }

namespace detail {

void runColliderPointerEvents() {
    PointerState& s = pointerState();
    // Even with no collider registered, a remembered hover or press must still get its exit or up
    // call.
    if (colliders().empty() && !s.hovered && !s.pressed)
        return;
    BoxCollider2D* hit = nearestUnderPointer();
    if (hit != s.hovered.get()) {
        BoxCollider2D* old = s.hovered.get();
        // Stored before any handler runs, so hoveredCollider() already gives the new collider
        // during the exit call. The enter call reads the reference again, because an exit handler
        // may have destroyed that collider.
        s.hovered = WeakRef<BoxCollider2D>(hit);
        deliver(old, &ColliderPointerHandler::onPointerExit);
        deliver(s.hovered.get(), &ColliderPointerHandler::onPointerEnter);
    }
    // The frame of the press delivers down and no drag. Drags in later frames go to the pressed
    // collider even after the pointer has left it.
    if (Input::getMouseButtonDown(0)) {
        if (BoxCollider2D* over = s.hovered.get()) {
            s.pressed = WeakRef<BoxCollider2D>(over);
            deliver(over, &ColliderPointerHandler::onPointerDown);
        }
    } else if (Input::getMouseButton(0)) {
        deliver(s.pressed.get(), &ColliderPointerHandler::onPointerDrag);
    }
    // Tested apart from the chain above, so a press and release in the same frame deliver both
    // down and up.
    if (Input::getMouseButtonUp(0)) {
        BoxCollider2D* released = s.pressed.get();
        // Cleared before the call, so pressedCollider() is null inside onPointerUp(). The call
        // goes to the collider that was pressed, wherever the pointer is now.
        s.pressed = nullptr;
        deliver(released, &ColliderPointerHandler::onPointerUp);
    }
}

} // namespace detail

} // namespace engine
