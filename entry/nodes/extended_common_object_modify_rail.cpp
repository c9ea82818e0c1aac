// Slots 13 to 25 of the extended common modify family: the focus rail, the touch and axis input
// seekers, the asset path applier and the digital shifter.

#include "entry/nodes/interface_extended_object.h"

#include "components/asset_path_applier.h"
#include "components/axis_input_seeker.h"
#include "components/digital_format.h"
#include "components/focus_rail_slider.h"
#include "components/touch_input_seeker.h"
#include "entry/nodes/message_bindings.h"
#include "entry/nodes/optional_inputs.h"
#include "host/interface_register_utility.h"
#include "host/launcher.h"
#include "objects/objects_invoke.h"
#include "objects/widget_event_table.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace NativeImplement::ObjectsInvoke {

namespace {

using engine::Node;
using InterfaceRegister::NativeBool;
using InterfaceRegister::StrZeroTrmt;
using InterfaceRegisterUtility::NativeText;
using InterfaceRegisterUtility::ToText;

// Other nodes named by handle (never by widget name), with pattern Self.
constexpr auto kByHandle = Config::NodeStringMatchMode(0);
// The result is a reference, so callers have no null to test; it serves handles without which a
// call cannot go on, namely the main object of an expectation and the target of a synchronization.
Node& strictHandle(KeyText handle) {
    return throwOrPrepareObjectLocate(handle, kByHandle, Config::NodeGropePattern::Self);
}
// The result is a pointer that may be null, and each caller has to decide what a handle without a
// node means: skip it, pass null on, or fall back to a cleanup.
Node* softHandle(KeyText handle) {
    return prepareObjectLocate(handle, kByHandle, Config::NodeGropePattern::Self);
}

// A 2D box as the rail takes it: centre (x, y, 0), size (width, height, 0).
engine::Bounds boxOf(InterfaceRegister::FloatPoint2D center, InterfaceRegister::FloatPoint2D size) {
    // Zero depth keeps the box flat. Centre (10, 20) with size (200, 100) covers x from -90 to 110
    // and y from -30 to 70, so the size is the full width and height, not half of it.
    return engine::Bounds({center.x, center.y, 0.0f}, {size.x, size.y, 0.0f});
}

} // namespace

// Whatever can fail on the inputs (rail, main object, handle list) is settled before
// addFocusExpection, so a call that throws on them adds nothing to the rail. The main object must
// exist, while the others are optional and share one box. The answer is the rail's own, not a
// fixed true.
NativeBool InterfaceExtendedObject::ModifyFocusRailAppendExpection(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, int32_t priority,
    FloatPoint2D boundMainCenter, FloatPoint2D boundMainSize, StrZeroTrmt mainObjectHandle,
    FloatPoint2D boundOtherCenter, FloatPoint2D boundOtherSize, StrBuff otherObjectHandles,
    float depthRangeMax, float depthRangeMin, float speedScale, NativeBool attentionOutOfView,
    float lengthSec, int32_t matchTag) {
    // With false a missing component is not generated, so the rail has to be on the node already.
    auto& rail = throwErrorOrGetComponent<FocusRailSlider>(&locate(keyStr, keyMatch, gropePattern), false);
    Node& main = strictHandle(ToText(mainObjectHandle));
    const auto mainObject =
        FocusRailSlider::FocusObject::make(&main.transform(), boxOf(boundMainCenter, boundMainSize));
    // A negative length fails inside the reader; a null pointer gives no list at all.
    const std::optional<std::vector<std::string>> handles =
        InterfaceRegisterUtility::ToZeroTrmtList(otherObjectHandles);
    // An empty list passes this test and gives an expectation with the main object alone; only the
    // null pointer is refused.
    if (!handles)
        throw std::invalid_argument("ModifyFocusRailAppendExpection: otherObjectHandles is a null buffer");
    // Handles that find no node are left out without an error and the rest keep their order: of
    // three handles with the second unknown, the first and third remain. A handle given twice is
    // pushed twice.
    std::vector<FocusRailSlider::FocusObject> others;
    const engine::Bounds otherBox = boxOf(boundOtherCenter, boundOtherSize);
    for (const std::string& handle : *handles)
        if (Node* other = softHandle(std::string_view(handle)))
            others.push_back(FocusRailSlider::FocusObject::make(&other->transform(), otherBox));
    // The maximum depth goes before the minimum, and attentionOutOfView before speedScale, the
    // reverse of the entry's own order. The two depths are both floats, so the compiler would not
    // notice a swap.
    const auto expectation = FocusRailSlider::FocusExpection::make(
        mainObject, others, depthRangeMax, depthRangeMin, bool(attentionOutOfView), speedScale);
    // Priority, length and tag are not part of the expectation but go to the rail beside it; the
    // tag is what ModifyFocusRailRemoveExpection later removes by.
    return rail.addFocusExpection(priority, expectation, lengthSec, matchTag);
}

// Removal goes by tag, not by object or priority, so expectations appended under one matchTag
// leave together. To remove one alone, it needs a tag of its own. The answer is true even when no
// expectation bears the tag.
NativeBool InterfaceExtendedObject::ModifyFocusRailRemoveExpection(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                   int32_t gropePattern, int32_t matchTag) {
    auto& rail = throwErrorOrGetComponent<FocusRailSlider>(&locate(keyStr, keyMatch, gropePattern), false);
    rail.removeAllFocusExpectionOfTag(matchTag);
    return true;
}

// Only the target is required. A relative handle that finds no node is handed on as null, exactly
// as if none had been named, so a mistyped one raises no error here. The answer comes from the
// rail.
NativeBool InterfaceExtendedObject::ModifyFocusRailSetSynchronizeTarget(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, FloatVector3D offsetBase,
    StrZeroTrmt targetHandle, FloatVector3D offsetScale, StrZeroTrmt relativeHandle) {
    auto& rail = throwErrorOrGetComponent<FocusRailSlider>(&locate(keyStr, keyMatch, gropePattern), false);
    Node& target = strictHandle(ToText(targetHandle));
    Node* relative = softHandle(ToText(relativeHandle));
    // The base offset goes before the scale; both are vectors of the same type, so their order is
    // not checked by the compiler.
    return rail.setSynchronizeTarget(&target.transform(), offsetBase.toVector3(), offsetScale.toVector3(),
                                     relative != nullptr ? &relative->transform() : nullptr);
}

NativeBool InterfaceExtendedObject::ModifyFocusRailRemoveSynchronizeTarget(StrZeroTrmt keyStr,
                                                                           int32_t keyMatch,
                                                                           int32_t gropePattern,
                                                                           StrZeroTrmt targetHandle) {
    auto& rail = throwErrorOrGetComponent<FocusRailSlider>(&locate(keyStr, keyMatch, gropePattern), false);
    // The lookup is soft because the follower may already be destroyed when its entry is to be
    // removed; a strict one would make that cleanup impossible.
    Node* target = softHandle(ToText(targetHandle));
    // No node: the entries whose follower is gone go instead.
    rail.removeSynchronizeTarget(target != nullptr ? &target->transform() : nullptr);
    return true;
}

// The component is fetched only for the effect: with autoGenerate a missing seeker is made,
// without it the call merely requires that one is there. Nothing else is set.
NativeBool InterfaceExtendedObject::ModifyTouchInputSeekerBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                int32_t gropePattern,
                                                                NativeBool autoGenerate) {
    throwErrorOrGetComponent<TouchInputSeeker>(&locate(keyStr, keyMatch, gropePattern), bool(autoGenerate));
    return true;
}

NativeBool InterfaceExtendedObject::ModifyTouchInputSeekerMessage(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool appendOrReset,
    StrZeroTrmt touchStatusMessageCode, intptr_t touchStatusContextPtr, StrZeroTrmt zoomMessageCode,
    intptr_t zoomContextPtr) {
    // The node is kept in a variable because both the component check and the binding need it.
    Node& node = locate(keyStr, keyMatch, gropePattern);
    // The result is dropped on purpose: this line stops the call before any message is bound on a
    // node that has no seeker.
    throwErrorOrGetComponent<TouchInputSeeker>(&node, false);
    // One appendOrReset choice holds for both events, and each message code travels with its own
    // context pointer.
    return bindPair(node, bool(appendOrReset), Config::WidgetEventType::TouchSeekStatus,
                    touchStatusMessageCode, touchStatusContextPtr, Config::WidgetEventType::TouchSeekZoom,
                    zoomMessageCode, zoomContextPtr);
}

// Both settings are optional: one that is not given leaves the applier's present value alone, so a
// call can change the retry time without touching the type.
NativeBool InterfaceExtendedObject::ModifyAssetPathApplierBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                int32_t gropePattern, NativeBool autoGenerate,
                                                                TypeFetcher<int32_t> specifyType,
                                                                TypeFetcher<float> retryLength) {
    auto& applier = throwErrorOrGetComponent<AssetPathApplier>(&locate(keyStr, keyMatch, gropePattern),
                                                               bool(autoGenerate));
    // Every number other than that of Sprite selects Default, so an unknown kind never reaches the
    // applier as a raw cast.
    whenGiven(specifyType, [&](int32_t kind) {
        applier.setSpecifyType(kind == int32_t(AssetPathApplier::SpecifyClass::Sprite)
                                   ? AssetPathApplier::SpecifyClass::Sprite
                                   : AssetPathApplier::SpecifyClass::Default);
    });
    whenGiven(retryLength, [&](float seconds) { applier.setRetryTimeAfterFailed(seconds); });
    return true;
}

// The stored path is the launcher's prefix followed directly by the given text, with no separator
// put between them. The applier must already exist, as this entry does not generate it.
NativeBool InterfaceExtendedObject::ModifyAssetPathApplierPath(StrZeroTrmt keyStr, int32_t keyMatch,
                                                               int32_t gropePattern, StrZeroTrmt assetPath) {
    auto& applier =
        throwErrorOrGetComponent<AssetPathApplier>(&locate(keyStr, keyMatch, gropePattern), false);
    const NativeText path = ToText(assetPath);
    // Null and empty both set an empty path. Without this branch they would become the bare
    // prefix, which is not empty whenever the prefix has text.
    if (!path || path->empty())
        applier.setAssetPath("");
    else
        applier.setAssetPath(Launcher::bundleEntryNameForcePrefix() + std::string(*path));
    return true;
}

// Factor mode and factor value are independent: either may be given alone, and the other then
// stays as it was. When both are given, the mode is set first.
NativeBool InterfaceExtendedObject::ModifyDigitalShifterBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                              int32_t gropePattern, NativeBool autoGenerate,
                                                              TypeFetcher<int32_t> factorMode,
                                                              TypeFetcher<double> factorValue) {
    auto& shifter = throwErrorOrGetComponent<DigitalCalculateShifter>(&locate(keyStr, keyMatch, gropePattern),
                                                                      bool(autoGenerate));
    // Any number is kept as the mode; one outside the table leaves the value as it is.
    whenGiven(factorMode, [&](int32_t mode) {
        shifter.setFactorMode(DigitalCalculateFactor::FactorCalculateMode(mode));
    });
    whenGiven(factorValue, [&](double value) { shifter.setFactorValue(value); });
    return true;
}

// Only the base value changes here; the factor and the cast rules are set through the entries
// beside this one.
NativeBool InterfaceExtendedObject::ModifyDigitalShifterValue(StrZeroTrmt keyStr, int32_t keyMatch,
                                                              int32_t gropePattern, double baseValue) {
    throwErrorOrGetComponent<DigitalCalculateShifter>(&locate(keyStr, keyMatch, gropePattern), false)
        .setBaseValue(baseValue);
    return true;
}

// One call sets the rule for one side of the factor. A shifter that casts both before and after it
// needs two calls, one with each value of afterOrBeforeFactor.
NativeBool InterfaceExtendedObject::ModifyDigitalShifterCastRule(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool afterOrBeforeFactor,
    double phase1Offset, double phase2Divider, double phase3Modulo, double phase4Step, double phase5Offset) {
    auto& shifter =
        throwErrorOrGetComponent<DigitalCalculateShifter>(&locate(keyStr, keyMatch, gropePattern), false);
    // The braces fill the rule by position, phase 1 to phase 5. All five are doubles, so the order
    // of the members in ValueCastRule must match this one.
    const DigitalCalculateShifter::ValueCastRule rule{phase1Offset, phase2Divider, phase3Modulo, phase4Step,
                                                      phase5Offset};
    if (afterOrBeforeFactor)
        shifter.setCastAfterFactor(rule);
    else
        shifter.setCastBeforeFactor(rule);
    return true;
}

// Works as the touch seeker's basic entry does: it makes the component when asked to, otherwise it
// only demands its presence.
NativeBool InterfaceExtendedObject::ModifyAxisInputSeekerBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                               int32_t gropePattern,
                                                               NativeBool autoGenerate) {
    throwErrorOrGetComponent<AxisInputSeeker>(&locate(keyStr, keyMatch, gropePattern), bool(autoGenerate));
    return true;
}

NativeBool InterfaceExtendedObject::ModifyAxisInputSeekerMessage(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool appendOrReset,
    StrZeroTrmt operatingStatusMessageCode, intptr_t operatingStatusContextPtr, StrZeroTrmt valueMessageCode,
    intptr_t valueContextPtr) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    // As with the touch seeker, the check comes before the binding, so a node without an axis
    // seeker gets no messages bound.
    throwErrorOrGetComponent<AxisInputSeeker>(&node, false);
    return bindPair(node, bool(appendOrReset), Config::WidgetEventType::AxisSeekStatus,
                    operatingStatusMessageCode, operatingStatusContextPtr,
                    Config::WidgetEventType::AxisSeekValue, valueMessageCode, valueContextPtr);
}

} // namespace NativeImplement::ObjectsInvoke
