#pragma once

// UI masks, as data: the engine draws nothing, so a mask only tells the graphics below it.
//   engine::Mask        a stencil mask shaped by the graphic on its node; counted by
//                       MaskableGraphic::stencilDepth of every graphic at and below it
//   engine::RectMask2D  clips the maskable graphics below it to its rectangle (their canvas
//                       renderers get the rectangle, in the canvas's space, at their next rebuild)

#include "platform/engine/component.h"
#include "platform/engine/graphic.h"
#include "platform/engine/math.h"

namespace engine {

class Mask final : public Behaviour, public IMaterialModifier {
    ENGINE_OBJECT(Mask)
public:
    bool showMaskGraphic() const { return m_showMaskGraphic; }
    void setShowMaskGraphic(bool show);
    // The graphic on this node that shapes the mask; null when none.
    Graphic* graphic() const { return getComponent<Graphic>(); }
    // Whether the mask has a graphic to shape it.
    bool maskEnabled() const { return isActiveAndEnabled() && graphic() != nullptr; }
    // The base material unchanged (there is no stencil buffer headless).
    std::shared_ptr<Material> getModifiedMaterial(const std::shared_ptr<Material>& baseMaterial) override;

    void onEnable() override;
    void onDisable() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    void markGraphicsBelow();
    bool m_showMaskGraphic = true;
};

class RectMask2D final : public Behaviour {
    ENGINE_OBJECT(RectMask2D)
public:
    // Left, bottom, right, top insets of the clip rectangle.
    Vector4 padding() const { return m_padding; }
    void setPadding(Vector4 padding);
    Vector2 softness() const { return m_softness; }
    void setSoftness(Vector2 softness) { m_softness = softness; }
    // The rectangle (less the padding) in the space of the root canvas; the local rectangle when
    // there is no canvas.
    Rect canvasRect() const;
    // The nearest enabled rectangle mask on node's ancestors or node itself; null when none.
    static RectMask2D* findFor(const Node& node);

    void onEnable() override;
    void onDisable() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    void markGraphicsBelow();
    Vector4 m_padding;
    Vector2 m_softness;
};

} // namespace engine
