#pragma once

// The input event system.
//   engine::EventSystem            one per scene: the current selection, the drag threshold, and
//                                  each frame (in its update) the run of its input module
//   engine::StandaloneInputModule  turns the raw pointer and touch state (raw_input.h) into pointer
//                                  events: enter, exit, down, up, click, potential drag, begin drag,
//                                  drag, drop, end drag, scroll (pointer_events.h)
//   engine::UiRaycast              the UI raycast under a screen point
//
// The raycast. Hits come from every enabled raycaster: graphic raycasters of canvases (below) and
// 2D physics raycasters of cameras (physics2d.h). Every enabled graphic raycaster of an active canvas tests, for a point inside its
// event camera's viewport (inside the screen when it has no event camera, as for an overlay), the
// graphics whose nearest canvas is its canvas: active and enabled, raycast target on, the point
// inside the rectangle, facing the viewer when the raycaster ignores reversed graphics, and accepted
// by every hit filter
// (ICanvasRaycastFilter, canvas groups that must block raycasts, enabled stencil masks that must
// contain the point) on the graphic's node and its ancestors, up to a canvas that overrides
// sorting. A canvas group that ignores its parent groups ends the groups' say. The hits of both
// kinds are sorted top first: overlay canvases first, then the higher event camera depth, then the
// higher sorting layer (sorting_layer.h) and sorting order (a canvas's, or the renderer's on a
// collider's node), then the later drawn (depth: the graphic's place in a depth-first walk of its
// canvas; 0 for colliders), then the nearer.
//
// Pointer delivery, per pointer and frame (a mouse button, or a touch when there are touches):
//   press     down to the first node up from the hit that handles it (else the click handler
//             becomes the pressed node); the drag handler up from the hit gets potential drag
//   move      exit for the nodes left, enter for the nodes entered (every node up to the common
//             ancestor), both in order of depth
//   drag      begin drag once the pointer moved the drag threshold (pixelDragThreshold) from the
//             press (at once when a handler turned the threshold off), then drag each frame it moves;
//             when the drag begins on another node than the pressed one, the pressed one gets up
//   release   up to the pressed node; click to it when the release is over it and no drag took
//             the press; else drop to the first drop handler up from the hit when dragging; then
//             end drag to the dragged node
//   scroll    to the first scroll handler up from the hit, when the wheel moved

#include "platform/engine/component.h"
#include "platform/engine/pointer_events.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {

class Canvas;
class GraphicRaycaster;

namespace UiRaycast {
// The hits of one raycaster at screenPoint, appended to results (unsorted).
void raycast(const GraphicRaycaster& raycaster, Vector2 screenPoint, std::vector<RaycastResult>& results);
// The hits of every enabled raycaster of both kinds, sorted top first, with their index set.
std::vector<RaycastResult> raycastAll(Vector2 screenPoint);
// Whether every hit filter from node upwards accepts the point (see the header comment).
bool passesFilters(const Node& node, Vector2 screenPoint, const Camera* eventCamera);
} // namespace UiRaycast

class BaseInputModule;

class EventSystem final : public Behaviour {
    ENGINE_OBJECT(EventSystem)
public:
    // The first enabled event system in the order they were enabled, or null.
    static EventSystem* current();

    // Selection.
    Node* currentSelectedGameObject() const { return m_selected.get(); }
    // Sends deselect to the old selection and select to the new one; a call made while a selection
    // change is being delivered is refused (logged as an error).
    void setSelectedGameObject(Node* node, PointerEventData* eventData = nullptr);
    bool alreadySelecting() const { return m_selecting; }

    // Pointer settings.
    int pixelDragThreshold() const { return m_pixelDragThreshold; }
    void setPixelDragThreshold(int pixels) { m_pixelDragThreshold = pixels; }

    // The hits (UI and 2D colliders) under the pointer's position (UiRaycast::raycastAll).
    std::vector<RaycastResult> raycastAll(const PointerEventData& eventData) const;
    // Whether the pointer (a mouse button's or a touch's id) is over a hit as of its last frame.
    bool isPointerOverGameObject(int pointerId = -1) const;

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    WeakRef<Node> m_selected;
    int m_pixelDragThreshold = 10;
    bool m_selecting = false;
};

class BaseInputModule : public Behaviour {
    ENGINE_OBJECT(BaseInputModule)
public:
    // One frame of input; the event system calls it from its update.
    virtual void process() = 0;
    EventSystem* eventSystem() const;

protected:
    BaseInputModule() = default;
};

class StandaloneInputModule final : public BaseInputModule {
    ENGINE_OBJECT(StandaloneInputModule)
public:
    // Keeps the module processing without a pointer device. The headless module always processes
    // the state raw input holds, so the flag is a kept setting only.
    bool forceModuleActive() const { return m_forceModuleActive; }
    void setForceModuleActive(bool on) { m_forceModuleActive = on; }

    // The pointer's data as of its last frame; null when the module has none for that id.
    PointerEventData* pointerData(int pointerId) const;

    void process() override;
    void onDisable() override;

private:
    struct ButtonFrame {
        bool pressed = false;
        bool released = false;
    };
    std::shared_ptr<PointerEventData>& ensureData(int pointerId);
    void processPointer(PointerEventData& data, ButtonFrame frame, bool hoverOnly);
    void processPress(PointerEventData& data, ButtonFrame frame, Node* current);
    void processDrag(PointerEventData& data);
    void handleEnterAndExit(PointerEventData& data, Node* newEnter);
    void processMouse();
    void processTouches();
    void releaseAll();

    std::map<int, std::shared_ptr<PointerEventData>> m_pointers;
    bool m_forceModuleActive = false;
};

} // namespace engine
