/*
 * Answers size questions about a rectangle from its layout elements, and decides which rectangles
 * are laid out again and when. A mark climbs to the outermost group affected and queues it; the
 * queue is emptied when canvases are about to render. Each rebuild handles width completely before
 * height, and on each axis sizes are gathered from the leaves up, then applied from the root down.
 * The queue and the rebuilding flag are shared by all callers, and marks made during a rebuild are
 * dropped.
 */
#include "platform/engine/layout_utility.h"

#include "platform/engine/canvas.h"
#include "platform/engine/node.h"

#include <algorithm>
#include <limits>

namespace engine {

ENGINE_DEFINE_TYPE(ILayoutController, {.fullName = "engine.UI.ILayoutController", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(ILayoutGroup, {.fullName = "engine.UI.ILayoutGroup",
                                  .interfaces = {&ILayoutController::staticType}, .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(ILayoutSelfController, {.fullName = "engine.UI.ILayoutSelfController",
                                           .interfaces = {&ILayoutController::staticType},
                                           .flags = TypeFlags::Interface})

namespace {

// Behaviours can be switched off on their own; other components count as live while their node is
// active.
bool isLive(const Component* c) {
    if (auto* b = dynamic_cast<const Behaviour*>(c))
        return b->isActiveAndEnabled();
    return c->node().activeInHierarchy();
}

template <class I>
std::vector<I*> liveOn(const Node& node) {
    std::vector<I*> out;
    for (Component* c : node.components())
        if (auto* i = dynamic_cast<I*>(c); i && isLive(c))
            out.push_back(i);
    return out;
}

// The highest priority with a value of zero or more wins, and equal priorities take the larger
// value. If priority 1 answers -1 and two elements at priority 0 answer 50 and 80, the result is
// 80.
float property(const RectTransform& rect, float defaultValue, float (*read)(const ILayoutElement&)) {
    float result = defaultValue;
    int maxPriority = std::numeric_limits<int>::min();
    for (ILayoutElement* e : liveOn<ILayoutElement>(rect.node())) {
        const int priority = e->layoutPriority();
        if (priority < maxPriority)
            continue;
        const float value = read(*e);
        // Skipped before maxPriority is raised, so an element that gives no value does not hide
        // those of lower priority.
        if (value < 0.0f)
            continue;
        if (priority > maxPriority) {
            result = value;
            maxPriority = priority;
        } else if (value > result) {
            result = value;
        }
    }
    return result;
}

struct RebuildState {
    // Weak references let a rectangle be destroyed while it waits in the queue.
    std::vector<WeakRef<RectTransform>> queued;
    bool rebuilding = false;
    // Zero means that no listener has been registered yet.
    Canvas::ListenerId listener = 0;
};

RebuildState& rebuild() {
    static RebuildState s_state;
    return s_state;
}

std::vector<RectTransform*> rectChildrenOf(const Node& node) {
    std::vector<RectTransform*> out;
    for (Node* child : node.children())
        if (child->activeInHierarchy())
            if (RectTransform* r = child->transform().asRectTransform())
                out.push_back(r);
    return out;
}

// Children first, then the node's own elements; subtrees without any layout part are skipped.
void calculate(RectTransform& rect, int axis) {
    // A node with neither a live element nor a live group ends the descent, even if nodes further
    // down have some.
    std::vector<ILayoutElement*> elements = liveOn<ILayoutElement>(rect.node());
    if (elements.empty() && liveOn<ILayoutGroup>(rect.node()).empty())
        return;
    for (RectTransform* child : rectChildrenOf(rect.node()))
        calculate(*child, axis);
    // Collected again instead of reusing the first list, so it holds the elements that are live
    // after the children have run.
    for (ILayoutElement* e : liveOn<ILayoutElement>(rect.node()))
        axis == 0 ? e->calculateLayoutInputHorizontal() : e->calculateLayoutInputVertical();
}

// The node's controllers (self controllers first), then the children.
void control(RectTransform& rect, int axis) {
    // Self controllers go first because they may change the node's own size, which its groups then
    // divide among the children. Parents run before children for the same reason.
    std::vector<ILayoutController*> controllers = liveOn<ILayoutController>(rect.node());
    auto run = [axis](ILayoutController* c) { axis == 0 ? c->setLayoutHorizontal() : c->setLayoutVertical(); };
    for (ILayoutController* c : controllers)
        if (dynamic_cast<ILayoutSelfController*>(c))
            run(c);
    for (ILayoutController* c : controllers)
        if (!dynamic_cast<ILayoutSelfController*>(c))
            run(c);
    for (RectTransform* child : rectChildrenOf(rect.node()))
        control(*child, axis);
}

int depthOf(const Node& node) {
    int depth = 0;
    for (const Node* n = node.parent(); n != nullptr; n = n->parent())
        ++depth;
    return depth;
}

} // namespace

ILayoutElement* LayoutUtility::firstLayoutElement(const Node& node) { return node.getComponent<ILayoutElement>(); }

float LayoutUtility::getMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? property(rect, 0, [](const ILayoutElement& e) { return e.minWidth(); })
                     : property(rect, 0, [](const ILayoutElement& e) { return e.minHeight(); });
}

// Raised to the minimum, so callers can count on preferred >= minimum: a minimum of 50 and a
// preferred size of 30 give 50.
float LayoutUtility::getPreferredSize(const RectTransform& rect, int axis) {
    const float preferred = axis == 0 ? property(rect, 0, [](const ILayoutElement& e) { return e.preferredWidth(); })
                                      : property(rect, 0, [](const ILayoutElement& e) { return e.preferredHeight(); });
    return std::max(getMinSize(rect, axis), preferred);
}

float LayoutUtility::getFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? property(rect, 0, [](const ILayoutElement& e) { return e.flexibleWidth(); })
                     : property(rect, 0, [](const ILayoutElement& e) { return e.flexibleHeight(); });
}

void LayoutRebuilder::markLayoutForRebuild(RectTransform& rect) {
    RebuildState& s = rebuild();
    // Layout itself changes sizes, and without this test those changes would queue another rebuild
    // for the next frame.
    if (s.rebuilding)
        return;
    RectTransform* root = &rect;
    // Climbs while the parent has a rectangle and a live group. For a label in a row inside a
    // column, the column is queued, as a new label size can move everything in it.
    for (Node* parent = rect.node().parent(); parent != nullptr; parent = parent->parent()) {
        RectTransform* parentRect = parent->transform().asRectTransform();
        if (parentRect == nullptr || liveOn<ILayoutGroup>(*parent).empty())
            break;
        root = parentRect;
    }
    // No group above and no controller here means that nothing would be moved or resized.
    if (root == &rect && liveOn<ILayoutController>(rect.node()).empty())
        return;
    const WeakRef<RectTransform> ref = root;
    if (std::find(s.queued.begin(), s.queued.end(), ref) != s.queued.end())
        return;
    s.queued.push_back(ref);
    // Registered once, on the first mark that is queued, and kept from then on.
    if (s.listener == 0)
        s.listener = Canvas::addWillRenderCanvasesListener([] { LayoutRebuilder::rebuildQueued(); });
}

void LayoutRebuilder::rebuildAxis(RectTransform& rect, int axis) {
    RebuildState& s = rebuild();
    // Only the outermost call resets the flag; a nested rebuild must leave it set for the one
    // around it. The catch block resets it too, since a flag left set would make later marks have
    // no effect.
    const bool outer = !s.rebuilding;
    s.rebuilding = true;
    try {
        calculate(rect, axis);
        control(rect, axis);
    } catch (...) {
        if (outer)
            s.rebuilding = false;
        throw;
    }
    if (outer)
        s.rebuilding = false;
}

void LayoutRebuilder::forceRebuildLayoutImmediate(RectTransform& rect) {
    // Width goes first because heights can depend on it, such as the row count of a grid.
    rebuildAxis(rect, 0);
    rebuildAxis(rect, 1);
}

void LayoutRebuilder::rebuildQueued() {
    RebuildState& s = rebuild();
    if (s.rebuilding || s.queued.empty())
        return;
    std::vector<WeakRef<RectTransform>> roots;
    // Empties the shared queue before any layout code runs, so the loop below works on a list that
    // nothing else changes.
    roots.swap(s.queued);
    // Must come before the sort, whose comparison dereferences both references.
    std::erase_if(roots, [](const WeakRef<RectTransform>& r) { return !r; });
    // Outer rectangles go first, so an inner one is laid out with the size its ancestors have
    // given it.
    std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
        return depthOf(a->node()) < depthOf(b->node());
    });
    // Checked again for each entry, because an earlier rebuild may have destroyed or deactivated
    // it.
    for (auto& ref : roots)
        if (RectTransform* rect = ref.get(); rect && rect->node().activeInHierarchy())
            forceRebuildLayoutImmediate(*rect);
}

bool LayoutRebuilder::isRebuilding() { return rebuild().rebuilding; }

} // namespace engine
