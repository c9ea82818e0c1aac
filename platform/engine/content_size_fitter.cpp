/*
 * Resizes a rectangle in two steps. Setting a new mode, enabling, disabling or a graphic's layout
 * change marks the rectangle through setDirty; the layout pass later calls fitAxis for each axis,
 * which measures and sets the size. With a transform that is not a rectangle, both steps do
 * nothing.
 */
#include "platform/engine/content_size_fitter.h"

#include "platform/engine/graphic.h"
#include "platform/engine/node.h"

namespace engine {

ENGINE_DEFINE_TYPE(ContentSizeFitter, {.fullName = "engine.UI.ContentSizeFitter", .base = &Behaviour::staticType,
                                       .interfaces = {&ILayoutSelfController::staticType},
                                       .flags = TypeFlags::DisallowMultiple})

void ContentSizeFitter::change(int axis, FitMode mode) {
    if (m_fit[axis] == mode)
        return;
    m_fit[axis] = mode;
    setDirty();
}

void ContentSizeFitter::fitAxis(int axis) {
    RectTransform* rect = transform().asRectTransform();
    if (rect == nullptr || m_fit[axis] == FitMode::Unconstrained)
        return;
    const float size = m_fit[axis] == FitMode::MinSize ? LayoutUtility::getMinSize(*rect, axis)
                                                       : LayoutUtility::getPreferredSize(*rect, axis);
    rect->setSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

void ContentSizeFitter::setDirty() {
    if (RectTransform* rect = transform().asRectTransform())
        LayoutRebuilder::markLayoutForRebuild(*rect);
}

void ContentSizeFitter::lateUpdate() {
    bool dirty = false;
    for (Graphic* g : node().getComponents<Graphic>())
        if (g->isLayoutDirty()) {
            dirty = true;
            // The walk goes on past the first dirty graphic and clears them all, so one round of
            // changes asks for one rebuild and not for another next frame.
            g->clearLayoutDirty();
        }
    if (dirty)
        setDirty();
}

void ContentSizeFitter::copyTo(Component& clone, const CloneMap&) const {
    auto& c = static_cast<ContentSizeFitter&>(clone);
    c.m_fit[0] = m_fit[0];
    c.m_fit[1] = m_fit[1];
}

} // namespace engine
