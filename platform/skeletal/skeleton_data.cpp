/*
 * Reads skeleton JSON into shared, read-only data and samples the animation timelines stored in
 * it. Parsing loads the atlases first and then reads bones, slots, skins and animations in that
 * order, because each section refers by name to things read before it. The reader writes straight
 * into the SkeletonData being built, so the public lookups double as checks for duplicates and
 * unknown names. A broken rule throws DataError and the half-built data is discarded. The samplers
 * rely on the strictly increasing key times enforced while reading.
 */
#include "platform/skeletal/skeleton_data.h"

#include "platform/engine/mathf.h"
#include "platform/skeletal/atlas.h"
#include "platform/skeletal/attachment.h"
#include "platform/skeletal/detail/json_read.h"
#include "platform/skeletal/skin.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace skeletal {

using detail::Json;
using detail::inQuotes;

// Animation.

Animation::Animation(std::string name, float duration, std::vector<BoneTimeline> bones,
                     std::vector<SlotTimeline> slots)
    : m_name(std::move(name)), m_duration(duration), m_bones(std::move(bones)), m_slots(std::move(slots)) {}

namespace {

// The index of the last key at or before time (0 before the first), for keys in increasing time.
template <class Key>
size_t keyAt(const std::vector<Key>& keys, float time) {
    // Finds the first key later than time and steps back one. With keys at 0, 1 and 2, time 1
    // gives index 1, 1.5 also gives 1, and -1 gives 0. An empty list gives 0 as well, so callers
    // test for that before indexing.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

// Where time lies between key i and key i + 1, in [0, 1]; 0 outside the keys.
template <class Key>
float fractionAt(const std::vector<Key>& keys, size_t i, float time) {
    // Covers the last key, which has no successor, and times before the first key. The negated
    // comparison also sends a NaN time here.
    if (i + 1 >= keys.size() || !(time > keys[i].time))
        return 0.0f;
    // Never zero, because the times strictly increase. Keys at 1 and 3 with time 1.5 give 0.5 / 2
    // = 0.25.
    const double span = double(keys[i + 1].time) - keys[i].time;
    return static_cast<float>(std::clamp((double(time) - keys[i].time) / span, 0.0, 1.0));
}

} // namespace

// Holds the first key's angle before it and the last key's after it, and interpolates linearly in
// between. A bone without rotate keys yields 0.
float Animation::rotationAt(const BoneTimeline& timeline, float time) {
    const auto& keys = timeline.rotate;
    if (keys.empty())
        return 0.0f;
    const size_t i = keyAt(keys, time);
    const float f = fractionAt(keys, i, time);
    // Returning here is also what keeps keys[i + 1] in range below, as the fraction is 0 at the
    // last key.
    if (f == 0.0f)
        return keys[i].angle;
    // The angles are blended as plain numbers, not by the shortest way round: from 350 to 10, the
    // halfway value is 180. The difference is taken in double because that of two large floats
    // could overflow.
    return engine::saturatedFloat(keys[i].angle + (double(keys[i + 1].angle) - keys[i].angle) * f);
}

// Works like rotationAt, with one fraction shared by both axes.
engine::Vector2 Animation::translationAt(const BoneTimeline& timeline, float time) {
    const auto& keys = timeline.translate;
    if (keys.empty())
        return {};
    const size_t i = keyAt(keys, time);
    const float f = fractionAt(keys, i, time);
    if (f == 0.0f)
        return {keys[i].x, keys[i].y};
    return {engine::saturatedFloat(keys[i].x + (double(keys[i + 1].x) - keys[i].x) * f),
            engine::saturatedFloat(keys[i].y + (double(keys[i + 1].y) - keys[i].y) * f)};
}

// Attachments switch in steps, with no blending. Before the first key the result is null, unlike
// the rotation and translation samplers, which hold their first key. The pointer leads into the
// timeline, so it is valid only while those keys stay in place.
const AttachmentKey* Animation::attachmentAt(const SlotTimeline& timeline, float time) {
    const auto& keys = timeline.attachment;
    if (keys.empty() || !(time >= keys.front().time))
        return nullptr;
    return &keys[keyAt(keys, time)];
}

// Reading.

struct SkeletonDataReader {
    // Plain pointers borrowed from an asset; the caller's list of shared pointers keeps the assets
    // alive during the parse. The materials are indexed by atlas page.
    struct AtlasSource {
        const AtlasAsset* asset;
        const Atlas* atlas;
        const std::vector<std::shared_ptr<engine::Material>>* materials;
    };

    // The object under construction: lookups on it see just what has been read so far.
    SkeletonData& data;
    float scale;
    std::vector<AtlasSource> atlases;

    void readBones(const Json& root) {
        const Json* bones = detail::arrayMember(root, "bones", "", false);
        if (bones == nullptr)
            return;
        for (size_t i = 0; i < bones->size(); ++i) {
            const std::string where = "bones[" + std::to_string(i) + "]";
            const Json& bone = (*bones)[i];
            detail::requireObject(bone, where);
            BoneData out;
            out.index = static_cast<int>(i);
            out.name = detail::textMember(bone, "name", where);
            // The bone itself is not in the list yet, so a hit can only be an earlier one.
            if (data.findBone(out.name) != nullptr)
                throw DataError("two bones are named " + inQuotes(out.name));
            if (const Json* parent = detail::member(bone, "parent")) {
                if (!parent->is_string())
                    throw DataError(where + ".parent is not a text");
                // Only bones listed before count, so no cycle can be read.
                out.parentIndex = data.findBoneIndex(parent->get<std::string>());
                // Refuses a bone naming itself too, as it is added only at the end of the loop
                // body. Skeleton depends on the resulting order: its constructor takes pointers to
                // parents already built, and its world update is a single pass.
                if (out.parentIndex < 0)
                    throw DataError("bone " + inQuotes(out.name) + ": parent " + inQuotes(parent->get<std::string>()) +
                                    " is unknown or listed after it");
            }
            // The import scale applies to positions only. Rotation and scale factors are read
            // without it, as they do not depend on the unit of length.
            out.x = detail::floatMember(bone, "x", where, 0, scale);
            out.y = detail::floatMember(bone, "y", where, 0, scale);
            out.rotation = detail::floatMember(bone, "rotation", where, 0);
            out.scaleX = detail::floatMember(bone, "scaleX", where, 1);
            out.scaleY = detail::floatMember(bone, "scaleY", where, 1);
            // Appended in list order with nothing skipped, so a bone's index equals its place in
            // the vector, and lookups can use one as the other.
            data.m_bones.push_back(std::move(out));
        }
    }

    void readSlots(const Json& root) {
        const Json* slots = detail::arrayMember(root, "slots", "", false);
        if (slots == nullptr)
            return;
        for (size_t i = 0; i < slots->size(); ++i) {
            const std::string where = "slots[" + std::to_string(i) + "]";
            const Json& slot = (*slots)[i];
            detail::requireObject(slot, where);
            SlotData out;
            out.index = static_cast<int>(i);
            out.name = detail::textMember(slot, "name", where);
            if (data.findSlot(out.name) != nullptr)
                throw DataError("two slots are named " + inQuotes(out.name));
            const std::string bone = detail::textMember(slot, "bone", where);
            // Needs the bones to be read already. A slot must have a bone, as Skeleton indexes its
            // bones with this value unchecked.
            out.boneIndex = data.findBoneIndex(bone);
            if (out.boneIndex < 0)
                throw DataError("slot " + inQuotes(out.name) + ": bone " + inQuotes(bone) + " is unknown");
            // Not checked against any skin, since skins are read later. A name that none of them
            // supplies simply leaves the slot empty when the skeleton is posed.
            out.attachmentName = detail::textMember(slot, "attachment", where, "");
            if (const Json* color = detail::member(slot, "color")) {
                if (!color->is_array() || color->size() != 4)
                    throw DataError(where + ".color is not an array of 4 numbers");
                const std::string cwhere = where + ".color";
                // All four components have to be given; without a color member the default of
                // SlotData stays.
                out.color = {detail::finiteFloat((*color)[0], cwhere), detail::finiteFloat((*color)[1], cwhere),
                             detail::finiteFloat((*color)[2], cwhere), detail::finiteFloat((*color)[3], cwhere)};
            }
            data.m_slots.push_back(std::move(out));
        }
    }

    // The region of that name in the first atlas that has it, with its page's material.
    std::pair<const AtlasRegion*, std::shared_ptr<engine::Material>> findRegion(const std::string& name) const {
        // The order of the atlases matters: a region in an earlier one hides a region of the same
        // name in a later one.
        for (const AtlasSource& source : atlases)
            if (const AtlasRegion* region = source.atlas->findRegion(name)) {
                std::shared_ptr<engine::Material> material;
                // A page without a material does not fail the lookup; the region is returned with
                // a null material.
                if (region->page < static_cast<int>(source.materials->size()))
                    material = (*source.materials)[static_cast<size_t>(region->page)];
                return {region, std::move(material)};
            }
        // A null region is the sign of failure, which readAttachment turns into an error.
        return {nullptr, nullptr};
    }

    std::vector<engine::Vector2> readPairs(const Json& entry, std::string_view key, const std::string& where,
                                           float factor) {
        // Dereferenced untested because the list is requested as required, unlike the optional
        // lists of the section readers.
        const Json& list = *detail::arrayMember(entry, key, where, true);
        const std::string lwhere = where + "." + std::string(key);
        // Checked first so that list[i + 1] exists for each even i. The list 0, 0, 4, 2 becomes
        // the two points (0, 0) and (4, 2).
        if (list.size() % 2 != 0)
            throw DataError(lwhere + " does not hold pairs");
        std::vector<engine::Vector2> out;
        out.reserve(list.size() / 2);
        for (size_t i = 0; i < list.size(); i += 2)
            out.push_back({detail::finiteFloat(list[i], lwhere, factor), detail::finiteFloat(list[i + 1], lwhere, factor)});
        return out;
    }

    std::shared_ptr<const Attachment> readAttachment(const std::string& name, const Json& entry,
                                                     const std::string& where) {
        detail::requireObject(entry, where);
        const std::string type = detail::textMember(entry, "type", where, "region");
        // Falls back to the attachment's own name. Giving the region separately lets several skins
        // use one attachment name for different images, which is what setSkin needs to swap them.
        const std::string regionName = detail::textMember(entry, "region", where, name);
        // Looked up before the type is examined, so both kinds need a region, and a missing one is
        // reported ahead of an unknown type.
        auto [region, material] = findRegion(regionName);
        if (region == nullptr)
            throw DataError("attachment " + inQuotes(name) + ": region " + inQuotes(regionName) + " is in no atlas");
        if (type == "region") {
            RegionAttachment::Placement placement;
            // Offsets and sizes take the import scale, the rotation does not. Width and height are
            // 0 when left out.
            placement.x = detail::floatMember(entry, "x", where, 0, scale);
            placement.y = detail::floatMember(entry, "y", where, 0, scale);
            placement.rotation = detail::floatMember(entry, "rotation", where, 0);
            placement.width = detail::floatMember(entry, "width", where, 0, scale);
            placement.height = detail::floatMember(entry, "height", where, 0, scale);
            return std::make_shared<RegionAttachment>(name, regionName, std::move(material), placement, region->uvRect);
        }
        if (type != "mesh")
            throw DataError(where + ".type " + inQuotes(type) + " is neither \"region\" nor \"mesh\"");
        auto geometry = std::make_shared<MeshAttachment::Geometry>();
        geometry->vertices = readPairs(entry, "vertices", where, scale);
        // Read with factor 1, since the import scale is meant for lengths and must not move
        // texture coordinates.
        geometry->regionUVs = readPairs(entry, "uvs", where, 1.0f);
        // The mesh generator reads one uv for each vertex by the same index, so a shorter list
        // would be read past its end.
        if (geometry->regionUVs.size() != geometry->vertices.size())
            throw DataError("mesh " + inQuotes(name) + ": " + std::to_string(geometry->regionUVs.size()) + " uvs for " +
                            std::to_string(geometry->vertices.size()) + " vertices");
        const Json& triangles = *detail::arrayMember(entry, "triangles", where, true);
        // Counts indices, not triangles: 6 indices describe two triangles, while 7 would leave one
        // incomplete.
        if (triangles.size() % 3 != 0)
            throw DataError("mesh " + inQuotes(name) + ": " + std::to_string(triangles.size()) +
                            " triangle indices, not a multiple of 3");
        const int vertexCount = static_cast<int>(geometry->vertices.size());
        geometry->triangles.reserve(triangles.size());
        for (const Json& index : triangles) {
            if (!index.is_number_integer())
                throw DataError(where + ".triangles is not a list of integers");
            // Unsigned values are compared as unsigned, so one above the int64_t range is never
            // converted before the test. With 3 vertices, 0 to 2 pass, while 3 and -1 are refused;
            // with none, each index is refused.
            const bool inRange = index.is_number_unsigned() ? index.get<uint64_t>() < uint64_t(vertexCount)
                                                            : index.get<int64_t>() >= 0 && index.get<int64_t>() < vertexCount;
            if (!inRange)
                throw DataError("mesh " + inQuotes(name) + ": a triangle names vertex " + index.dump() + " of " +
                                std::to_string(vertexCount));
            // The narrowing loses nothing, because the value is below vertexCount, which is an
            // int.
            geometry->triangles.push_back(static_cast<int32_t>(index.get<int64_t>()));
        }
        auto mesh = std::make_shared<MeshAttachment>(name, regionName, std::move(material), std::move(geometry),
                                                     region->uvRect);
        return mesh;
    }

    // Runs after readSlots, since attachments are filed under slot indices and the JSON gives slot
    // names. A skin without attachments is allowed and stays empty.
    void readSkins(const Json& root) {
        const Json* skins = detail::arrayMember(root, "skins", "", false);
        if (skins == nullptr)
            return;
        for (size_t i = 0; i < skins->size(); ++i) {
            const std::string where = "skins[" + std::to_string(i) + "]";
            const Json& skin = (*skins)[i];
            detail::requireObject(skin, where);
            auto out = std::make_shared<Skin>(detail::textMember(skin, "name", where));
            // Tested against the skins already stored; this one joins them only at the end of the
            // loop body.
            if (data.findSkin(out->name()) != nullptr)
                throw DataError("two skins are named " + inQuotes(out->name()));
            if (const Json* slots = detail::objectMember(skin, "attachments", where, false)) {
                for (const auto& [slotName, entries] : slots->items()) {
                    const int slotIndex = data.findSlotIndex(slotName);
                    if (slotIndex < 0)
                        throw DataError("skin " + inQuotes(out->name()) + ": slot " + inQuotes(slotName) + " is unknown");
                    const std::string swhere = where + ".attachments." + slotName;
                    detail::requireObject(entries, swhere);
                    // The JSON key becomes both the name the skin files the attachment under and
                    // the attachment's own name. Skeleton::setSkin depends on the two agreeing
                    // when it looks an attachment up again by name().
                    for (const auto& [attachmentName, entry] : entries.items())
                        out->setAttachment(slotIndex, attachmentName,
                                           readAttachment(attachmentName, entry, swhere + "." + attachmentName));
                }
            }
            // Has to come before the move below, which leaves out null. This skin stays in the
            // ordinary list too, so findSkin also returns it. If no skin has this name, the
            // skeleton has no fallback and its slots start empty.
            if (out->name() == "default")
                data.m_defaultSkin = out;
            data.m_skins.push_back(std::move(out));
        }
    }

    template <class Key>
    void checkIncreasing(const std::vector<Key>& keys, const std::string& what) {
        // Equal times are refused as well as falling ones: they would give fractionAt a zero span,
        // and unordered times would break the binary search in keyAt. Lists of zero or one key
        // pass.
        for (size_t k = 1; k < keys.size(); ++k)
            if (!(keys[k].time > keys[k - 1].time))
                throw DataError(what + ": key times do not increase");
    }

    // Besides returning the time, it raises lastTime, which the caller shares among the timelines
    // of one animation. A key without a time is at 0, so leaving it out on a second key after one
    // at 0 fails the increasing check.
    float readTime(const Json& key, const std::string& where, float& lastTime) {
        detail::requireObject(key, where);
        const float time = detail::floatMember(key, "time", where, 0);
        lastTime = std::max(lastTime, time);
        return time;
    }

    void readAnimations(const Json& root) {
        const Json* animations = detail::arrayMember(root, "animations", "", false);
        if (animations == nullptr)
            return;
        for (size_t i = 0; i < animations->size(); ++i) {
            const std::string where = "animations[" + std::to_string(i) + "]";
            const Json& animation = (*animations)[i];
            detail::requireObject(animation, where);
            const std::string name = detail::textMember(animation, "name", where);
            if (data.findAnimation(name) != nullptr)
                throw DataError("two animations are named " + inQuotes(name));
            // Starts at 0, so an animation without keys, or with negative times only, gets a
            // default duration of 0.
            float lastTime = 0;
            std::vector<BoneTimeline> boneTimelines;
            if (const Json* bones = detail::objectMember(animation, "bones", where, false)) {
                for (const auto& [boneName, timelines] : bones->items()) {
                    const std::string bwhere = where + ".bones." + boneName;
                    BoneTimeline timeline;
                    // Timelines store the index rather than the name, so bones must have been read
                    // before.
                    timeline.boneIndex = data.findBoneIndex(boneName);
                    if (timeline.boneIndex < 0)
                        throw DataError("animation " + inQuotes(name) + ": bone " + inQuotes(boneName) + " is unknown");
                    detail::requireObject(timelines, bwhere);
                    // Each kind of key is optional. A missing list leaves the timeline empty, and
                    // the sampler then returns its neutral value.
                    if (const Json* keys = detail::arrayMember(timelines, "rotate", bwhere, false))
                        for (size_t k = 0; k < keys->size(); ++k) {
                            const std::string kwhere = bwhere + ".rotate[" + std::to_string(k) + "]";
                            const float time = readTime((*keys)[k], kwhere, lastTime);
                            timeline.rotate.push_back({time, detail::floatMember((*keys)[k], "angle", kwhere, 0)});
                        }
                    if (const Json* keys = detail::arrayMember(timelines, "translate", bwhere, false))
                        for (size_t k = 0; k < keys->size(); ++k) {
                            const std::string kwhere = bwhere + ".translate[" + std::to_string(k) + "]";
                            const float time = readTime((*keys)[k], kwhere, lastTime);
                            // Scaled like the bones' setup positions, so that animated offsets
                            // stay in proportion to the skeleton.
                            timeline.translate.push_back({time, detail::floatMember((*keys)[k], "x", kwhere, 0, scale),
                                                          detail::floatMember((*keys)[k], "y", kwhere, 0, scale)});
                        }
                    const std::string what = "animation " + inQuotes(name) + ", bone " + inQuotes(boneName);
                    // Checked once the whole list is read, separately for each kind, as rotate and
                    // translate keys may have unrelated times.
                    checkIncreasing(timeline.rotate, what + " rotate");
                    checkIncreasing(timeline.translate, what + " translate");
                    boneTimelines.push_back(std::move(timeline));
                }
            }
            std::vector<SlotTimeline> slotTimelines;
            if (const Json* slots = detail::objectMember(animation, "slots", where, false)) {
                for (const auto& [slotName, timelines] : slots->items()) {
                    const std::string swhere = where + ".slots." + slotName;
                    SlotTimeline timeline;
                    timeline.slotIndex = data.findSlotIndex(slotName);
                    if (timeline.slotIndex < 0)
                        throw DataError("animation " + inQuotes(name) + ": slot " + inQuotes(slotName) + " is unknown");
                    detail::requireObject(timelines, swhere);
                    if (const Json* keys = detail::arrayMember(timelines, "attachment", swhere, false))
                        for (size_t k = 0; k < keys->size(); ++k) {
                            const std::string kwhere = swhere + ".attachment[" + std::to_string(k) + "]";
                            AttachmentKey key;
                            key.time = readTime((*keys)[k], kwhere, lastTime);
                            // The name may be left out: the key is kept with an empty name and
                            // still takes effect at its time. A name of another type is an error.
                            if (const Json* n = detail::member((*keys)[k], "name")) {
                                if (!n->is_string())
                                    throw DataError(kwhere + ".name is not a text");
                                key.name = n->get<std::string>();
                            }
                            timeline.attachment.push_back(std::move(key));
                        }
                    // Also what lets attachmentAt compare against the front key alone to know that
                    // time precedes them all.
                    checkIncreasing(timeline.attachment,
                                    "animation " + inQuotes(name) + ", slot " + inQuotes(slotName) + " attachment");
                    slotTimelines.push_back(std::move(timeline));
                }
            }
            // An explicit duration wins, even if it is shorter than the keys. Otherwise the latest
            // key of the animation sets it: a rotate list ending at 1.5 and an attachment list
            // ending at 2 give 2.
            const float duration = detail::floatMember(animation, "duration", where, lastTime);
            if (duration < 0)
                throw DataError("animation " + inQuotes(name) + ": the duration is negative");
            data.m_animations.push_back(
                std::make_shared<Animation>(name, duration, std::move(boneTimelines), std::move(slotTimelines)));
        }
    }
};

std::shared_ptr<const SkeletonData> SkeletonData::parse(std::string name, std::string_view json, float scale,
                                                        std::span<const std::shared_ptr<AtlasAsset>> atlases) {
    // Rejects NaN and infinity before they can spread into each position. Zero and negative scales
    // pass this test.
    if (!std::isfinite(scale))
        throw DataError("the scale " + std::to_string(scale) + " is not finite");
    auto data = std::make_shared<SkeletonData>();
    data->m_name = std::move(name);
    data->m_scale = scale;
    SkeletonDataReader reader{*data, scale, {}};
    // Null entries are skipped without an error; a region that is then missing is reported by the
    // attachment that needs it.
    for (const auto& asset : atlases) {
        if (!asset)
            continue;
        try {
            // The atlas is loaded before its materials are asked for, and the reader keeps
            // addresses of both, not copies.
            const Atlas& atlas = asset->load();
            reader.atlases.push_back({asset.get(), &atlas, &asset->materials()});
        } catch (const DataError& e) {
            // Rethrown with the asset's name, since the original message alone need not tell which
            // of several atlases failed. Exceptions of other types pass through unchanged.
            throw DataError("atlas " + inQuotes(asset->name()) + ": " + e.what());
        }
    }
    // Comes after the atlases, so an atlas error is reported before any error in the JSON text.
    const Json root = detail::parseJson(json);
    detail::requireObject(root, "the skeleton");
    // This order is required: slots look up bones, skins look up slots and atlas regions, and
    // animations look up bones and slots.
    reader.readBones(root);
    reader.readSlots(root);
    reader.readSkins(root);
    reader.readAnimations(root);
    // Becomes a pointer to const on return, so one data object can be shared by many skeletons
    // without any of them changing it.
    return data;
}

// Lookups.

const BoneData* SkeletonData::findBone(std::string_view name) const {
    const int i = findBoneIndex(name);
    return i < 0 ? nullptr : &m_bones[static_cast<size_t>(i)];
}

// A linear search, run for each reference while parsing, so callers that need a bone often should
// keep the index. Names are unique, so the first match is the only one.
int SkeletonData::findBoneIndex(std::string_view name) const {
    for (const BoneData& bone : m_bones)
        if (bone.name == name)
            return bone.index;
    return -1;
}

// Uses the slot's index as its position, which holds because readSlots appends slots in list
// order.
const SlotData* SkeletonData::findSlot(std::string_view name) const {
    const int i = findSlotIndex(name);
    return i < 0 ? nullptr : &m_slots[static_cast<size_t>(i)];
}

int SkeletonData::findSlotIndex(std::string_view name) const {
    for (const SlotData& slot : m_slots)
        if (slot.name == name)
            return slot.index;
    return -1;
}

// Returns shared ownership, unlike findBone and findSlot, whose plain pointers are valid only as
// long as the data.
std::shared_ptr<const Skin> SkeletonData::findSkin(std::string_view name) const {
    for (const auto& skin : m_skins)
        if (skin->name() == name)
            return skin;
    return nullptr;
}

// An unknown name gives null, which readAnimations uses to detect duplicates. As with skins, the
// result may outlive the data.
std::shared_ptr<const Animation> SkeletonData::findAnimation(std::string_view name) const {
    for (const auto& animation : m_animations)
        if (animation->name() == name)
            return animation;
    return nullptr;
}

} // namespace skeletal
