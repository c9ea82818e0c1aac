#pragma once

// MaskableLayoutGraphic: the base of the program's own UI graphics that take part in layout. It is
// a maskable graphic and at the same time its own layout element, so that layout groups and
// content fitters size it from its preferred size without a separate layout component.
//
// The defaults state minimum (0, 0) and flexible (0, 0), not "no opinion": a layout group gives the
// graphic its preferred size and never stretches it by flexibility (a group that forces its
// children to expand still raises every child's flexibility to 1, by its own rule).

#include "platform/engine/graphic.h"
#include "platform/engine/layout_element.h"

class MaskableLayoutGraphic : public engine::MaskableGraphic, public engine::ILayoutElement {
    ENGINE_OBJECT(MaskableLayoutGraphic)
public:
    // Layout sizes, in the rectangle's units.
    virtual engine::Vector2 preferredSize() const = 0;
    virtual engine::Vector2 minSize() const { return engine::Vector2::zero(); }
    int layoutPriority() const override { return 0; }
    virtual engine::Vector2 flexibleSize() const { return engine::Vector2::zero(); }
    void calculateLayoutInputHorizontal() override {}
    void calculateLayoutInputVertical() override {}

    // The layout element's answers.
    float minWidth() const final { return minSize().x; }
    float minHeight() const final { return minSize().y; }
    float preferredWidth() const final { return preferredSize().x; }
    float preferredHeight() const final { return preferredSize().y; }
    float flexibleWidth() const final { return flexibleSize().x; }
    float flexibleHeight() const final { return flexibleSize().y; }

protected:
    MaskableLayoutGraphic() = default;
};
