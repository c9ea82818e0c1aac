#include "assets/assets_invoke.h"

#include "host/interface_register_utility.h"
#include "models/core/model_data_asset.h"
#include "platform/engine/font.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"

#include <fmt/format.h>

#include <stdexcept>

namespace NativeImplement::AssetsInvoke {

namespace {

// The registry for an operation that creates or records: without a live manager it fails.
NativeAssets& requireAssets() {
    NativeAssets* assets = NativeAssetManager::Assets();
    if (assets == nullptr)
        throw std::logic_error("NativeAssetManager Is Not Running");
    return *assets;
}

bool isKindOf(const engine::Object& object, const engine::Type& type) {
    return NativeAssets::isKindOf(object, type);
}

bool hasExpected(std::optional<std::string_view> expectHandle) {
    return expectHandle && !expectHandle->empty();
}

} // namespace

// Creation.

bool RegisterNativeBasic(const std::string& sourcingSign, const engine::Type& type,
                         const ObjectPtr& resultObj) {
    if (engine::Object::isMissing(resultObj.get())) {
        if (!NativeAssetManager::lastError())
            NativeAssetManager::setLastError(
                fmt::format("Can Not Create Or Load {0} As: {1}", type.name(), sourcingSign));
        return false;
    }
    if (!isKindOf(*resultObj, type)) {
        NativeAssetManager::setLastError(
            fmt::format("Dismatch Source {0} As: {1}", type.name(), sourcingSign));
        return false;
    }
    requireAssets().replaceSourced(sourcingSign, resultObj);
    return true;
}

bool RegisterNativeBasic(const std::string& sourcingSign, const engine::Type& type,
                         const ObjectPtr& resultObj, std::optional<std::string_view> expectHandle,
                         std::optional<std::string>& outResultHandle) {
    outResultHandle.reset();
    if (!RegisterNativeBasic(sourcingSign, type, resultObj))
        return false;
    NativeAssets& assets = requireAssets();
    if (!hasExpected(expectHandle)) {
        outResultHandle = assets.ensureHandle(resultObj);
        return true;
    }
    if (!assets.attachHandleCode(resultObj, *expectHandle))
        throw std::runtime_error(fmt::format("Created Asset({1}) Can't attach Expected Handle:{0}",
                                             *expectHandle,
                                             assets.ensureHandle(resultObj).value_or(std::string())));
    outResultHandle = std::string(*expectHandle);
    return true;
}

ObjectPtr CreateNativeBasic(const std::string& sourcingSign, const engine::Type& type,
                            const CreateFunction& createFor, std::optional<std::string_view> expectHandle,
                            std::optional<std::string>& outResultHandle) {
    outResultHandle.reset();
    NativeAssets& assets = requireAssets();
    std::optional<std::string> foundHandle;
    ObjectPtr found = assets.findBySourceSign(sourcingSign, foundHandle);
    if (!engine::Object::isMissing(found.get()) && isKindOf(*found, type) && foundHandle) {
        if (hasExpected(expectHandle) && *expectHandle != *foundHandle &&
            assets.attachHandleCode(found, *expectHandle))
            outResultHandle = std::string(*expectHandle);
        else
            outResultHandle = std::move(foundHandle);
        return found;
    }
    ObjectPtr created = createFor ? createFor() : nullptr;
    if (!RegisterNativeBasic(sourcingSign, type, created, expectHandle, outResultHandle))
        return nullptr;
    return created;
}

NativeCoroutine::Routine LoadForSourcingSign(std::string sourcingSign, const engine::Type& type,
                                             LoadingFunction loadingFor) {
    auto output = std::make_shared<OutputCell>(nullptr);
    if (loadingFor)
        co_yield loadingFor(output);
    RegisterNativeBasic(sourcingSign, type, output->content());
}

bool PendingNativeBasic(const std::string& sourcingSign, const engine::Type& type, LoadingFunction loadingFor,
                        std::shared_ptr<LoadMaintain::LoadingCourse>& outResultCourse) {
    outResultCourse.reset();
    NativeAssets& assets = requireAssets();
    std::optional<std::string> foundHandle;
    ObjectPtr found = assets.findBySourceSign(sourcingSign, foundHandle);
    if (!engine::Object::isMissing(found.get()))
        return isKindOf(*found, type) && foundHandle;
    LoadMaintain* loadings = NativeAssetManager::Loadings();
    if (loadings == nullptr)
        throw std::logic_error("NativeAssetManager Is Not Running");
    outResultCourse = loadings->createCourse(LoadForSourcingSign(sourcingSign, type, std::move(loadingFor)));
    return outResultCourse != nullptr;
}

InterfaceRegister::StrBuff resultNativeHandle(const ObjectPtr& resultObj,
                                              const std::optional<std::string>& resultHandle) {
    if (resultObj == nullptr || !resultHandle || resultHandle->empty())
        return InterfaceRegister::StrBuff::Zero;
    return InterfaceRegisterUtility::mallocBuff(*resultHandle);
}

// Resolution.

ObjectPtr prepareCommonAsset(std::optional<std::string_view> handleName, const engine::Type& type) {
    NativeAssets* assets = NativeAssetManager::Assets();
    if (!handleName || assets == nullptr)
        return nullptr;
    std::string handle(*handleName);
    return assets->findHeuristicHandled(handle, type);
}

std::shared_ptr<ModelDataAsset> prepareModelObjectAsset(std::optional<std::string_view> handleName) {
    return prepareUnityAsset<ModelDataAsset>(handleName);
}

std::shared_ptr<engine::Font> prepareFontAsset(std::optional<std::string_view> handleName,
                                               const std::shared_ptr<engine::Font>& current) {
    if (handleName) {
        if (std::shared_ptr<engine::Font> font = prepareUnityAsset<engine::Font>(handleName);
            !engine::Object::isMissing(font.get()))
            return font;
    }
    if (!engine::Object::isMissing(current.get()) && current->name() == "Arial")
        return current;
    return engine::Font::createDynamicFontFromOSFont("Arial", 12);
}

std::shared_ptr<engine::Sprite> prepareSpriteAsset(std::optional<std::string_view> handleName) {
    NativeAssets* assets = NativeAssetManager::Assets();
    if (!handleName || assets == nullptr)
        return nullptr;
    std::string handle(*handleName);
    ObjectPtr found = assets->findHandled(handle);
    if (!std::dynamic_pointer_cast<engine::Sprite>(found) &&
        !std::dynamic_pointer_cast<engine::Texture2D>(found)) {
        if (!NativeAssets::forceHeuristicHandled(handle))
            return nullptr;
        found = assets->findHandled(handle);
    }
    std::shared_ptr<engine::Texture2D> texture = std::dynamic_pointer_cast<engine::Texture2D>(found);
    if (!texture)
        return std::dynamic_pointer_cast<engine::Sprite>(found);
    const engine::Rect region(0.0f, 0.0f, float(texture->width()), float(texture->height()));
    const std::string sign = SpriteWithHandleParamSign(handle, region, engine::Vector4());
    std::optional<std::string> ignoredHandle;
    return CreateUnityNative<engine::Sprite>(
        sign,
        [&]() -> ObjectPtr { return engine::Sprite::create(texture, region, engine::Vector2(0.5f, 0.5f)); },
        std::nullopt, ignoredHandle);
}

} // namespace NativeImplement::AssetsInvoke
