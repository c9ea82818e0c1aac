// The canvas detail family: the layout rectangle and the settings of images, texts, toggles,
// toggle groups, sliders, scrollbars, scroll views, input fields, layout groups, layout elements
// and content size fitters.

#include "entry/widgets/interface_object_fetch.h"

#include "entry/widgets/widget_operation.h"
#include "host/native_utility.h"
#include "objects/native_widget_method.h"
#include "objects/object_binders.h"
#include "platform/engine/content_size_fitter.h"
#include "platform/engine/graphic.h"
#include "platform/engine/image.h"
#include "platform/engine/input_field.h"
#include "platform/engine/layout_element.h"
#include "platform/engine/layout_group.h"
#include "platform/engine/material.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/scrollbar.h"
#include "platform/engine/slider.h"
#include "platform/engine/sprite.h"
#include "platform/engine/text.h"
#include "platform/engine/toggle.h"
#include "platform/engine/transform.h"

namespace NativeImplement::ObjectsInvoke {

namespace NWM = NativeWidgetMethod;
namespace NU = NativeUtility;
using namespace WidgetOperation;
using engine::Node;
using engine::Vector2;

namespace {

using InterfaceRegister::FloatPoint2D;
using InterfaceRegister::NativeBool;
using InterfaceRegister::TypeRef;

// A bool or a 2D point read into a plain value and bound in its boundary form.
class FlagOut {
public:
    // Handing the collector to the binder is what ties the slot to the commitAllRegistered call at
    // the end of a fetch. The plain value plays no part yet; it joins the binder only when bind
    // runs.
    FlagOut(NU::ValueRefBindCollector& collector, TypeRef<NativeBool> slot) : m_binder(collector, slot) {}
    // A real bool, because the reads fill a bool and not the boundary type NativeBool. It starts
    // as false, so a read that succeeds without touching it is reported as false.
    bool value = false;
    // Has to run after the read has filled value and before the collector commits. The assignment
    // copies the bool once, so a later change to value no longer reaches the binder.
    void bind() { m_binder.binded = value; }

private:
    // Private, so bind is the only way from value to the slot. Callers work with value here,
    // whereas the binders made by the NU helpers are filled directly through their binded member.
    NU::ValueTypeRefBinder<NativeBool> m_binder;
};

// The same two-step holder for points: a read writes an engine Vector2, and the boundary type
// appears only in bind. A point read as (3, 4) stays a Vector2 in value until FloatPoint2D::from
// converts it.
class PointOut {
public:
    PointOut(NU::ValueRefBindCollector& collector, TypeRef<FloatPoint2D> slot) : m_binder(collector, slot) {}
    Vector2 value;
    void bind() { m_binder.binded = FloatPoint2D::from(value); }

private:
    NU::ValueTypeRefBinder<FloatPoint2D> m_binder;
};

// The fold over the comma operator calls bind on the arguments from left to right, so
// bindAll(horizontal, vertical) is horizontal.bind() and then vertical.bind(). The arguments come
// by non-const reference because bind changes the holder's own binder. A FlagOut or PointOut left
// out of the list compiles, but its fetched value never reaches its binder and so is missing from
// the commit.
template <class... Outs>
void bindAll(Outs&... outs) {
    (outs.bind(), ...);
}

} // namespace

// Shows the shape the other fetches share: collector, node, one holder for each out slot in
// parameter order, the reads, then bind and commit. Two reads fill the seven points here: the
// first gives position, size and pivot, the second the two anchors and the two offsets.
InterfaceRegister::NativeBool InterfaceObjectFetch::FetchRectTransform(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeRef<FloatPoint2D> localPositionOut,
    TypeRef<FloatPoint2D> sizeOut, TypeRef<FloatPoint2D> pivotOut, TypeRef<FloatPoint2D> anchorMinOut,
    TypeRef<FloatPoint2D> anchorMaxOut, TypeRef<FloatPoint2D> offsetMinOut, TypeRef<FloatPoint2D> offsetMaxOut) {
    // Declared ahead of the holders that are given a reference to it. Locals are destroyed in
    // reverse order, so the collector is still alive when the last holder goes; the fetches below
    // keep the same order.
    NU::ValueRefBindCollector collector;
    // locate answers with a reference, so a miss cannot come back as null and nothing below tests
    // for one. It runs before the first holder is made, so a lookup that raises leaves no slot
    // registered.
    Node& node = locate(keyStr, keyMatch, gropePattern);
    // The seven slots have one type, so exchanging two of them still compiles. Matching each
    // holder's name to its slot's name is the only protection against a swapped result.
    PointOut position(collector, localPositionOut), size(collector, sizeOut), pivot(collector, pivotOut);
    PointOut anchorMin(collector, anchorMinOut), anchorMax(collector, anchorMaxOut);
    PointOut offsetMin(collector, offsetMinOut), offsetMax(collector, offsetMaxOut);
    // These reads take the node itself, without a component lookup. The || stops at the first
    // failure: when the size read fails the anchor read is skipped, and returning here passes by
    // both bindAll and the commit, so a half-filled set of points is not committed.
    if (!NWM::fetchWidgetSizeNative(&node, position.value, size.value, pivot.value) ||
        !NWM::fetchWidgetAnchorNative(&node, anchorMin.value, anchorMax.value, offsetMin.value, offsetMax.value))
        return false;
    bindAll(position, size, pivot, anchorMin, anchorMax, offsetMin, offsetMax);
    // Reached only when both reads have succeeded, so the seven points are committed together or
    // this call is not made at all.
    collector.commitAllRegistered();
    return true;
}

// One read fills all eight results. Six of them are written straight into their binders through
// binded; only the two flags take the detour through FlagOut and need binding afterwards.
InterfaceRegister::NativeBool InterfaceObjectFetch::FetchImageGeneral(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeRef<StrBuff> assetSpriteOut,
    TypeRef<uint32_t> color32Out, TypeRef<StrBuff> assetMaterialOut, TypeRef<int32_t> imageTypeModeOut,
    TypeRef<NativeBool> preserveAspectOut, TypeRef<NativeBool> fillSliceCenterOut,
    TypeRef<int32_t> filledOriginPatternOut, TypeRef<float> filledAmountOut) {
    NU::ValueRefBindCollector collector;
    Node& node = locate(keyStr, keyMatch, gropePattern);
    // On this side the result is an engine sprite, while the caller's slot is a StrBuff. The read
    // deals only with the sprite; getting from one form to the other is the binder's work.
    auto sprite = NU::asset<engine::Sprite>(collector, assetSpriteOut);
    auto color = NU::color(collector, color32Out);
    auto material = NU::asset<engine::Material>(collector, assetMaterialOut);
    auto imageType = NU::solo(collector, imageTypeModeOut);
    FlagOut preserveAspect(collector, preserveAspectOut), fillSliceCenter(collector, fillSliceCenterOut);
    auto fillOrigin = NU::solo(collector, filledOriginPatternOut);
    auto fillAmount = NU::solo(collector, filledAmountOut);
    // The component pointer is passed on without a test of its own, so the answer of the read
    // alone decides between going on and returning false.
    if (!NWM::fetchForImageBasic(plain<engine::Image>(node), sprite.binded, color.binded, material.binded,
                                 imageType.binded, preserveAspect.value, fillSliceCenter.value, fillOrigin.binded,
                                 fillAmount.binded))
        return false;
    // When the read leaves no material, the default graphic material is reported in its place, so
    // the caller is not given an empty result for it. The replacement has to stand between the
    // read, which fills binded, and the commit, which uses it. A material that was found passes
    // unchanged.
    if (material.binded == nullptr)
        material.binded = engine::Graphic::defaultGraphicMaterial();
    bindAll(preserveAspect, fillSliceCenter);
    collector.commitAllRegistered();
    return true;
}

// Gathers the ten results from three reads of one label: look (font, style, size, colour, line
// spacing), arrangement (alignment, wrap mode, shrink offset) and content (the string and the
// rich-text flag). The three must all succeed before anything is committed.
InterfaceRegister::NativeBool InterfaceObjectFetch::FetchTextGeneral(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeRef<StrBuff> assetFontOut,
    TypeRef<int32_t> fontStyleOut, TypeRef<int32_t> fontSizeOut, TypeRef<StrBuff> textOut, TypeRef<uint32_t> color32Out,
    TypeRef<float> lineSpacingOut, TypeRef<int32_t> alignmentOut, TypeRef<int32_t> wrapModeOut,
    TypeRef<NativeBool> enableRichModeOut, TypeRef<int32_t> sizeFitShrinkOffsetOut) {
    NU::ValueRefBindCollector collector;
    Node& node = locate(keyStr, keyMatch, gropePattern);
    auto font = NU::asset<engine::Font>(collector, assetFontOut);
    auto fontStyle = NU::solo(collector, fontStyleOut);
    auto fontSize = NU::solo(collector, fontSizeOut);
    // Registered fourth to follow the parameter order, yet filled last, by the content read. The
    // order of filling is free as long as it is finished before the commit.
    auto text = NU::src(collector, textOut);
    auto color = NU::color(collector, color32Out);
    auto lineSpacing = NU::solo(collector, lineSpacingOut);
    auto alignment = NU::solo(collector, alignmentOut);
    auto wrapMode = NU::solo(collector, wrapModeOut);
    FlagOut richText(collector, enableRichModeOut);
    auto shrinkOffset = NU::solo(collector, sizeFitShrinkOffsetOut);
    engine::Text* label = plain<engine::Text>(node);
    // The rich-text flag comes from the content read and not from the look, so it belongs to the
    // third call. With the content last, a failure in either earlier read also saves fetching the
    // string.
    if (!NWM::fetchForTextBasic(label, font.binded, fontStyle.binded, fontSize.binded,
                                color.binded, lineSpacing.binded) ||
        !NWM::fetchForTextArrangement(label, alignment.binded, wrapMode.binded,
                                      shrinkOffset.binded) ||
        !NWM::fetchForTextContent(label, text.binded, richText.value))
        return false;
    bindAll(richText);
    collector.commitAllRegistered();
    return true;
}

// Combines the toggle's own state with its references to other components. The state is a flag and
// a transition number; the references are two graphics and the toggle group.
InterfaceRegister::NativeBool InterfaceObjectFetch::FetchToggleGeneral(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                       int32_t gropePattern,
                                                                       TypeRef<NativeBool> isOnOffOut,
                                                                       TypeRef<int32_t> toggleTransitionOut,
                                                                       TypeRef<StrBuff> checkedObjectHandleOut,
                                                                       TypeRef<StrBuff> uncheckedObjectHandleOut,
                                                                       TypeRef<StrBuff> groupObjectHandleOut) {
    NU::ValueRefBindCollector collector;
    Node& node = locate(keyStr, keyMatch, gropePattern);
    FlagOut isOn(collector, isOnOffOut);
    auto transition = NU::solo(collector, toggleTransitionOut);
    // The two marks have the same type, so their order in the binding read below has to stay
    // checked first, unchecked second; a swap would compile and exchange the two handles for the
    // caller.
    auto checkMark = NU::comp<engine::Graphic>(collector, checkedObjectHandleOut);
    auto uncheckMark = NU::comp<engine::Graphic>(collector, uncheckedObjectHandleOut);
    auto group = NU::comp<engine::ToggleGroup>(collector, groupObjectHandleOut);
    // Looked up once and used by both reads, so the state and the references are sure to describe
    // the same component.
    engine::Toggle* toggle = plain<engine::Toggle>(node);
    if (!NWM::fetchForToggleBasic(toggle, isOn.value, transition.binded) ||
        !NWM::fetchForToggleBinding(toggle, checkMark.binded, uncheckMark.binded, group.binded))
        return false;
    bindAll(isOn);
    collector.commitAllRegistered();
    return true;
}

InterfaceRegister::NativeBool InterfaceObjectFetch::FetchToggleGroup(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                     int32_t gropePattern,
                                                                     TypeRef<NativeBool> allowSwitchOffOut,
                                                                     TypeRef<StrBuff> checkedObjectHandleOut) {
    NU::ValueRefBindCollector collector;
    Node& node = locate(keyStr, keyMatch, gropePattern);
    FlagOut allowSwitchOff(collector, allowSwitchOffOut);
    // The slot has the same name as one in FetchToggleGeneral but carries something else: a Toggle
    // component, as the group's selected one, where the other carries a Graphic.
    auto selected = NU::comp<engine::Toggle>(collector, checkedObjectHandleOut);
    engine::ToggleGroup* group = plain<engine::ToggleGroup>(node);
    // The selected toggle is asked for only after the group's own setting was read. If that second
    // read fails, the flag already held in allowSwitchOff is dropped with it, since the function
    // returns before binding.
    if (!NWM::fetchForToggleGroup(group, allowSwitchOff.value) ||
        !NWM::fetchForToggleMutual(group, selected.binded))
        return false;
    bindAll(allowSwitchOff);
    collector.commitAllRegistered();
    return true;
}

// Reports the range, the current value and the direction from one read and the two moving parts
// from another. The current value goes out as the read gives it: nothing here limits it to the
// range or rounds it for a whole-number slider.
InterfaceRegister::NativeBool InterfaceObjectFetch::FetchSliderGeneral(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeRef<float> minValueOut, TypeRef<float> maxValueOut,
    TypeRef<NativeBool> isWholeNumbersOut, TypeRef<float> currentValueOut, TypeRef<int32_t> directionModeOut,
    TypeRef<StrBuff> fillObjectHandleOut, TypeRef<StrBuff> handleObjectHandleOut) {
    NU::ValueRefBindCollector collector;
    Node& node = locate(keyStr, keyMatch, gropePattern);
    auto minValue = NU::solo(collector, minValueOut);
    auto maxValue = NU::solo(collector, maxValueOut);
    FlagOut wholeNumbers(collector, isWholeNumbersOut);
    auto currentValue = NU::solo(collector, currentValueOut);
    auto direction = NU::solo(collector, directionModeOut);
    // The fill and the handle are reported through their layout rectangles. Nothing is put in
    // place of a reference the read leaves empty, unlike the material in FetchImageGeneral.
    auto fill = NU::comp<engine::RectTransform>(collector, fillObjectHandleOut);
    auto handle = NU::comp<engine::RectTransform>(collector, handleObjectHandleOut);
    engine::Slider* slider = plain<engine::Slider>(node);
    // Three of the results are floats, so the order minimum, maximum, current has to match what
    // the read expects; the compiler cannot tell them apart.
    if (!NWM::fetchForSliderBasic(slider, minValue.binded, maxValue.binded, wholeNumbers.value,
                                  currentValue.binded, direction.binded) ||
        !NWM::fetchForSliderBinding(slider, fill.binded, handle.binded))
        return false;
    bindAll(wholeNumbers);
    collector.commitAllRegistered();
    return true;
}

InterfaceRegister::NativeBool InterfaceObjectFetch::FetchScrollbarGeneral(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                          int32_t gropePattern,
                                                                          TypeRef<float> handleSizeRateOut,
                                                                          TypeRef<float> currentValueOut,
                                                                          TypeRef<int32_t> directionModeOut,
                                                                          TypeRef<int32_t> numberOfStepsOut,
                                                                          TypeRef<StrBuff> handleObjectHandleOut) {
    NU::ValueRefBindCollector collector;
    Node& node = locate(keyStr, keyMatch, gropePattern);
    auto size = NU::solo(collector, handleSizeRateOut);
    auto currentValue = NU::solo(collector, currentValueOut);
    auto direction = NU::solo(collector, directionModeOut);
    auto steps = NU::solo(collector, numberOfStepsOut);
    auto handle = NU::comp<engine::RectTransform>(collector, handleObjectHandleOut);
    engine::Scrollbar* bar = plain<engine::Scrollbar>(node);
    // The size, the value, the direction and the step count come first, then the handle's
    // rectangle, which is looked for only when the first read has succeeded.
    if (!NWM::fetchForScrollbarBasic(bar, size.binded, currentValue.binded,
                                     direction.binded, steps.binded) ||
        !NWM::fetchForScrollbarBinding(bar, handle.binded))
        return false;
    // No bindAll before this commit, because no result here is a flag or a point: the five binders
    // were filled in place by the reads. A flag or point added to this function would need the
    // extra step.
    collector.commitAllRegistered();
    return true;
}

// Splits fifteen results over two reads: how the view scrolls, and what it is connected to. The
// scroll position is a point and the two axis switches are flags, so these three are the holders
// to bind at the end.
InterfaceRegister::NativeBool InterfaceObjectFetch::FetchScrollRectGeneral(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeRef<FloatPoint2D> currentValueOut,
    TypeRef<int32_t> movementTypeOut, TypeRef<NativeBool> horizontalOut, TypeRef<NativeBool> verticalOut,
    TypeRef<float> elasticityOut, TypeRef<float> inertiaKeepOut, TypeRef<float> scrollSensitivityOut,
    TypeRef<StrBuff> contentObjectHandleOut, TypeRef<StrBuff> viewportObjectHandleOut,
    TypeRef<int32_t> horizontalBarVisibilityOut, TypeRef<StrBuff> horizontalBarHandleOut,
    TypeRef<float> horizontalBarSpacingOut, TypeRef<int32_t> verticalBarVisibilityOut,
    TypeRef<StrBuff> verticalBarHandleOut, TypeRef<float> verticalBarSpacingOut) {
    NU::ValueRefBindCollector collector;
    Node& node = locate(keyStr, keyMatch, gropePattern);
    PointOut position(collector, currentValueOut);
    auto movementType = NU::solo(collector, movementTypeOut);
    FlagOut horizontal(collector, horizontalOut), vertical(collector, verticalOut);
    auto elasticity = NU::solo(collector, elasticityOut);
    auto inertiaKeep = NU::solo(collector, inertiaKeepOut);
    auto sensitivity = NU::solo(collector, scrollSensitivityOut);
    auto content = NU::comp<engine::RectTransform>(collector, contentObjectHandleOut);
    auto viewport = NU::comp<engine::RectTransform>(collector, viewportObjectHandleOut);
    // Each bar has three results, visibility, component and spacing, first for the horizontal bar
    // and then for the vertical one. The two groups have identical types, so the binding read must
    // be given them in this same order.
    auto horizontalVisibility = NU::solo(collector, horizontalBarVisibilityOut);
    auto horizontalBar = NU::comp<engine::Scrollbar>(collector, horizontalBarHandleOut);
    auto horizontalSpacing = NU::solo(collector, horizontalBarSpacingOut);
    auto verticalVisibility = NU::solo(collector, verticalBarVisibilityOut);
    auto verticalBar = NU::comp<engine::Scrollbar>(collector, verticalBarHandleOut);
    auto verticalSpacing = NU::solo(collector, verticalBarSpacingOut);
    engine::ScrollRect* scroll = plain<engine::ScrollRect>(node);
    // A failure in the binding read also discards the scrolling settings already fetched, as bind
    // and commit lie behind both reads.
    if (!NWM::fetchForScrollRectBasic(scroll, position.value, movementType.binded,
                                      horizontal.value, vertical.value, elasticity.binded, inertiaKeep.binded,
                                      sensitivity.binded) ||
        !NWM::fetchForScrollRectBinding(scroll, content.binded, viewport.binded,
                                        horizontalVisibility.binded, horizontalBar.binded, horizontalSpacing.binded,
                                        verticalVisibility.binded, verticalBar.binded, verticalSpacing.binded))
        return false;
    bindAll(position, horizontal, vertical);
    collector.commitAllRegistered();
    return true;
}

// Takes the typed text, the settings and the two referenced components from three reads in that
// order. The text shown and the placeholder are reported as components of their nodes, not as
// strings.
InterfaceRegister::NativeBool InterfaceObjectFetch::FetchInputFieldGeneral(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeRef<StrBuff> textOut,
    TypeRef<NativeBool> isReadOnlyOut, TypeRef<int32_t> characterLimitOut, TypeRef<int32_t> lineTypeOut,
    TypeRef<int32_t> inputTypeOut, TypeRef<int32_t> keyboardTypeOut, TypeRef<int32_t> characterValidationOut,
    TypeRef<float> caretBlinkRateOut, TypeRef<int32_t> caretWidthOut, TypeRef<NativeBool> caretUseCustomColorOut,
    TypeRef<uint32_t> customCaretColorOut, TypeRef<uint32_t> selectionColorOut,
    TypeRef<NativeBool> shouldHideMobileInputOut, TypeRef<StrBuff> textShowObjectHandleOut,
    TypeRef<StrBuff> placeHolderObjectHandleOut) {
    NU::ValueRefBindCollector collector;
    Node& node = locate(keyStr, keyMatch, gropePattern);
    auto text = NU::src(collector, textOut);
    FlagOut readOnly(collector, isReadOnlyOut);
    auto characterLimit = NU::solo(collector, characterLimitOut);
    auto lineType = NU::solo(collector, lineTypeOut);
    auto inputType = NU::solo(collector, inputTypeOut);
    auto keyboardType = NU::solo(collector, keyboardTypeOut);
    auto validation = NU::solo(collector, characterValidationOut);
    auto blinkRate = NU::solo(collector, caretBlinkRateOut);
    auto caretWidth = NU::solo(collector, caretWidthOut);
    // The flag and the caret colour are reported independently: the colour is also handed out when
    // the flag is false, so a caller has to look at both.
    FlagOut customCaret(collector, caretUseCustomColorOut);
    auto caretColor = NU::color(collector, customCaretColorOut);
    auto selectionColor = NU::color(collector, selectionColorOut);
    FlagOut hideMobileInput(collector, shouldHideMobileInputOut);
    // The display is bound as a Text, the placeholder as the wider Graphic, so a placeholder need
    // not be a text component.
    auto display = NU::comp<engine::Text>(collector, textShowObjectHandleOut);
    auto placeholder = NU::comp<engine::Graphic>(collector, placeHolderObjectHandleOut);
    engine::InputField* field = plain<engine::InputField>(node);
    // The text is read first, but it stays in its binder until the other two reads have succeeded;
    // a field whose settings cannot be read therefore does not have its text committed alone.
    if (!NWM::fetchForInputFieldContent(field, text.binded) ||
        !NWM::fetchForInputFieldBasic(field, readOnly.value, characterLimit.binded,
                                      lineType.binded, inputType.binded, keyboardType.binded, validation.binded,
                                      blinkRate.binded, caretWidth.binded, customCaret.value, caretColor.binded,
                                      selectionColor.binded, hideMobileInput.value) ||
        !NWM::fetchForInputFieldBinding(field, display.binded, placeholder.binded))
        return false;
    bindAll(readOnly, customCaret, hideMobileInput);
    collector.commitAllRegistered();
    return true;
}

// Covers the groups that lay out along one axis. The axis is worked out by a read of its own,
// separate from the one for the spacing and the two expand flags.
InterfaceRegister::NativeBool InterfaceObjectFetch::FetchAxisLayoutGroupGeneral(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeRef<float> spacingOut,
    TypeRef<int32_t> layoutAxisOut, TypeRef<NativeBool> forceExpandWidthOut, TypeRef<NativeBool> forceExpandHeightOut) {
    NU::ValueRefBindCollector collector;
    Node& node = locate(keyStr, keyMatch, gropePattern);
    auto spacing = NU::solo(collector, spacingOut);
    auto axis = NU::solo(collector, layoutAxisOut);
    FlagOut expandWidth(collector, forceExpandWidthOut), expandHeight(collector, forceExpandHeightOut);
    // The node is looked up under two types: the axis is derived from the general LayoutGroup, the
    // settings from the narrower HorizontalOrVerticalLayoutGroup. The axis comes first, so when
    // none can be derived the call ends before the second lookup.
    if (!NWM::restoreAxisTypeFromLayoutGroup(plain<engine::LayoutGroup>(node), axis.binded) ||
        !NWM::fetchForAxisLayoutGroupBasic(plain<engine::HorizontalOrVerticalLayoutGroup>(node), spacing.binded,
                                           expandWidth.value, expandHeight.value))
        return false;
    bindAll(expandWidth, expandHeight);
    collector.commitAllRegistered();
    return true;
}

// Reports what layout groups have in common, the padding and the child alignment, and so asks for
// the base LayoutGroup instead of a particular kind of group.
InterfaceRegister::NativeBool InterfaceObjectFetch::FetchLayoutGroupCommon(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                           int32_t gropePattern,
                                                                           TypeRef<float> paddingLeftOut,
                                                                           TypeRef<float> paddingBottomOut,
                                                                           TypeRef<float> paddingRightOut,
                                                                           TypeRef<float> paddingTopOut,
                                                                           TypeRef<int32_t> childAlignmentOut) {
    NU::ValueRefBindCollector collector;
    Node& node = locate(keyStr, keyMatch, gropePattern);
    auto left = NU::solo(collector, paddingLeftOut);
    auto bottom = NU::solo(collector, paddingBottomOut);
    auto right = NU::solo(collector, paddingRightOut);
    auto top = NU::solo(collector, paddingTopOut);
    auto alignment = NU::solo(collector, childAlignmentOut);
    // The read delivers the four paddings as one RectOffset while the caller has four separate
    // float slots, so the value is held here and taken apart after the read.
    engine::RectOffset padding;
    if (!NWM::fetchForLayoutGroupCommon(plain<engine::LayoutGroup>(node), padding, alignment.binded))
        return false;
    // Copied only once the read has succeeded, and directly into the binders, so no bindAll is
    // needed. The cast gives the slot's type: a left padding of 12 goes out as 12.0. The sides
    // follow the parameter order left, bottom, right, top, and naming each member keeps them from
    // being mixed up.
    left.binded = static_cast<float>(padding.left);
    bottom.binded = static_cast<float>(padding.bottom);
    right.binded = static_cast<float>(padding.right);
    top.binded = static_cast<float>(padding.top);
    collector.commitAllRegistered();
    return true;
}

// A single read gives all six results. Cell size and spacing are points and go through PointOut;
// the other four are plain numbers, passed out as the read gives them.
InterfaceRegister::NativeBool InterfaceObjectFetch::FetchGridLayoutGroupGeneral(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeRef<FloatPoint2D> cellSizeOut,
    TypeRef<FloatPoint2D> cellSpacingOut, TypeRef<int32_t> startCornerOut, TypeRef<int32_t> startAxisOut,
    TypeRef<int32_t> constraintOut, TypeRef<int32_t> constraintCountOut) {
    NU::ValueRefBindCollector collector;
    Node& node = locate(keyStr, keyMatch, gropePattern);
    PointOut cellSize(collector, cellSizeOut), cellSpacing(collector, cellSpacingOut);
    auto startCorner = NU::solo(collector, startCornerOut);
    auto startAxis = NU::solo(collector, startAxisOut);
    auto constraint = NU::solo(collector, constraintOut);
    auto constraintCount = NU::solo(collector, constraintCountOut);
    // The constraint and its count are reported side by side without looking at one another, so
    // the count goes out whatever constraint is set.
    if (!NWM::fetchForGridLayoutGroupBasic(plain<engine::GridLayoutGroup>(node), cellSize.value, cellSpacing.value,
                                           startCorner.binded, startAxis.binded, constraint.binded,
                                           constraintCount.binded))
        return false;
    bindAll(cellSize, cellSpacing);
    collector.commitAllRegistered();
    return true;
}

// Reports the minimum, preferred and flexible extents, each as width then height, followed by the
// ignore flag and the priority. The extents go out unaltered, with no substitute or limit applied
// here.
InterfaceRegister::NativeBool InterfaceObjectFetch::FetchLayoutElementGeneral(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeRef<float> minWidthOut, TypeRef<float> minHeightOut,
    TypeRef<float> preferredWidthOut, TypeRef<float> preferredHeightOut, TypeRef<float> flexibleWidthOut,
    TypeRef<float> flexibleHeightOut, TypeRef<NativeBool> disableLayoutOut, TypeRef<int32_t> layoutPriorityOut) {
    NU::ValueRefBindCollector collector;
    Node& node = locate(keyStr, keyMatch, gropePattern);
    auto minWidth = NU::solo(collector, minWidthOut);
    auto minHeight = NU::solo(collector, minHeightOut);
    auto preferredWidth = NU::solo(collector, preferredWidthOut);
    auto preferredHeight = NU::solo(collector, preferredHeightOut);
    auto flexibleWidth = NU::solo(collector, flexibleWidthOut);
    auto flexibleHeight = NU::solo(collector, flexibleHeightOut);
    FlagOut ignoreLayout(collector, disableLayoutOut);
    auto priority = NU::solo(collector, layoutPriorityOut);
    // Six floats in a row are filled by position, so this list has to keep to width before height
    // within minimum, preferred and flexible; an exchanged pair would compile and report the wrong
    // extent.
    if (!NWM::fetchForLayoutElementBasic(plain<engine::LayoutElement>(node), minWidth.binded, minHeight.binded,
                                         preferredWidth.binded, preferredHeight.binded, flexibleWidth.binded,
                                         flexibleHeight.binded, ignoreLayout.value, priority.binded))
        return false;
    bindAll(ignoreLayout);
    collector.commitAllRegistered();
    return true;
}

// The smallest of the fetches: one read, two numbers and nothing to bind. The two fit modes are
// passed out as numbers without being checked or translated.
InterfaceRegister::NativeBool InterfaceObjectFetch::FetchContentSizeFitterGeneral(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                                  int32_t gropePattern,
                                                                                  TypeRef<int32_t> horizontalFitOut,
                                                                                  TypeRef<int32_t> verticalFitOut) {
    NU::ValueRefBindCollector collector;
    Node& node = locate(keyStr, keyMatch, gropePattern);
    auto horizontalFit = NU::solo(collector, horizontalFitOut);
    auto verticalFit = NU::solo(collector, verticalFitOut);
    // Both modes come from the same read, so the caller gets the pair or a false answer, not one
    // mode without the other.
    if (!NWM::fetchForContentSizeFitterBasic(plain<engine::ContentSizeFitter>(node), horizontalFit.binded,
                                             verticalFit.binded))
        return false;
    collector.commitAllRegistered();
    return true;
}

} // namespace NativeImplement::ObjectsInvoke
