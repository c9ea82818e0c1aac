/*
 * Reads the skeleton on demand and caches the result as a pair: the parsed data and one animation
 * state data built on it. Both getters go through getSkeletonData, which fills the pair, and clear
 * empties it, so neither half is ever held without the other.
 */
#include "platform/skeletal/skeleton_data_asset.h"

#include "platform/engine/log.h"
#include "platform/skeletal/atlas.h"
#include "platform/skeletal/data_error.h"
#include "platform/skeletal/skeleton_data.h"

#include <stdexcept>

namespace skeletal {

ENGINE_DEFINE_TYPE(SkeletonDataAsset, {.fullName = "skeletal.SkeletonDataAsset", .base = &engine::Object::staticType})

AnimationStateData::AnimationStateData(std::shared_ptr<const SkeletonData> skeletonData, float defaultMix)
    : m_skeletonData(std::move(skeletonData)), m_defaultMix(defaultMix) {
    if (!m_skeletonData)
        throw std::invalid_argument("animation state data is made from null skeleton data");
}

std::shared_ptr<SkeletonDataAsset> SkeletonDataAsset::create(std::string name, std::string skeletonJson,
                                                             std::vector<std::shared_ptr<AtlasAsset>> atlasAssets,
                                                             float defaultMix) {
    return std::make_shared<SkeletonDataAsset>(Key{}, std::move(name), std::move(skeletonJson), std::move(atlasAssets),
                                               defaultMix);
}

SkeletonDataAsset::SkeletonDataAsset(Key, std::string name, std::string skeletonJson,
                                     std::vector<std::shared_ptr<AtlasAsset>> atlasAssets, float defaultMix)
    : m_json(std::move(skeletonJson)), m_atlasAssets(std::move(atlasAssets)), m_defaultMix(defaultMix) {
    setName(std::move(name));
}

std::shared_ptr<const SkeletonData> SkeletonDataAsset::getSkeletonData() {
    if (m_data)
        return m_data;
    try {
        auto data = SkeletonData::parse(name(), m_json, m_scale, m_atlasAssets);
        // Built before m_data is set, because m_data alone marks the asset as loaded: if this
        // threw afterwards, later calls would return early and the state data would stay null.
        m_stateData = std::make_shared<AnimationStateData>(data, m_defaultMix);
        m_data = std::move(data);
        ++m_loadCount;
    } catch (const DataError& e) {
        // Only DataError ends here as a null result; other exceptions, such as a failed
        // allocation, reach the caller.
        engine::Log::error("Skeleton data asset \"" + name() + "\" could not be read: " + e.what(), this);
    }
    return m_data;
}

std::shared_ptr<AnimationStateData> SkeletonDataAsset::getAnimationStateData() {
    getSkeletonData();
    return m_stateData;
}

// The load count is kept. A mix changed on the old state data does not carry over: the next load
// starts from m_defaultMix again.
void SkeletonDataAsset::clear() {
    m_data.reset();
    m_stateData.reset();
}

} // namespace skeletal
