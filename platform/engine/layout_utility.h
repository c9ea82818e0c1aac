#pragma once

// The layout system.
//   engine::ILayoutController / ILayoutGroup / ILayoutSelfController
//                          components that size and place rectangles (their children's, or
//                          their own) in the layout pass
//   engine::LayoutUtility  the layout sizes of a rectangle, read from its layout elements
//   engine::LayoutRebuilder  the layout pass
//
// Layout sizes of a rectangle, per size: among the active and enabled layout elements of its node
// (ILayoutElement: layout groups, layout elements, images, texts) the ones of the highest priority
// that state the size (>= 0) answer, the largest of them; with none, minimum 0, preferred = the
// minimum, flexible 0. The preferred size is never below the minimum.
//
// The pass over a layout root, per axis, horizontal first: every layout element of the subtree
// computes its input (children before parents), then every controller sets the sizes and
// positions it controls (parents before children; on one node, self controllers first).
// markLayoutForRebuild(rect) queues the outermost enabled layout group above rect (or rect itself
// when it carries a controller); the queued roots are laid out once, in the canvas pass of the
// frame (before graphics are rebuilt). Marks made while the pass runs are ignored.

#include "platform/engine/layout_element.h"
#include "platform/engine/transform.h"

namespace engine {

class ILayoutController {
    ENGINE_INTERFACE(ILayoutController)
public:
    virtual ~ILayoutController() = default;
    virtual void setLayoutHorizontal() = 0;
    virtual void setLayoutVertical() = 0;
};

// Places its node's children.
class ILayoutGroup : public ILayoutController {
    ENGINE_INTERFACE(ILayoutGroup)
};

// Sizes its own node's rectangle.
class ILayoutSelfController : public ILayoutController {
    ENGINE_INTERFACE(ILayoutSelfController)
};

namespace LayoutUtility {

// The first component of node, in component order, that reports layout sizes; null when none.
ILayoutElement* firstLayoutElement(const Node& node);

// Axis 0 is the width, 1 the height.
float getMinSize(const RectTransform& rect, int axis);
float getPreferredSize(const RectTransform& rect, int axis);
float getFlexibleSize(const RectTransform& rect, int axis);
inline float getMinWidth(const RectTransform& rect) { return getMinSize(rect, 0); }
inline float getPreferredWidth(const RectTransform& rect) { return getPreferredSize(rect, 0); }
inline float getFlexibleWidth(const RectTransform& rect) { return getFlexibleSize(rect, 0); }
inline float getMinHeight(const RectTransform& rect) { return getMinSize(rect, 1); }
inline float getPreferredHeight(const RectTransform& rect) { return getPreferredSize(rect, 1); }
inline float getFlexibleHeight(const RectTransform& rect) { return getFlexibleSize(rect, 1); }

} // namespace LayoutUtility

class LayoutRebuilder {
public:
    // Queues rect's layout root for this frame's pass (see the header comment).
    static void markLayoutForRebuild(RectTransform& rect);
    // Lays out rect's subtree now, both axes.
    static void forceRebuildLayoutImmediate(RectTransform& rect);
    // One axis (0 horizontal, 1 vertical) of the pass over rect's subtree, now.
    static void rebuildAxis(RectTransform& rect, int axis);
    // Runs the queued roots now (the canvas pass calls it).
    static void rebuildQueued();
    static bool isRebuilding();
};

} // namespace engine
