/*
 * Holds unchanging content in one shared byte array: create copies the text in, fromBytes takes
 * over the vector, and a null array becomes an empty one.
 */
#include "platform/engine/text_asset.h"

namespace engine {

ENGINE_DEFINE_TYPE(TextAsset, {.fullName = "engine.TextAsset", .base = &Object::staticType})

TextAsset::TextAsset(std::shared_ptr<const Bytes> bytes)
    : m_bytes(bytes ? std::move(bytes) : std::make_shared<const Bytes>()) {}

std::shared_ptr<TextAsset> TextAsset::create(std::string_view text) {
    return std::make_shared<TextAsset>(std::make_shared<const Bytes>(text.begin(), text.end()));
}

std::shared_ptr<TextAsset> TextAsset::fromBytes(Bytes bytes) {
    return std::make_shared<TextAsset>(std::make_shared<const Bytes>(std::move(bytes)));
}

// The view carries its length and no terminating zero, so its data() must not be used as a C
// string.
std::string_view TextAsset::text() const {
    return {reinterpret_cast<const char*>(m_bytes->data()), m_bytes->size()};
}

} // namespace engine
