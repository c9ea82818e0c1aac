#pragma once

// AssetPathApplier: loads one asset by its location path through the component library's asset
// loader strategy and announces the loaded object (onAssetChanged) and the load progress
// (onProgressChanged) to the listeners on its node, which put the asset to use.
//
// Use (the skeletal checker, node templates, the native module's operations):
//     applier.setSpecifyType(AssetPathApplier::SpecifyClass::Sprite);   // optional
//     applier.setAssetPath("ui/icons/star");   // null and 0 announced now, the load starts next frame
//     applier.onAssetChanged().addListener(...);  // the object, or null when dropped
//     applier.setAssetPath("");                // drops the asset (fetcher disposed, null and 0)
// assetStrategy() is the override strategy when one is set, else the default one
// (ExtendedComponentSettings::GetDefaultAssetStrategy()).
//
// Announcing: an unforced announcement raises onAssetChanged only for another object and
// onProgressChanged only for another value; a forced one raises both. Every dirty mark re-announces
// forced (the fetcher's object and progress, or null and 0) and replaces the update routine. The
// routine polls the fetcher every frame while 0 <= progress < 1. A missing creator, or a fetcher
// dropped by a listener during the announcement, is a failed load: the asset is dropped and, when
// retryTimeAfterFailed > 0, the load is tried again after that many seconds of unscaled time. A
// fetcher that finishes without an object is announced (null with its progress), not retried.
//
// Listeners run inside the update step and may set a path, disable or destroy the node: the
// routine then ends at once without touching the applier (a generation count names the live
// routine). Disabling keeps the fetcher; enabling drops it and loads anew. Destroying disposes it.
// Main thread only.
//
// AssetViewPortAttacher: beside an applier, gives it m_assetPath while the node is near the visible
// area (the load area: the reference rectangle's centre, its size times requireScreenRate; once
// loaded it stays while inside the keep area: a square of max(width, height) times
// preserveScreenRate) and an empty path outside. The reference is the screen (the node's screen
// point through referedCamera, or the main camera) or, when set, a rectangle transform (the node's
// position in its local space). Containment is half-open (min <= p < max). Without an applier on
// the node the attacher does nothing (one warning per attacher).

#include "assets/extended_component_settings.h"
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/reflection.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"
#include "platform/engine/vector.h"
#include "util/coroutine_updater.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class AssetPathApplier final : public engine::Behaviour {
    ENGINE_OBJECT(AssetPathApplier)
public:
    enum class SpecifyClass : int32_t { Default = 0, Sprite = 1 };
    using AssetEvent = engine::Event<std::shared_ptr<engine::Object>>;
    using FloatEvent = engine::Event<float>;

    static constexpr float kDefaultRetryTime = 6.5f;

    AssetPathApplier();
    ~AssetPathApplier() override;

    const std::string& assetPath() const { return m_assetPath; }
    // A different path is stored and everything marked dirty with a delay of one frame.
    void setAssetPath(std::string_view path);
    SpecifyClass specifyType() const { return m_specifyType; }
    void setSpecifyType(SpecifyClass type);
    float retryTimeAfterFailed() const { return m_retryTimeAfterFailed; }
    void setRetryTimeAfterFailed(float seconds) { m_retryTimeAfterFailed = seconds; }
    // The override strategy, else the default strategy.
    ExtendedComponentSettings::AssetLoaderStrategy& assetStrategy() const;
    // Null: back to the default strategy. Takes effect with the next fetcher.
    void setAssetStrategy(std::shared_ptr<ExtendedComponentSettings::AssetLoaderStrategy> strategy) {
        m_overrideStrategy = std::move(strategy);
    }

    ExtendedComponentSettings::AssetFetcher* currentAsset() const { return m_currentAsset.get(); }
    // The object and progress last announced.
    const std::shared_ptr<engine::Object>& currentExpected() const { return m_currentExpected; }
    float currentProgress() const { return m_currentProgress; }
    AssetEvent& onAssetChanged() { return *m_onAssetChanged; }
    FloatEvent& onProgressChanged() { return *m_onProgressChanged; }

    void forceUpdate() { setAssetDirty(0); }
    // Nothing while not active and enabled. Otherwise re-announces forced and replaces the update
    // routine by one that waits delayFrames frames first.
    void setAssetDirty(int32_t delayFrames);
    // Disposes the fetcher, then setAssetDirty(delayFrames).
    void setAllDirty(int32_t delayFrames);
    // True while an update routine is running.
    bool isUpdating() const;

    void onEnable() override { setAllDirty(0); }
    void start() override { setAllDirty(0); }
    void onDestroy() override;
    void onEditorReset() override { setAllDirty(1); }
    void onEditorValidate() override { setAllDirty(1); }

    static void registerMembers(engine::MemberTable<AssetPathApplier>& table);

private:
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

    enum class StepResult { Done, NextFrame, Failed, Superseded };

    void setActiveAsset(std::shared_ptr<engine::Object> target, float progress, bool forceEvent);
    // Disposes and forgets the fetcher.
    void disposeFetcher();
    // Disposes the fetcher and announces null and 0 (unforced).
    void dropAsset();
    // True when self is gone, being destroyed, or no longer runs the routine of generation.
    static bool superseded(const engine::WeakRef<AssetPathApplier>& self, uint64_t generation);
    StepResult updateStep(uint64_t generation);
    static engine::Routine updateRoutine(engine::WeakRef<AssetPathApplier> self, uint64_t generation,
                                         int32_t delayFrames);

    std::shared_ptr<ExtendedComponentSettings::AssetLoaderStrategy> m_overrideStrategy;
    std::unique_ptr<ExtendedComponentSettings::AssetFetcher> m_currentAsset;
    std::shared_ptr<engine::Object> m_currentExpected;
    float m_currentProgress = 0.0f;
    std::optional<UnityExtendUtility::CoroutineUpdater> m_coroutineUpdater;
    std::string m_assetPath;
    SpecifyClass m_specifyType = SpecifyClass::Default;
    float m_retryTimeAfterFailed = kDefaultRetryTime;
    std::shared_ptr<AssetEvent> m_onAssetChanged = std::make_shared<AssetEvent>();
    std::shared_ptr<FloatEvent> m_onProgressChanged = std::make_shared<FloatEvent>();
    uint64_t m_generation = 0; // names the live update routine
};

class AssetViewPortAttacher final : public engine::Behaviour {
    ENGINE_OBJECT(AssetViewPortAttacher)
public:
    using ActionEvent = engine::Event<>;

    const std::string& assetPath() const { return m_assetPath; }
    // A different path is stored and the applier on the node gets setAssetDirty(0).
    void setAssetPath(std::string_view path);
    engine::Camera* referedCamera() const { return m_camera.get(); }
    void setReferedCamera(engine::Camera* camera) { m_camera = camera; }
    engine::RectTransform* rectTransform() const { return m_rectTransform.get(); }
    void setRectTransform(engine::RectTransform* rect) { m_rectTransform = rect; }
    engine::Vector2 requireScreenRate() const { return m_requireScreenRate; }
    void setRequireScreenRate(engine::Vector2 rate);
    float preserveScreenRate() const { return m_preserveScreenRate; }
    void setPreserveScreenRate(float rate);
    ActionEvent& onRequiredEvent() { return *m_onRequiredEvent; }
    ActionEvent& onDiscardEvent() { return *m_onDiscardEvent; }

    // Does nothing.
    void onUpdated(bool fetcherChanged) { (void)fetcherChanged; }
    // Disposes and clears the fetcher.
    static void clearAsset(std::unique_ptr<ExtendedComponentSettings::AssetFetcher>& fetcher);

    void update() override;
    void onEditorReset() override { fixParameters(); }
    void onEditorValidate() override { fixParameters(); }

    static void registerMembers(engine::MemberTable<AssetViewPortAttacher>& table);

private:
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;
    // Each load rate at least 0.01, the keep rate at least the larger load rate.
    void fixParameters();

    std::string m_assetPath;
    engine::WeakRef<engine::Camera> m_camera;
    engine::WeakRef<engine::RectTransform> m_rectTransform;
    engine::Vector2 m_requireScreenRate{3.5f, 3.5f};
    float m_preserveScreenRate = 9.5f;
    std::shared_ptr<ActionEvent> m_onRequiredEvent = std::make_shared<ActionEvent>();
    std::shared_ptr<ActionEvent> m_onDiscardEvent = std::make_shared<ActionEvent>();
    bool m_warnedMissingApplier = false;
};
