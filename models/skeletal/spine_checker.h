#pragma once

// spinefixed::SpineChecker: a tool component for trying skeletal models. It points its asset path
// appliers at the location typed into its UI fields (prefix label, path field, "::", code field),
// refreshes the hosts that show a newly loaded model, and keeps a fetcher of the location's object
// alive: one is asked for every frame until it gives one (none is fine); a fetcher that reports a
// negative progress (failed) is disposed and dropped, so a new one is made the next frame.
// Node templates wire the fields' change events to onAssetChanged/onCodeChanged and the appliers'
// asset events to onModelUpdated. Main thread only.

#include "assets/extended_component_settings.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AssetPathApplier;

namespace engine {
class InputField;
class Text;
class Transform;
} // namespace engine

namespace spinefixed {

class SpineChecker final : public engine::Behaviour {
    ENGINE_OBJECT(SpineChecker)
public:
    using FetcherMaker = std::function<std::unique_ptr<ExtendedComponentSettings::AssetFetcher>(std::string_view location)>;

    SpineChecker();
    ~SpineChecker() override;

    // Settings, as the node template sets them.
    std::vector<engine::WeakRef<AssetPathApplier>> m_spinePathApplier;
    engine::WeakRef<engine::InputField> m_spineCode;
    engine::WeakRef<engine::Text> m_spineAssetPrefix;
    engine::WeakRef<engine::InputField> m_spineAssetPath;
    std::vector<engine::WeakRef<engine::Transform>> m_boneTransforms;

    // The prefix's text, the path's text, "::" and the code's text (a missing field adds nothing).
    std::string location() const;
    // Handlers of the template's events.
    void onAssetChanged() { applyLocation(); }
    void onCodeChanged() { applyLocation(); }
    void onModelUpdated(const std::shared_ptr<engine::Object>& modelAsset);

    ExtendedComponentSettings::AssetFetcher* assetFetcher() const { return m_assetFetcher.get(); }
    // Where fetchers come from (the bundle-backed fetcher of engine objects unless replaced).
    void setFetcherMaker(FetcherMaker maker) { m_fetcherMaker = std::move(maker); }

    void start() override { applyLocation(); }
    void update() override;
    void onDestroy() override;

private:
    void applyLocation();

    std::unique_ptr<ExtendedComponentSettings::AssetFetcher> m_assetFetcher;
    FetcherMaker m_fetcherMaker;
};

} // namespace spinefixed
