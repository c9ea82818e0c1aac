/*
 * Turns an asset location key into a fetcher over a bundle entry. The native module is asked which
 * bundle holds the path, that bundle's load is started through BundleMaintain, and the record
 * which the load leaves behind supplies the entry fetcher, so the load has to be requested before
 * the fetcher. A key with a sub-location gets that entry fetcher wrapped in
 * RedirectedBundleFetcher, which waits for the entry, passes a handle of it to the module and
 * keeps the answer. overwriteFetchersToDefaultSetting links this path to the default asset
 * strategy.
 */
#include "assets/bundle_fetcher.h"

#include "assets/assets_invoke.h"
#include "assets/heuristic_invoke.h"
#include "assets/native_asset_manager.h"
#include "assets/native_assets.h"
#include "components/core/sprite_frames.h"
#include "host/launcher.h"
#include "models/core/model_data_asset.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/font.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/node.h"
#include "platform/engine/shader.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"

#include <fmt/format.h>

namespace BundleFetcher {

namespace {

// Seconds a load may spread over ticks; past that its course stops waiting and finishes
// synchronously within one step.
constexpr float kBundleLoadLimitSec = 60.0f;
// Keeps the reported progress below 1 while the replacement has not been asked for: a base at 1
// shows as 0.95.
constexpr float kBaseProgressShare = 0.95f;

} // namespace

const BundleMaintain::BundleMethod& nativeBundleMethod() {
    static const BundleMaintain::BundleMethod s_method{
        &NativeImplement::HeuristicInvoke::loadForHeuristicBundleBuffer,
        &NativeImplement::HeuristicInvoke::loadForHeuristicBundleDependence,
    };
    return s_method;
}

void overwriteFetchersToDefaultSetting() {
    static const engine::TypeGetter kTypes[] = {
        &engine::Object::staticType,
        &engine::Node::staticType,
        &engine::Sprite::staticType,
        &engine::Texture::staticType,
        &engine::Font::staticType,
        &SpriteFrames::staticType,
        &ModelDataAsset::staticType,
        &engine::RuntimeAnimatorController::staticType,
        &engine::AudioClip::staticType,
        &engine::AudioMixerGroup::staticType,
        &engine::Material::staticType,
        &engine::Shader::staticType,
    };
    ExtendedComponentSettings::AssetLoaderStrategy& strategy = ExtendedComponentSettings::GetDefaultAssetStrategy();
    for (engine::TypeGetter getType : kTypes) {
        const engine::Type& type = getType();
        // The creator keeps a reference to the type, so the type object must outlive the
        // strategy's entry.
        strategy.setLoaderCreator(type, [&type](std::string_view locationKey) {
            return createAssetFetcher(locationKey, type);
        });
    }
}

std::unique_ptr<ExtendedComponentSettings::AssetFetcher> createAssetFetcher(std::string_view locationKey,
                                                                             const engine::Type& type) {
    std::string_view prefix;
    std::string_view path = locationKey;
    const std::string& forcePrefix = Launcher::bundleEntryNameForcePrefix();
    // The prefix goes back onto the entry name but is kept from the module. With the prefix "P/",
    // the key "P/ui/a::b" asks the module about "ui/a::b" and opens the entry "P/ui/a".
    if (!forcePrefix.empty() && path.starts_with(forcePrefix)) {
        prefix = path.substr(0, forcePrefix.size());
        path.remove_prefix(forcePrefix.size());
    }
    if (path.empty())
        return nullptr;

    const size_t mark = path.find(RedirectMark);
    // A mark at position 0 leaves no path in front of it, so such a key is looked up whole,
    // without redirection.
    const bool redirected = mark != std::string_view::npos && mark != 0;
    const std::string_view name = redirected ? path.substr(0, mark) : path;
    const std::string entryName = std::string(prefix) + std::string(name);

    std::optional<std::string> identify = NativeInterface::HeuristicInvoke::OnExpectUnresolvableAssetBundleLocation(path);
    if (!identify || identify->empty()) {
        engine::Log::error(fmt::format("Missing Unresolvable Bundle For: {0}", path));
        return nullptr;
    }
    // The returned result is not needed: the bundle is either loaded already or has a listed
    // status with a record, and fetcherByIdentify finds both.
    BundleMaintain::coroutineLoadBundle(*identify, nativeBundleMethod(), kBundleLoadLimitSec);
    std::unique_ptr<ExtendedComponentSettings::AssetFetcher> entryFetcher =
        BundleMaintain::fetcherByIdentify(*identify, entryName, type);
    if (!entryFetcher) {
        engine::Log::error(fmt::format("Can't Create Fetcher In {0} For: {1}", *identify, entryName));
        return nullptr;
    }
    if (!redirected)
        return entryFetcher;
    return std::make_unique<RedirectedBundleFetcher>(std::string(path), std::string(name), std::string(locationKey),
                                                     std::move(entryFetcher));
}

RedirectedBundleFetcher::RedirectedBundleFetcher(std::string innerLocation, std::string nativePath,
                                                 std::string redirectPath,
                                                 std::unique_ptr<ExtendedComponentSettings::AssetFetcher> baseFetcher)
    : m_innerLocation(std::move(innerLocation)), m_nativePath(std::move(nativePath)),
      m_redirectPath(std::move(redirectPath)), m_baseFetcher(std::move(baseFetcher)) {}

RedirectedBundleFetcher::~RedirectedBundleFetcher() { Dispose(); }

bool RedirectedBundleFetcher::IsLocation(std::string_view assetPath) const {
    if (m_redirectPath.empty())
        return m_baseFetcher && m_baseFetcher->IsLocation(assetPath);
    return assetPath == m_redirectPath;
}

// With a redirect path the base object serves just as input for the module, and the caller gets
// the replacement or null. The ask happens in this call once the base progress reaches 1; polling
// GetProgress alone does not trigger it.
std::shared_ptr<engine::Object> RedirectedBundleFetcher::GetObject() {
    if (!m_baseFetcher)
        return m_storaged ? m_storaged->content : nullptr;
    if (m_redirectPath.empty())
        return m_baseFetcher->GetObject();
    if (!m_storaged && m_baseFetcher->GetProgress() >= 1.0f) {
        // The storage is set before the module is called, so a call that comes back in here
        // returns null instead of asking again, and a failed ask is not repeated.
        m_storaged = SystemUtility::ValueStorage<std::shared_ptr<engine::Object>>::defaulted;
        std::shared_ptr<engine::Object> baseObject = m_baseFetcher->GetObject();
        NativeAssets* assets = NativeAssetManager::Assets();
        if (!engine::Object::isMissing(baseObject.get()) && assets != nullptr) {
            std::optional<std::string> handle = assets->ensureHandle(baseObject);
            std::optional<std::string> answer;
            if (handle)
                answer = NativeInterface::HeuristicInvoke::OnExpectUnresolvableAssetRedirection(*handle, m_nativePath,
                                                                                                 m_innerLocation);
            if (!answer || answer->empty()) {
                engine::Log::error(fmt::format("RedirectedBundleFetcher: Fetch Empty For:{0}", m_innerLocation));
            } else if (auto replacement = NativeImplement::AssetsInvoke::prepareUnityAsset<engine::Object>(*answer)) {
                m_storaged->content = std::move(replacement);
            } else {
                engine::Log::error(fmt::format("RedirectedBundleFetcher: Missing Handle For:{0}", *answer));
            }
        }
    }
    return m_storaged ? m_storaged->content : nullptr;
}

float RedirectedBundleFetcher::GetProgress() {
    if (m_storaged)
        return engine::Object::isMissing(m_storaged->content.get()) ? -1.0f : 1.0f;
    if (!m_baseFetcher)
        return -1.0f;
    const float progress = m_baseFetcher->GetProgress();
    return progress < 0.0f ? progress : progress * kBaseProgressShare;
}

// m_storaged stays, so a replacement already fetched is still served after disposal, while a
// fetcher disposed before the ask reports -1.
void RedirectedBundleFetcher::Dispose() {
    if (m_baseFetcher) {
        m_baseFetcher->Dispose();
        m_baseFetcher.reset();
    }
}

} // namespace BundleFetcher
