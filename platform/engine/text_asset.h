#pragma once

// engine::TextAsset: a text or binary file kept as an asset. Its bytes are one array held by shared
// ownership: bytes() hands out that same array on every call, so two users can tell whether they
// hold the very same content (pointer equality) without comparing it. The content never changes
// after construction. Shared asset (std::shared_ptr).

#include "platform/engine/object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TextAsset final : public Object {
    ENGINE_OBJECT(TextAsset)
public:
    using Bytes = std::vector<uint8_t>;

    explicit TextAsset(std::shared_ptr<const Bytes> bytes);
    static std::shared_ptr<TextAsset> create(std::string_view text);
    static std::shared_ptr<TextAsset> fromBytes(Bytes bytes);

    // The bytes read as text (UTF-8), valid while the asset lives.
    std::string_view text() const;
    // The content, never null (an empty array for an empty asset).
    const std::shared_ptr<const Bytes>& bytes() const { return m_bytes; }

private:
    std::shared_ptr<const Bytes> m_bytes;
};

} // namespace engine
