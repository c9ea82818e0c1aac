/*
 * Stores attachments by slot index and name, and looks them up through a borrowed view of the key,
 * so a lookup copies no string.
 */
#include "platform/skeletal/skin.h"

#include "platform/skeletal/attachment.h"

namespace skeletal {

namespace {
struct KeyView {
    int slot;
    std::string_view name;
};
// Both overloads must agree with the map's own order, slot first and then name, or find would miss
// stored keys: (1, "z") comes before (2, "a").
bool operator<(const Skin::Key& a, const KeyView& b) {
    return a.first != b.slot ? a.first < b.slot : a.second < b.name;
}
bool operator<(const KeyView& a, const Skin::Key& b) {
    return a.slot != b.first ? a.slot < b.first : a.name < b.second;
}
} // namespace

void Skin::setAttachment(int slotIndex, std::string name, std::shared_ptr<const Attachment> attachment) {
    Key key{slotIndex, std::move(name)};
    if (!attachment)
        m_attachments.erase(key);
    else
        m_attachments[std::move(key)] = std::move(attachment);
}

std::shared_ptr<const Attachment> Skin::getAttachment(int slotIndex, std::string_view name) const {
    auto it = m_attachments.find(KeyView{slotIndex, name});
    return it == m_attachments.end() ? nullptr : it->second;
}

// Where keys match, the other skin's entry wins; the rest stay. Attachments are shared, not
// cloned.
void Skin::copyAttachments(const Skin& other) {
    if (&other == this)
        return;
    for (const auto& [key, attachment] : other.m_attachments)
        m_attachments[key] = attachment;
}

} // namespace skeletal
