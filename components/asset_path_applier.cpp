/*
 * Loads the asset named by a path and announces the object and its progress, and lets a second
 * component set or clear that path by screen position. Each request takes a new generation number
 * and starts a routine that polls the fetcher through updateStep() until it finishes, fails or is
 * superseded. Events run listeners that may destroy, disable or re-dirty the applier, so after
 * raising them the code checks superseded() before touching members again. AssetViewPortAttacher
 * works on top, calling setAssetPath() on its node's applier from update().
 */
#include "components/asset_path_applier.h"

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/rect.h"
#include "platform/engine/sprite.h"
#include "platform/engine/survives.h"
#include "util/miscellaneous_utility.h"
#include "util/unity_extend_utility_screen.h"

#include <algorithm>
#include <cmath>

ENGINE_DEFINE_TYPE(AssetPathApplier, {.fullName = "AssetPathApplier", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(AssetViewPortAttacher,
                   {.fullName = "AssetViewPortAttacher", .base = &engine::Behaviour::staticType})

using ExtendedComponentSettings::AssetFetcher;
using ExtendedComponentSettings::AssetLoaderStrategy;

// AssetPathApplier

void AssetPathApplier::registerMembers(engine::MemberTable<AssetPathApplier>& table) {
    table.field("m_assetPath", &AssetPathApplier::m_assetPath)
        .field("m_retryTimeAfterFailed", &AssetPathApplier::m_retryTimeAfterFailed)
        .method("forceUpdate", &AssetPathApplier::forceUpdate)
        .method("setAssetDirty", &AssetPathApplier::setAssetDirty);
}
ENGINE_DEFINE_MEMBERS(AssetPathApplier)

AssetPathApplier::AssetPathApplier() = default;

// After onDestroy() the fetcher is already released and this does nothing; it covers an applier
// destroyed without that call.
AssetPathApplier::~AssetPathApplier() { disposeFetcher(); }

void AssetPathApplier::copyTo(engine::Component& clone, const CloneMap& remap) const {
    // Settings and stored listeners are copied, but not the fetcher, the current object or the
    // progress, so the clone does not share this load.
    auto& c = static_cast<AssetPathApplier&>(clone);
    c.m_overrideStrategy = m_overrideStrategy;
    c.m_assetPath = m_assetPath;
    c.m_specifyType = m_specifyType;
    c.m_retryTimeAfterFailed = m_retryTimeAfterFailed;
    m_onAssetChanged->copyStoredListenersTo(*c.m_onAssetChanged, remap);
    m_onProgressChanged->copyStoredListenersTo(*c.m_onProgressChanged, remap);
}

void AssetPathApplier::setAssetPath(std::string_view path) {
    // Setting the same path again neither restarts the load nor raises events.
    if (path == m_assetPath)
        return;
    m_assetPath = path;
    setAllDirty(1);
}

void AssetPathApplier::setSpecifyType(SpecifyClass type) {
    if (type == m_specifyType)
        return;
    m_specifyType = type;
    setAllDirty(1);
}

AssetLoaderStrategy& AssetPathApplier::assetStrategy() const {
    // Asked when a fetcher is created, so a changed default strategy does not affect a fetcher
    // already in use.
    return m_overrideStrategy ? *m_overrideStrategy : ExtendedComponentSettings::GetDefaultAssetStrategy();
}

bool AssetPathApplier::isUpdating() const {
    // The updater may still be null, which counts as not updating.
    return m_coroutineUpdater && m_coroutineUpdater->lastCoroutine().isRunning();
}

void AssetPathApplier::setActiveAsset(std::shared_ptr<engine::Object> target, float progress, bool forceEvent) {
    // Without forceEvent only changes are announced: the same object going from 0.4 to 0.6 raises
    // the progress event alone. With it both events are raised, the object first.
    if (forceEvent || target != m_currentExpected) {
        // Stored before the event, so a listener reading the current object gets the new one.
        m_currentExpected = target;
        if (!engine::raiseEvent(m_onAssetChanged, *this, std::move(target)))
            return; // destroyed by a listener
        if (forceEvent) {
            m_currentProgress = progress;
            engine::raiseEvent(m_onProgressChanged, *this, progress);
            return;
        }
    }
    // A NaN progress counts as the same as a NaN announced before (it never equals itself).
    const bool same = progress == m_currentProgress || (std::isnan(progress) && std::isnan(m_currentProgress));
    if (!same) {
        m_currentProgress = progress;
        engine::raiseEvent(m_onProgressChanged, *this, progress);
    }
}

void AssetPathApplier::disposeFetcher() {
    // Moving the pointer out leaves m_currentAsset null before Dispose() runs, so a nested call
    // finds nothing to dispose twice.
    if (std::unique_ptr<AssetFetcher> fetcher = std::move(m_currentAsset))
        fetcher->Dispose();
}

void AssetPathApplier::dropAsset() {
    disposeFetcher();
    setActiveAsset(nullptr, 0.0f, false);
}

void AssetPathApplier::setAssetDirty(int32_t delayFrames) {
    if (!isActiveAndEnabled())
        return;
    // Makes superseded() true for every earlier routine, which then ends at its next check even if
    // it is in the middle of a wait.
    const uint64_t generation = ++m_generation;
    const engine::WeakRef<AssetPathApplier> self(this);
    if (m_currentAsset) {
        AssetFetcher& fetcher = *m_currentAsset;
        // Read before the events, because a listener may release the fetcher.
        const float progress = fetcher.GetProgress();
        setActiveAsset(fetcher.GetObject(), progress, true);
    } else {
        setActiveAsset(nullptr, 0.0f, true);
    }
    // A listener may have destroyed or disabled this, or marked it dirty again.
    if (superseded(self, generation) || !isActiveAndEnabled())
        return;
    UnityExtendUtility::ensureUpdater(*this, m_coroutineUpdater).Reorder(updateRoutine(self, generation, delayFrames));
}

void AssetPathApplier::setAllDirty(int32_t delayFrames) {
    // With the fetcher gone, setAssetDirty() announces a null object and progress 0 before the new
    // load begins. While inactive, only the release happens.
    disposeFetcher();
    setAssetDirty(delayFrames);
}

void AssetPathApplier::onDestroy() {
    // The new generation also ends a step that is on the stack right now, when a listener caused
    // the destruction.
    ++m_generation;
    if (m_coroutineUpdater)
        m_coroutineUpdater->Stop();
    disposeFetcher();
}

bool AssetPathApplier::superseded(const engine::WeakRef<AssetPathApplier>& self, uint64_t generation) {
    // Static and based on the weak reference, so it can be asked when the applier may no longer
    // exist. The null test must stay first, as the others dereference it.
    const AssetPathApplier* me = self.get();
    return me == nullptr || me->m_generation != generation || me->isDestroyRequested() ||
           me->node().isDestroyRequested();
}

AssetPathApplier::StepResult AssetPathApplier::updateStep(uint64_t generation) {
    // One poll of the load. The caller must have checked that the generation is current; a result
    // of Superseded means that members may no longer be touched.
    const engine::WeakRef<AssetPathApplier> self(this);
    if (m_assetPath.empty()) {
        dropAsset();
        return superseded(self, generation) ? StepResult::Superseded : StepResult::Done;
    }
    if (m_currentAsset) {
        // A fetcher for another path is dropped, and a new one is made further down in the same
        // step.
        if (!m_currentAsset->IsLocation(m_assetPath)) {
            dropAsset();
            if (superseded(self, generation))
                return StepResult::Superseded;
        } else if (m_currentExpected && m_currentProgress >= 1.0f) {
            return StepResult::Done;
        }
    }
    if (!m_currentAsset) {
        // Sprites are requested by their own type; the other setting accepts any object.
        const engine::Type& type =
            m_specifyType == SpecifyClass::Sprite ? engine::Sprite::staticType() : engine::Object::staticType();
        m_currentAsset = assetStrategy().fetcherForAsset(type, m_assetPath);
        if (!m_currentAsset)
            return StepResult::Failed;
    }
    AssetFetcher& fetcher = *m_currentAsset;
    const float progress = fetcher.GetProgress();
    // Only a progress from 0 up to but excluding 1 asks for another frame: 0.4 polls again, 1.0
    // ends the run. Computed before the events, after which the fetcher may be gone.
    const bool continuation = progress >= 0.0f && progress < 1.0f;
    setActiveAsset(fetcher.GetObject(), progress, false);
    if (superseded(self, generation))
        return StepResult::Superseded;
    if (!m_currentAsset && !continuation)
        return StepResult::Failed;
    return continuation ? StepResult::NextFrame : StepResult::Done;
}

engine::Routine AssetPathApplier::updateRoutine(engine::WeakRef<AssetPathApplier> self, uint64_t generation,
                                                int32_t delayFrames) {
    // A delay of 1 puts the first step one frame later, which lets several changes in one frame
    // end in a single load; 0 skips the wait.
    for (int32_t i = 0; i < delayFrames; ++i)
        co_await engine::NextFrame{};
    for (;;) {
        if (superseded(self, generation))
            co_return;
        StepResult result = self->updateStep(generation);
        // Listeners ran inside the step: nothing is touched before the applier is known alive.
        if (result == StepResult::Superseded || superseded(self, generation))
            co_return;
        AssetPathApplier* me = self.get();
        if (result == StepResult::Failed) {
            // Dropping the asset raises events as well, hence the second check.
            me->dropAsset();
            if (superseded(self, generation))
                co_return;
            me = self.get();
            const float retry = me->m_retryTimeAfterFailed;
            // Written as a negation so that NaN, like zero and negative times, means no retry.
            if (!(retry > 0.0f)) {
                result = StepResult::Done;
            } else {
                const double until = engine::Time::unscaledTime() + retry;
                // Waits at least one frame, however short the retry time. The applier is not
                // touched while waiting; the check at the top of the loop decides whether it may
                // go on.
                do
                    co_await engine::NextFrame{};
                while (engine::Time::unscaledTime() < until);
                continue;
            }
        }
        switch (result) {
        case StepResult::Superseded:
            co_return;
        case StepResult::Done:
            // Reached only by a current run. A superseded one leaves the updater alone, since a
            // newer request may be using it.
            if (me->m_coroutineUpdater)
                me->m_coroutineUpdater->FreeCurrent();
            co_return;
        default:
            co_await engine::NextFrame{};
        }
    }
}

// AssetViewPortAttacher

void AssetViewPortAttacher::registerMembers(engine::MemberTable<AssetViewPortAttacher>& table) {
    table.field("m_assetPath", &AssetViewPortAttacher::m_assetPath)
        .field("m_requireScreenRate", &AssetViewPortAttacher::m_requireScreenRate)
        .field("m_preserveScreenRate", &AssetViewPortAttacher::m_preserveScreenRate);
}
ENGINE_DEFINE_MEMBERS(AssetViewPortAttacher)

void AssetViewPortAttacher::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<AssetViewPortAttacher&>(clone);
    c.m_assetPath = m_assetPath;
    // References are remapped for the clone, and the warning flag is not copied.
    c.m_camera = static_cast<engine::Camera*>(remap.map(m_camera.get()));
    c.m_rectTransform = static_cast<engine::RectTransform*>(remap.map(m_rectTransform.get()));
    c.m_requireScreenRate = m_requireScreenRate;
    c.m_preserveScreenRate = m_preserveScreenRate;
    m_onRequiredEvent->copyStoredListenersTo(*c.m_onRequiredEvent, remap);
    m_onDiscardEvent->copyStoredListenersTo(*c.m_onDiscardEvent, remap);
}

void AssetViewPortAttacher::setAssetPath(std::string_view path) {
    if (path == m_assetPath)
        return;
    m_assetPath = path;
    // Only marks the applier dirty. Its own path is replaced later, when update() finds that the
    // wanted path differs.
    if (AssetPathApplier* applier = getComponent<AssetPathApplier>())
        applier->setAssetDirty(0);
}

void AssetViewPortAttacher::setRequireScreenRate(engine::Vector2 rate) {
    if (rate == m_requireScreenRate)
        return;
    m_requireScreenRate = rate;
    fixParameters();
}

void AssetViewPortAttacher::setPreserveScreenRate(float rate) {
    if (rate == m_preserveScreenRate)
        return;
    m_preserveScreenRate = rate;
    fixParameters();
}

void AssetViewPortAttacher::fixParameters() {
    // Keeps both areas from collapsing and the keep rate no smaller than either load rate: load
    // rates (2, 1) with a keep rate of 1.5 raise the latter to 2.
    m_requireScreenRate.x = std::max(m_requireScreenRate.x, 0.01f);
    m_requireScreenRate.y = std::max(m_requireScreenRate.y, 0.01f);
    m_preserveScreenRate = std::max(m_preserveScreenRate, std::max(m_requireScreenRate.x, m_requireScreenRate.y));
}

void AssetViewPortAttacher::clearAsset(std::unique_ptr<AssetFetcher>& fetcher) {
    // Same order as disposeFetcher(): the caller's pointer is null before Dispose() runs.
    if (std::unique_ptr<AssetFetcher> taken = std::move(fetcher))
        taken->Dispose();
}

namespace {

bool insideHalfOpen(const engine::Rect& r, engine::Vector2 p) {
    // Lower edges count and upper edges do not: from 0 to 100, 0 is inside and 100 is outside. A
    // NaN coordinate is always outside.
    return r.xMin() <= p.x && p.x < r.xMax() && r.yMin() <= p.y && p.y < r.yMax();
}

} // namespace

void AssetViewPortAttacher::update() {
    AssetPathApplier* applier = getComponent<AssetPathApplier>();
    if (applier == nullptr) {
        // Warns once per component, as this runs every frame.
        if (!m_warnedMissingApplier) {
            m_warnedMissingApplier = true;
            engine::Log::warning("AssetViewPortAttacher needs an AssetPathApplier on its node", this);
        }
        return;
    }
    // Stays empty unless the node is in range, and an empty path tells the applier to drop its
    // asset.
    std::string_view wanted;
    if (!m_assetPath.empty()) {
        engine::Vector2 point;
        engine::Rect reference;
        if (engine::RectTransform* rect = m_rectTransform.get()) {
            // Point and reference must share one space: local to the given rectangle here, screen
            // pixels in the other branch.
            const engine::Vector3 local = rect->inverseTransformPoint(transform().position());
            point = {local.x, local.y};
            reference = rect->rect();
        } else {
            point = UnityExtendUtility::WorldToScreenPosition(transform().position(), &transform(), m_camera.get());
            reference = engine::Rect(0.0f, 0.0f, static_cast<float>(engine::Screen::width()),
                                     static_cast<float>(engine::Screen::height()));
        }
        const engine::Vector2 centre = reference.center();
        const engine::Rect loadArea = MiscellaneousUtility::rectAsCenter(
            centre, {reference.width * m_requireScreenRate.x, reference.height * m_requireScreenRate.y});
        // The keep area is a square on the longer side: 1920 by 1080 at a rate of 1.2 gives 2304
        // each way.
        const float side = std::max(reference.width, reference.height) * m_preserveScreenRate;
        const engine::Rect keepArea = MiscellaneousUtility::rectAsCenter(centre, {side, side});
        // The larger area counts only while the applier has a path. A node moving around the edge
        // of the load area therefore does not load and unload repeatedly.
        const bool visible =
            insideHalfOpen(loadArea, point) || (!applier->assetPath().empty() && insideHalfOpen(keepArea, point));
        if (visible)
            wanted = m_assetPath;
    }
    if (wanted == applier->assetPath())
        return;
    // Set before the event, so listeners see the applier's new path. Going from one path straight
    // to another raises only the required event, with no discard between.
    applier->setAssetPath(wanted);
    const bool required = !wanted.empty();
    engine::raiseEvent(required ? m_onRequiredEvent : m_onDiscardEvent, *this);
}
