#pragma once

// skeletal::SkeletonDataAsset: a skeleton file with its atlases, read into skeleton data at the
// asset's scale on first request. skeletal::AnimationStateData: the settings animation states are
// made from (the skeleton data and a default mix).
//
// Loading. getSkeletonData reads the file (and any atlas not read yet) when no data is loaded; a
// failure logs one engine error, 'Skeleton data asset "NAME" could not be read: REASON', answers
// null, and the next request reads again. A scale change does not reload by itself: clear() drops
// the loaded data so that the next request reads it at the new scale.
//
// Lifetime. The loaded data and its animation state data are shared: clearing the asset, or
// destroying it, never frees data that skeletons or animation states made from it still hold.

#include "platform/engine/object.h"

#include <memory>
#include <string>
#include <vector>

namespace skeletal {

class AtlasAsset;
class SkeletonData;

class AnimationStateData {
public:
    // Null data throws std::invalid_argument.
    AnimationStateData(std::shared_ptr<const SkeletonData> skeletonData, float defaultMix);

    const std::shared_ptr<const SkeletonData>& skeletonData() const { return m_skeletonData; }
    // Seconds over which an entry mixes in when it replaces or follows another.
    float defaultMix() const { return m_defaultMix; }
    void setDefaultMix(float seconds) { m_defaultMix = seconds; }

private:
    std::shared_ptr<const SkeletonData> m_skeletonData;
    float m_defaultMix = 0;
};

class SkeletonDataAsset final : public engine::Object {
    ENGINE_OBJECT(SkeletonDataAsset)
public:
    static constexpr float kDefaultMix = 0.2f;

    static std::shared_ptr<SkeletonDataAsset> create(std::string name, std::string skeletonJson,
                                                     std::vector<std::shared_ptr<AtlasAsset>> atlasAssets,
                                                     float defaultMix = kDefaultMix);

    const std::string& skeletonJson() const { return m_json; }
    const std::vector<std::shared_ptr<AtlasAsset>>& atlasAssets() const { return m_atlasAssets; }

    // The scale lengths are read at (1 on creation). Stored as given; a scale that is not finite
    // makes every read fail.
    float scale() const { return m_scale; }
    void setScale(float scale) { m_scale = scale; }

    // Loading.
    // The skeleton data, read when none is loaded; null (logged) when it cannot be read.
    std::shared_ptr<const SkeletonData> getSkeletonData();
    // The animation state data of the loaded data (reading it when needed); null without data.
    std::shared_ptr<AnimationStateData> getAnimationStateData();
    // Drops the loaded data (its holders keep theirs).
    void clear();
    bool isLoaded() const { return m_data != nullptr; }
    // How many times data was read successfully.
    int loadCount() const { return m_loadCount; }

    // Only through create (the key is private).
    class Key {
        friend class SkeletonDataAsset;
        Key() = default;
    };
    SkeletonDataAsset(Key, std::string name, std::string skeletonJson,
                      std::vector<std::shared_ptr<AtlasAsset>> atlasAssets, float defaultMix);

private:
    std::string m_json;
    std::vector<std::shared_ptr<AtlasAsset>> m_atlasAssets;
    float m_scale = 1;
    float m_defaultMix = kDefaultMix;
    std::shared_ptr<const SkeletonData> m_data;
    std::shared_ptr<AnimationStateData> m_stateData;
    int m_loadCount = 0;
};

} // namespace skeletal
