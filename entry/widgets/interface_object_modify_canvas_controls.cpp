// The canvas modify family, slots 17 to 40: buttons, toggles, sliders, scrollbars, scroll views,
// input fields and the message bindings of their events.

#include "entry/widgets/interface_object_modify.h"

#include "entry/nodes/message_bindings.h"
#include "entry/widgets/widget_operation.h"
#include "objects/native_widget_method.h"
#include "objects/widget_event_table.h"
#include "platform/engine/button.h"
#include "platform/engine/graphic.h"
#include "platform/engine/input_field.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/scrollbar.h"
#include "platform/engine/selectable.h"
#include "platform/engine/slider.h"
#include "platform/engine/text.h"
#include "platform/engine/toggle.h"
#include "platform/engine/transform.h"

#include <string>

namespace NativeImplement::ObjectsInvoke {

namespace NWM = NativeWidgetMethod;
using namespace WidgetOperation;
using Config::WidgetEventType;
using engine::Node;

// Buttons and selectables.

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyButtonBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                       int32_t gropePattern, NativeBool autoGenerate) {
    // With no Button settings to write, the returned reference is dropped: the call is made for
    // its lookup and for the creation that autoGenerate asks for. A call that returns normally
    // yields true.
    strict<engine::Button>(locate(keyStr, keyMatch, gropePattern), autoGenerate);
    return true;
}

// Passes the node itself, not a component, to bindMessage; the event type ButtonClick ties the
// message to clicks. Code and context pointer travel as one pair, and the result is bindMessage's
// own.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyClickableMessage(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                            int32_t gropePattern,
                                                                            NativeBool appendOrReset,
                                                                            StrZeroTrmt clickMessageCode,
                                                                            intptr_t clickContextPtr) {
    return bindMessage(locate(keyStr, keyMatch, gropePattern), appendOrReset, WidgetEventType::ButtonClick,
                       clickMessageCode, clickContextPtr);
}

// Works on the general Selectable type, so one slot serves different kinds of control. The false
// given to strict means that none is created for a node that lacks one.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifySelectableInteractable(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                                  int32_t gropePattern,
                                                                                  NativeBool interactable,
                                                                                  NativeBool /*simpleGrey*/) {
    // strict hands back a reference while the helper takes a pointer, hence the address-of. The
    // helper's answer becomes the result of the method.
    return NWM::adjustForSelectableEnable(&strict<engine::Selectable>(locate(keyStr, keyMatch, gropePattern), false),
                                          interactable);
}

// Toggles.

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyToggleBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                       int32_t gropePattern, NativeBool autoGenerate,
                                                                       TypeFetcher<int32_t> toggleTransition) {
    // The Toggle has to be in hand before the optional transition is written, so that one call can
    // both create and configure it.
    engine::Toggle& toggle = strict<engine::Toggle>(locate(keyStr, keyMatch, gropePattern), autoGenerate);
    // A transition that isn't given leaves the Toggle as it is, whether it was already there or
    // was just added.
    whenGiven(toggleTransition, [&](int32_t v) { NWM::adjustForToggleBasic(&toggle, v); });
    return true;
}

// Ties the Toggle on the located node to two Graphics found by handle, one for each state. The
// Toggle is fetched with plain, so a node without one reaches the helper as a null pointer and the
// helper decides what is returned.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyToggleBinding(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                         int32_t gropePattern,
                                                                         StrZeroTrmt checkedObjectHandle,
                                                                         StrZeroTrmt uncheckedObjectHandle,
                                                                         NativeBool forceRefresh) {
    // A separate statement fixes the order. C++ doesn't say which call argument is evaluated
    // first, so folding locate into the call below could resolve the handles before the target
    // node.
    Node& node = locate(keyStr, keyMatch, gropePattern);
    return NWM::adjustForToggleBinding(plain<engine::Toggle>(node), referenced<engine::Graphic>(checkedObjectHandle),
                                       referenced<engine::Graphic>(uncheckedObjectHandle), forceRefresh);
}

// Uses plain and an explicit add in place of strict. Without autoGenerate, a missing group is
// therefore passed on as null and the outcome is the helper's return value.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyToggleGroup(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                       int32_t gropePattern, NativeBool autoGenerate,
                                                                       NativeBool allowSwitchOff) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    // The null test keeps repeated calls from stacking groups: a second call with autoGenerate
    // finds the first call's ToggleGroup and adds nothing.
    if (autoGenerate && plain<engine::ToggleGroup>(node) == nullptr)
        node.addComponent<engine::ToggleGroup>();
    // Looked up afresh, because the component may have been added just above. One call then covers
    // both the group that was there before and the new one.
    return NWM::adjustForToggleGroup(plain<engine::ToggleGroup>(node), allowSwitchOff);
}

// Joins a Toggle to the ToggleGroup that the handle leads to. Neither component is created here,
// so the group has to exist beforehand, for example through ModifyToggleGroup with autoGenerate on
// the node that holds it.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyToggleMutual(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                        int32_t gropePattern,
                                                                        StrZeroTrmt groupObjectHandle) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    return NWM::adjustForToggleMutual(plain<engine::Toggle>(node), referenced<engine::ToggleGroup>(groupObjectHandle));
}

// Asks for a Selectable and not for a Toggle, leaving it to the helper to find out which concrete
// control takes the on/off value. Nothing is created on the way.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifySwitchableValue(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                           int32_t gropePattern, NativeBool isOnOff) {
    return NWM::adjustForSwitchableValue(plain<engine::Selectable>(locate(keyStr, keyMatch, gropePattern)), isOnOff);
}

// Follows ModifyClickableMessage with another event type: ToggleValueChange, one message code and
// one context pointer. appendOrReset is passed through untouched, so its meaning is the same for
// all the message methods here.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifySwitchableMessage(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                             int32_t gropePattern,
                                                                             NativeBool appendOrReset,
                                                                             StrZeroTrmt valueChangeMessageCode,
                                                                             intptr_t valueChangeContextPtr) {
    return bindMessage(locate(keyStr, keyMatch, gropePattern), appendOrReset, WidgetEventType::ToggleValueChange,
                       valueChangeMessageCode, valueChangeContextPtr);
}

// Sliders and scrollbars.

InterfaceRegister::NativeBool InterfaceObjectModify::ModifySliderBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                       int32_t gropePattern, NativeBool autoGenerate,
                                                                       TypeFetcher<float> minValue,
                                                                       TypeFetcher<float> maxValue,
                                                                       TypeFetcher<NativeBool> isWholeNumbers,
                                                                       TypeFetcher<int32_t> directionMode) {
    // Each setting below is optional and is written by its own call. With all four left out, the
    // method still serves to make sure that the Slider is there.
    engine::Slider& slider = strict<engine::Slider>(locate(keyStr, keyMatch, gropePattern), autoGenerate);
    // Minimum and maximum are set one after the other, not as a pair. Moving a slider from 0..1 to
    // 5..10 issues the new minimum 5 while the old maximum 1 is still in place, and the maximum 10
    // follows.
    whenGiven(minValue, [&](float v) { slider.setMinValue(v); });
    whenGiven(maxValue, [&](float v) { slider.setMaxValue(v); });
    whenGiven(isWholeNumbers, [&](NativeBool v) { slider.setWholeNumbers(v); });
    // as turns the caller's integer into the Slider's own Direction enum. Scrollbar has a separate
    // Direction type, so the two casts can't be swapped.
    whenGiven(directionMode, [&](int32_t v) { slider.setDirection(as<engine::Slider::Direction>(v)); });
    return true;
}

// Fill and handle are passed as rects, where the toggle binding passes Graphics. The Slider must
// already be on the node to be bound, since there is no autoGenerate here.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifySliderBinding(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                         int32_t gropePattern,
                                                                         StrZeroTrmt fillObjectHandle,
                                                                         StrZeroTrmt handleObjectHandle,
                                                                         NativeBool forceRefresh) {
    // Resolved ahead of the handles for the same reason as in ModifyToggleBinding: the argument
    // order of the call below is not fixed.
    Node& node = locate(keyStr, keyMatch, gropePattern);
    return NWM::adjustForSliderBinding(plain<engine::Slider>(node), referencedRect(fillObjectHandle),
                                       referencedRect(handleObjectHandle), forceRefresh);
}

// Applies up to three optional settings to a Scrollbar, which is added first if autoGenerate asks
// for it. A null pointer means "leave as is", so a caller can change the step count without
// knowing the current size or direction.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyScrollbarBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                          int32_t gropePattern,
                                                                          NativeBool autoGenerate,
                                                                          TypeFetcher<float> handleSizeRate,
                                                                          TypeFetcher<int32_t> directionMode,
                                                                          TypeFetcher<int32_t> numberOfSteps) {
    engine::Scrollbar& bar = strict<engine::Scrollbar>(locate(keyStr, keyMatch, gropePattern), autoGenerate);
    whenGiven(handleSizeRate, [&](float v) { bar.setSize(v); });
    whenGiven(directionMode, [&](int32_t v) { bar.setDirection(as<engine::Scrollbar::Direction>(v)); });
    whenGiven(numberOfSteps, [&](int32_t v) { bar.setNumberOfSteps(v); });
    return true;
}

// Needs a single rect, the handle, as a scrollbar has no fill part to bind. The rest works as in
// ModifySliderBinding, down to the caller's forceRefresh being passed on.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyScrollbarBinding(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                            int32_t gropePattern,
                                                                            StrZeroTrmt handleObjectHandle,
                                                                            NativeBool forceRefresh) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    return NWM::adjustForScrollbarBinding(plain<engine::Scrollbar>(node), referencedRect(handleObjectHandle),
                                          forceRefresh);
}

// The counterpart of ModifySwitchableValue for controls with a float value. The lookup goes
// through Selectable again, and the number is passed on unscaled, so it must be in the control's
// own units: a slider set to 5..10 takes 7.5 for its middle, not 0.5.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyScrollableValue(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                           int32_t gropePattern, float value) {
    return NWM::adjustForScrollableValue(plain<engine::Selectable>(locate(keyStr, keyMatch, gropePattern)), value);
}

// This section has one event type, ScrollValueChange, for its controls. Scroll views don't use it:
// they report each axis through an event of its own in ModifyScrollRectMessage.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyScrollableMessage(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                             int32_t gropePattern,
                                                                             NativeBool appendOrReset,
                                                                             StrZeroTrmt valueChangeMessageCode,
                                                                             intptr_t valueChangeContextPtr) {
    return bindMessage(locate(keyStr, keyMatch, gropePattern), appendOrReset, WidgetEventType::ScrollValueChange,
                       valueChangeMessageCode, valueChangeContextPtr);
}

// Scroll views.

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyScrollRectBasic(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
    TypeFetcher<int32_t> movementType, TypeFetcher<NativeBool> horizontal, TypeFetcher<NativeBool> vertical,
    TypeFetcher<float> elasticity, TypeFetcher<float> inertiaKeep, TypeFetcher<float> scrollSensitivity) {
    // From here on the order of the calls carries no meaning for this method: no setting is
    // computed from another, unlike the content type in ModifyInputFieldBasic.
    engine::ScrollRect& scroll = strict<engine::ScrollRect>(locate(keyStr, keyMatch, gropePattern), autoGenerate);
    whenGiven(movementType, [&](int32_t v) { scroll.setMovementType(as<engine::ScrollRect::MovementType>(v)); });
    // The two axes are separate switches. Giving horizontal alone issues no call for vertical, so
    // that axis keeps its present state.
    whenGiven(horizontal, [&](NativeBool v) { scroll.setHorizontal(v); });
    whenGiven(vertical, [&](NativeBool v) { scroll.setVertical(v); });
    whenGiven(elasticity, [&](float v) { scroll.setElasticity(v); });
    // The one setting here that goes through a helper and not straight to a setter. How a single
    // float maps onto the scroll view's inertia is kept in that helper, so change the mapping
    // there.
    whenGiven(inertiaKeep, [&](float v) { NWM::adjustForScrollRectInertiaKeep(&scroll, v); });
    whenGiven(scrollSensitivity, [&](float v) { scroll.setScrollSensitivity(v); });
    return true;
}

// Visibility and spacing come by value here, not as optional pointers as in ModifyScrollRectBasic.
// This method can't tell an omitted one from a given one, so a caller has to supply them for both
// bars on each call.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyScrollRectBinding(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, StrZeroTrmt contentObjectHandle,
    StrZeroTrmt viewportObjectHandle, int32_t horizontalBarVisibility, StrZeroTrmt horizontalBarHandle,
    float horizontalBarSpacing, int32_t verticalBarVisibility, StrZeroTrmt verticalBarHandle, float verticalBarSpacing,
    NativeBool forceRefresh) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    // Two kinds of lookup are mixed: content and viewport are needed as rects, the bars as
    // Scrollbar components. Each bar's visibility, reference and spacing stay together, horizontal
    // before vertical.
    return NWM::adjustForScrollRectBinding(
        plain<engine::ScrollRect>(node), referencedRect(contentObjectHandle), referencedRect(viewportObjectHandle),
        horizontalBarVisibility, referenced<engine::Scrollbar>(horizontalBarHandle), horizontalBarSpacing,
        verticalBarVisibility, referenced<engine::Scrollbar>(verticalBarHandle), verticalBarSpacing, forceRefresh);
}

// Both axes are written in one go, converted from the interface's point type to the engine's
// vector. To move along one axis, the caller has to pass the current position of the other.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyScrollRectValue(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                           int32_t gropePattern, FloatPoint2D value) {
    return NWM::adjustForScrollRectValue(plain<engine::ScrollRect>(locate(keyStr, keyMatch, gropePattern)),
                                         value.toVector2());
}

// Binds both axes in one call. They share one appendOrReset, so appending on x while resetting y
// can't be asked for in a single call.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyScrollRectMessage(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool appendOrReset,
    StrZeroTrmt xValueChangeMessageCode, intptr_t xValueChangeContextPtr, StrZeroTrmt yValueChangeMessageCode,
    intptr_t yValueChangeContextPtr) {
    // The three lists are parallel and must keep the same order. With codes "a" and "b" and
    // contexts 7 and 9, the x event gets "a" with 7 and the y event gets "b" with 9; swapping
    // entries in one list would cross the axes.
    return bindMessages<2>(locate(keyStr, keyMatch, gropePattern), appendOrReset,
                           {WidgetEventType::ScrollRectXChange, WidgetEventType::ScrollRectYChange},
                           {xValueChangeMessageCode, yValueChangeMessageCode},
                           {xValueChangeContextPtr, yValueChangeContextPtr});
}

// Input fields.

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyInputFieldBasic(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
    TypeFetcher<int32_t> characterLimit, TypeFetcher<int32_t> lineType, TypeFetcher<int32_t> inputType,
    TypeFetcher<int32_t> keyboardType, TypeFetcher<int32_t> characterValidation, TypeFetcher<float> caretBlinkRate,
    TypeFetcher<int32_t> caretWidth, TypeFetcher<NativeBool> caretUseCustomColor,
    TypeFetcher<uint32_t> customCaretColor, TypeFetcher<uint32_t> selectionColor,
    TypeFetcher<NativeBool> shouldHideMobileInput) {
    using F = engine::InputField;
    // The four type settings have to be written before the content type is derived from them. The
    // caret, selection and mobile settings further down take no part in that.
    F& field = strict<F>(locate(keyStr, keyMatch, gropePattern), autoGenerate);
    whenGiven(characterLimit, [&](int32_t v) { field.setCharacterLimit(v); });
    whenGiven(lineType, [&](int32_t v) { field.setLineType(as<F::LineType>(v)); });
    whenGiven(inputType, [&](int32_t v) { field.setInputType(as<F::InputType>(v)); });
    whenGiven(keyboardType, [&](int32_t v) { field.setKeyboardType(as<F::KeyboardType>(v)); });
    whenGiven(characterValidation, [&](int32_t v) { field.setCharacterValidation(as<F::CharacterValidation>(v)); });
    // Derived from values read back from the field, not from the parameters, so settings left out
    // count with their present value. If just lineType 1 is given and the field already has
    // inputType 2, the fit sees 1 and 2 plus the current keyboard and validation. It also runs
    // when none of the four was given; moved above the setters, it would work on old values.
    field.setContentType(as<F::ContentType>(NWM::fitInputFieldContentType(
        static_cast<int32_t>(field.lineType()), static_cast<int32_t>(field.inputType()),
        static_cast<int32_t>(field.keyboardType()), static_cast<int32_t>(field.characterValidation()))));
    whenGiven(caretBlinkRate, [&](float v) { field.setCaretBlinkRate(v); });
    whenGiven(caretWidth, [&](int32_t v) { field.setCaretWidth(v); });
    // The switch for a custom caret colour and the colour itself are independent arguments.
    // Passing customCaretColor alone issues no call on the switch, so a caller who wants the
    // colour put to use should pass both.
    whenGiven(caretUseCustomColor, [&](NativeBool v) { field.setCustomCaretColor(v); });
    // Colours cross the interface as one packed uint32_t; colorOf builds the engine colour, here
    // and for the selection, so both use the same packing.
    whenGiven(customCaretColor, [&](uint32_t v) { field.setCaretColor(colorOf(v)); });
    whenGiven(selectionColor, [&](uint32_t v) { field.setSelectionColor(colorOf(v)); });
    whenGiven(shouldHideMobileInput, [&](NativeBool v) { field.setShouldHideMobileInput(v); });
    return true;
}

// Replaces the content of an existing field and creates none.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyInputFieldContent(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                             int32_t gropePattern, StrZeroTrmt text) {
    engine::InputField* field = plain<engine::InputField>(locate(keyStr, keyMatch, gropePattern));
    // The text goes through TextArgument and reaches the helper in its owned form, not as the raw
    // zero-terminated string.
    return NWM::adjustForInputFieldContent(field, TextArgument(text).owned());
}

// The two references differ in type: the text shown must be a Text, while the placeholder may be
// any Graphic.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyInputFieldBinding(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                             int32_t gropePattern,
                                                                             StrZeroTrmt textShowObjectHandle,
                                                                             StrZeroTrmt placeHolderObjectHandle) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    // The last argument is a constant true. The other bindings in this family pass the caller's
    // forceRefresh in that place, but this interface has no such parameter.
    return NWM::adjustForInputFieldBinding(plain<engine::InputField>(node),
                                           referenced<engine::Text>(textShowObjectHandle),
                                           referenced<engine::Graphic>(placeHolderObjectHandle), true);
}

// Change and end of edit are separate events with their own code and context, bound together under
// one appendOrReset.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyInputFieldMessage(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool appendOrReset,
    StrZeroTrmt textChangeMessageCode, intptr_t textChangeContextPtr, StrZeroTrmt endEditMessageCode,
    intptr_t endEditContextPtr) {
    // Parallel lists again, as in ModifyScrollRectMessage: the first entry of each belongs to the
    // text change, the second to the end of the edit.
    return bindMessages<2>(locate(keyStr, keyMatch, gropePattern), appendOrReset,
                           {WidgetEventType::InputFieldTextChange, WidgetEventType::InputFieldEndEdit},
                           {textChangeMessageCode, endEditMessageCode}, {textChangeContextPtr, endEditContextPtr});
}

// Touches the read-only state and leaves interactable alone, which has its own method in
// ModifySelectableInteractable. The lookup is for an InputField, so other selectable controls on
// the node are not considered.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyInputableReadOnly(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                             int32_t gropePattern,
                                                                             NativeBool isReadOnly) {
    return NWM::adjustForInputableReadOnly(plain<engine::InputField>(locate(keyStr, keyMatch, gropePattern)),
                                           isReadOnly);
}

} // namespace NativeImplement::ObjectsInvoke
