#pragma once

// BundleFetcher: the bundle-backed side of the asset pipeline. nativeBundleMethod is the host's
// supplier pair for bundle bytes and dependence lists, which asks the native module
// (assets/heuristic_invoke.h); every bundle load that the module's entry points request hands it
// to the bundle maintenance.
//
// Components load assets by location key through the default asset strategy; at start-up
// overwriteFetchersToDefaultSetting replaces its creators for twelve asset types with
// createAssetFetcher: the native module names the bundle that holds the path, the bundle's load
// starts in the background, and the fetcher serves the entry. A key path + "::" + sub-location
// asks the module, once the entry is loaded, for a replacement asset (RedirectedBundleFetcher).
// Main thread only.

#include "assets/bundle_maintain.h"
#include "assets/extended_component_settings.h"
#include "util/null_tolerant.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Object;
class Type;
} // namespace engine

namespace BundleFetcher {

// Separates a path from its sub-location.
inline constexpr std::string_view RedirectMark = "::";

// Bytes from loadForHeuristicBundleBuffer, dependences from loadForHeuristicBundleDependence.
const BundleMaintain::BundleMethod& nativeBundleMethod();

// Installs createAssetFetcher as the default strategy's creator of the twelve asset types: any
// engine object, node template, sprite, texture, font, SpriteFrames, ModelDataAsset, animator
// controller, audio clip, audio mixer group, material, shader.
void overwriteFetchersToDefaultSetting();

// A fetcher of the key's entry for the type, or null (one engine error log line): an empty path,
// no bundle named by the native module, no entry fetcher.
std::unique_ptr<ExtendedComponentSettings::AssetFetcher> createAssetFetcher(std::string_view locationKey,
                                                                             const engine::Type& type);
template <class T>
std::unique_ptr<ExtendedComponentSettings::AssetFetcher> createAssetFetcher(std::string_view locationKey) {
    return createAssetFetcher(locationKey, T::staticType());
}

// Serves the native module's replacement for the base entry, asked once the entry is loaded.
class RedirectedBundleFetcher final : public ExtendedComponentSettings::AssetFetcher {
public:
    RedirectedBundleFetcher(std::string innerLocation, std::string nativePath, std::string redirectPath,
                            std::unique_ptr<ExtendedComponentSettings::AssetFetcher> baseFetcher);
    ~RedirectedBundleFetcher() override;

    bool IsLocation(std::string_view assetPath) const override;
    std::shared_ptr<engine::Object> GetObject() override;
    // Once asked: 1 for a live replacement, else -1. Before: the base progress p, negative p as
    // is, else p x 0.95.
    float GetProgress() override;
    void Dispose() override;

    const std::string& innerLocation() const { return m_innerLocation; }
    const std::string& nativePath() const { return m_nativePath; }
    const std::string& redirectPath() const { return m_redirectPath; }

private:
    std::string m_innerLocation;
    std::string m_nativePath;
    std::string m_redirectPath;
    std::unique_ptr<ExtendedComponentSettings::AssetFetcher> m_baseFetcher;
    std::optional<SystemUtility::ValueStorage<std::shared_ptr<engine::Object>>> m_storaged;
};

} // namespace BundleFetcher
