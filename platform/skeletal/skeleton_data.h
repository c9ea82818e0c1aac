#pragma once

// skeletal::SkeletonData: the read-only setup of a skeleton: bones, slots, skins and animations,
// read from the runtime's JSON file at a scale. Shared (std::shared_ptr<const SkeletonData>) by
// every skeleton and animation state made from it, so that it outlives them whatever its asset
// does.
//
// The file:
//   {"bones": [{"name": "root"},
//              {"name": "arm", "parent": "root", "x": 10, "y": 0, "rotation": 90, "scaleX": 1, "scaleY": 1}],
//    "slots": [{"name": "body", "bone": "root", "attachment": "body", "color": [1, 1, 1, 1]}],
//    "skins": [{"name": "default", "attachments": {"body": {
//                 "body": {"type": "region", "region": "body", "x": 0, "y": 0, "rotation": 0,
//                          "width": 10, "height": 10},
//                 "cloth": {"type": "mesh", "region": "cloth", "vertices": [x, y, ...],
//                           "uvs": [u, v, ...], "triangles": [0, 1, 2, ...]}}}}],
//    "animations": [{"name": "wave", "duration": 1,
//                    "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 45}],
//                                      "translate": [{"time": 0, "x": 0, "y": 0}]}},
//                    "slots": {"body": {"attachment": [{"time": 0.5, "name": null}]}}}]}
// Rotations are in degrees, counter-clockwise; lengths (bone and attachment x, y, width, height,
// mesh vertices, translations) are multiplied by the scale. Missing numbers are 0 (scales 1,
// colours opaque white); a missing "type" is a region; a key's "name" of null hides the slot. Mesh
// uvs are fractions of the region (0..1 from its bottom-left). A missing "duration" is the last key
// time. A skin named "default" is the default skin.
//
// Refused, with a DataError naming the place: text that is not JSON or a section of the wrong
// shape; a bone whose parent is unknown or not listed before it; two bones, slots, skins or
// animations of one name; a slot on an unknown bone; a skin entry for an unknown slot; an
// attachment naming a region no atlas has; a mesh whose uv count differs from its vertex count,
// whose triangle list is not a multiple of 3 long or names a vertex past its count; a timeline
// naming an unknown bone or slot, or whose key times do not increase; a negative duration; a
// number that is not a finite float (after scaling); a scale that is not finite.

#include "platform/engine/math.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Material;
}

namespace skeletal {

class AtlasAsset;
class Skin;

struct BoneData {
    int index = 0;
    std::string name;
    int parentIndex = -1; // -1 for a root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    int index = 0;
    std::string name;
    int boneIndex = 0;
    std::string attachmentName; // the setup attachment; empty for none
    engine::Color color = engine::Color::white();
};

// Timelines. Keys are in increasing time; values between keys are linear (rotate, translate) or
// stepped (attachment); before the first key a bone timeline holds the first key's value and an
// attachment timeline shows the setup attachment; after the last, the last key holds.
struct RotateKey {
    float time = 0;
    float angle = 0; // degrees added to the setup rotation
};
struct TranslateKey {
    float time = 0;
    float x = 0, y = 0; // added to the setup position
};
struct AttachmentKey {
    float time = 0;
    std::optional<std::string> name; // none: no attachment
};
struct BoneTimeline {
    int boneIndex = 0;
    std::vector<RotateKey> rotate;
    std::vector<TranslateKey> translate;
};
struct SlotTimeline {
    int slotIndex = 0;
    std::vector<AttachmentKey> attachment;
};

class Animation {
public:
    Animation(std::string name, float duration, std::vector<BoneTimeline> bones, std::vector<SlotTimeline> slots);

    const std::string& name() const { return m_name; }
    float duration() const { return m_duration; }
    const std::vector<BoneTimeline>& boneTimelines() const { return m_bones; }
    const std::vector<SlotTimeline>& slotTimelines() const { return m_slots; }

    // Sampling at time (seconds into the animation).
    static float rotationAt(const BoneTimeline& timeline, float time);
    static engine::Vector2 translationAt(const BoneTimeline& timeline, float time);
    // The key in force at time, or null before the first key.
    static const AttachmentKey* attachmentAt(const SlotTimeline& timeline, float time);

private:
    std::string m_name;
    float m_duration = 0;
    std::vector<BoneTimeline> m_bones;
    std::vector<SlotTimeline> m_slots;
};

class SkeletonData {
public:
    // Reads a skeleton file whose attachments take their regions from atlases (searched in order,
    // each read when it is not yet) and the material of the region's page. Throws DataError (an
    // atlas's own reason is prefixed with its name).
    static std::shared_ptr<const SkeletonData> parse(std::string name, std::string_view json, float scale,
                                                     std::span<const std::shared_ptr<AtlasAsset>> atlases);

    const std::string& name() const { return m_name; }
    float scale() const { return m_scale; }

    // Bones, in file order (parents before children).
    const std::vector<BoneData>& bones() const { return m_bones; }
    const BoneData* findBone(std::string_view name) const;
    int findBoneIndex(std::string_view name) const; // -1 when missing

    // Slots, in file order, which is the draw order.
    const std::vector<SlotData>& slots() const { return m_slots; }
    const SlotData* findSlot(std::string_view name) const;
    int findSlotIndex(std::string_view name) const; // -1 when missing

    // Skins.
    const std::vector<std::shared_ptr<const Skin>>& skins() const { return m_skins; }
    // The skin named "default", or null.
    const std::shared_ptr<const Skin>& defaultSkin() const { return m_defaultSkin; }
    std::shared_ptr<const Skin> findSkin(std::string_view name) const;

    // Animations.
    const std::vector<std::shared_ptr<const Animation>>& animations() const { return m_animations; }
    std::shared_ptr<const Animation> findAnimation(std::string_view name) const;

private:
    friend struct SkeletonDataReader;
    std::string m_name;
    float m_scale = 1;
    std::vector<BoneData> m_bones;
    std::vector<SlotData> m_slots;
    std::vector<std::shared_ptr<const Skin>> m_skins;
    std::shared_ptr<const Skin> m_defaultSkin;
    std::vector<std::shared_ptr<const Animation>> m_animations;
};

} // namespace skeletal
