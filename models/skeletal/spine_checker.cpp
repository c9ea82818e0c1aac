/*
 * Joins the UI texts into one location string and hands it to the appliers, then answers a loaded
 * model by updating the controllers that show it and zeroing the bone transforms. Apart from that
 * path, update() polls a fetcher made for the same string, which is read only when a fetcher is
 * made. References to other objects are weak, so dead ones are skipped.
 */
#include "models/skeletal/spine_checker.h"

#include "assets/bundle_fetcher.h"
#include "components/asset_path_applier.h"
#include "models/core/model_controller.h"
#include "models/core/model_data_asset.h"
#include "platform/engine/input_field.h"
#include "platform/engine/node.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"

ENGINE_DEFINE_TYPE(spinefixed::SpineChecker,
                   {.fullName = "spinefixed.SpineChecker", .base = &engine::Behaviour::staticType})

namespace spinefixed {

SpineChecker::SpineChecker()
    : m_fetcherMaker([](std::string_view location) {
          return BundleFetcher::createAssetFetcher(location, engine::Object::staticType());
      }) {}

SpineChecker::~SpineChecker() {
    // Covers a checker destroyed without onDestroy(), which would have left this pointer null.
    if (m_assetFetcher)
        m_assetFetcher->Dispose();
}

std::string SpineChecker::location() const {
    std::string out;
    if (const engine::Text* prefix = m_spineAssetPrefix.get())
        out += prefix->text();
    if (const engine::InputField* path = m_spineAssetPath.get())
        out += path->text();
    // Added even when fields are missing: prefix "a/", path "b" and code "c" give "a/b::c", and no
    // fields at all give "::".
    out += "::";
    if (const engine::InputField* code = m_spineCode.get())
        out += code->text();
    return out;
}

void SpineChecker::applyLocation() {
    const std::string where = location();
    for (const engine::WeakRef<AssetPathApplier>& applier : m_spinePathApplier)
        if (AssetPathApplier* alive = applier.get())
            alive->setAssetPath(where);
}

void SpineChecker::onModelUpdated(const std::shared_ptr<engine::Object>& modelAsset) {
    if (!modelAsset)
        return;
    // Walks a copy, so a change to the applier list during updateAnimation() cannot invalidate the
    // loop.
    for (const engine::WeakRef<AssetPathApplier>& applier : std::vector(m_spinePathApplier)) {
        AssetPathApplier* alive = applier.get();
        if (alive == nullptr)
            continue;
        for (engine::Component* component : alive->node().getComponents(IModelController::staticType())) {
            engine::WeakRef<engine::Component> still(component);
            auto* controller = dynamic_cast<IModelController*>(component);
            if (still && controller != nullptr && controller->modelAsset().get() == modelAsset.get())
                controller->updateAnimation(true);
        }
    }
    // Runs once per non-null model, even when no controller matched.
    for (const engine::WeakRef<engine::Transform>& bone : m_boneTransforms)
        if (engine::Transform* alive = bone.get())
            alive->setLocalPosition({0.0f, 0.0f, 0.0f});
}

void SpineChecker::update() {
    // The frame that makes a fetcher does not poll it. If the maker gives null, the next frame
    // tries again.
    if (!m_assetFetcher) {
        if (m_fetcherMaker)
            m_assetFetcher = m_fetcherMaker(location());
        return;
    }
    // Read before GetObject(), so a failure arising in that call is noticed a frame later.
    const float progress = m_assetFetcher->GetProgress();
    m_assetFetcher->GetObject();
    if (progress < 0.0f) {
        // Failed: not used again.
        std::unique_ptr<ExtendedComponentSettings::AssetFetcher> failed = std::move(m_assetFetcher);
        failed->Dispose();
    }
}

void SpineChecker::onDestroy() {
    // Moving the fetcher out first leaves the member null, so the destructor does not dispose it
    // again.
    if (std::unique_ptr<ExtendedComponentSettings::AssetFetcher> fetcher = std::move(m_assetFetcher))
        fetcher->Dispose();
}

} // namespace spinefixed
