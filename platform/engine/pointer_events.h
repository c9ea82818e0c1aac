#pragma once

// Pointer input as the UI layer sees it.
//   engine::RaycastResult     one UI hit under a screen point (raycast order: see event_system.h)
//   engine::PointerEventData  the state of one pointer (a mouse button or a touch) that the input
//                             module keeps and hands to every handler
//   handler interfaces        IPointerEnterHandler ... IScrollHandler, ISelectHandler, IDeselectHandler
//   engine::ICanvasRaycastFilter  a component that accepts or refuses a hit at a screen point
//   engine::ExecuteEvents     delivery to a node, or up its ancestors to the first that handles it
//
// Lifetime. The input module keeps one PointerEventData per pointer for as long as the pointer
// exists (a mouse pointer for the process, a touch until it ends); handlers get it by reference
// and may keep it with shared_from_this() to read it in later frames. The node references inside
// are weak: they read null once their node is destroyed.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/node.h"

#include <memory>
#include <vector>

namespace engine {

class Camera;
class BaseRaycaster;

struct RaycastResult {
    WeakRef<Node> node;                // the node of the graphic or 2D collider that was hit
    WeakRef<BaseRaycaster> module;     // the raycaster that found it (graphic or 2D physics)
    float distance = 0;                // from the ray's origin; 0 for overlay canvases
    int index = 0;                     // position in the sorted list
    int depth = 0;                     // drawing order within its canvas (higher is drawn later); 0 for colliders
    int sortingLayer = 0;              // the sorting layer's value (sorting_layer.h) of the canvas or renderer
    int sortingOrder = 0;              // the canvas's sorting order, or the collider node's renderer's
    Vector3 worldPosition;             // where the pointer's ray meets the graphic's plane
    Vector3 worldNormal;
    Vector2 screenPosition;

    bool isValid() const { return node.get() != nullptr; }
    // The raycaster's event camera: null for an overlay canvas.
    Camera* eventCamera() const;
};

// A source of pointer hits: the graphic raycaster of a canvas (canvas.h) or the 2D physics
// raycaster of a camera (physics2d.h). The event system merges the hits of every enabled one.
class BaseRaycaster : public Behaviour {
    ENGINE_OBJECT(BaseRaycaster)
public:
    // The camera that pointer positions are read through; null for an overlay canvas.
    virtual Camera* eventCamera() const = 0;
    // The hits under screenPoint, appended to results (unsorted).
    virtual void raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) const = 0;

protected:
    BaseRaycaster() = default;
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

class PointerEventData : public std::enable_shared_from_this<PointerEventData> {
public:
    // Who and where.
    int pointerId = -1;            // -1, -2, -3: mouse buttons left, right, middle; touches: finger id
    InputButton button = InputButton::Left;
    Vector2 position;              // screen pixels, origin at the lower left
    Vector2 delta;                 // movement since the previous frame
    Vector2 pressPosition;         // position at the last press
    Vector2 scrollDelta;           // wheel movement of this frame

    // Targets.
    WeakRef<Node> pointerEnter;    // the node the pointer is over (the first hit)
    WeakRef<Node> pointerPress;    // the node that took the press (down handler, else click handler)
    WeakRef<Node> rawPointerPress; // the node under the pointer at the press, handler or not
    WeakRef<Node> lastPress;       // the pressed node of the previous press
    WeakRef<Node> pointerDrag;     // the node that will receive or receives the drag
    std::vector<WeakRef<Node>> hovered; // every node that got an enter and no exit yet
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    // State.
    bool eligibleForClick = false;
    int clickCount = 0;
    double clickTime = 0;          // unscaled seconds of the last click
    bool useDragThreshold = true;
    bool dragging = false;

    // A handler marks the event as used to tell later handlers that it has been acted on.
    bool used() const { return m_used; }
    void use() { m_used = true; }
    void reset() { m_used = false; }

    bool isPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    bool isScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
    // The camera of the press and of the current hit: null for overlay canvases.
    Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera(); }
    Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera(); }

private:
    bool m_used = false;
};

// Handler interfaces. A handler is called only while its behaviour is active and enabled.
#define ENGINE_POINTER_HANDLER(Name, method, Parameter)                                                             \
    class Name {                                                                                                     \
        ENGINE_INTERFACE(Name)                                                                                       \
    public:                                                                                                          \
        virtual ~Name() = default;                                                                                   \
        virtual void method(Parameter eventData) = 0;                                                                \
    };
ENGINE_POINTER_HANDLER(IPointerEnterHandler, onPointerEnter, PointerEventData&)
ENGINE_POINTER_HANDLER(IPointerExitHandler, onPointerExit, PointerEventData&)
ENGINE_POINTER_HANDLER(IPointerDownHandler, onPointerDown, PointerEventData&)
ENGINE_POINTER_HANDLER(IPointerUpHandler, onPointerUp, PointerEventData&)
ENGINE_POINTER_HANDLER(IPointerClickHandler, onPointerClick, PointerEventData&)
ENGINE_POINTER_HANDLER(IInitializePotentialDragHandler, onInitializePotentialDrag, PointerEventData&)
ENGINE_POINTER_HANDLER(IBeginDragHandler, onBeginDrag, PointerEventData&)
ENGINE_POINTER_HANDLER(IDragHandler, onDrag, PointerEventData&)
ENGINE_POINTER_HANDLER(IEndDragHandler, onEndDrag, PointerEventData&)
ENGINE_POINTER_HANDLER(IDropHandler, onDrop, PointerEventData&)
ENGINE_POINTER_HANDLER(IScrollHandler, onScroll, PointerEventData&)
// Selection carries the pointer that caused it, or null for a selection made in code.
ENGINE_POINTER_HANDLER(ISelectHandler, onSelect, PointerEventData*)
ENGINE_POINTER_HANDLER(IDeselectHandler, onDeselect, PointerEventData*)
#undef ENGINE_POINTER_HANDLER

// A component on the hit node or on one of its ancestors that can refuse a hit at a point: the
// raycast asks every such component from the graphic's node upwards, and a refusal drops the hit
// (the graphics below it can then be hit). Canvas groups refuse when they do not block raycasts.
class ICanvasRaycastFilter {
    ENGINE_INTERFACE(ICanvasRaycastFilter)
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool isRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
};

namespace ExecuteEvents {

namespace detail {
bool handlerIsLive(Component* component);
}

// Calls fn(handler) on every live H handler of node, in component order; true when there was one.
// Handlers are collected first, so one that destroys another (or the node) is safe.
template <class H, class F>
bool execute(Node* node, F&& fn) {
    if (Object::isMissing(node))
        return false;
    std::vector<WeakRef<Component>> handlers;
    for (Component* c : node->components())
        if (dynamic_cast<H*>(c) != nullptr && detail::handlerIsLive(c))
            handlers.emplace_back(c);
    for (auto& ref : handlers)
        if (Component* c = ref.get(); c && detail::handlerIsLive(c))
            fn(*dynamic_cast<H*>(c));
    return !handlers.empty();
}

// Whether node has a live H handler.
template <class H>
bool canHandle(const Node* node) {
    if (Object::isMissing(node))
        return false;
    for (Component* c : node->components())
        if (dynamic_cast<H*>(c) != nullptr && detail::handlerIsLive(c))
            return true;
    return false;
}

// node or its nearest ancestor with a live H handler; null when none.
template <class H>
Node* getEventHandler(Node* node) {
    for (Node* n = Object::isMissing(node) ? nullptr : node; n != nullptr; n = n->parent())
        if (canHandle<H>(n))
            return n;
    return nullptr;
}

// Delivers to the nearest handling node from node upwards; returns that node, or null (also when
// a handler destroyed it).
template <class H, class F>
Node* executeHierarchy(Node* node, F&& fn) {
    const WeakRef<Node> target = getEventHandler<H>(node);
    if (target.get() != nullptr)
        execute<H>(target.get(), fn);
    return target.get(); // null when a handler destroyed the node
}

} // namespace ExecuteEvents

} // namespace engine
