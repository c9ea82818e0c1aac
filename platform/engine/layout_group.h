#pragma once

// Layout groups: components that size and place the children of their node.
//   engine::RectOffset                   padding: left, right, top, bottom (whole units)
//   engine::LayoutGroup                  the base: padding, child alignment, the laid-out children
//   engine::HorizontalLayoutGroup        children in a row, left to right
//   engine::VerticalLayoutGroup          children in a column, top to bottom
//   engine::GridLayoutGroup              children in cells of one size
//
// The laid-out children are the active children with a rectangle whose node has no enabled layout
// element that ignores layout, in sibling order. A group is itself a layout element: it reports the
// sizes its children need (padding included) to the groups and fitters above it.
//
// Row and column (along the group's axis): each child's size is interpolated between the
// children's minimum and preferred sizes by how much of the difference the group's size allows,
// and any space beyond the preferred sizes goes to the children in proportion to their flexible
// sizes (force-expand makes every flexible size at least 1); without flexible children the row is
// placed by the child alignment. Across the axis each child takes the inner size, limited to its
// minimum and (unless flexible) its preferred size, aligned by the child alignment. With "control
// child size" off on an axis, a child keeps its own size on that axis and only moves.
//
// Grid: cells of cellSize with spacing, filled from the start corner along the start axis; the
// column (or row) count is the constraint count when fixed, else as many as fit. The block of used
// cells is placed by the child alignment. Children take the cell size.
//
// Layout passes run through LayoutRebuilder (layout_utility.h). A group marks itself for the
// frame's pass when enabled, disabled or changed, and when (checked in its late update) its
// rectangle's size, its children or their graphics' layout changed.

#include "platform/engine/layout_utility.h"
#include "platform/engine/text.h"

#include <cstdint>
#include <vector>

namespace engine {

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    // The sums are taken in float: two paddings near the ends of the int range do not overflow.
    float horizontal() const { return static_cast<float>(left) + static_cast<float>(right); }
    float vertical() const { return static_cast<float>(top) + static_cast<float>(bottom); }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutGroup {
    ENGINE_OBJECT(LayoutGroup)
public:
    const RectOffset& padding() const { return m_padding; }
    void setPadding(RectOffset padding) { change(m_padding, padding); }
    TextAnchor childAlignment() const { return m_childAlignment; }
    void setChildAlignment(TextAnchor alignment) { change(m_childAlignment, alignment); }

    // Layout element: the sizes computed by the last calculateLayoutInput of each axis.
    void calculateLayoutInputHorizontal() override;
    float minWidth() const override { return m_totalMin[0]; }
    float preferredWidth() const override { return m_totalPreferred[0]; }
    float flexibleWidth() const override { return m_totalFlexible[0]; }
    float minHeight() const override { return m_totalMin[1]; }
    float preferredHeight() const override { return m_totalPreferred[1]; }
    float flexibleHeight() const override { return m_totalFlexible[1]; }
    int layoutPriority() const override { return 0; }

    // The children the last horizontal input laid out.
    const std::vector<RectTransform*>& rectChildren() const { return m_rectChildren; }
    RectTransform& rectTransform() const;

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

protected:
    LayoutGroup() = default;
    template <class T>
    void change(T& member, T value) {
        if (member == value)
            return;
        member = value;
        setDirty();
    }
    void setDirty();
    void setLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Child alignment along an axis: 0 start, 0.5 centre, 1 end (axis 1 counts from the top).
    float alignmentOnAxis(int axis) const;
    // The offset from the start edge at which a block of requiredSpace (padding excluded) begins.
    float startOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Places child from the left (axis 0) or top (axis 1) edge, with a size or keeping its own.
    static void setChildAlongAxis(RectTransform& child, int axis, float position, float size);
    static void setChildAlongAxis(RectTransform& child, int axis, float position);

private:
    uint64_t stateSignature() const;

    RectOffset m_padding;
    TextAnchor m_childAlignment = TextAnchor::UpperLeft;
    std::vector<RectTransform*> m_rectChildren;
    Vector2 m_totalMin;
    Vector2 m_totalPreferred;
    Vector2 m_totalFlexible;
    uint64_t m_lastSignature = 0;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    ENGINE_OBJECT(HorizontalOrVerticalLayoutGroup)
public:
    float spacing() const { return m_spacing; }
    void setSpacing(float spacing) { change(m_spacing, spacing); }
    bool childForceExpandWidth() const { return m_forceExpand[0]; }
    void setChildForceExpandWidth(bool value) { change(m_forceExpand[0], value); }
    bool childForceExpandHeight() const { return m_forceExpand[1]; }
    void setChildForceExpandHeight(bool value) { change(m_forceExpand[1], value); }
    bool childControlWidth() const { return m_controlSize[0]; }
    void setChildControlWidth(bool value) { change(m_controlSize[0], value); }
    bool childControlHeight() const { return m_controlSize[1]; }
    void setChildControlHeight(bool value) { change(m_controlSize[1], value); }
    virtual bool isVertical() const = 0;

    void calculateLayoutInputHorizontal() override;
    void calculateLayoutInputVertical() override;
    void setLayoutHorizontal() override;
    void setLayoutVertical() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

protected:
    HorizontalOrVerticalLayoutGroup() = default;

private:
    struct ChildSizes {
        float min, preferred, flexible;
    };
    ChildSizes childSizes(const RectTransform& child, int axis) const;
    void calcAlongAxis(int axis);
    void setChildrenAlongAxis(int axis);

    float m_spacing = 0.0f;
    bool m_forceExpand[2] = {true, true};
    bool m_controlSize[2] = {true, true};
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
    ENGINE_OBJECT(HorizontalLayoutGroup)
public:
    bool isVertical() const override { return false; }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
    ENGINE_OBJECT(VerticalLayoutGroup)
public:
    bool isVertical() const override { return true; }
};

class GridLayoutGroup final : public LayoutGroup {
    ENGINE_OBJECT(GridLayoutGroup)
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Corner startCorner() const { return m_startCorner; }
    void setStartCorner(Corner corner) { change(m_startCorner, corner); } // unknown: x from n % 2, y upper unless n / 2 is 1
    Axis startAxis() const { return m_startAxis; }
    void setStartAxis(Axis axis) { change(m_startAxis, axis); }
    Vector2 cellSize() const { return m_cellSize; }
    void setCellSize(Vector2 size) { change(m_cellSize, size); }
    Vector2 spacing() const { return m_spacing; }
    void setSpacing(Vector2 spacing) { change(m_spacing, spacing); }
    Constraint constraint() const { return m_constraint; }
    void setConstraint(Constraint constraint) { change(m_constraint, constraint); }
    int constraintCount() const { return m_constraintCount; }
    void setConstraintCount(int count) { change(m_constraintCount, count < 1 ? 1 : count); } // at least 1

    void calculateLayoutInputHorizontal() override;
    void calculateLayoutInputVertical() override;
    void setLayoutHorizontal() override;
    void setLayoutVertical() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    // Cells that fit along an axis (at least 1).
    int fittingCells(int axis) const;

    Corner m_startCorner = Corner::UpperLeft;
    Axis m_startAxis = Axis::Horizontal;
    Vector2 m_cellSize{100.0f, 100.0f};
    Vector2 m_spacing;
    Constraint m_constraint = Constraint::Flexible;
    int m_constraintCount = 2;
};

} // namespace engine
