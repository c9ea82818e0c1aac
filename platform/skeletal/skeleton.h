#pragma once

// skeletal::Skeleton: one posed instance of skeleton data: bones with local and world transforms,
// slots with their colour and attachment, the skin, flips and colour.
//
// World transforms are 2D affine: a bone's world matrix is its parent's times its local one (local:
// rotation in degrees counter-clockwise, then scale x and y, at (x, y) in the parent's space); a
// root bone takes the skeleton's flips (flipX negates the x row, flipY the y row) and every child
// inherits them through its parent. World values are computed by updateWorldTransform (and once
// on construction); writing a local value shows from the next call.
//
// Bones and slots live as long as their skeleton; pointers to them stay valid (the lists never
// change size). The skeleton holds its data, so the data outlives it whatever its asset does.

#include "platform/engine/math.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace skeletal {

class Attachment;
class Skin;
class SkeletonData;
struct BoneData;
struct SlotData;

class Bone {
public:
    Bone(const BoneData& data, Bone* parent);

    const BoneData& data() const { return *m_data; }
    Bone* parent() const { return m_parent; }

    // Local pose.
    float x() const { return m_x; }
    float y() const { return m_y; }
    void setPosition(float x, float y) { m_x = x, m_y = y; }
    float rotation() const { return m_rotation; } // degrees
    void setRotation(float degrees) { m_rotation = degrees; }
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    void setScale(float x, float y) { m_scaleX = x, m_scaleY = y; }
    void setToSetupPose();

    // World transform: x' = a x + b y + worldX, y' = c x + d y + worldY.
    float a() const { return m_a; }
    float b() const { return m_b; }
    float c() const { return m_c; }
    float d() const { return m_d; }
    float worldX() const { return m_worldX; }
    float worldY() const { return m_worldY; }
    // The world direction of the bone's x axis, in degrees (atan2(c, a)).
    float worldRotationX() const;

private:
    friend class Skeleton;
    void updateWorldTransform(bool flipX, bool flipY);

    const BoneData* m_data;
    Bone* m_parent;
    float m_x = 0, m_y = 0, m_rotation = 0, m_scaleX = 1, m_scaleY = 1;
    float m_a = 1, m_b = 0, m_c = 0, m_d = 1, m_worldX = 0, m_worldY = 0;
};

class Slot {
public:
    Slot(const SlotData& data, Bone& bone);

    const SlotData& data() const { return *m_data; }
    Bone& bone() const { return *m_bone; }
    int index() const;

    engine::Color color() const { return m_color; }
    void setColor(engine::Color color) { m_color = color; }
    // The attachment shown, or null.
    const std::shared_ptr<const Attachment>& attachment() const { return m_attachment; }
    void setAttachment(std::shared_ptr<const Attachment> attachment) { m_attachment = std::move(attachment); }

private:
    const SlotData* m_data;
    Bone* m_bone;
    engine::Color m_color;
    std::shared_ptr<const Attachment> m_attachment;
};

class Skeleton {
public:
    // A skeleton in its setup pose, without a skin (slots show the default skin's attachments).
    // Null data throws std::invalid_argument.
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& data() const { return *m_data; }
    const std::shared_ptr<const SkeletonData>& sharedData() const { return m_data; }

    // Plain settings, read by updateWorldTransform and the mesh generator. Assigning skin changes no
    // slot (setSkin does).
    std::shared_ptr<const Skin> skin;
    bool flipX = false;
    bool flipY = false;
    engine::Color color = engine::Color::white();

    // Bones and slots. Slots are in draw order.
    std::span<Bone> bones() { return m_bones; }
    std::span<const Bone> bones() const { return m_bones; }
    std::span<Slot> slots() { return m_slots; }
    std::span<const Slot> slots() const { return m_slots; }
    std::span<Slot> drawOrder() { return m_slots; }
    std::span<const Slot> drawOrder() const { return m_slots; }
    Bone* rootBone() { return m_bones.empty() ? nullptr : &m_bones.front(); }
    Bone* findBone(std::string_view name);
    Slot* findSlot(std::string_view name);
    int findSlotIndex(std::string_view name) const; // -1 when missing

    // Skins and attachments.
    // Sets the skin; slots whose attachment came from the old skin, or that have none, take the new
    // skin's attachment of the same name (for an empty slot: its setup attachment's name) when the
    // new skin has one. The same skin again, or null, changes no slot.
    void setSkin(std::shared_ptr<const Skin> newSkin);
    // The attachment under (slotIndex, name) in the current skin, else in the default skin; null
    // when neither has it or the slot index is out of range.
    std::shared_ptr<const Attachment> getAttachment(int slotIndex, std::string_view name) const;

    // Poses.
    void setToSetupPose();
    void setBonesToSetupPose();
    // Each slot takes its setup colour and setup attachment (through getAttachment).
    void setSlotsToSetupPose();

    // The skeleton's clock, in seconds.
    float time() const { return m_time; }
    void update(float dt) { m_time += dt; }

    void updateWorldTransform();

private:
    std::shared_ptr<const SkeletonData> m_data;
    std::vector<Bone> m_bones;
    std::vector<Slot> m_slots;
    float m_time = 0;
};

} // namespace skeletal
