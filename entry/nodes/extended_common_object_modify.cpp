// Slots 0 to 12 of the extended common modify family: behaviours by class shortcut, linkable
// values, the camera blur, sprite frame players, value synchronizer bindings and model hosts.

#include "entry/nodes/interface_extended_object.h"

#include "assets/assets_invoke.h"
#include "components/camera_blur.h"
#include "components/core/sprite_frame_controller.h"
#include "entry/nodes/optional_inputs.h"
#include "host/failure_report.h"
#include "host/interface_register_utility.h"
#include "models/core/model_controller.h"
#include "models/core/model_data_asset.h"
#include "models/model_renderer.h"
#include "objects/native_widget_links.h"
#include "objects/object_value_synchronizer.h"
#include "objects/objects_invoke.h"
#include "platform/engine/animator.h"
#include "services/native_assembly.h"

#include <fmt/format.h>

#include <optional>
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

// The three frame-player settings, each applied when given. A frame list handle that resolves to
// nothing clears the list and leaves the shown sprite; a different list restarts at its first frame.
void applyFramingSettings(SpriteFrameController& controller, std::optional<float> speedScale,
                          std::optional<bool> useRealtime, const std::optional<NativeText>& frameHandle) {
    // Presence is tested, not the value: a given 0 speed or a given false flag is still written.
    if (speedScale)
        controller.setAutoPlaySpeedScale(*speedScale);
    if (useRealtime)
        controller.setAutoPlayUseRealtime(*useRealtime);
    // The outer optional says whether a handle was given at all; the NativeText inside may itself
    // be null and still leads to a setSpriteFrames call. Merging the two levels would turn "clear
    // the list" into "leave it alone".
    if (frameHandle)
        controller.setSpriteFrames(AssetsInvoke::prepareUnityAsset<SpriteFrames>(*frameHandle));
}

// The same from the optional inputs, all three read before any is applied.
void applyFramingInputs(SpriteFrameController& controller, InterfaceRegister::TypeFetcher<float> speedScale,
                        InterfaceRegister::TypeFetcher<NativeBool> useRealtime,
                        InterfaceRegister::TypeFetcher<StrZeroTrmt> frameHandle) {
    const std::optional<NativeText> frames = givenText(frameHandle);
    const std::optional<NativeBool> realtime = InterfaceRegisterUtility::readPtr(useRealtime);
    // The flag is unwrapped and rewrapped to keep three cases apart: a null pointer becomes
    // nullopt and skips the setter, a pointer to false becomes a given false and switches real
    // time off, a pointer to true switches it on.
    applyFramingSettings(controller, InterfaceRegisterUtility::readPtr(speedScale),
                         realtime ? std::optional<bool>(bool(*realtime)) : std::nullopt, frames);
}

// The binding operations' frame: the located node's synchronizer (soft: none answers false) with
// the reset made unless appendOrReset, then the source node registered under the handle (the
// handle table only; none answers true, nothing added); then addLinks(synchronizer, source, node).
template <class AddLinks>
bool bindFromSource(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, bool appendOrReset,
                    StrZeroTrmt sourceHandle, AddLinks&& addLinks) {
    // Callers should not read the result as "a link was added". Without a synchronizer it is false
    // and nothing has changed; with an unknown source it is true and no link is made; otherwise it
    // is whatever addLinks answers.
    Node& node = locate(keyStr, keyMatch, gropePattern);
    auto* synchronizer = node.getComponent<ObjectValueSynchronizer>();
    if (engine::Object::isMissing(synchronizer))
        return false;
    // Runs before the source is looked up, so a call with appendOrReset false and a handle that
    // names no node still empties the synchronizer and answers true. That combination works as a
    // plain "remove all links". Moving the reset below the lookup would lose it.
    if (!appendOrReset)
        synchronizer->RemoveAllSynchronizeLinks();
    Node* source = findRegisteredNode(ToText(sourceHandle));
    if (source == nullptr)
        return true;
    return addLinks(*synchronizer, *source, node);
}

} // namespace

// Three outcomes besides success are kept apart: a null shortcut answers false, a shortcut with no
// registered class throws, and an index that names no behaviour answers false. Without an index
// the answer is true even when the node has no matching component.
NativeBool InterfaceExtendedObject::ModifyBehaviorEnable(StrZeroTrmt keyStr, int32_t keyMatch,
                                                         int32_t gropePattern, StrZeroTrmt shortcutType,
                                                         NativeBool isEnabled,
                                                         TypeRef<int32_t> specifiedIndex) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    const NativeText shortcut = ToText(shortcutType);
    if (!shortcut)
        return false;
    const engine::Type* type = NativeAssembly::tryGetTypeOfShotcut(*shortcut);
    if (type == nullptr)
        throw InterfaceRegisterUtility::SilentException(
            fmt::format("ShortcutType not registered {0}", *shortcut));
    // Missing components are dropped before indexing, so specifiedIndex counts positions among the
    // live matches only.
    std::vector<engine::Component*> components = node.getComponents(*type);
    std::erase_if(components, [](engine::Component* c) { return engine::Object::isMissing(c); });
    // The index is read, never written: a TypeRef used as an optional input.
    const std::optional<int32_t> index =
        InterfaceRegisterUtility::readPtr(InterfaceRegister::TypeFetcher<int32_t>{specifiedIndex.ptr});
    if (index) {
        // The sign is checked before the cast to size_t. With three matches, 0 to 2 pass, while 3
        // and -1 answer false.
        if (*index < 0 || size_t(*index) >= components.size())
            return false;
        // The index counts all matching components, including those that are not behaviours. For
        // the list behaviour, non-behaviour, behaviour, index 1 answers false and index 2 reaches
        // the second behaviour.
        auto* behaviour = dynamic_cast<engine::Behaviour*>(components[size_t(*index)]);
        if (behaviour == nullptr)
            return false;
        behaviour->setEnabled(bool(isEnabled));
        return true;
    }
    // Components that are not behaviours have no enabled flag here and are passed over without
    // affecting the answer.
    for (engine::Component* component : components)
        if (auto* behaviour = dynamic_cast<engine::Behaviour*>(component))
            behaviour->setEnabled(bool(isEnabled));
    return true;
}

// The pattern number is cast to the enum without a check here, and the answer is the one
// putLinkableValue gives. The value is boxed as a float, so that is the type the link receives.
NativeBool InterfaceExtendedObject::ModifyNodeLinkableValueFloat(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                 int32_t gropePattern, float expectValue,
                                                                 int32_t valueLinkPattern) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    return NativeWidgetMethod::putLinkableValue(&node, Config::NodeValueLinkPattern(valueLinkPattern),
                                                engine::BoxedValue(expectValue));
}

// With both inputs null the call only makes sure that the component is there, adding it when
// autoGenerate is true.
NativeBool InterfaceExtendedObject::ModifyCameraBlurBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                          int32_t gropePattern, NativeBool autoGenerate,
                                                          TypeFetcher<int32_t> iterations,
                                                          TypeFetcher<float> blurSpread) {
    auto& blur =
        throwErrorOrGetComponent<CameraBlur>(&locate(keyStr, keyMatch, gropePattern), bool(autoGenerate));
    // Each setting is a direct field write of the number as given; no clamping takes place here.
    whenGiven(iterations, [&](int32_t passes) { blur.iterations = passes; });
    whenGiven(blurSpread, [&](float spread) { blur.blurSpread = spread; });
    return true;
}

NativeBool InterfaceExtendedObject::ModifySpriteFramingBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                             int32_t gropePattern, NativeBool autoGenerate,
                                                             TypeFetcher<float> autoPlaySpeedScale,
                                                             TypeFetcher<NativeBool> autoPlayUseRealtime,
                                                             TypeFetcher<StrZeroTrmt> spriteFrameHandle) {
    // A player added here starts without automatic play.
    auto& player = throwErrorOrGetComponent<SpriteFramesForSprite>(
        &locate(keyStr, keyMatch, gropePattern), bool(autoGenerate),
        [](SpriteFramesForSprite& added) { added.setAutoPlaySpeedScale(0.0f); });
    // Follows the starting speed of 0 set on an added player, so a given speed of 1.0 replaces it
    // and a null one leaves the new player still. A player that was already on the node keeps its
    // own speed when none is given.
    applyFramingInputs(player, autoPlaySpeedScale, autoPlayUseRealtime, spriteFrameHandle);
    return true;
}

// Asks for the base type SpriteFrameController, so it reaches players other than
// SpriteFramesForSprite too. The false argument means a node without one raises a failure rather
// than gaining a component.
NativeBool InterfaceExtendedObject::ModifyFramedSpriterContent(StrZeroTrmt keyStr, int32_t keyMatch,
                                                               int32_t gropePattern,
                                                               TypeFetcher<float> autoPlaySpeedScale,
                                                               TypeFetcher<NativeBool> autoPlayUseRealtime,
                                                               TypeFetcher<StrZeroTrmt> spriteFrameHandle) {
    auto& player =
        throwErrorOrGetComponent<SpriteFrameController>(&locate(keyStr, keyMatch, gropePattern), false);
    applyFramingInputs(player, autoPlaySpeedScale, autoPlayUseRealtime, spriteFrameHandle);
    return true;
}

NativeBool InterfaceExtendedObject::ModifyFramedSpriterCourse(StrZeroTrmt keyStr, int32_t keyMatch,
                                                              int32_t gropePattern, float autoPlaySpeedScale,
                                                              NativeBool autoPlayUseRealtime,
                                                              StrZeroTrmt spriteFrameHandle) {
    auto& player =
        throwErrorOrGetComponent<SpriteFrameController>(&locate(keyStr, keyMatch, gropePattern), false);
    // Plain arguments become filled optionals, so no setting is skipped: a speed of 0 and a false
    // flag are written, and a null handle counts as given, which goes on to setSpriteFrames. Use
    // ModifyFramedSpriterContent to change just one of them.
    applyFramingSettings(player, autoPlaySpeedScale, bool(autoPlayUseRealtime),
                         ToText(spriteFrameHandle));
    return true;
}

// Builds a list over several calls, at most one frame per call: reset with the first frame, then
// append the others. Starting from [A 1.0], appending B with 0.5 gives [A 1.0, B 0.5], while
// resetting with B gives [B 0.5].
NativeBool InterfaceExtendedObject::ModifyFramedSpriterEntry(StrZeroTrmt keyStr, int32_t keyMatch,
                                                             int32_t gropePattern, NativeBool appendOrReset,
                                                             float durationScale, StrZeroTrmt assetSprite) {
    auto& player =
        throwErrorOrGetComponent<SpriteFrameController>(&locate(keyStr, keyMatch, gropePattern), false);
    // A player without a frame list reads as an empty one, so appending starts from nothing.
    SpriteFrames::FrameList frames = appendOrReset ? player.frameOrders() : SpriteFrames::FrameList{};
    // A duration of zero or less adds no frame, and the sprite handle is then not resolved at all.
    // Together with a reset this empties the player's list.
    if (durationScale > 0) {
        frames.emplace_back(AssetsInvoke::prepareSpriteAsset(ToText(assetSprite)),
                            durationScale);
    }
    // The list above is a working copy, so the player sees no change until this call hands it
    // back.
    player.setFrameOrders(frames);
    return true;
}

NativeBool InterfaceExtendedObject::ModifyObjectValueSynchronizerBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                       int32_t gropePattern,
                                                                       NativeBool autoGenerate) {
    // The returned reference is dropped because the lookup is the whole job: with autoGenerate
    // false this is a presence check that raises a failure when the synchronizer is missing. The
    // binding calls below never add one, so this call has to come before them on a fresh node.
    throwErrorOrGetComponent<ObjectValueSynchronizer>(&locate(keyStr, keyMatch, gropePattern),
                                                      bool(autoGenerate));
    return true;
}

NativeBool InterfaceExtendedObject::ModifyObjectValueSynchronizerGlobeTransformBinding(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool appendOrReset,
    StrZeroTrmt sourceHandle, NativeBool forPosition, NativeBool forRotation, NativeBool forScale) {
    // Capturing the flags by reference works because bindFromSource calls addLinks before it
    // returns; storing the lambda for later would leave the references dangling.
    auto addLinks = [&](ObjectValueSynchronizer& synchronizer, Node& source, Node& node) {
        auto add = [&](ObjectValueSynchronizer::RunningLinkPair pair) {
            synchronizer.AddSynchronizeLink(std::move(pair.source), std::move(pair.target));
        };
        // The last argument picks the property: false links position, true links rotation. Scale
        // has a creator of its own.
        if (forPosition)
            add(ObjectValueSynchronizer::createTransformLinkPair(source, node, false));
        if (forRotation)
            add(ObjectValueSynchronizer::createTransformLinkPair(source, node, true));
        if (forScale)
            add(ObjectValueSynchronizer::createScaleLinkPair(source, node));
        // True even if all three flags are false; the reset, when asked for, has then still been
        // made.
        return true;
    };
    return bindFromSource(keyStr, keyMatch, gropePattern, bool(appendOrReset), sourceHandle, addLinks);
}

NativeBool InterfaceExtendedObject::ModifyObjectValueSynchronizerValueLinkPatternBinding(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool appendOrReset,
    StrZeroTrmt sourceHandle, int32_t valueLinkPattern) {
    auto addLinks = [&](ObjectValueSynchronizer& synchronizer, Node& source, Node& node) {
        const auto pattern = Config::NodeValueLinkPattern(valueLinkPattern);
        // Checked before the pair is built, so a pattern without a creator adds no link. It is
        // reached only after the synchronizer, the reset and the source lookup: false can
        // therefore come with the old links already removed, and an unknown source answers true
        // whatever the pattern is.
        if (!NativeWidgetMethod::valueLinkCreator(pattern))
            return false;
        ObjectValueSynchronizer::RunningLinkPair pair =
            ObjectValueSynchronizer::createPatternLinkPair(source, node, pattern);
        synchronizer.AddSynchronizeLink(std::move(pair.source), std::move(pair.target));
        return true;
    };
    return bindFromSource(keyStr, keyMatch, gropePattern, bool(appendOrReset), sourceHandle, addLinks);
}

NativeBool InterfaceExtendedObject::ModifyModelRendererBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                             int32_t gropePattern, NativeBool autoGenerate,
                                                             TypeFetcher<StrZeroTrmt> modelAssetHandle) {
    auto& host =
        throwErrorOrGetComponent<ModelRenderer>(&locate(keyStr, keyMatch, gropePattern), bool(autoGenerate));
    // Tests whether a handle was given, not what it says. A null input keeps the present asset; a
    // given text goes to prepareModelObjectAsset and its result is set, whatever it turns out to
    // be.
    if (const auto handle = givenText(modelAssetHandle))
        host.setModelAsset(AssetsInvoke::prepareModelObjectAsset(*handle));
    return true;
}

NativeBool InterfaceExtendedObject::ModifyModelerFlip(StrZeroTrmt keyStr, int32_t keyMatch,
                                                      int32_t gropePattern, NativeBool isFlipX,
                                                      NativeBool isFlipY) {
    // The interface lookup has no option to add a component, so a model host must already be on
    // the node, for example through ModifyModelRendererBasic.
    IModelController& host =
        throwErrorOrGetInterface<IModelController>(&locate(keyStr, keyMatch, gropePattern));
    // Writes the same parameter source that FetchModelerCommon reads its flips from. Both flags
    // are written on each call, so a caller changing one must pass the current value of the other.
    host.parameterSource().setFlipX(bool(isFlipX));
    host.parameterSource().setFlipY(bool(isFlipY));
    return true;
}

NativeBool InterfaceExtendedObject::ModifyModelerAnimationState(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                int32_t gropePattern, StrZeroTrmt stateName) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    IModelController& host = throwErrorOrGetInterface<IModelController>(&node);
    // The shared_ptr is held in a local so that the runtime implement stays alive while the raw
    // asset pointer taken from it is in use.
    const std::shared_ptr<RuntimeModelImplement> implement = host.runtimeImplement();
    ModelDataAsset* asset = implement ? implement->sourceAsset() : nullptr;
    // Comes before the animator is looked up or added, so a host without a loaded model answers
    // false and the node gains no component.
    if (engine::Object::isMissing(asset))
        return false;
    auto* animator = node.getComponent<engine::Animator>();
    if (engine::Object::isMissing(animator))
        animator = node.addComponent<engine::Animator>();
    // A second check is needed because adding the animator can fail as well.
    if (engine::Object::isMissing(animator))
        return false;
    std::shared_ptr<engine::RuntimeAnimatorController> controller = asset->getAnimatorController();
    // Assigned only when different, so calling again with another state name on the same asset
    // goes straight to playing and does not set the controller anew.
    if (animator->runtimeAnimatorController() != controller)
        animator->setRuntimeAnimatorController(std::move(controller));
    const NativeText state = ToText(stateName);
    // Comes after the assignment so that the name is played on the asset's own controller. A null
    // or empty name is a valid request: the controller is put in place, nothing is played and the
    // answer is true.
    if (state && !state->empty())
        animator->play(*state);
    return true;
}

} // namespace NativeImplement::ObjectsInvoke
