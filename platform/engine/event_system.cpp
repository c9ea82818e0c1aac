/*
 * Turns mouse and touch input into pointer messages for nodes. Each frame the first enabled event
 * system runs its first active input module, which keeps one PointerEventData per mouse button or
 * finger. The module raycasts at the pointer's position, takes the front hit, and feeds it through
 * press, hover and drag handling, which send messages with ExecuteEvents. Since a handler may
 * destroy nodes, disable the module or clear its pointers, the module's code holds weak references
 * across deliveries and reads them again afterwards. Disabling the module ends drags and hovers
 * that are still open.
 */
#include "platform/engine/event_system.h"

#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/detail/ui_controls.h"
#include "platform/engine/engine.h"
#include "platform/engine/graphic.h"
#include "platform/engine/log.h"
#include "platform/engine/mask.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/raw_input.h"
#include "platform/engine/sorting_layer.h"

#include <algorithm>
#include <functional>

namespace engine {

ENGINE_DEFINE_TYPE(IPointerEnterHandler, {.fullName = "engine.EventSystems.IPointerEnterHandler", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(IPointerExitHandler, {.fullName = "engine.EventSystems.IPointerExitHandler", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(IPointerDownHandler, {.fullName = "engine.EventSystems.IPointerDownHandler", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(IPointerUpHandler, {.fullName = "engine.EventSystems.IPointerUpHandler", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(IPointerClickHandler, {.fullName = "engine.EventSystems.IPointerClickHandler", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(IInitializePotentialDragHandler,
                   {.fullName = "engine.EventSystems.IInitializePotentialDragHandler", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(IBeginDragHandler, {.fullName = "engine.EventSystems.IBeginDragHandler", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(IDragHandler, {.fullName = "engine.EventSystems.IDragHandler", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(IEndDragHandler, {.fullName = "engine.EventSystems.IEndDragHandler", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(IDropHandler, {.fullName = "engine.EventSystems.IDropHandler", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(IScrollHandler, {.fullName = "engine.EventSystems.IScrollHandler", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(ISelectHandler, {.fullName = "engine.EventSystems.ISelectHandler", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(IDeselectHandler, {.fullName = "engine.EventSystems.IDeselectHandler", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(ICanvasRaycastFilter, {.fullName = "engine.ICanvasRaycastFilter", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(EventSystem, {.fullName = "engine.EventSystem", .base = &Behaviour::staticType,
                                 .flags = TypeFlags::DisallowMultiple})
ENGINE_DEFINE_TYPE(BaseInputModule, {.fullName = "engine.EventSystems.BaseInputModule", .base = &Behaviour::staticType,
                                     .flags = TypeFlags::Abstract, .requiredComponents = {&EventSystem::staticType}})
// Required components are not inherited: every module class names the event system itself.
ENGINE_DEFINE_TYPE(StandaloneInputModule, {.fullName = "engine.StandaloneInputModule",
                                           .base = &BaseInputModule::staticType,
                                           .flags = TypeFlags::DisallowMultiple,
                                           .requiredComponents = {&EventSystem::staticType}})

ENGINE_DEFINE_TYPE(BaseRaycaster, {.fullName = "engine.EventSystems.BaseRaycaster", .base = &Behaviour::staticType,
                                   .flags = TypeFlags::Abstract})

Camera* RaycastResult::eventCamera() const {
    // A destroyed raycaster gives no camera, which the sort in raycastAll ranks as camera depth 0.
    BaseRaycaster* raycaster = module.get();
    return raycaster ? raycaster->eventCamera() : nullptr;
}

// Behaviours must be enabled as well as active; other components have no enabled state here, so
// only their node's activity counts.
bool ExecuteEvents::detail::handlerIsLive(Component* component) {
    if (Object::isMissing(component))
        return false;
    if (auto* behaviour = dynamic_cast<Behaviour*>(component))
        return behaviour->isActiveAndEnabled();
    return component->node().activeInHierarchy();
}

// The raycast.

namespace {

// The mode is read from the root canvas, so nested canvases follow it. A camera-space canvas that
// does not render with a camera counts as overlay too.
bool isOverlay(const Canvas& canvas) {
    const Canvas* root = canvas.rootCanvas();
    return root->renderMode() == RenderMode::ScreenSpaceOverlay ||
           (root->renderMode() == RenderMode::ScreenSpaceCamera && !root->rendersWithCamera());
}

// Graphics whose nearest canvas is canvas, in drawing order (depth-first from the canvas's node).
void collectGraphics(const Node& node, const Canvas& canvas, std::vector<Graphic*>& out) {
    if (!node.activeInHierarchy())
        return;
    // A node's own graphics go in before those of its children, so a later index means drawn
    // later, on top. raycast uses that index as the hit's depth.
    for (Component* c : node.components())
        if (auto* g = dynamic_cast<Graphic*>(c); g && g->canvas() == &canvas)
            out.push_back(g);
    for (Node* child : node.children()) {
        // A nested canvas draws its own graphics; its raycaster (if any) tests them.
        if (Canvas* nested = child->getComponent<Canvas>(); nested && nested->enabled())
            continue;
        collectGraphics(*child, canvas, out);
    }
}

} // namespace

// Walks from the graphic's node up to the top of its tree, and one refusal by a group, mask or
// filter on the way rejects the hit. An enabled canvas that overrides sorting ends the walk after
// its own node, so groups and masks above it have no say.
bool UiRaycast::passesFilters(const Node& node, Vector2 screenPoint, const Camera* eventCamera) {
    // Set once a group ignores its parents: later groups are passed over, while masks and filters
    // further up still apply.
    bool groupsDone = false;
    for (const Node* n = &node; n != nullptr; n = n->parent()) {
        bool stopAfter = false;
        for (Component* c : n->components()) {
            // Only noted here, not acted on, because the other components of this node must still
            // be tested whatever their order.
            if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas->overrideSorting() && canvas->enabled())
                stopAfter = true;
            if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
                if (!group->enabled() || groupsDone)
                    continue;
                if (!group->blocksRaycasts())
                    return false;
                if (group->ignoreParentGroups())
                    groupsDone = true;
                continue;
            }
            if (auto* mask = dynamic_cast<Mask*>(c)) {
                RectTransform* rect = mask->transform().asRectTransform();
                // A mask limits hits to its rectangle; the shape of its graphic is not consulted
                // here.
                if (mask->maskEnabled() && rect &&
                    !RectTransformUtility::rectangleContainsScreenPoint(*rect, screenPoint, eventCamera))
                    return false;
                continue;
            }
            // A filter that is switched off lets the point through instead of blocking it.
            if (auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c)) {
                auto* behaviour = dynamic_cast<Behaviour*>(c);
                if (behaviour && !behaviour->isActiveAndEnabled())
                    continue;
                if (!filter->isRaycastLocationValid(screenPoint, eventCamera))
                    return false;
            }
        }
        if (stopAfter)
            break;
    }
    return true;
}

// Appends a hit for each graphic of one canvas under the point, in drawing order. The cheap
// rejections come first, and passesFilters, which climbs the tree and may call custom filters,
// runs last. Sorting across canvases is left to raycastAll.
void UiRaycast::raycast(const GraphicRaycaster& raycaster, Vector2 screenPoint, std::vector<RaycastResult>& results) {
    const Canvas& canvas = raycaster.canvas();
    if (!canvas.isActiveAndEnabled())
        return;
    const Camera* camera = raycaster.eventCamera();
    // A point off the event camera's viewport (off the screen when there is no event camera) hits
    // nothing, even where a graphic's rectangle reaches past the edge. Edges count as inside.
    const Rect area = camera ? camera->pixelRect()
                             : Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // Written as the negation of "inside" so that a NaN coordinate, which fails every comparison,
    // is also rejected.
    if (!(screenPoint.x >= area.xMin() && screenPoint.x <= area.xMax() && screenPoint.y >= area.yMin() &&
          screenPoint.y <= area.yMax()))
        return;
    std::vector<Graphic*> graphics;
    collectGraphics(canvas.node(), canvas, graphics);
    const Ray ray = RectTransformUtility::screenPointToRay(camera, screenPoint);
    for (size_t i = 0; i < graphics.size(); ++i) {
        Graphic* g = graphics[i];
        if (!g->isActiveAndEnabled() || !g->raycastTarget())
            continue;
        // A graphic without its canvas renderer draws nothing, so it cannot be culled either.
        if (const CanvasRenderer* renderer = g->node().getComponent<CanvasRenderer>(); renderer && renderer->cull())
            continue;
        RectTransform* rectOrNull = g->transform().asRectTransform();
        if (rectOrNull == nullptr)
            continue;
        RectTransform& rect = *rectOrNull;
        if (!RectTransformUtility::rectangleContainsScreenPoint(rect, screenPoint, camera))
            continue;
        if (raycaster.ignoreReversedGraphics()) {
            // Skips graphics seen from behind. One facing the same way as the camera gives a
            // positive dot product; one turned by 180 degrees gives a negative product and one
            // seen edge-on gives 0, and both are dropped.
            const Vector3 facing = camera ? camera->transform().forward() : Vector3::forward();
            if (Vector3::dot(facing, rect.forward()) <= 0.0f)
                continue;
        }
        if (!passesFilters(g->node(), screenPoint, camera))
            continue;
        RaycastResult hit;
        hit.node = &g->node();
        hit.module = const_cast<GraphicRaycaster*>(&raycaster);
        // The index counts graphics that were skipped as well, so depths can have gaps; only their
        // order matters.
        hit.depth = static_cast<int>(i);
        // A nested canvas sorts with its root unless it overrides the sorting.
        const Canvas& sorting = canvas.overrideSorting() ? canvas : *canvas.rootCanvas();
        hit.sortingLayer = SortingLayer::getLayerValueFromName(sorting.sortingLayerName());
        hit.sortingOrder = sorting.sortingOrder();
        hit.screenPosition = screenPoint;
        hit.worldNormal = -rect.forward();
        Vector3 world;
        // When the ray does not meet the rectangle's plane, the hit keeps its default world
        // position.
        if (RectTransformUtility::screenPointToWorldPointInRectangle(rect, screenPoint, camera, world))
            hit.worldPosition = world;
        // Without a camera all hits get distance 0, so distance never separates them in the sort.
        hit.distance = camera ? (hit.worldPosition - ray.origin).magnitude() : 0.0f;
        results.push_back(hit);
    }
}

// Gathers the hits of all raycasters, both canvas and 2D physics, and returns them front to back,
// so callers take the first element as the object under the pointer.
std::vector<RaycastResult> UiRaycast::raycastAll(Vector2 screenPoint) {
    std::vector<RaycastResult> results;
    // Weak references, because a custom filter called by one raycaster could destroy another that
    // is still waiting its turn.
    std::vector<WeakRef<BaseRaycaster>> raycasters;
    for (Canvas* canvas : Canvas::enabledCanvases())
        for (GraphicRaycaster* r : canvas->node().getComponents<GraphicRaycaster>())
            if (r->isActiveAndEnabled())
                raycasters.emplace_back(r);
    for (Physics2DRaycaster* r : Physics2DRaycaster::enabledRaycasters())
        raycasters.emplace_back(r);
    for (auto& ref : raycasters)
        if (BaseRaycaster* r = ref.get())
            r->raycast(screenPoint, results);
    // The tuple is compared field by field, larger first: overlay canvases beat everything else,
    // then come camera depth, sorting layer, order in the layer, and depth in the canvas. Distance
    // is negated so that nearer wins: hits at 2 and 5 give -2 and -5, and -2 sorts ahead.
    auto key = [](const RaycastResult& r) {
        const auto* graphic = dynamic_cast<const GraphicRaycaster*>(r.module.get());
        const bool overlay = graphic && isOverlay(graphic->canvas());
        const Camera* camera = r.eventCamera();
        return std::make_tuple(overlay, camera ? camera->depth() : 0.0f, r.sortingLayer, r.sortingOrder, r.depth,
                               -r.distance);
    };
    // Stable, so hits with equal keys keep the order in which their raycasters were visited.
    std::stable_sort(results.begin(), results.end(),
                     [&](const RaycastResult& a, const RaycastResult& b) { return key(a) > key(b); });
    // Numbered only after sorting, so index is the final rank, with 0 in front.
    for (size_t i = 0; i < results.size(); ++i)
        results[i].index = static_cast<int>(i);
    return results;
}

// EventSystem.

namespace {
// Enabled event systems, in the order they were enabled.
std::vector<WeakRef<EventSystem>>& enabledSystems() {
    static std::vector<WeakRef<EventSystem>> s_systems;
    return s_systems;
}
} // namespace

// The system enabled earliest is the current one, and the next in line takes over when it is
// disabled or destroyed. Dead entries are removed first, so the front entry is always alive.
EventSystem* EventSystem::current() {
    auto& systems = enabledSystems();
    std::erase_if(systems, [](const WeakRef<EventSystem>& s) { return !s; });
    return systems.empty() ? nullptr : systems.front().get();
}

void EventSystem::onEnable() { enabledSystems().emplace_back(this); }

void EventSystem::onDisable() {
    std::erase_if(enabledSystems(), [this](const WeakRef<EventSystem>& s) { return !s || s.get() == this; });
}

// Deselects the old node, stores the new one, then selects it. During onDeselect the old node
// therefore still reads as selected, and during onSelect the new one does.
void EventSystem::setSelectedGameObject(Node* node, PointerEventData* eventData) {
    // A handler of either message that tries to change the selection is refused with a logged
    // error, which keeps the two messages paired and prevents endless recursion.
    if (m_selecting) {
        Log::error("Attempting to select " + (node ? node->name() : std::string("nothing")) +
                       " while already selecting an object.",
                   this);
        return;
    }
    // A destroyed selection reads as null, so clearing it afterwards returns here without sending
    // anything.
    if (node == m_selected.get())
        return;
    detail::FlagScope guard(m_selecting);
    Node* old = m_selected.get();
    ExecuteEvents::execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.onDeselect(eventData); });
    m_selected = node;
    ExecuteEvents::execute<ISelectHandler>(node, [&](ISelectHandler& h) { h.onSelect(eventData); });
}

std::vector<RaycastResult> EventSystem::raycastAll(const PointerEventData& eventData) const {
    return UiRaycast::raycastAll(eventData.position);
}

// Answers from the module's last processing, without a new raycast. The left mouse button is
// pointer -1 and touches use their finger id; an id with no data gives false.
bool EventSystem::isPointerOverGameObject(int pointerId) const {
    for (Component* c : node().components())
        if (auto* module = dynamic_cast<StandaloneInputModule*>(c))
            if (PointerEventData* data = module->pointerData(pointerId))
                return data->pointerEnter.get() != nullptr;
    return false;
}

void EventSystem::update() {
    // With several event systems enabled only the current one handles input, so no press is
    // delivered twice.
    if (current() != this)
        return;
    for (Component* c : node().components())
        if (auto* module = dynamic_cast<BaseInputModule*>(c); module && module->isActiveAndEnabled()) {
            // Returns straight after processing: one module handles the frame, and handlers may
            // have changed the component list this loop walks.
            module->process();
            return;
        }
}

// Input modules.

EventSystem* BaseInputModule::eventSystem() const { return getComponent<EventSystem>(); }

PointerEventData* StandaloneInputModule::pointerData(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it == m_pointers.end() ? nullptr : it->second.get();
}

// Creates the data on first use and keeps it between frames, which is what lets a press, its drag
// and its release share state. Callers copy the shared pointer, since handlers can clear the map.
std::shared_ptr<PointerEventData>& StandaloneInputModule::ensureData(int pointerId) {
    auto& slot = m_pointers[pointerId];
    if (!slot) {
        slot = std::make_shared<PointerEventData>();
        slot->pointerId = pointerId;
    }
    return slot;
}

namespace {

// Finds the nearest node that is an ancestor of both, where a node counts as its own ancestor.
// Gives null for separate trees or a null argument, and the hover walks then run to the top.
Node* commonRoot(Node* a, Node* b) {
    if (a == nullptr || b == nullptr)
        return nullptr;
    for (Node* x = a; x != nullptr; x = x->parent())
        for (Node* y = b; y != nullptr; y = y->parent())
            if (x == y)
                return x;
    return nullptr;
}

// Delivers to the node itself, without climbing to its parents.
template <class H, void (H::*Method)(PointerEventData&)>
void send(Node* node, PointerEventData& data) {
    ExecuteEvents::execute<H>(node, [&](H& h) { (h.*Method)(data); });
}

// Starts at the node and climbs its parents for a handler; processPress takes the returned node as
// the one that was pressed.
template <class H, void (H::*Method)(PointerEventData&)>
Node* sendUp(Node* node, PointerEventData& data) {
    return ExecuteEvents::executeHierarchy<H>(node, [&](H& h) { (h.*Method)(data); });
}

// The longest gap between two presses on the same node that still adds to the click count, in
// unscaled time so that a paused game does not change it.
constexpr double kClickSeconds = 0.3;

} // namespace

// Moves the hover from one node to another, telling only the nodes whose state changes. With A and
// B both children of P, moving from A to B sends exit to A and enter to B, and nothing to P, their
// common root. Both chains run from the innermost node outwards.
void StandaloneInputModule::handleEnterAndExit(PointerEventData& data, Node* newEnterNode) {
    // Handlers may destroy any node: only weak references are kept across a delivery.
    const WeakRef<Node> newEnter = newEnterNode;
    if (newEnter.get() == nullptr || data.pointerEnter.get() == nullptr) {
        // Covers leaving everything, and an old node that was destroyed: its ancestors can no
        // longer be found through it, so the hovered list says who is still owed an exit. The list
        // is copied and cleared first, so handlers see it empty and cannot disturb the loop.
        auto hovered = data.hovered;
        data.hovered.clear();
        for (auto& ref : hovered)
            send<IPointerExitHandler, &IPointerExitHandler::onPointerExit>(ref.get(), data);
        if (newEnter.get() == nullptr) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    Node* oldEnter = data.pointerEnter.get();
    if (oldEnter == newEnter.get())
        return;
    const WeakRef<Node> root = commonRoot(oldEnter, newEnter.get());
    if (oldEnter != nullptr) {
        // The chain is collected before any message goes out, because a handler that moves or
        // destroys a node would break the walk through parents.
        std::vector<WeakRef<Node>> leaving;
        for (Node* t = oldEnter; t != nullptr && t != root.get(); t = t->parent())
            leaving.emplace_back(t);
        for (auto& ref : leaving) {
            std::erase(data.hovered, ref);
            send<IPointerExitHandler, &IPointerExitHandler::onPointerExit>(ref.get(), data);
        }
    }
    data.pointerEnter = newEnter;
    // Read again because an exit handler may have destroyed the new node; then no enter is sent.
    if (Node* target = newEnter.get()) {
        std::vector<WeakRef<Node>> entering;
        for (Node* t = target; t != nullptr && t != root.get(); t = t->parent())
            entering.emplace_back(t);
        for (auto& ref : entering) {
            if (Node* n = ref.get()) {
                data.hovered.push_back(ref);
                send<IPointerEnterHandler, &IPointerEnterHandler::onPointerEnter>(n, data);
            }
        }
    }
}

// Handles the press and then the release, so a button that goes down and up within one frame still
// makes a full click. The press picks the nodes for click and drag; the release settles whether it
// was a click, a drop or neither, and clears them.
void StandaloneInputModule::processPress(PointerEventData& data, ButtonFrame frame, Node* currentNode) {
    // Handlers may destroy any node: the hit is re-read after every delivery.
    const WeakRef<Node> current = currentNode;
    if (frame.pressed) {
        data.eligibleForClick = true;
        data.delta = Vector2::zero();
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        data.reset();
        // A press elsewhere than on the selection drops the selection.
        if (EventSystem* system = eventSystem()) {
            // With no select handler under the pointer this is null, so pressing on empty space
            // also clears an existing selection.
            Node* selectHandler = ExecuteEvents::getEventHandler<ISelectHandler>(current.get());
            if (selectHandler != system->currentSelectedGameObject())
                system->setSelectedGameObject(nullptr, &data);
        }
        if (current.get() != data.pointerEnter.get())
            handleEnterAndExit(data, current.get());
        WeakRef<Node> pressed = sendUp<IPointerDownHandler, &IPointerDownHandler::onPointerDown>(current.get(), data);
        // When nothing handles the press itself, the nearest click handler counts as pressed, so a
        // node that only handles clicks can still match at the release.
        if (pressed.get() == nullptr)
            pressed = ExecuteEvents::getEventHandler<IPointerClickHandler>(current.get());
        const double now = Time::unscaledTime();
        // Presses on one node at 10.0, 10.2 and 10.4 seconds count 1, 2 and 3, as each gap is
        // measured from the press before; a next one at 10.8 is 0.4 later and starts again at 1. A
        // destroyed node never matches.
        if (pressed.get() != nullptr && pressed.get() == data.lastPress.get() && now - data.clickTime < kClickSeconds)
            ++data.clickCount;
        else
            data.clickCount = 1;
        data.clickTime = now;
        data.pointerPress = pressed;
        data.rawPointerPress = current;
        data.pointerDrag = ExecuteEvents::getEventHandler<IDragHandler>(current.get());
        // Sent at the press, before any movement, so a handler can still turn off useDragThreshold
        // for this drag.
        if (Node* drag = data.pointerDrag.get())
            send<IInitializePotentialDragHandler, &IInitializePotentialDragHandler::onInitializePotentialDrag>(drag,
                                                                                                                data);
    }
    if (frame.released) {
        // Held in a local because pointerPress is cleared below while lastPress still needs the
        // node.
        const WeakRef<Node> pressed = data.pointerPress;
        send<IPointerUpHandler, &IPointerUpHandler::onPointerUp>(pressed.get(), data);
        Node* clickHandler = ExecuteEvents::getEventHandler<IPointerClickHandler>(current.get());
        // A click needs the release to find the same click handler as the press, and no drag that
        // took the press over. Only when it is not a click can a drag in progress drop on the node
        // under the pointer.
        if (pressed.get() != nullptr && pressed.get() == clickHandler && data.eligibleForClick)
            send<IPointerClickHandler, &IPointerClickHandler::onPointerClick>(pressed.get(), data);
        else if (data.pointerDrag.get() != nullptr && data.dragging)
            sendUp<IDropHandler, &IDropHandler::onDrop>(current.get(), data);
        data.eligibleForClick = false;
        data.lastPress = pressed;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
        // The end of the drag follows the drop, and dragging stays true for both, so their
        // handlers can still see the drag's state.
        if (Node* drag = data.pointerDrag.get(); drag && data.dragging)
            send<IEndDragHandler, &IEndDragHandler::onEndDrag>(drag, data);
        data.dragging = false;
        data.pointerDrag = nullptr;
        // processPointer skips its hover update in the frame of a release, so a changed target is
        // handled here: everything is left first, then the whole new chain is entered, common
        // parents included.
        if (current.get() != data.pointerEnter.get()) {
            handleEnterAndExit(data, nullptr);
            handleEnterAndExit(data, current.get());
        }
    }
}

// Starts a drag once the pointer has moved far enough, then reports each movement. A frame without
// movement sends nothing, even in the middle of a drag.
void StandaloneInputModule::processDrag(PointerEventData& data) {
    Node* drag = data.pointerDrag.get();
    if (drag == nullptr || !data.isPointerMoving())
        return;
    if (!data.dragging) {
        const EventSystem* system = eventSystem();
        const float threshold = system ? static_cast<float>(system->pixelDragThreshold()) : 10.0f;
        // Compares squared lengths to avoid a root. With a threshold of 10, a pointer (6, 8) away
        // from the press gives 36 + 64 = 100, which reaches 10 * 10 and starts the drag.
        if (!data.useDragThreshold || (data.pressPosition - data.position).sqrMagnitude() >= threshold * threshold) {
            send<IBeginDragHandler, &IBeginDragHandler::onBeginDrag>(drag, data);
            // Set after the message, so onBeginDrag still sees dragging as false.
            data.dragging = true;
        }
    }
    if (!data.dragging)
        return;
    // A drag on another node than the pressed one, such as a list dragged by a button inside it,
    // takes the press over: the button gets its pointer up now and no click later. When one node
    // handles both, it stays pressed and can still be clicked at the release.
    if (Node* pressed = data.pointerPress.get(); pressed != nullptr && pressed != data.pointerDrag.get()) {
        send<IPointerUpHandler, &IPointerUpHandler::onPointerUp>(pressed, data);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // Read again, since the messages above may have destroyed the dragged node.
    if (Node* target = data.pointerDrag.get())
        send<IDragHandler, &IDragHandler::onDrag>(target, data);
}

// Runs one frame of a pointer: raycast, press or release, then hover and drag. The press comes
// before the drag, so a drag target chosen in this frame can already be used.
void StandaloneInputModule::processPointer(PointerEventData& data, ButtonFrame frame, bool hoverOnly) {
    std::vector<RaycastResult> hits = UiRaycast::raycastAll(data.position);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult() : hits.front();
    // Set even when nothing was hit, so handlers can rely on the position.
    data.pointerCurrentRaycast.screenPosition = data.position;
    processPress(data, frame, data.pointerCurrentRaycast.node.get());
    if (!frame.released) {
        handleEnterAndExit(data, data.pointerCurrentRaycast.node.get());
        if (!hoverOnly)
            processDrag(data);
    }
}

// Treats each mouse button as its own pointer, with ids -1, -2 and so on. The left one is
// processed every frame and carries hover and scrolling; the others cost a raycast only while they
// are in use.
void StandaloneInputModule::processMouse() {
    const Vector3 mouse = Input::mousePosition();
    const Vector2 position{mouse.x, mouse.y};
    // A handler may disable or destroy this module: the data is held, and the loop stops then.
    const WeakRef<StandaloneInputModule> self = this;
    for (int button = 0; button < Input::kMouseButtonCount && self.get() && isActiveAndEnabled(); ++button) {
        // This copy keeps the data alive if a handler disables the module, as releaseAll then
        // empties the map.
        const std::shared_ptr<PointerEventData> holder = ensureData(-1 - button);
        PointerEventData& data = *holder;
        data.button = static_cast<InputButton>(button);
        // Taken before the position is overwritten; the other order would make every delta zero.
        data.delta = position - data.position;
        data.position = position;
        // Given to the first button only, so one turn of the wheel is not scrolled once per
        // button.
        data.scrollDelta = button == 0 ? Input::mouseScrollDelta() : Vector2::zero();
        const ButtonFrame frame{Input::getMouseButtonDown(button), Input::getMouseButtonUp(button)};
        if (button == 0) {
            processPointer(data, frame, false);
            if (data.isScrolling())
                sendUp<IScrollHandler, &IScrollHandler::onScroll>(
                    ExecuteEvents::getEventHandler<IScrollHandler>(data.pointerCurrentRaycast.node.get()), data);
        } else if (frame.pressed || frame.released || Input::getMouseButton(button)) {
            // The other buttons press, click and drag; hovering is the primary pointer's.
            std::vector<RaycastResult> hits = UiRaycast::raycastAll(data.position);
            data.pointerCurrentRaycast = hits.empty() ? RaycastResult() : hits.front();
            // Assigned directly, so no enter or exit is sent for this pointer; it also makes the
            // hover checks in processPress find no change unless a handler destroys a node.
            data.pointerEnter = data.pointerCurrentRaycast.node;
            processPress(data, frame, data.pointerCurrentRaycast.node.get());
            if (!frame.released)
                processDrag(data);
        }
    }
}

// Each finger has its own data from its first touch to its release, so several fingers can press
// and drag at once.
void StandaloneInputModule::processTouches() {
    const WeakRef<StandaloneInputModule> self = this;
    for (const Touch& touch : Input::touches()) {
        if (self.get() == nullptr || !isActiveAndEnabled())
            return;
        const std::shared_ptr<PointerEventData> holder = ensureData(touch.fingerId);
        PointerEventData& data = *holder;
        data.button = InputButton::Left;
        // A new finger has no earlier position, so it starts from its own and its first delta is
        // zero.
        if (touch.phase == TouchPhase::Began)
            data.position = touch.position;
        data.delta = touch.position - data.position;
        data.position = touch.position;
        data.scrollDelta = Vector2::zero();
        const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        processPointer(data, {touch.phase == TouchPhase::Began, released}, false);
        // A lifted finger hovers over nothing, unlike a mouse, so it leaves its nodes and its data
        // is dropped. The module is checked again after each delivery, as m_pointers dies with it.
        if (released && self.get()) {
            handleEnterAndExit(data, nullptr);
            if (self.get())
                m_pointers.erase(touch.fingerId);
        }
    }
}

// The mouse is not read while there are touches, so a touch that also moves the mouse is not
// handled twice.
void StandaloneInputModule::process() {
    if (Input::touchCount() > 0)
        processTouches();
    else
        processMouse();
}

// Ends open drags and hovers without sending pointer up, click or drop, so an interrupted press
// has no effect. It walks a copy of the map, whose shared pointers keep the data alive if a
// handler changes the original.
void StandaloneInputModule::releaseAll() {
    auto pointers = m_pointers;
    for (auto& [id, data] : pointers) {
        if (Node* drag = data->pointerDrag.get(); drag && data->dragging)
            send<IEndDragHandler, &IEndDragHandler::onEndDrag>(drag, *data);
        data->dragging = false;
        data->pointerDrag = nullptr;
        data->pointerPress = nullptr;
        handleEnterAndExit(*data, nullptr);
    }
    m_pointers.clear();
}

// Without this, nodes would stay hovered or dragged while no module is running to release them.
void StandaloneInputModule::onDisable() { releaseAll(); }

} // namespace engine
