/*
 * Keeps the state of the two UI masks and tells graphics when it changes; nothing is drawn here.
 * Enabling or disabling either mask, or setting the padding, marks the materials of the graphics
 * in the node's subtree dirty. The clip rectangle is not cached: findFor walks up to the nearest
 * enabled RectMask2D, and canvasRect computes its area anew on each call.
 */
#include "platform/engine/mask.h"

#include "platform/engine/canvas.h"
#include "platform/engine/node.h"

namespace engine {

ENGINE_DEFINE_TYPE(Mask, {.fullName = "engine.UI.Mask", .base = &Behaviour::staticType,
                          .interfaces = {&IMaterialModifier::staticType}, .flags = TypeFlags::DisallowMultiple,
                          .requiredComponents = {&RectTransform::staticType}})
ENGINE_DEFINE_TYPE(RectMask2D, {.fullName = "engine.UI.RectMask2D", .base = &Behaviour::staticType,
                                .flags = TypeFlags::DisallowMultiple,
                                .requiredComponents = {&RectTransform::staticType}})

namespace {
// Inactive graphics are included, so that one activated later does not keep a material from before
// the change.
void markMaterialsBelow(Node& node) {
    for (Component* c : node.getComponentsInChildren(Graphic::staticType(), IncludeInactive::Yes))
        static_cast<Graphic*>(c)->setMaterialDirty();
}
} // namespace

void Mask::setShowMaskGraphic(bool show) {
    if (show == m_showMaskGraphic)
        return;
    m_showMaskGraphic = show;
    // Only the graphic on this node is marked, since the flag does not concern the graphics below.
    if (Graphic* g = graphic())
        g->setMaterialDirty();
}

std::shared_ptr<Material> Mask::getModifiedMaterial(const std::shared_ptr<Material>& baseMaterial) {
    return baseMaterial;
}

void Mask::markGraphicsBelow() { markMaterialsBelow(node()); }
void Mask::onEnable() { markGraphicsBelow(); }
void Mask::onDisable() { markGraphicsBelow(); }

void Mask::copyTo(Component& clone, const CloneMap&) const {
    static_cast<Mask&>(clone).m_showMaskGraphic = m_showMaskGraphic;
}

void RectMask2D::setPadding(Vector4 padding) {
    m_padding = padding;
    markGraphicsBelow();
}

Rect RectMask2D::canvasRect() const {
    const RectTransform* rt = node().transform().asRectTransform();
    if (rt == nullptr)
        return {};
    Rect r = rt->rect();
    // A rectangle of x 0..100 and y 0..50 with padding (10, 5, 20, 5) becomes x 10..80 and y
    // 5..45.
    r = Rect::minMaxRect(r.xMin() + m_padding.x, r.yMin() + m_padding.y, r.xMax() - m_padding.z,
                         r.yMax() - m_padding.w);
    Canvas* canvas = getComponentInParent<Canvas>(IncludeInactive::Yes);
    if (canvas == nullptr)
        return r;
    const Transform& root = canvas->rootCanvas()->transform();
    // Two opposite corners go from local to world space and then into the root canvas's local
    // space.
    Vector3 a = root.inverseTransformPoint(rt->transformPoint({r.xMin(), r.yMin(), 0}));
    Vector3 b = root.inverseTransformPoint(rt->transformPoint({r.xMax(), r.yMax(), 0}));
    // A negative scale can swap the corners: mirrored in x, 10..80 arrives as -10..-80, and min
    // and max turn it back into -80..-10.
    return Rect::minMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

RectMask2D* RectMask2D::findFor(const Node& node) {
    // The walk starts at node itself and passes over disabled masks, so an enabled one further up
    // still applies.
    for (const Node* n = &node; n != nullptr; n = n->parent())
        if (RectMask2D* m = n->getComponent<RectMask2D>(); m && m->isActiveAndEnabled())
            return m;
    return nullptr;
}

void RectMask2D::markGraphicsBelow() { markMaterialsBelow(node()); }
void RectMask2D::onEnable() { markGraphicsBelow(); }
void RectMask2D::onDisable() { markGraphicsBelow(); }

void RectMask2D::copyTo(Component& clone, const CloneMap&) const {
    auto& c = static_cast<RectMask2D&>(clone);
    c.m_padding = m_padding;
    c.m_softness = m_softness;
}

} // namespace engine
