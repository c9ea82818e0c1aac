#include "assets/interface_assets.h"

#include "assets/assets_invoke.h"
#include "host/interface_register_utility.h"
#include "host/native_utility.h"
#include "platform/engine/audio.h"
#include "platform/engine/sprite.h"

#include <optional>
#include <string>

namespace NativeImplement::AssetsInvoke {

namespace {

// The mixer behind the group the handle names; null without group or mixer.
engine::AudioMixer* mixerOfGroup(InterfaceRegister::StrZeroTrmt assetMixerGroup) {
    const std::optional<std::string> handle = InterfaceRegisterUtility::ToString(assetMixerGroup);
    if (!handle)
        return nullptr;
    std::shared_ptr<engine::AudioMixerGroup> group = prepareUnityAsset<engine::AudioMixerGroup>(*handle);
    return engine::Object::isMissing(group.get()) ? nullptr : group->audioMixer();
}

std::string keyText(InterfaceRegister::StrZeroTrmt parameterKey) {
    return InterfaceRegisterUtility::ToString(parameterKey).value_or(std::string());
}

} // namespace

InterfaceAssets::NativeBool InterfaceAssets::GetAssetDimensionOfSprite(StrZeroTrmt assetSprite,
                                                                      TypeRef<float> xSizeOut,
                                                                      TypeRef<float> ySizeOut) {
    const std::optional<std::string> handle = InterfaceRegisterUtility::ToString(assetSprite);
    if (!handle)
        return false;
    std::shared_ptr<engine::Sprite> sprite = prepareSpriteAsset(*handle);
    if (engine::Object::isMissing(sprite.get()))
        return false;
    NativeUtility::ValueRefBindCollector collector;
    auto size = NativeUtility::vec(collector, xSizeOut, ySizeOut);
    const engine::Rect rect = sprite->rect();
    size.binded = engine::Vector2(rect.width, rect.height);
    collector.commitAllRegistered();
    return true;
}

InterfaceAssets::NativeBool InterfaceAssets::GetAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup,
                                                                                  StrZeroTrmt parameterKey,
                                                                                  TypeRef<float> valueOut) {
    engine::AudioMixer* mixer = mixerOfGroup(assetMixerGroup);
    if (mixer == nullptr)
        return false;
    NativeUtility::ValueRefBindCollector collector;
    auto value = NativeUtility::solo(collector, valueOut);
    if (!mixer->getFloat(keyText(parameterKey), value.binded))
        return false;
    collector.commitAllRegistered();
    return true;
}

InterfaceAssets::NativeBool InterfaceAssets::ClearAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup,
                                                                                    StrZeroTrmt parameterKey) {
    engine::AudioMixer* mixer = mixerOfGroup(assetMixerGroup);
    return mixer != nullptr && mixer->clearFloat(keyText(parameterKey));
}

InterfaceAssets::NativeBool InterfaceAssets::ModifyAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup,
                                                                                     StrZeroTrmt parameterKey,
                                                                                     float value) {
    engine::AudioMixer* mixer = mixerOfGroup(assetMixerGroup);
    return mixer != nullptr && mixer->setFloat(keyText(parameterKey), value);
}

} // namespace NativeImplement::AssetsInvoke
