// The node-component operations of InterfaceObjectModify: sprite renderers, audio sources,
// constraints, animators, renderers, sorting groups and text meshes.

#include "entry/widgets/interface_object_modify.h"

#include "assets/assets_invoke.h"
#include "entry/nodes/optional_inputs.h"
#include "host/interface_register_utility.h"
#include "host/native_utility.h"
#include "objects/native_widget_method.h"
#include "objects/objects_invoke.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/color.h"
#include "platform/engine/constraint.h"
#include "platform/engine/font.h"
#include "platform/engine/material.h"
#include "platform/engine/renderer.h"
#include "platform/engine/sprite.h"
#include "platform/engine/text_mesh.h"
#include "platform/engine/transform.h"
#include "util/unity_extend_utility_nodes.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace NativeImplement::ObjectsInvoke {

using engine::Node;
using InterfaceRegisterUtility::readPtr;
using InterfaceRegisterUtility::NativeText;
using InterfaceRegisterUtility::ToText;

namespace {

using InterfaceRegisterUtility::colorOf;

// The transform of the node registered under the handle (the handle table only); null when none.
engine::Transform* registeredTransform(InterfaceRegister::StrZeroTrmt handle) {
    // The lookup goes by handle text alone, so a node that was not registered comes back as null
    // even if it exists in the scene. The pointer returned points into the node, which keeps
    // ownership; it is good only while that node lives, so use it at once or keep it as a weak
    // reference, as ModifyConstraintSource does.
    Node* node = findRegisteredNode(ToText(handle));
    return node != nullptr ? &node->transform() : nullptr;
}

} // namespace

// Sprite renderers.

InterfaceRegister::NativeBool InterfaceObjectModify::ModifySpriteRendererBasic(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
    TypeFetcher<StrZeroTrmt> assetSprite, TypeFetcher<uint32_t> color32, TypeFetcher<StrZeroTrmt> assetMaterial,
    TypeFetcher<int32_t> orderInLayer, TypeFetcher<NativeBool> isFlipX, TypeFetcher<NativeBool> isFlipY,
    TypeFetcher<int32_t> drawMode, TypeFetcher<FloatPoint2D> modeSize, TypeFetcher<int32_t> tileMode,
    TypeFetcher<float> adaptiveModeThreshold, TypeFetcher<int32_t> maskInteraction,
    TypeFetcher<int32_t> spriteSortPoint) {
    // The component is fetched before any optional argument is read, so a throw from the lookup
    // leaves everything unchanged. The result is a reference, not a pointer, so there is no null
    // case to handle below, and all setters act on the same renderer.
    auto& renderer = throwErrorOrGetComponent<engine::SpriteRenderer>(&locate(keyStr, keyMatch, gropePattern),
                                                                        autoGenerate);
    // Two kinds of absence are kept apart here. An argument that was not given skips the block and
    // leaves the current sprite alone. One that was given is resolved, and the result is assigned
    // without a null test, so it replaces the current sprite whatever the lookup yields.
    if (const auto handle = givenText(assetSprite))
        renderer.setSprite(AssetsInvoke::prepareSpriteAsset(*handle));
    // Each whenGiven call runs its lambda only when the caller supplied that argument, which makes
    // the call a partial update: sending just a color leaves flips, order and modes as they were.
    // The color arrives packed in 32 bits and colorOf unpacks it.
    whenGiven(color32, [&](uint32_t color) { renderer.setColor(colorOf(color)); });
    // The shared setter is used, so the renderer refers to the loaded asset itself and later
    // changes to that material show on other users of it too.
    if (const auto handle = givenText(assetMaterial))
        renderer.setSharedMaterial(AssetsInvoke::prepareUnityAsset<engine::Material>(*handle));
    whenGiven(orderInLayer, [&](int32_t order) { renderer.setSortingOrder(order); });
    whenGiven(isFlipX, [&](NativeBool flip) { renderer.setFlipX(flip); });
    whenGiven(isFlipY, [&](NativeBool flip) { renderer.setFlipY(flip); });
    // The number is cast straight to the enum with no range check, so the caller must send a value
    // the engine's enum defines. The same holds for the tile mode, mask interaction and sort point
    // below.
    whenGiven(drawMode, [&](int32_t mode) { renderer.setDrawMode(static_cast<engine::SpriteDrawMode>(mode)); });
    // The size follows the draw mode, so when one call gives both, the size is set on a renderer
    // that is already in its new mode.
    whenGiven(modeSize, [&](FloatPoint2D size) { renderer.setSize(size.toVector2()); });
    whenGiven(tileMode, [&](int32_t mode) { renderer.setTileMode(static_cast<engine::SpriteTileMode>(mode)); });
    whenGiven(adaptiveModeThreshold, [&](float threshold) { renderer.setAdaptiveModeThreshold(threshold); });
    whenGiven(maskInteraction, [&](int32_t interaction) {
        renderer.setMaskInteraction(static_cast<engine::SpriteMaskInteraction>(interaction));
    });
    whenGiven(spriteSortPoint,
              [&](int32_t point) { renderer.setSpriteSortPoint(static_cast<engine::SpriteSortPoint>(point)); });
    // No path in this method returns false; a failed lookup shows up as a throw instead, and true
    // means that every given argument was handed to the renderer.
    return true;
}

// Audio sources.

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyAudioSourceBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                            int32_t gropePattern,
                                                                            NativeBool autoGenerate,
                                                                            TypeFetcher<StrZeroTrmt> assetAudio,
                                                                            TypeFetcher<float> timePosition,
                                                                            TypeFetcher<NativeBool> isLoop) {
    // Of the audio methods here, only this one passes on the caller's autoGenerate. The others
    // pass false and rely on a source being there already, so this is the call to make first on a
    // node that may have none.
    auto& source =
        throwErrorOrGetComponent<engine::AudioSource>(&locate(keyStr, keyMatch, gropePattern), autoGenerate);
    // Written on every call, even when no optional argument is given, so that playback starts
    // through the play methods below and not by itself when the node wakes.
    source.setPlayOnAwake(false);
    // The clip must be set before the time position, because the position refers to the clip on
    // the source. In the opposite order, a call giving both would seek in the old clip and then
    // swap it.
    if (const auto handle = givenText(assetAudio))
        source.setClip(AssetsInvoke::prepareUnityAsset<engine::AudioClip>(*handle));
    whenGiven(timePosition, [&](float seconds) { source.setTime(seconds); });
    whenGiven(isLoop, [&](NativeBool loop) { source.setLoop(loop); });
    return true;
}

// These arguments are plain values, not optional ones, so each call overwrites all four settings.
// A caller who wants to change only the volume must send the current mute, bypass and pitch values
// along with it.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyAudioSourceBaseSetting(StrZeroTrmt keyStr,
                                                                                  int32_t keyMatch,
                                                                                  int32_t gropePattern,
                                                                                  NativeBool isMute,
                                                                                  NativeBool bypassEffects,
                                                                                  float volume, float pitch) {
    auto& source = throwErrorOrGetComponent<engine::AudioSource>(&locate(keyStr, keyMatch, gropePattern), false);
    // Repeated here, so that a source which was not set up through ModifyAudioSourceBasic also
    // stops playing on awake.
    source.setPlayOnAwake(false);
    source.setMute(isMute);
    source.setBypassEffects(bypassEffects);
    source.setVolume(volume);
    source.setPitch(pitch);
    return true;
}

// Like ModifyAudioSourceBaseSetting this writes the full set of values each time, so nothing can
// be left out to keep its old value. Unlike the other audio setup methods it does not touch the
// play-on-awake flag.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyAudioSourceAdvanceSetting(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, StrZeroTrmt assetMixerGroup, float spatialBlend,
    float dopplerLevel, float spread, int32_t rolloffMode, float minDistance, float maxDistance, int32_t priority) {
    auto& source = throwErrorOrGetComponent<engine::AudioSource>(&locate(keyStr, keyMatch, gropePattern), false);
    // The group is resolved and assigned in every call, with no test of the handle or of the
    // result. Whatever comes back replaces the former mixer group, so a caller adjusting only
    // distances must still send the group's handle.
    source.setOutputAudioMixerGroup(
        AssetsInvoke::prepareUnityAsset<engine::AudioMixerGroup>(ToText(assetMixerGroup)));
    source.setSpatialBlend(spatialBlend);
    source.setDopplerLevel(dopplerLevel);
    source.setSpread(spread);
    source.setRolloffMode(static_cast<engine::AudioRolloffMode>(rolloffMode));
    source.setMinDistance(minDistance);
    source.setMaxDistance(maxDistance);
    source.setPriority(priority);
    return true;
}

// The two flags together choose one of four actions. With isPause set, isActive true resumes and
// false pauses; with isPause clear, isActive true plays and false stops. For example, isPause =
// true with isActive = false pauses the source.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyAudioSourcePlayActivity(StrZeroTrmt keyStr,
                                                                                   int32_t keyMatch,
                                                                                   int32_t gropePattern,
                                                                                   NativeBool isPause,
                                                                                   NativeBool isActive) {
    auto& source = throwErrorOrGetComponent<engine::AudioSource>(&locate(keyStr, keyMatch, gropePattern), false);
    // The pairs are not interchangeable: pause keeps the play position for a later unPause, while
    // stop gives it up, so the next play begins again from the start.
    if (isPause)
        isActive ? source.unPause() : source.pause();
    else
        isActive ? source.play() : source.stop();
    return true;
}

// Plays a clip on top of whatever the source is doing. The source's own clip stays assigned, and
// volumeScale multiplies the source's volume for this one sound.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyAudioSourcePlayOneShot(StrZeroTrmt keyStr,
                                                                                  int32_t keyMatch,
                                                                                  int32_t gropePattern,
                                                                                  StrZeroTrmt assetAudio,
                                                                                  float volumeScale) {
    // The source is fetched before the clip, so a failed component lookup throws before any asset
    // is prepared.
    auto& source = throwErrorOrGetComponent<engine::AudioSource>(&locate(keyStr, keyMatch, gropePattern), false);
    auto clip = AssetsInvoke::prepareUnityAsset<engine::AudioClip>(ToText(assetAudio));
    // A handle that gives no clip is reported as false and not by a throw, and nothing is played.
    // The caller therefore has two failures to handle here: an exception for the node or its
    // source, and false for the asset.
    if (clip == nullptr)
        return false;
    // The local pointer hands its share of the clip over to the source and must not be used after
    // this call.
    source.playOneShot(std::move(clip), volumeScale);
    return true;
}

// Constraints.

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyConstraintActive(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                            int32_t gropePattern,
                                                                            NativeBool constraintActive,
                                                                            NativeBool locked) {
    // The search is by interface, so any constraint component that implements IConstraint will do.
    // A null result becomes a false return, in contrast to the methods that work through
    // throwErrorOrGetComponent.
    auto* constraint = getFromComponentOrError<engine::IConstraint>(&locate(keyStr, keyMatch, gropePattern));
    if (constraint == nullptr)
        return false;
    // Both flags are written each time; to change one, the caller must send the other's present
    // value as well.
    constraint->setConstraintActive(constraintActive);
    constraint->setLocked(locked);
    return true;
}

// Serves two kinds of component. One that implements ITransformConstraintSource is tried first and
// holds a single source, so appendOrReset and sourceWeight have no effect on it. Otherwise the
// node's IConstraint is used, whose weighted list is extended when appendOrReset is true and
// replaced when it is false.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyConstraintSource(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                            int32_t gropePattern,
                                                                            NativeBool appendOrReset,
                                                                            StrZeroTrmt sourceHandle,
                                                                            float sourceWeight) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    // If a node carries both kinds, only this one is changed, because the method returns here. An
    // unregistered handle is passed on as a null transform, so setConstraintSource has to accept
    // null.
    if (auto* follower = getFromComponentOrError<UnityExtendUtility::ITransformConstraintSource>(&node)) {
        follower->setConstraintSource(registeredTransform(sourceHandle));
        return true;
    }
    auto* constraint = getFromComponentOrError<engine::IConstraint>(&node);
    if (constraint == nullptr)
        return false;
    engine::Transform* source = registeredTransform(sourceHandle);
    // A handle without a registered node is not an error. Resetting to it empties the list, while
    // appending it changes nothing, and both return true. With two sources present, a reset leaves
    // none and an append leaves the two.
    if (source == nullptr) {
        if (!appendOrReset)
            constraint->setSources({});
        return true;
    }
    // The entry holds only a weak reference, so the constraint does not keep the source transform
    // alive. The weight is stored as received, with no clamping here.
    engine::ConstraintSource entry{engine::WeakRef<engine::Transform>(*source), sourceWeight};
    // With two sources present, appending gives three and resetting leaves just the new one. No
    // check for duplicates is made here, so appending the same handle twice hands over two
    // entries.
    if (appendOrReset)
        constraint->addSource(std::move(entry));
    else
        constraint->setSources({std::move(entry)});
    return true;
}

// Animators.

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyAnimatorBasic(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
    TypeFetcher<StrZeroTrmt> assetController, TypeFetcher<NativeBool> applyRootMotion,
    TypeFetcher<int32_t> updateMode, TypeFetcher<int32_t> cullingMode, TypeFetcher<NativeBool> keepStateOnDisable) {
    auto& animator = throwErrorOrGetComponent<engine::Animator>(&locate(keyStr, keyMatch, gropePattern), autoGenerate);
    // A given controller is resolved and assigned without a null test, so the result replaces the
    // current controller in any case; leaving the argument out is the way to keep it.
    if (const auto handle = givenText(assetController))
        animator.setRuntimeAnimatorController(AssetsInvoke::prepareUnityAsset<engine::RuntimeAnimatorController>(*handle));
    whenGiven(applyRootMotion, [&](NativeBool apply) { animator.setApplyRootMotion(apply); });
    whenGiven(updateMode, [&](int32_t mode) { animator.setUpdateMode(static_cast<engine::AnimatorUpdateMode>(mode)); });
    whenGiven(cullingMode,
              [&](int32_t mode) { animator.setCullingMode(static_cast<engine::AnimatorCullingMode>(mode)); });
    whenGiven(keepStateOnDisable, [&](NativeBool keep) { animator.setKeepAnimatorStateOnDisable(keep); });
    return true;
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyAnimatorSetTrigger(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                              int32_t gropePattern,
                                                                              StrZeroTrmt triggerName,
                                                                              NativeBool setOrClear) {
    auto& animator = throwErrorOrGetComponent<engine::Animator>(&locate(keyStr, keyMatch, gropePattern), false);
    // The text is kept in a named local and read through a view. A null name becomes an empty one,
    // and the trigger call is still made with it.
    const NativeText nameText = ToText(triggerName);
    const std::string_view name = nameText.value_or(std::string_view());
    setOrClear ? animator.setTrigger(name) : animator.resetTrigger(name);
    return true;
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyAnimatorSetValue(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                            int32_t gropePattern, StrZeroTrmt keyName,
                                                                            int32_t value) {
    auto& animator = throwErrorOrGetComponent<engine::Animator>(&locate(keyStr, keyMatch, gropePattern), false);
    // Writes integer parameters only. A null key name is treated as an empty name, and the result
    // is true whether or not the controller has such a parameter.
    animator.setInteger(ToText(keyName).value_or(std::string_view()), value);
    return true;
}

// Starts a state at a time given in seconds, on one layer or on all of them. Each of the three
// arguments may be left out: no name means state number 0, no layer means every layer, and no time
// means 0 seconds.
InterfaceRegister::NativeBool InterfaceObjectModify::ModifyAnimatorPlayStateInFixedTime(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeFetcher<StrZeroTrmt> stateName,
    TypeFetcher<int32_t> stateLayer, TypeFetcher<float> fixedTime) {
    auto& animator = throwErrorOrGetComponent<engine::Animator>(&locate(keyStr, keyMatch, gropePattern), false);
    const std::optional<StrZeroTrmt> name = readPtr(stateName);
    // A name that was given but is null differs from one left out. The first plays by an empty
    // name; the second takes the numeric branch in playOn. That is why playOn tests the outer
    // optional and not the text.
    const NativeText nameStored = name ? ToText(*name) : NativeText();
    const std::string_view nameText = nameStored.value_or(std::string_view());
    const float seconds = readPtr(fixedTime).value_or(0.0f);
    // The typed zero picks the overload that takes a state hash. In Unity's Animator a hash of 0
    // stands for the layer's current state, so leaving the name out replays that state from the
    // given time.
    auto playOn = [&](int layer) {
        if (name)
            animator.playInFixedTime(nameText, layer, seconds);
        else
            animator.playInFixedTime(int32_t{0}, layer, seconds);
    };
    // A given layer is passed on unchanged, negative numbers included; only a missing argument
    // leads to the loop over all layers.
    if (std::optional<int32_t> layer = readPtr(stateLayer)) {
        playOn(*layer);
    } else {
        // For an animator with three layers this plays on 0, 1 and 2. With no layers the loop does
        // nothing and the method still returns true.
        const int count = animator.layerCount();
        for (int layerIndex = 0; layerIndex < count; ++layerIndex)
            playOn(layerIndex);
    }
    return true;
}

// Renderers and sorting groups.

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyRendererGeneral(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeFetcher<ArrayBuff<StrZeroTrmt>> assetMaterials,
    TypeFetcher<int32_t> rendererPriority, TypeFetcher<int32_t> motionVectorGenerationMode,
    TypeFetcher<NativeBool> allowOcclusionWhenDynamic) {
    auto& renderer = throwErrorOrGetComponent<engine::Renderer>(&locate(keyStr, keyMatch, gropePattern), false);
    // A null array keeps the present materials, whereas an array with no elements replaces them
    // with an empty list. Callers must not send an empty array to mean "no change".
    if (!assetMaterials.isNull()) {
        const std::vector<StrZeroTrmt> handles = NativeUtility::array(assetMaterials);
        std::vector<std::shared_ptr<engine::Material>> materials;
        materials.reserve(handles.size());
        // Order and count are kept, because the position in the list is the material slot. A
        // handle that resolves to null still takes its place: three handles give three slots even
        // if the second finds nothing, so the third does not slide into slot 1.
        for (StrZeroTrmt handle : handles)
            materials.push_back(AssetsInvoke::prepareUnityAsset<engine::Material>(ToText(handle)));
        // The whole list is replaced, so changing one slot means sending the handles of all the
        // others too.
        renderer.setSharedMaterials(std::move(materials));
    }
    whenGiven(rendererPriority, [&](int32_t priority) { renderer.setRendererPriority(priority); });
    whenGiven(motionVectorGenerationMode, [&](int32_t mode) {
        renderer.setMotionVectorGenerationMode(static_cast<engine::MotionVectorGenerationMode>(mode));
    });
    whenGiven(allowOcclusionWhenDynamic, [&](NativeBool allow) { renderer.setAllowOcclusionWhenDynamic(allow); });
    return true;
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifySortingGroupOfRenderingBasic(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
    TypeFetcher<StrZeroTrmt> sortingLayerName, TypeFetcher<int32_t> sortingOrder) {
    auto& group =
        throwErrorOrGetComponent<engine::SortingGroup>(&locate(keyStr, keyMatch, gropePattern), autoGenerate);
    // A name given as null becomes the empty string and is still set; only an omitted argument
    // keeps the current layer. The setter receives its own copy of the text.
    if (const auto name = givenText(sortingLayerName))
        group.setSortingLayerName(std::string(name->value_or(std::string_view())));
    whenGiven(sortingOrder, [&](int32_t order) { group.setSortingOrder(order); });
    return true;
}

// Text meshes.

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyTextMeshBasic(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
    TypeFetcher<StrZeroTrmt> assetFont, TypeFetcher<int32_t> fontStyle, TypeFetcher<int32_t> fontSize,
    TypeFetcher<int32_t> alignment, TypeFetcher<uint32_t> color32, TypeFetcher<float> lineSpacing,
    TypeFetcher<NativeBool> enableRichMode) {
    auto& mesh = throwErrorOrGetComponent<engine::TextMesh>(&locate(keyStr, keyMatch, gropePattern), autoGenerate);
    // The font now on the mesh is handed to prepareFontAsset along with the handle, so it has to
    // be read before setFont replaces it.
    if (const auto handle = givenText(assetFont))
        mesh.setFont(AssetsInvoke::prepareFontAsset(*handle, mesh.font()));
    whenGiven(color32, [&](uint32_t color) { mesh.setColor(colorOf(color)); });
    whenGiven(fontStyle, [&](int32_t style) { mesh.setFontStyle(static_cast<engine::FontStyle>(style)); });
    whenGiven(fontSize, [&](int32_t size) { mesh.setFontSize(size); });
    // The caller sends a text anchor, not an alignment. fitTextAnchorToAlignment converts it
    // first, so the raw number must not be cast to TextAlignment directly. The mesh's own anchor
    // is not changed here.
    whenGiven(alignment, [&](int32_t anchor) {
        mesh.setAlignment(static_cast<engine::TextAlignment>(NativeWidgetMethod::fitTextAnchorToAlignment(anchor)));
    });
    whenGiven(lineSpacing, [&](float spacing) { mesh.setLineSpacing(spacing); });
    whenGiven(enableRichMode, [&](NativeBool rich) { mesh.setRichText(rich); });
    return true;
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyTextMeshContent(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                           int32_t gropePattern, StrZeroTrmt text,
                                                                           TypeFetcher<NativeBool> enableRichMode) {
    auto& mesh = throwErrorOrGetComponent<engine::TextMesh>(&locate(keyStr, keyMatch, gropePattern), false);
    // The text is a plain argument, so there is no way to leave it out: null clears the mesh to an
    // empty string. To change only the style, use ModifyTextMeshBasic.
    mesh.setText(InterfaceRegisterUtility::ToString(text).value_or(std::string()));
    // This is the same flag that ModifyTextMeshBasic sets, offered here so that new text and its
    // markup mode can change in one call. Left out, the earlier mode applies to the new text.
    whenGiven(enableRichMode, [&](NativeBool rich) { mesh.setRichText(rich); });
    return true;
}

} // namespace NativeImplement::ObjectsInvoke
