// The native asset entry points (InterfaceRegister::ExpAssetNative) of the shared asset object.

#include "assets/interface_assets.h"

#include "assets/assets_invoke.h"
#include "assets/native_resource_common.h"
#include "components/core/sprite_frames.h"
#include "host/interface_register_utility.h"
#include "host/launcher.h"
#include "models/core/model_data_asset.h"
#include "platform/engine/animator.h"
#include "platform/engine/font.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace NativeImplement::AssetsInvoke {

namespace {

using InterfaceRegister::StrBuff;
using InterfaceRegister::StrZeroTrmt;

// A text argument: null reads as empty.
std::string textOf(StrZeroTrmt text) { return InterfaceRegisterUtility::ToString(text).value_or(std::string()); }

// The last-error slot is cleared when a load begins.
void clearLastError() { NativeAssetManager::setLastError(std::nullopt); }

// The texture of a loose image file with its settings file, made or reused under its sign.
std::shared_ptr<engine::Texture2D> textureWithMeta(StrZeroTrmt reappointHandle, const std::string& location,
                                                   const std::string& metaPath, std::optional<std::string>& outHandle) {
    const InterfaceRegisterUtility::NativeText expected = InterfaceRegisterUtility::ToText(reappointHandle);
    // The sign is built from both paths, so the image and its settings file together name the
    // source. LoadNativeTextureWithMeta and LoadNativeSpriteWithMeta both come through here, so
    // they ask for the same pair under the same sign.
    return CreateUnityNative<engine::Texture2D>(
        Texture2DSoureMetaSign(location, metaPath),
        [&]() -> ObjectPtr {
            // The creation call needs a slot for the settings, but nothing here reads it
            // afterwards and it ends with the lambda; only the texture goes on.
            std::optional<NativeResourceCommon::NativeTextureMeta> meta;
            return NativeResourceCommon::CreateTexture2DWithMeta(location, metaPath, meta);
        },
        expected, outHandle);
}

// The kind decides three things in loadModel: the sign function, the contract type and the factory
// method. A new kind has to be added to both switches and to the contract choice between them.
enum class ModelKind { Live2d, Spine, TextureModel };

// Shared body of the three model entry points. It builds a sign from the two asset handles, hands
// CreateUnityNative a lambda that can build the model, and turns the model and its handle into the
// returned text. Canvas, anchor, scale and string parameters reach only the lambda and are not
// part of the sign.
StrBuff loadModel(ModelKind kind, StrZeroTrmt reappointHandle, StrZeroTrmt assetBaseModel,
                  StrZeroTrmt assetAnimatorControler, int32_t canvasW, int32_t canvasH, int32_t anchorX,
                  int32_t anchorY, float canvasScale, StrZeroTrmt stringParams) {
    clearLastError();
    const std::string baseHandle = textOf(assetBaseModel);
    const std::optional<std::string> animatorHandle = InterfaceRegisterUtility::ToString(assetAnimatorControler);
    // A null animator handle and an empty one become the same text here, so both give the same
    // sign and both mean a model without an animator.
    const std::string animatorText = animatorHandle.value_or(std::string());
    std::string sign;
    switch (kind) {
    case ModelKind::Live2d:
        sign = Live2dSourceBundleSign(baseHandle, animatorText);
        break;
    case ModelKind::Spine:
        sign = SpineSourceBundleSign(baseHandle, animatorText);
        break;
    case ModelKind::TextureModel:
        sign = TextureModelSourceBundleSign(baseHandle, animatorText);
        break;
    }
    const InterfaceRegisterUtility::NativeText expected = InterfaceRegisterUtility::ToText(reappointHandle);
    std::optional<std::string> stringParamsText = InterfaceRegisterUtility::ToString(stringParams);
    // The lambda captures the locals by reference, so it may run only while this call is still
    // active and must not be stored. The handles are resolved to objects inside it, not before, so
    // that work is done only when a model is really built.
    auto create = [&]() -> ObjectPtr {
        ObjectPtr baseModel = prepareUnityAsset<engine::Object>(baseHandle);
        std::shared_ptr<engine::RuntimeAnimatorController> animator;
        if (!animatorText.empty())
            animator = prepareUnityAsset<engine::RuntimeAnimatorController>(animatorText);
        // Exactly one of the two contracts is filled: the texture one for TextureModel, the mesh
        // one for Live2d and Spine. The switch below dereferences the contract that belongs to its
        // kind, so this test and that switch must stay in step.
        std::optional<ModelAssetMeshBased::CommonContract> meshContract;
        std::optional<ModelAssetTextureBased::CommonContract> textureContract;
        if (kind == ModelKind::TextureModel)
            textureContract = makeTextureBasedContract(canvasW, canvasH, anchorX, anchorY, canvasScale);
        else
            meshContract = makeMeshBasedContract(canvasW, canvasH, anchorX, anchorY, canvasScale);
        // The optional keeps "no parameters" apart from "an empty set": without a result from
        // extractStringParams the factory gets a null pointer, while an empty map gives it a
        // pointer to an empty set.
        std::optional<LauncherInterface::ThirdPartyModel::ExtraParams> extra;
        if (std::optional<std::map<std::string, std::string>> params = extractStringParams(stringParamsText))
            extra.emplace(params->begin(), params->end());
        const std::shared_ptr<LauncherInterface::ThirdPartyModel>& factory =
            Launcher::runningInterfaces().thirdPartyModel;
        // Without a registered third-party model interface nothing can be built, and create
        // reports that as a null object.
        if (!factory)
            return nullptr;
        const LauncherInterface::ThirdPartyModel::ExtraParams* extraParams = extra ? &*extra : nullptr;
        switch (kind) {
        case ModelKind::Live2d:
            return factory->getLive2dAsset(baseModel, *meshContract, animator, extraParams);
        case ModelKind::Spine:
            return factory->getSpineAsset(baseModel, *meshContract, animator, extraParams);
        case ModelKind::TextureModel:
            return factory->getTextureModelAsset(baseModel, *textureContract, animator, extraParams);
        }
        // Reached only by a value outside the enumerators, since each of them returns in the
        // switch.
        return nullptr;
    };
    std::optional<std::string> handle;
    std::shared_ptr<ModelDataAsset> model = CreateUnityNative<ModelDataAsset>(sign, create, expected, handle);
    return resultNativeHandle(model, handle);
}

} // namespace

// Caches.

void InterfaceAssets::RelaseAssetCaches(StrBuff reserveHandles) {
    clearLastError();
    NativeAssets* assets = NativeAssetManager::Assets();
    if (assets == nullptr)
        return;
    // A null list counts as an empty one: nothing is reserved and the clearing still goes ahead.
    const std::vector<std::string> handles =
        InterfaceRegisterUtility::ToZeroTrmtList(reserveHandles).value_or(std::vector<std::string>{});
    // The kept assets are held until the registry has been cleared.
    std::vector<ObjectPtr> kept;
    // The set holds bare pointers for comparison only, while the kept vector owns the objects, so
    // the pointers stay valid through the clearing. A handle given twice adds two owners to the
    // vector but one pointer to the set.
    std::set<const engine::Object*> reserved;
    for (const std::string& handle : handles) {
        ObjectPtr asset = assets->findHandled(handle);
        // A handle that no longer leads to an asset is skipped and does not stop the rest from
        // being reserved.
        if (!asset)
            continue;
        // The pointer has to be taken before the move on the next line; after it, asset is empty
        // and a null would be inserted instead.
        reserved.insert(asset.get());
        kept.push_back(std::move(asset));
    }
    assets->clearAllMaintained(&reserved);
}

// A pure query: it looks only in the registry, starts no load and, unlike the load functions, does
// not clear the last-error slot. A null handle or an absent registry gives false, and both are
// tested before the handle is dereferenced.
InterfaceAssets::NativeBool InterfaceAssets::CheckCachedAsset(StrZeroTrmt assetHandle) {
    NativeAssets* assets = NativeAssetManager::Assets();
    const std::optional<std::string> handle = InterfaceRegisterUtility::ToString(assetHandle);
    return assets != nullptr && handle && assets->findHandled(*handle) != nullptr;
}

// Fonts and textures.

InterfaceAssets::StrBuff InterfaceAssets::LoadNativeOSFont(StrZeroTrmt reappointHandle, StrZeroTrmt fontName,
                                                           int32_t defaultSize) {
    clearLastError();
    const std::string name = textOf(fontName);
    const InterfaceRegisterUtility::NativeText expected = InterfaceRegisterUtility::ToText(reappointHandle);
    std::optional<std::string> handle;
    // Name and size both go into the sign, so a request for one font at size 16 and another at
    // size 24 are signed from different values. A null name has become empty text by now and is
    // passed on as such.
    std::shared_ptr<engine::Font> font = CreateUnityNative<engine::Font>(
        FontSystemNameSign(name, defaultSize),
        [&]() -> ObjectPtr { return engine::Font::createDynamicFontFromOSFont(name, defaultSize); }, expected, handle);
    return resultNativeHandle(font, handle);
}

InterfaceAssets::StrBuff InterfaceAssets::LoadNativeTexture(StrZeroTrmt reappointHandle, StrZeroTrmt resourceLocation,
                                                            int32_t useMipMap, int32_t wrapMode) {
    clearLastError();
    const std::string location = textOf(resourceLocation);
    const InterfaceRegisterUtility::NativeText expected = InterfaceRegisterUtility::ToText(reappointHandle);
    std::optional<std::string> handle;
    // Any non-zero useMipMap counts as true, and the same test feeds both the sign and the
    // creation, so values 1 and 2 lead to the same sign and the same kind of texture. The two
    // calls must keep agreeing, or a sign would stand for a texture made with other settings.
    std::shared_ptr<engine::Texture2D> texture = CreateUnityNative<engine::Texture2D>(
        Texture2DSourceParamSign(location, useMipMap != 0, wrapMode),
        [&]() -> ObjectPtr { return NativeResourceCommon::CreateTexture2DParamed(location, useMipMap != 0, wrapMode); },
        expected, handle);
    return resultNativeHandle(texture, handle);
}

InterfaceAssets::StrBuff InterfaceAssets::LoadNativeTextureWithMeta(StrZeroTrmt reappointHandle,
                                                                    StrZeroTrmt resourceLocation, StrZeroTrmt metaPath) {
    clearLastError();
    std::optional<std::string> handle;
    std::shared_ptr<engine::Texture2D> texture =
        textureWithMeta(reappointHandle, textOf(resourceLocation), textOf(metaPath), handle);
    return resultNativeHandle(texture, handle);
}

// Sprites.

InterfaceAssets::StrBuff InterfaceAssets::LoadNativeSprite(StrZeroTrmt reappointHandle, StrZeroTrmt textureHandle,
                                                           float xMin, float yMin, float width, float heigth,
                                                           float borderLeft, float borderBottom, float borderRight,
                                                           float borderTop) {
    clearLastError();
    const std::optional<std::string> textureText = InterfaceRegisterUtility::ToString(textureHandle);
    // A null handle skips the lookup and leaves the texture null, which the next test turns into a
    // zero result. Past that test textureText therefore holds a value and can be dereferenced for
    // the sign.
    std::shared_ptr<engine::Texture2D> texture =
        textureText ? prepareUnityAsset<engine::Texture2D>(*textureText) : nullptr;
    if (engine::Object::isMissing(texture.get()))
        return StrBuff::Zero;
    const engine::Rect rect{xMin, yMin, width, heigth};
    // The components run left, bottom, right, top, the same order as the parameters.
    const engine::Vector4 border(borderLeft, borderBottom, borderRight, borderTop);
    const InterfaceRegisterUtility::NativeText expected = InterfaceRegisterUtility::ToText(reappointHandle);
    std::optional<std::string> handle;
    // The sign covers everything that varies between calls: texture handle, rect and border. The
    // pivot, pixel density and mesh type below are constants and so are left out; if one became a
    // parameter, it would have to join the sign.
    std::shared_ptr<engine::Sprite> sprite = CreateUnityNative<engine::Sprite>(
        SpriteWithHandleParamSign(*textureText, rect, border),
        [&]() -> ObjectPtr {
            // The pivot is the centre of the rect and 100 pixels make one unit, so a rect of 200
            // by 100 gives a sprite of 2 by 1 units.
            return engine::Sprite::create(texture, rect, engine::Vector2(0.5f, 0.5f), 100.0f, 0,
                                          engine::SpriteMeshType::Tight, border);
        },
        expected, handle);
    return resultNativeHandle(sprite, handle);
}

// Creates no sprite of its own. It loads or reuses the texture with its settings file, then looks
// for a sprite already registered under the texture's handle, the settings path and the entry
// name. An unknown entry gives a zero result. The reappointed handle is applied to the texture,
// while the returned handle is the one found with the sprite.
InterfaceAssets::StrBuff InterfaceAssets::LoadNativeSpriteWithMeta(StrZeroTrmt reappointHandle,
                                                                   StrZeroTrmt resourceLocation, StrZeroTrmt metaPath,
                                                                   StrZeroTrmt entryName) {
    clearLastError();
    const std::string meta = textOf(metaPath);
    std::optional<std::string> textureHandle;
    // The texture must come first, because its handle is part of the sign the sprite is looked up
    // by.
    std::shared_ptr<engine::Texture2D> texture =
        textureWithMeta(reappointHandle, textOf(resourceLocation), meta, textureHandle);
    NativeAssets* assets = NativeAssetManager::Assets();
    if (engine::Object::isMissing(texture.get()) || !textureHandle || assets == nullptr)
        return StrBuff::Zero;
    std::optional<std::string> spriteHandle;
    ObjectPtr sprite = assets->findBySourceSign(SpriteWithMetaSign(*textureHandle, meta, textOf(entryName)), spriteHandle);
    // The registry returns a general object, so its type is checked before its handle is given out
    // as a sprite's. The missing test has to stand first, since the type check dereferences the
    // pointer.
    if (engine::Object::isMissing(sprite.get()) || !NativeAssets::isKindOf(*sprite, engine::Sprite::staticType()))
        return StrBuff::Zero;
    return resultNativeHandle(sprite, spriteHandle);
}

// Sprite-frame sequences.

InterfaceAssets::StrBuff InterfaceAssets::CreateNativeSpriteFrames(StrZeroTrmt reappointHandle,
                                                                   StrZeroTrmt resourceLocation) {
    clearLastError();
    const InterfaceRegisterUtility::NativeText expected = InterfaceRegisterUtility::ToText(reappointHandle);
    std::optional<std::string> handle;
    // The location serves only as the source sign: the creating lambda captures nothing and loads
    // nothing from it. Frames are put in later through ModifyNativeSpriteFrameEntry.
    std::shared_ptr<SpriteFrames> frames = CreateUnityNative<SpriteFrames>(
        SpriteFramesSourceParamSign(textOf(resourceLocation)), []() -> ObjectPtr { return SpriteFrames::create(); },
        expected, handle);
    return resultNativeHandle(frames, handle);
}

// Appends to a sequence or starts it anew, adding at most one frame per call. With frames A and B
// present, passing true and C at 0.5 gives A, B, C; passing false gives only C. Passing false with
// a duration of 0 empties the sequence, and true with 0 writes the same frames back.
InterfaceAssets::NativeBool InterfaceAssets::ModifyNativeSpriteFrameEntry(StrZeroTrmt spriteFrameHandle,
                                                                         NativeBool appendOrReset, float durationScale,
                                                                         StrZeroTrmt assetSprite) {
    clearLastError();
    const std::optional<std::string> framesHandle = InterfaceRegisterUtility::ToString(spriteFrameHandle);
    std::shared_ptr<SpriteFrames> frames = framesHandle ? prepareUnityAsset<SpriteFrames>(*framesHandle) : nullptr;
    if (engine::Object::isMissing(frames.get()))
        return false;
    // This is a working copy; the sequence itself stays untouched until resetFrames, so an early
    // return leaves it as it was.
    SpriteFrames::FrameList frameList = appendOrReset ? frames->frameList() : SpriteFrames::FrameList{};
    if (durationScale > 0.0f) {
        std::shared_ptr<engine::Sprite> sprite = prepareSpriteAsset(InterfaceRegisterUtility::ToString(assetSprite));
        // A missing sprite still adds a frame, with a null sprite, so its duration keeps its place
        // in the sequence.
        frameList.emplace_back(engine::Object::isMissing(sprite.get()) ? nullptr : std::move(sprite), durationScale);
    }
    // The sequence may have gone while the module answered a question about the sprite handle.
    if (engine::Object::isMissing(frames.get()))
        return false;
    frames->resetFrames(frameList);
    return true;
}

// Adds up the frame durations: frames of 0.5, 1 and 2 give 3.5. A result of 0 does not tell a
// missing sequence from an empty one.
float InterfaceAssets::FetchNativeSpriteFramesAllWeight(StrZeroTrmt spriteFramesHandle) {
    const std::optional<std::string> handle = InterfaceRegisterUtility::ToString(spriteFramesHandle);
    std::shared_ptr<SpriteFrames> frames = handle ? prepareUnityAsset<SpriteFrames>(*handle) : nullptr;
    if (engine::Object::isMissing(frames.get()))
        return 0.0f;
    float weight = 0.0f;
    for (const SpriteFrames::SpriteFrame& frame : frames->frameList())
        weight += frame.durationTime;
    return weight;
}

// Models.

#define NH_ASSET_NATIVE_MODEL(name, kind)                                                                         \
    InterfaceAssets::StrBuff InterfaceAssets::name(StrZeroTrmt reappointHandle, StrZeroTrmt assetBaseModel,         \
                                                   StrZeroTrmt assetAnimatorControler, int32_t canvasW,              \
                                                   int32_t canvasH, int32_t anchorX, int32_t anchorY,                \
                                                   float canvasScale, StrZeroTrmt stringParams) {                    \
        return loadModel(kind, reappointHandle, assetBaseModel, assetAnimatorControler, canvasW, canvasH, anchorX,  \
                         anchorY, canvasScale, stringParams);                                                        \
    }
// The macro fixes one parameter list for the three entry points, so they differ only in name and
// in the kind passed to loadModel.
NH_ASSET_NATIVE_MODEL(LoadNativeModelFromLive2dBundle, ModelKind::Live2d)
NH_ASSET_NATIVE_MODEL(LoadNativeModelFromSpineBundle, ModelKind::Spine)
NH_ASSET_NATIVE_MODEL(LoadNativeModelFromTextureBundle, ModelKind::TextureModel)
#undef NH_ASSET_NATIVE_MODEL

} // namespace NativeImplement::AssetsInvoke
