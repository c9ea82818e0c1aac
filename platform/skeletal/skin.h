#pragma once

// skeletal::Skin: a named set of attachments, each under (slot index, attachment name).
//
// The skins of skeleton data are shared and read-only (std::shared_ptr<const Skin>); a skin made
// at run time (an equipment skin) is the caller's. Copying attachments shares them: attachments
// are immutable.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace skeletal {

class Attachment;

class Skin {
public:
    using Key = std::pair<int, std::string>;
    using Map = std::map<Key, std::shared_ptr<const Attachment>, std::less<>>;

    explicit Skin(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }

    // Attachments. A null attachment removes the entry.
    void setAttachment(int slotIndex, std::string name, std::shared_ptr<const Attachment> attachment);
    // The attachment under (slotIndex, name), or null.
    std::shared_ptr<const Attachment> getAttachment(int slotIndex, std::string_view name) const;
    // Every attachment of other is added here (entries under the same key are replaced).
    void copyAttachments(const Skin& other);
    // In (slot index, name) order.
    const Map& attachments() const { return m_attachments; }

private:
    std::string m_name;
    Map m_attachments;
};

} // namespace skeletal
