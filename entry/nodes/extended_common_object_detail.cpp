/*
 * Answers read-only queries about components on one scene node for native callers. A query first
 * resolves its node through locate, then picks components either by class shortcut or by a fixed
 * required type, and finally hands back a malloc'd text list or fills caller-supplied references.
 * Most reference outputs pass through a ValueRefBindCollector: a slot is bound for each one, the
 * bound values are filled, and one commit writes them out. A failure before that commit therefore
 * leaves the caller's variables as they were.
 */
#include "entry/nodes/interface_extended_object.h"

#include "assets/assets_invoke.h"
#include "components/digital_format.h"
#include "entry/nodes/camera_capture.h"
#include "host/interface_register_utility.h"
#include "host/native_utility.h"
#include "models/core/model_controller.h"
#include "models/core/model_data_asset.h"
#include "objects/groper_of_game_object.h"
#include "objects/object_binders.h"
#include "objects/objects_invoke.h"
#include "platform/engine/camera.h"
#include "services/native_assembly.h"

#include <optional>
#include <string>
#include <vector>

namespace NativeImplement::ObjectsInvoke {

namespace {

namespace NU = NativeUtility;
using InterfaceRegister::NativeBool;
using InterfaceRegister::StrBuff;
using InterfaceRegister::StrZeroTrmt;

// The shortcut's class, the native module asked once when it is not registered; null for a null
// shortcut (nothing asked) or one that stays unregistered.
const engine::Type* shortcutClass(StrZeroTrmt shortcutType) {
    // Tests for a null text, not an empty one: an empty shortcut still goes to the lookup.
    const InterfaceRegisterUtility::NativeText name =
        InterfaceRegisterUtility::ToText(shortcutType);
    return name ? NativeAssembly::tryGetTypeOfShotcut(*name) : nullptr;
}

// The node's live components of the class or a derived one, in component order.
std::vector<engine::Component*> componentsOf(engine::Node& node, const engine::Type& type) {
    std::vector<engine::Component*> found = node.getComponents(type);
    // List and count both go through this filter, so FetchComponentCount cannot report a component
    // that FetchComponentList leaves out.
    std::erase_if(found, [](engine::Component* c) { return engine::Object::isMissing(c); });
    return found;
}

} // namespace

// The node is located before the shortcut is looked at, so a bad locator raises its failure even
// when the shortcut is null. A known class with no component on the node does not take the Zero
// return: it reaches mallocZeroTrmtBuff with an empty list.
StrBuff InterfaceExtendedObject::FetchComponentList(StrZeroTrmt keyStr, int32_t keyMatch,
                                                    int32_t gropePattern, StrZeroTrmt shortcutType) {
    engine::Node& node = locate(keyStr, keyMatch, gropePattern);
    const engine::Type* type = shortcutClass(shortcutType);
    if (type == nullptr)
        return StrBuff::Zero;
    std::vector<std::string> names;
    for (engine::Component* component : componentsOf(node, *type)) {
        // Looks up the component's own class, not the one asked for. Asking for a base class on a
        // node that holds one registered and one unregistered derived component gives the first
        // one's shortcut and the bracketed full name of the second.
        std::optional<std::string> shortcut = NativeAssembly::getRegisteredShotcutName(&component->type());
        names.push_back(shortcut ? std::move(*shortcut)
                                 : "<unshortcuted>(" + component->type().fullName() + ")");
    }
    return InterfaceRegisterUtility::mallocZeroTrmtBuff(std::span<const std::string>(names));
}

// False means only that the shortcut gave no class; a known class with no component answers true
// with a count of 0.
NativeBool InterfaceExtendedObject::FetchComponentCount(StrZeroTrmt keyStr, int32_t keyMatch,
                                                        int32_t gropePattern, StrZeroTrmt shortcutType,
                                                        TypeRef<int32_t> countOut) {
    engine::Node& node = locate(keyStr, keyMatch, gropePattern);
    const engine::Type* type = shortcutClass(shortcutType);
    if (type == nullptr)
        return false;
    NU::ValueRefBindCollector collector;
    // Binding must come before the commit, since the commit covers only what has been registered
    // with the collector.
    auto count = NU::solo(collector, countOut);
    count.binded = int32_t(componentsOf(node, *type).size());
    collector.commitAllRegistered();
    return true;
}

StrBuff InterfaceExtendedObject::FetchGroperIndexKeyList(StrZeroTrmt keyStr, int32_t keyMatch,
                                                         int32_t gropePattern) {
    engine::Node& node = locate(keyStr, keyMatch, gropePattern);
    auto& groper = throwErrorOrGetComponent<GroperOfGameObject>(&node, false);
    // Kept in a named local because the span below is only a view of it and needs the strings
    // alive during the call.
    const std::vector<std::string> names = groper.listIndexNames();
    return InterfaceRegisterUtility::mallocZeroTrmtBuff(std::span<const std::string>(names));
}

NativeBool InterfaceExtendedObject::FetchModelerCommon(StrZeroTrmt keyStr, int32_t keyMatch,
                                                       int32_t gropePattern,
                                                       TypeRef<StrBuff> modelAssetHandleOut,
                                                       TypeRef<NativeBool> isFlipXOut,
                                                       TypeRef<NativeBool> isFlipYOut) {
    engine::Node& node = locate(keyStr, keyMatch, gropePattern);
    // Found by interface, so any component implementing IModelController serves, not just one
    // concrete renderer class.
    IModelController& host = throwErrorOrGetInterface<IModelController>(&node);
    NU::ValueRefBindCollector collector;
    auto asset = NU::asset<ModelDataAsset>(collector, modelAssetHandleOut);
    auto flipX = NU::solo(collector, isFlipXOut);
    auto flipY = NU::solo(collector, isFlipYOut);
    // Asks the registry without adding to it: an asset the registry does not hold yields a Zero
    // handle while the call still answers true and reports the flips.
    asset.binded = NativeImplement::AssetsInvoke::assetIfRegistered(host.modelAsset());
    flipX.binded = host.parameterSource().flipX();
    flipY.binded = host.parameterSource().flipY();
    collector.commitAllRegistered();
    return true;
}

// The output is written as the very last step, so both false returns, no picture and no buffer,
// leave contentDataOut untouched. A missing camera raises a failure instead of answering false.
NativeBool InterfaceExtendedObject::FetchCameraBindingTextureAsFileContent(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, FloatPoint2D uvStart, FloatPoint2D uvSize,
    int32_t contentFormat, TypeRef<StrBuff> contentDataOut) {
    engine::Node& node = locate(keyStr, keyMatch, gropePattern);
    auto& camera = throwErrorOrGetComponent<engine::Camera>(&node, false);
    const std::optional<std::vector<uint8_t>> file =
        captureCameraPicture(camera, uvStart.toVector2(), uvSize.toVector2(), contentFormat);
    if (!file)
        return false;
    // The encoded bytes live in a local vector that ends with this call, so they are moved into a
    // malloc'd buffer for the caller.
    const StrBuff content = InterfaceRegisterUtility::mallocFromBuff(*file);
    if (content.isZero())
        return false;
    InterfaceRegisterUtility::writePtr(contentDataOut, content);
    return true;
}

// All three values are read from the shifter before any is written out, so the caller gets a
// matching set or nothing.
NativeBool InterfaceExtendedObject::FetchDigitalShifterGeneral(StrZeroTrmt keyStr, int32_t keyMatch,
                                                               int32_t gropePattern,
                                                               TypeRef<double> baseValueOut,
                                                               TypeRef<int32_t> factorModeOut,
                                                               TypeRef<double> factorValueOut) {
    engine::Node& node = locate(keyStr, keyMatch, gropePattern);
    auto& shifter = throwErrorOrGetComponent<DigitalCalculateShifter>(&node, false);
    NU::ValueRefBindCollector collector;
    auto base = NU::solo(collector, baseValueOut);
    // Bound with the enum type because the caller's slot is a plain int32_t; the collector carries
    // the mode across as its number.
    auto mode = NU::bind<DigitalCalculateFactor::FactorCalculateMode>(collector, factorModeOut);
    auto factor = NU::solo(collector, factorValueOut);
    base.binded = shifter.baseValue();
    mode.binded = shifter.factorMode();
    factor.binded = shifter.factorValue();
    collector.commitAllRegistered();
    return true;
}

// Takes the finished value from the shifter itself; no arithmetic on base value and factor is
// repeated here, so this query follows any change in how the shifter calculates.
NativeBool InterfaceExtendedObject::FetchDigitalShifterResult(StrZeroTrmt keyStr, int32_t keyMatch,
                                                              int32_t gropePattern,
                                                              TypeRef<double> resultOut) {
    engine::Node& node = locate(keyStr, keyMatch, gropePattern);
    auto& shifter = throwErrorOrGetComponent<DigitalCalculateShifter>(&node, false);
    NU::ValueRefBindCollector collector;
    auto result = NU::solo(collector, resultOut);
    result.binded = shifter.result();
    collector.commitAllRegistered();
    return true;
}

} // namespace NativeImplement::ObjectsInvoke
