/*
 * Turns the children of a row, column or grid into minimum, preferred and flexible sizes, then
 * writes each child's position and size from the space the group really got. The horizontal input
 * must run first, because it collects the child list that the later steps reuse. Widths are then
 * set before the vertical input, so a height may depend on a final width, as the row count of a
 * flexible grid does. Changes reach the rebuilder through setDirty, and a hash compared in
 * lateUpdate catches those made without a setter.
 */
#include "platform/engine/layout_group.h"

#include "platform/engine/graphic.h"
#include "platform/engine/mathf.h"
#include "platform/engine/node.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace engine {

ENGINE_DEFINE_TYPE(ILayoutIgnorer, {.fullName = "engine.UI.ILayoutIgnorer", .flags = TypeFlags::Interface})
ENGINE_DEFINE_TYPE(LayoutElement, {.fullName = "engine.UI.LayoutElement", .base = &Behaviour::staticType,
                                   .interfaces = {&ILayoutElement::staticType, &ILayoutIgnorer::staticType}})

void LayoutElement::registerMembers(MemberTable<LayoutElement>& table) {
    table.property("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::setIgnoreLayout);
    table.property("minWidth", &LayoutElement::minWidth, &LayoutElement::setMinWidth);
    table.property("minHeight", &LayoutElement::minHeight, &LayoutElement::setMinHeight);
    table.property("preferredWidth", &LayoutElement::preferredWidth, &LayoutElement::setPreferredWidth);
    table.property("preferredHeight", &LayoutElement::preferredHeight, &LayoutElement::setPreferredHeight);
    table.property("flexibleWidth", &LayoutElement::flexibleWidth, &LayoutElement::setFlexibleWidth);
    table.property("flexibleHeight", &LayoutElement::flexibleHeight, &LayoutElement::setFlexibleHeight);
    table.property("layoutPriority", &LayoutElement::layoutPriority, &LayoutElement::setLayoutPriority);
}
ENGINE_DEFINE_MEMBERS(LayoutElement)
ENGINE_DEFINE_TYPE(LayoutGroup, {.fullName = "engine.UI.LayoutGroup", .base = &Behaviour::staticType,
                                 .interfaces = {&ILayoutElement::staticType, &ILayoutGroup::staticType},
                                 .flags = TypeFlags::Abstract | TypeFlags::DisallowMultiple})
ENGINE_DEFINE_TYPE(HorizontalOrVerticalLayoutGroup, {.fullName = "engine.UI.HorizontalOrVerticalLayoutGroup",
                                                     .base = &LayoutGroup::staticType,
                                                     .flags = TypeFlags::Abstract | TypeFlags::DisallowMultiple})
ENGINE_DEFINE_TYPE(HorizontalLayoutGroup, {.fullName = "engine.UI.HorizontalLayoutGroup",
                                           .base = &HorizontalOrVerticalLayoutGroup::staticType,
                                           .flags = TypeFlags::DisallowMultiple})
ENGINE_DEFINE_TYPE(VerticalLayoutGroup, {.fullName = "engine.UI.VerticalLayoutGroup",
                                         .base = &HorizontalOrVerticalLayoutGroup::staticType,
                                         .flags = TypeFlags::DisallowMultiple})
ENGINE_DEFINE_TYPE(GridLayoutGroup, {.fullName = "engine.UI.GridLayoutGroup", .base = &LayoutGroup::staticType,
                                     .flags = TypeFlags::DisallowMultiple})

// LayoutElement.

void LayoutElement::setDirty() {
    // The mark starts at the element's own rectangle; the rebuilder climbs from there to the
    // groups that use these sizes. A node without a rectangle takes no part in layout.
    if (RectTransform* rect = transform().asRectTransform())
        LayoutRebuilder::markLayoutForRebuild(*rect);
}

// The cast is unchecked, so the clone must be a LayoutElement. Fields are written directly, so
// copying queues no rebuild.
void LayoutElement::copyTo(Component& clone, const CloneMap&) const {
    auto& c = static_cast<LayoutElement&>(clone);
    c.m_ignoreLayout = m_ignoreLayout;
    c.m_minWidth = m_minWidth;
    c.m_minHeight = m_minHeight;
    c.m_preferredWidth = m_preferredWidth;
    c.m_preferredHeight = m_preferredHeight;
    c.m_flexibleWidth = m_flexibleWidth;
    c.m_flexibleHeight = m_flexibleHeight;
    c.m_layoutPriority = m_layoutPriority;
}

// LayoutGroup.

namespace {
// One enabled element that ignores layout is enough, whatever other elements on the node say. A
// disabled one has no effect.
bool ignoresLayout(const Node& node) {
    for (LayoutElement* e : node.getComponents<LayoutElement>())
        if (e->isActiveAndEnabled() && e->ignoreLayout())
            return true;
    return false;
}
} // namespace

// Throws instead of returning null, so callers can use the result at once. Code that must tolerate
// a missing rectangle, such as setDirty and lateUpdate, asks the transform itself.
RectTransform& LayoutGroup::rectTransform() const {
    RectTransform* rect = transform().asRectTransform();
    if (rect == nullptr)
        throw MissingObjectError("the layout group " + name() + " has no rectangle");
    return *rect;
}

// Rebuilds the list from nothing on each horizontal input. The other three layout steps iterate
// this list and do not look at the node's children again, so a child added in between waits for
// the next pass.
void LayoutGroup::calculateLayoutInputHorizontal() {
    m_rectChildren.clear();
    for (Node* child : node().children()) {
        if (!child->activeInHierarchy() || ignoresLayout(*child))
            continue;
        if (RectTransform* rect = child->transform().asRectTransform())
            m_rectChildren.push_back(rect);
    }
}

// Stores what minWidth, preferredHeight and the other size getters return until the next input on
// the same axis.
void LayoutGroup::setLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    m_totalMin[axis] = totalMin;
    m_totalPreferred[axis] = totalPreferred;
    m_totalFlexible[axis] = totalFlexible;
}

// The anchors count row by row, three to a row. Value 5 gives 5 % 3 = 2, so 1.0 across (right),
// and 5 / 3 = 1, so 0.5 down (middle).
float LayoutGroup::alignmentOnAxis(int axis) const {
    const int anchor = static_cast<int>(m_childAlignment);
    return axis == 0 ? static_cast<float>(anchor % 3) * 0.5f : static_cast<float>(anchor / 3) * 0.5f;
}

// With a width of 200, left and right padding of 10 and a block of 100, the surplus is 80, so a
// centred block starts at 10 + 40 = 50. The surplus may be negative: a block of 220 gives -40 and
// starts at -10, spilling evenly over both sides.
float LayoutGroup::startOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding +
                           (axis == 0 ? m_padding.horizontal() : m_padding.vertical());
    const float available = rectTransform().rect().size()[axis];
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? m_padding.left : m_padding.top) + surplus * alignmentOnAxis(axis);
}

void LayoutGroup::setChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    child.setInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, position,
                                        size);
}

// Takes sizeDelta as the child's size, the same measure childSizes uses for children whose size is
// not controlled, so the two agree.
void LayoutGroup::setChildAlongAxis(RectTransform& child, int axis, float position) {
    setChildAlongAxis(child, axis, position, child.sizeDelta()[axis]);
}

// A disabled group marks nothing; onEnable marks it later, so changes made in the meantime still
// take effect.
void LayoutGroup::setDirty() {
    if (!isActiveAndEnabled())
        return;
    if (RectTransform* rect = transform().asRectTransform())
        LayoutRebuilder::markLayoutForRebuild(*rect);
}

// The result depends on order, so swapping two siblings changes it. The children's own rectangles
// are left out, so the sizes and positions this group writes to them do not count as a change.
uint64_t LayoutGroup::stateSignature() const {
    // FNV-1a over what makes the layout stale: the own size, the children and their order,
    // activity and graphics' layout marks.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    // Hashes the bit pattern rather than a rounded number, so even the smallest change of size
    // counts.
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return static_cast<uint64_t>(u);
    };
    const Vector2 size = rectTransform().rect().size();
    mix(bits(size.x));
    mix(bits(size.y));
    for (Node* child : node().children()) {
        // Going through 32 bits keeps a negative id from being sign-extended.
        mix(static_cast<uint64_t>(static_cast<uint32_t>(child->instanceId())));
        mix(child->activeInHierarchy() ? 1 : 0);
        // Graphics mix in 2 or 3 and activity 0 or 1, so the two kinds of entry stay distinct.
        // Adding or removing a graphic changes the hash as well.
        for (Graphic* g : child->getComponents<Graphic>())
            mix(g->isLayoutDirty() ? 3 : 2);
    }
    return h;
}

void LayoutGroup::onEnable() {
    // Forgets the signature from before the group was disabled, so the next lateUpdate compares
    // against a fresh start.
    m_lastSignature = 0;
    setDirty();
}

// Marks directly, without the active and enabled test in setDirty, so that groups above can close
// the gap once this one stops reporting sizes.
void LayoutGroup::onDisable() {
    if (RectTransform* rect = transform().asRectTransform())
        LayoutRebuilder::markLayoutForRebuild(*rect);
}

void LayoutGroup::lateUpdate() {
    if (transform().asRectTransform() == nullptr)
        return; // nothing to lay out without a rectangle
    // The hash is taken before the graphics' marks are cleared below; the other way round, a dirty
    // graphic would never show up in it.
    const uint64_t signature = stateSignature();
    if (signature == m_lastSignature)
        return;
    m_lastSignature = signature;
    setDirty();
    for (Node* child : node().children())
        for (Graphic* g : child->getComponents<Graphic>())
            g->clearLayoutDirty();
}

// Copies settings only. The child list, computed sizes and signature describe the source's own
// children, and the clone works out its own.
void LayoutGroup::copyTo(Component& clone, const CloneMap&) const {
    auto& c = static_cast<LayoutGroup&>(clone);
    c.m_padding = m_padding;
    c.m_childAlignment = m_childAlignment;
}

// HorizontalOrVerticalLayoutGroup.

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::childSizes(const RectTransform& child,
                                                                                      int axis) const {
    // A child whose size is not controlled reports its current size as both minimum and preferred,
    // so interpolation between the two cannot change the slot it gets.
    ChildSizes sizes{};
    if (!m_controlSize[axis]) {
        sizes.min = child.sizeDelta()[axis];
        sizes.preferred = sizes.min;
        sizes.flexible = 0.0f;
    } else {
        sizes.min = LayoutUtility::getMinSize(child, axis);
        sizes.preferred = LayoutUtility::getPreferredSize(child, axis);
        sizes.flexible = LayoutUtility::getFlexibleSize(child, axis);
    }
    // Applies to uncontrolled children too: their slot grows and they are aligned inside it. A
    // flexible size of 3 stays 3, while 0 becomes 1.
    if (m_forceExpand[axis])
        sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

// Along the group's axis sizes add up; across it the largest child decides. With padding 20,
// spacing 5 and children of 30 and 40, the total along the axis is 20 + 35 + 45 - 5 = 95, and
// across it 40 + 20 = 60.
void HorizontalOrVerticalLayoutGroup::calcAlongAxis(int axis) {
    const float padding = axis == 0 ? this->padding().horizontal() : this->padding().vertical();
    float totalMin = padding;
    float totalPreferred = padding;
    float totalFlexible = 0.0f;
    // True for the height of a row and the width of a column.
    const bool alongOtherAxis = isVertical() != (axis == 1);
    for (RectTransform* child : rectChildren()) {
        const ChildSizes s = childSizes(*child, axis);
        if (alongOtherAxis) {
            totalMin = std::max(s.min + padding, totalMin);
            totalPreferred = std::max(s.preferred + padding, totalPreferred);
            totalFlexible = std::max(s.flexible, totalFlexible);
        } else {
            totalMin += s.min + m_spacing;
            totalPreferred += s.preferred + m_spacing;
            totalFlexible += s.flexible;
        }
    }
    // The loop added a gap after the last child too. The empty test keeps a group without children
    // at its padding alone.
    if (!alongOtherAxis && !rectChildren().empty()) {
        totalMin -= m_spacing;
        totalPreferred -= m_spacing;
    }
    // Keeps preferred from falling below minimum, which the interpolation in setChildrenAlongAxis
    // relies on.
    totalPreferred = std::max(totalMin, totalPreferred);
    setLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Reads the totals stored by calcAlongAxis, so the input of the same axis must have run, with the
// same children and settings.
void HorizontalOrVerticalLayoutGroup::setChildrenAlongAxis(int axis) {
    const float size = rectTransform().rect().size()[axis];
    const float alignment = alignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical() != (axis == 1);
    const float padding = axis == 0 ? this->padding().horizontal() : this->padding().vertical();
    if (alongOtherAxis) {
        const float innerSize = size - padding;
        for (RectTransform* child : rectChildren()) {
            const ChildSizes s = childSizes(*child, axis);
            // Clamp with the minimum winning, as the sizes may cross.
            const float upper = s.flexible > 0.0f ? size : s.preferred;
            // With an inner size of 100, minimum 20 and preferred 60, an inflexible child gets 60
            // and a flexible one 100. A minimum of 120 gives 120, which overflows the group.
            const float required = innerSize < s.min ? s.min : (innerSize > upper ? upper : innerSize);
            const float start = startOffset(axis, required);
            // An uncontrolled child is only moved within its slot: a child of 40 in a slot of 100,
            // centred, shifts by (100 - 40) * 0.5 = 30.
            if (m_controlSize[axis])
                setChildAlongAxis(*child, axis, start, required);
            else
                setChildAlongAxis(*child, axis, start + (required - child->sizeDelta()[axis]) * alignment);
        }
        return;
    }
    float position = static_cast<float>(axis == 0 ? this->padding().left : this->padding().top);
    const float totalMin = axis == 0 ? minWidth() : minHeight();
    const float totalPreferred = axis == 0 ? preferredWidth() : preferredHeight();
    const float totalFlexible = axis == 0 ? flexibleWidth() : flexibleHeight();
    float flexibleMultiplier = 0.0f;
    const float surplus = size - totalPreferred;
    // Spare space has one of two uses: without flexible children the whole block moves by the
    // alignment, otherwise it is shared out. A surplus of 60 over flexible sizes 1 and 2 gives a
    // multiplier of 20, so they gain 20 and 40.
    if (surplus > 0.0f) {
        // Padding is taken off because startOffset adds it again.
        if (totalFlexible == 0.0f)
            position = startOffset(axis, totalPreferred - padding);
        else if (totalFlexible > 0.0f)
            flexibleMultiplier = surplus / totalFlexible;
    }
    float minMaxLerp = 0.0f;
    // The test avoids dividing by zero. With minimum 100, preferred 200 and size 150 the factor is
    // 0.5, so each child sits halfway between its own two sizes. Below the minimum it clamps to 0
    // and the children run past the edge.
    if (totalMin != totalPreferred)
        minMaxLerp = Mathf::clamp01((size - totalMin) / (totalPreferred - totalMin));
    for (RectTransform* child : rectChildren()) {
        const ChildSizes s = childSizes(*child, axis);
        const float childSize = Mathf::lerp(s.min, s.preferred, minMaxLerp) + s.flexible * flexibleMultiplier;
        if (m_controlSize[axis])
            setChildAlongAxis(*child, axis, position, childSize);
        else
            setChildAlongAxis(*child, axis, position + (childSize - child->sizeDelta()[axis]) * alignment);
        // Advances by the slot, not by the child's own size, so uncontrolled children of different
        // sizes keep their share of the space.
        position += childSize + m_spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::calculateLayoutInputHorizontal() {
    // The base call fills the child list that calcAlongAxis walks, so it has to come first.
    LayoutGroup::calculateLayoutInputHorizontal();
    calcAlongAxis(0);
}

void HorizontalOrVerticalLayoutGroup::calculateLayoutInputVertical() { calcAlongAxis(1); }
void HorizontalOrVerticalLayoutGroup::setLayoutHorizontal() { setChildrenAlongAxis(0); }
void HorizontalOrVerticalLayoutGroup::setLayoutVertical() { setChildrenAlongAxis(1); }

void HorizontalOrVerticalLayoutGroup::copyTo(Component& clone, const CloneMap& remap) const {
    LayoutGroup::copyTo(clone, remap);
    auto& c = static_cast<HorizontalOrVerticalLayoutGroup&>(clone);
    c.m_spacing = m_spacing;
    c.m_forceExpand[0] = m_forceExpand[0];
    c.m_forceExpand[1] = m_forceExpand[1];
    c.m_controlSize[0] = m_controlSize[0];
    c.m_controlSize[1] = m_controlSize[1];
}

// GridLayoutGroup.

namespace {
// Whole divisions rounded up, for counts >= 0 and divisors >= 1, without overflow.
int ceilDiv(int count, int divisor) { return count / divisor + (count % divisor > 0 ? 1 : 0); }
} // namespace

// The last cell needs no gap after it, so one spacing is added to the room before dividing: a size
// of 320 with cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps an exact fit from
// dropping to 2 through rounding.
int GridLayoutGroup::fittingCells(int axis) const {
    const float step = m_cellSize[axis] + m_spacing[axis];
    // Cells that take no room along the axis fit without limit, and this also avoids dividing by
    // zero.
    if (step <= 0.0f)
        return INT_MAX;
    const float padding = axis == 0 ? this->padding().horizontal() : this->padding().vertical();
    const float size = rectTransform().rect().size()[axis];
    const float fit = std::floor((size - padding + m_spacing[axis] + 0.001f) / step);
    // Huge or non-finite counts are as many as can be counted.
    if (!(fit >= 1.0f))
        return 1;
    // INT_MAX becomes 2147483648 as a float, one above the int range, so the test must be >= to
    // keep the cast in range.
    return fit >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(fit);
}

void GridLayoutGroup::calculateLayoutInputHorizontal() {
    LayoutGroup::calculateLayoutInputHorizontal();
    const int count = static_cast<int>(rectChildren().size());
    int minColumns = 0;
    int preferredColumns = 0;
    // Seven children in 2 fixed rows need 4 columns. Without a constraint the grid can shrink to
    // one column but prefers a roughly square shape: 10 children give ceil(sqrt(10)) = 4.
    if (m_constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = m_constraintCount;
    } else if (m_constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = ceilDiv(count, m_constraintCount);
    } else {
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    }
    const float padding = this->padding().horizontal();
    const float step = m_cellSize.x + m_spacing.x;
    // Each column brings one spacing, so one is taken off for the last. The flexible size of -1
    // means not given, as the size lookup skips negative values.
    setLayoutInputForAxis(padding + step * static_cast<float>(minColumns) - m_spacing.x,
                          padding + step * static_cast<float>(preferredColumns) - m_spacing.x, -1, 0);
}

// Minimum and preferred are equal, since the row count is settled by now. The unconstrained case
// reads the group's current width, so the horizontal layout must be done: 10 children at 3 columns
// give 4 rows.
void GridLayoutGroup::calculateLayoutInputVertical() {
    const int count = static_cast<int>(rectChildren().size());
    int minRows = 0;
    if (m_constraint == Constraint::FixedColumnCount)
        minRows = ceilDiv(count, m_constraintCount);
    else if (m_constraint == Constraint::FixedRowCount)
        minRows = m_constraintCount;
    else
        minRows = ceilDiv(count, fittingCells(0));
    const float space = padding().vertical() + (m_cellSize.y + m_spacing.y) * static_cast<float>(minRows) - m_spacing.y;
    setLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::setLayoutHorizontal() {
    // Sizes only; the vertical pass places the cells.
    for (RectTransform* child : rectChildren()) {
        // With both anchors on the parent's upper left corner, sizeDelta is the size itself and
        // not a difference from the parent's size.
        child->setAnchorMin({0.0f, 1.0f});
        child->setAnchorMax({0.0f, 1.0f});
        child->setSizeDelta(m_cellSize);
    }
}

void GridLayoutGroup::setLayoutVertical() {
    const int count = static_cast<int>(rectChildren().size());
    // Also keeps the upper bounds of the clamps below at 1 or more, as std::clamp needs a range
    // that is not reversed.
    if (count == 0)
        return;
    int cellsX = 1;
    int cellsY = 1;
    if (m_constraint == Constraint::FixedColumnCount) {
        cellsX = m_constraintCount;
        cellsY = ceilDiv(count, cellsX);
    } else if (m_constraint == Constraint::FixedRowCount) {
        cellsY = m_constraintCount;
        cellsX = ceilDiv(count, cellsY);
    } else {
        cellsX = fittingCells(0);
        cellsY = fittingCells(1);
    }
    // The remainder picks the right side and the quotient the lower one: UpperRight is 1, so x is
    // mirrored and y is not.
    const int cornerX = static_cast<int>(m_startCorner) % 2;
    const int cornerY = static_cast<int>(m_startCorner) / 2;
    int perMainAxis = 0;
    int usedX = 0;
    int usedY = 0;
    // perMainAxis is how many cells are filled before wrapping. The used counts cover only cells
    // that children can occupy, so alignment acts on the visible block: 2 children with 5 columns
    // use a block of 2 by 1.
    if (m_startAxis == Axis::Horizontal) {
        perMainAxis = cellsX;
        usedX = std::clamp(cellsX, 1, count);
        usedY = std::clamp(cellsY, 1, ceilDiv(count, perMainAxis));
    } else {
        perMainAxis = cellsY;
        usedY = std::clamp(cellsY, 1, count);
        usedX = std::clamp(cellsX, 1, ceilDiv(count, perMainAxis));
    }
    const Vector2 required{static_cast<float>(usedX) * m_cellSize.x + static_cast<float>(usedX - 1) * m_spacing.x,
                           static_cast<float>(usedY) * m_cellSize.y + static_cast<float>(usedY - 1) * m_spacing.y};
    const Vector2 start{startOffset(0, required.x), startOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        // With 3 cells per row, child 4 lands at x = 1, y = 1 when filling horizontally, and at
        // the same values swapped when filling vertically.
        int x = m_startAxis == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
        int y = m_startAxis == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
        // Mirrors within the used block, not the whole grid: with 3 used columns, x = 0 becomes 2.
        if (cornerX == 1)
            x = usedX - 1 - x;
        if (cornerY == 1)
            y = usedY - 1 - y;
        RectTransform& child = *rectChildren()[static_cast<size_t>(i)];
        setChildAlongAxis(child, 0, start.x + (m_cellSize.x + m_spacing.x) * static_cast<float>(x), m_cellSize.x);
        setChildAlongAxis(child, 1, start.y + (m_cellSize.y + m_spacing.y) * static_cast<float>(y), m_cellSize.y);
    }
}

void GridLayoutGroup::copyTo(Component& clone, const CloneMap& remap) const {
    // The base copies padding and alignment; the fields below are the grid's own.
    LayoutGroup::copyTo(clone, remap);
    auto& c = static_cast<GridLayoutGroup&>(clone);
    c.m_startCorner = m_startCorner;
    c.m_startAxis = m_startAxis;
    c.m_cellSize = m_cellSize;
    c.m_spacing = m_spacing;
    c.m_constraint = m_constraint;
    c.m_constraintCount = m_constraintCount;
}

} // namespace engine
