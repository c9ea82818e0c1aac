// The canvas modify family, slots 41 to 47: layout groups, layout elements and content size
// fitters.

#include "entry/widgets/interface_object_modify.h"

#include "entry/widgets/widget_operation.h"
#include "objects/native_widget_method.h"
#include "platform/engine/content_size_fitter.h"
#include "platform/engine/layout_element.h"
#include "platform/engine/layout_group.h"
#include "platform/engine/mathf.h"
#include "platform/engine/transform.h"

#include <optional>

namespace NativeImplement::ObjectsInvoke {

namespace NWM = NativeWidgetMethod;
using namespace WidgetOperation;
using engine::Node;

namespace {

// What an axis group hands over to the group of the other axis that replaces it.
struct AxisGroupSettings {
    // These defaults never reach a new group: switchAxis fills the fields from the old group, and
    // drops the whole struct if that can't be completed.
    float spacing = 0.0f;
    bool forceExpandWidth = false;
    bool forceExpandHeight = false;
    engine::RectOffset padding;
    int32_t childAlignment = 0;
};

// The node's group of axis a afterwards: a group of the other axis is destroyed now; with
// autoGenerate a group of axis a is added when there is none, taking over the old one's settings.
engine::HorizontalOrVerticalLayoutGroup* switchAxis(Node& node, engine::HorizontalOrVerticalLayoutGroup* group,
                                                    int32_t axis, bool autoGenerate) {
    // Stays empty when there was no group or its settings couldn't be read in full. A new group
    // then keeps the defaults it was created with.
    std::optional<AxisGroupSettings> old;
    if (group != nullptr) {
        AxisGroupSettings kept;
        // Read before the axis is checked, because the group can no longer be asked once it has
        // been destroyed below.
        kept.spacing = group->spacing();
        kept.forceExpandWidth = group->childForceExpandWidth();
        kept.forceExpandHeight = group->childForceExpandHeight();
        // All or nothing: if padding and alignment can't be fetched, the spacing and expand flags
        // already read are dropped too.
        if (NWM::fetchForLayoutGroupCommon(group, kept.padding, kept.childAlignment))
            old = kept;
        int32_t current = 0;
        // A group whose axis can't be determined is treated like one of the wrong axis. With axis
        // 1 requested, a horizontal group (0) is destroyed and a vertical one (1) stays untouched.
        if (!NWM::restoreAxisTypeFromLayoutGroup(group, current) || current != axis) {
            // Immediate, so that the old group is gone before addComponent runs below; a deferred
            // destroy would leave both on the node for a while. Clearing the pointer also opens
            // the way to the creation branch.
            engine::Object::destroyImmediate(group);
            group = nullptr;
        }
    }
    if (autoGenerate && group == nullptr) {
        // Anything but 0 would end up vertical here. The caller has already turned away values
        // other than 0 and 1.
        if (axis == 0)
            group = node.addComponent<engine::HorizontalLayoutGroup>();
        else
            group = node.addComponent<engine::VerticalLayoutGroup>();
        // Copies settings when a group was really added and there is something to take over.
        if (group != nullptr && old) {
            NWM::adjustForLayoutGroupCommon(group, &old->padding, old->childAlignment);
            NWM::adjustForAxisLayoutGroupBasic(group, old->spacing, old->forceExpandWidth, old->forceExpandHeight);
        }
    }
    return group;
}

} // namespace

// Without layoutAxis this edits the existing group whatever its axis, and autoGenerate has no
// effect, since nothing says which of the two group types to add.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyAxisLayoutGroupBasic(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate, TypeFetcher<float> spacing,
    TypeFetcher<int32_t> layoutAxis, TypeFetcher<NativeBool> forceExpandWidth,
    TypeFetcher<NativeBool> forceExpandHeight) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    auto* group = plain<engine::HorizontalOrVerticalLayoutGroup>(node);
    if (std::optional<int32_t> axis = InterfaceRegisterUtility::readPtr(layoutAxis)) {
        // An axis that names no group destroys nothing.
        if (*axis != 0 && *axis != 1)
            return false;
        group = switchAxis(node, group, *axis, autoGenerate);
    }
    // Reached with null when no axis was given and the node has no group, or when a requested axis
    // found no group and autoGenerate was off. In the second case a group of the other axis has
    // already been removed.
    if (group == nullptr)
        return false;
    // Applied after the handover, so explicit arguments win. If the old group had spacing 8, the
    // new one ends with 4 when 4 is passed and with 8 when spacing is left out.
    whenGiven(spacing, [&](float v) { group->setSpacing(v); });
    whenGiven(forceExpandWidth, [&](NativeBool v) { group->setChildForceExpandWidth(v); });
    whenGiven(forceExpandHeight, [&](NativeBool v) { group->setChildForceExpandHeight(v); });
    return true;
}

// Works on the LayoutGroup base, so it serves axis and grid groups alike. It creates none, as the
// base doesn't tell which concrete group is wanted.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyLayoutGroupCommon(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeFetcher<float> paddingLeft,
    TypeFetcher<float> paddingBottom, TypeFetcher<float> paddingRight, TypeFetcher<float> paddingTop,
    TypeFetcher<int32_t> childAlignment) {
    engine::LayoutGroup& group = strict<engine::LayoutGroup>(locate(keyStr, keyMatch, gropePattern), false);
    // A working copy: given sides replace their value, the rest survive. Padding of 4 on all sides
    // with paddingLeft 12 becomes 12 on the left and 4 elsewhere.
    engine::RectOffset padding = group.padding();
    whenGiven(paddingLeft, [&](float v) { padding.left = engine::checkedToInt32(v); });
    whenGiven(paddingBottom, [&](float v) { padding.bottom = engine::checkedToInt32(v); });
    whenGiven(paddingRight, [&](float v) { padding.right = engine::checkedToInt32(v); });
    whenGiven(paddingTop, [&](float v) { padding.top = engine::checkedToInt32(v); });
    // Written once, after the four conversions. Should one of them throw, the group still has its
    // old padding and not a mixture.
    group.setPadding(padding);
    whenGiven(childAlignment, [&](int32_t v) { group.setChildAlignment(as<engine::TextAnchor>(v)); });
    return true;
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyGridLayoutGroupBasic(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
    TypeFetcher<FloatPoint2D> cellSize, TypeFetcher<FloatPoint2D> cellSpacing, TypeFetcher<int32_t> startCorner,
    TypeFetcher<int32_t> startAxis, TypeFetcher<int32_t> constraint, TypeFetcher<int32_t> constraintCount) {
    using G = engine::GridLayoutGroup;
    // Unlike the axis groups, a grid has one concrete type, so strict can find or add it directly
    // and no settings need carrying over.
    G& grid = strict<G>(locate(keyStr, keyMatch, gropePattern), autoGenerate);
    whenGiven(cellSize, [&](FloatPoint2D v) { grid.setCellSize(v.toVector2()); });
    whenGiven(cellSpacing, [&](FloatPoint2D v) { grid.setSpacing(v.toVector2()); });
    whenGiven(startCorner, [&](int32_t v) { grid.setStartCorner(as<G::Corner>(v)); });
    whenGiven(startAxis, [&](int32_t v) { grid.setStartAxis(as<G::Axis>(v)); });
    // Constraint and count are independent: a count given alone doesn't select a constraint.
    whenGiven(constraint, [&](int32_t v) { grid.setConstraint(as<G::Constraint>(v)); });
    whenGiven(constraintCount, [&](int32_t v) { grid.setConstraintCount(v); });
    return true;
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyLayoutGroupRefreshNow(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                                 int32_t gropePattern,
                                                                                 NativeBool refreshHorizontal,
                                                                                 NativeBool refreshVertical) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    // Checked after locate, so the node is looked up even if neither axis is to be refreshed. The
    // layout group isn't, so such a call returns true on a node without one.
    if (!refreshHorizontal && !refreshVertical)
        return true;
    return NWM::adjustForLayoutGroupRefreshNow(plain<engine::LayoutGroup>(node), refreshHorizontal, refreshVertical);
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyLayoutElementBasic(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate, TypeFetcher<float> minWidth,
    TypeFetcher<float> minHeight, TypeFetcher<float> preferredWidth, TypeFetcher<float> preferredHeight,
    TypeFetcher<float> flexibleWidth, TypeFetcher<float> flexibleHeight, TypeFetcher<NativeBool> disableLayout) {
    // Sizes left out keep their present value, so a caller can change one of the six without
    // reading the others first.
    auto& element = strict<engine::LayoutElement>(locate(keyStr, keyMatch, gropePattern), autoGenerate);
    whenGiven(minWidth, [&](float v) { element.setMinWidth(v); });
    whenGiven(minHeight, [&](float v) { element.setMinHeight(v); });
    whenGiven(preferredWidth, [&](float v) { element.setPreferredWidth(v); });
    whenGiven(preferredHeight, [&](float v) { element.setPreferredHeight(v); });
    whenGiven(flexibleWidth, [&](float v) { element.setFlexibleWidth(v); });
    whenGiven(flexibleHeight, [&](float v) { element.setFlexibleHeight(v); });
    // Same sense on both sides: true takes the element out of the layout.
    whenGiven(disableLayout, [&](NativeBool v) { element.setIgnoreLayout(v); });
    return true;
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyLayoutElementFitSize(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                                int32_t gropePattern,
                                                                                int32_t patternHorizontal,
                                                                                int32_t patternVertical) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    // Pattern 0 on both axes asks for nothing and succeeds without looking for a layout element. A
    // single 0 is passed on with the other axis's pattern.
    if (patternHorizontal == 0 && patternVertical == 0)
        return true;
    // Looks for the ILayoutElement interface, not the LayoutElement component that
    // ModifyLayoutElementBasic edits, so other components that report layout sizes qualify as
    // well.
    return NWM::adjustForLayoutElementFitSize(plain<engine::ILayoutElement>(node), node.transform().asRectTransform(),
                                              patternHorizontal, patternVertical);
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyContentSizeFitterBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                                  int32_t gropePattern,
                                                                                  NativeBool autoGenerate,
                                                                                  TypeFetcher<int32_t> horizontalFit,
                                                                                  TypeFetcher<int32_t> verticalFit) {
    using Fitter = engine::ContentSizeFitter;
    // The callback presets a newly added fitter to PreferredSize on both axes. An existing fitter
    // doesn't get this preset, so its modes aren't reset by a repeated call.
    Fitter& fitter = throwErrorOrGetComponent<Fitter>(&locate(keyStr, keyMatch, gropePattern), autoGenerate,
                                                      [](Fitter& added) {
                                                          added.setHorizontalFit(Fitter::FitMode::PreferredSize);
                                                          added.setVerticalFit(Fitter::FitMode::PreferredSize);
                                                      });
    // Comes after the preset and overrides it. On a new fitter with just horizontalFit given, the
    // vertical mode stays PreferredSize.
    whenGiven(horizontalFit, [&](int32_t v) { fitter.setHorizontalFit(as<Fitter::FitMode>(v)); });
    whenGiven(verticalFit, [&](int32_t v) { fitter.setVerticalFit(as<Fitter::FitMode>(v)); });
    return true;
}

} // namespace NativeImplement::ObjectsInvoke
