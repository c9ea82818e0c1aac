/*
 * Creates bones and slots from shared skeleton data, poses them and computes the bones' world
 * transforms. Bones point to their parents, slots to their bones, and both into the data, so
 * construction order and fixed storage matter. Local values and attachments can change at any
 * time, but the world matrices stay stale until updateWorldTransform runs. Attachments are found
 * by slot index and name, first in the current skin and then in the default one.
 */
#include "platform/skeletal/skeleton.h"

#include "platform/skeletal/attachment.h"
#include "platform/skeletal/skeleton_data.h"
#include "platform/skeletal/skin.h"

#include "platform/engine/mathf.h"

#include <cmath>
#include <stdexcept>

namespace skeletal {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegreesToRadians = kPi / 180.0f;
} // namespace

// Bone.

Bone::Bone(const BoneData& data, Bone* parent) : m_data(&data), m_parent(parent) {
    setToSetupPose();
}

void Bone::setToSetupPose() {
    m_x = m_data->x;
    m_y = m_data->y;
    m_rotation = m_data->rotation;
    m_scaleX = m_data->scaleX;
    m_scaleY = m_data->scaleY;
}

float Bone::worldRotationX() const {
    // The result lies within -180 to 180 degrees; for example a = 0 and c = 1 give 90.
    return std::atan2(m_c, m_a) / kDegreesToRadians;
}

void Bone::updateWorldTransform(bool flipX, bool flipY) {
    const float r = m_rotation * kDegreesToRadians;
    const float cs = std::cos(r), sn = std::sin(r);
    // Rotation times scale, so the x scale multiplies the first column and the y scale the second.
    // A rotation of 90 degrees with scale (2, 1) gives about la = 0, lb = -1, lc = 2, ld = 0.
    const float la = cs * m_scaleX, lb = -sn * m_scaleY, lc = sn * m_scaleX, ld = cs * m_scaleY; // |cs|, |sn| <= 1
    if (m_parent == nullptr) {
        m_a = la, m_b = lb, m_c = lc, m_d = ld;
        m_worldX = m_x, m_worldY = m_y;
        if (flipX)
            m_a = -m_a, m_b = -m_b, m_worldX = -m_worldX;
        if (flipY)
            m_c = -m_c, m_d = -m_d, m_worldY = -m_worldY;
        return;
    }
    // In double, saturated: a chain of large scales or offsets never overflows to inf or NaN.
    const Bone& p = *m_parent;
    // A product of two finite floats is at most about 1.2e77, far inside the range of double, so
    // only the conversion back needs saturating.
    const double pa = p.m_a, pb = p.m_b, pc = p.m_c, pd = p.m_d;
    m_worldX = engine::saturatedFloat(pa * m_x + pb * m_y + p.m_worldX);
    m_worldY = engine::saturatedFloat(pc * m_x + pd * m_y + p.m_worldY);
    m_a = engine::saturatedFloat(pa * la + pb * lc);
    m_b = engine::saturatedFloat(pa * lb + pb * ld);
    m_c = engine::saturatedFloat(pc * la + pd * lc);
    m_d = engine::saturatedFloat(pc * lb + pd * ld);
}

// Slot.

Slot::Slot(const SlotData& data, Bone& bone) : m_data(&data), m_bone(&bone), m_color(data.color) {}

int Slot::index() const {
    return m_data->index;
}

// Skeleton.

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : m_data(std::move(data)) {
    if (!m_data)
        throw std::invalid_argument("a skeleton is made from null skeleton data");
    // Reserved up front because later bones store pointers to earlier elements; a reallocation
    // during the loop would leave them dangling. The slots need the same for pointers handed out
    // later.
    m_bones.reserve(m_data->bones().size());
    for (const BoneData& bone : m_data->bones())
        m_bones.emplace_back(bone, bone.parentIndex < 0 ? nullptr : &m_bones[static_cast<size_t>(bone.parentIndex)]);
    m_slots.reserve(m_data->slots().size());
    for (const SlotData& slot : m_data->slots())
        m_slots.emplace_back(slot, m_bones[static_cast<size_t>(slot.boneIndex)]);
    // The Slot constructor sets only the colour, so attachments are filled in here. No skin is set
    // yet, which leaves the default skin as their source.
    setSlotsToSetupPose();
    updateWorldTransform();
}

Bone* Skeleton::findBone(std::string_view name) {
    const int i = m_data->findBoneIndex(name);
    return i < 0 ? nullptr : &m_bones[static_cast<size_t>(i)];
}

Slot* Skeleton::findSlot(std::string_view name) {
    const int i = m_data->findSlotIndex(name);
    return i < 0 ? nullptr : &m_slots[static_cast<size_t>(i)];
}

int Skeleton::findSlotIndex(std::string_view name) const {
    return m_data->findSlotIndex(name);
}

void Skeleton::setSkin(std::shared_ptr<const Skin> newSkin) {
    if (newSkin == skin)
        return;
    if (newSkin) {
        for (Slot& slot : m_slots) {
            const int index = slot.index();
            const auto& current = slot.attachment();
            std::shared_ptr<const Attachment> replacement;
            if (!current) {
                if (!slot.data().attachmentName.empty())
                    replacement = newSkin->getAttachment(index, slot.data().attachmentName);
            } else if (skin && skin->getAttachment(index, current->name()) == current) {
                // Reached only when the old skin holds this very attachment under its name. One
                // set by hand or taken from the default skin fails the pointer test and stays.
                replacement = newSkin->getAttachment(index, current->name());
            }
            if (replacement)
                slot.setAttachment(std::move(replacement));
        }
    }
    // Assigned last, since the loop above still asks the old skin what it supplied.
    skin = std::move(newSkin);
}

std::shared_ptr<const Attachment> Skeleton::getAttachment(int slotIndex, std::string_view name) const {
    if (slotIndex < 0 || slotIndex >= static_cast<int>(m_slots.size()))
        return nullptr;
    if (skin)
        if (auto attachment = skin->getAttachment(slotIndex, name))
            return attachment;
    if (const auto& defaultSkin = m_data->defaultSkin())
        return defaultSkin->getAttachment(slotIndex, name);
    return nullptr;
}

// Resets local values only; world transforms follow at the next updateWorldTransform.
void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& bone : m_bones)
        bone.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (Slot& slot : m_slots) {
        slot.setColor(slot.data().color);
        const std::string& name = slot.data().attachmentName;
        // A setup name that neither skin knows empties the slot instead of keeping its previous
        // attachment.
        slot.setAttachment(name.empty() ? nullptr : getAttachment(slot.index(), name));
    }
}

void Skeleton::updateWorldTransform() {
    // Parents come before their children, so one pass in bone order suffices.
    for (Bone& bone : m_bones)
        bone.updateWorldTransform(flipX, flipY);
}

} // namespace skeletal
