/*
 * Hands a text mesh's settings to its clone field by field, the clone sharing the font instead of
 * getting its own, and defines the component's type.
 */
#include "platform/engine/text_mesh.h"

namespace engine {

ENGINE_DEFINE_TYPE(TextMesh, {.fullName = "engine.TextMesh", .base = &Component::staticType,
                              .flags = TypeFlags::DisallowMultiple})

void TextMesh::copyTo(Component& clone, const CloneMap&) const {
    // The cast is unchecked, so clone must really be a TextMesh.
    auto& c = static_cast<TextMesh&>(clone);
    c.m_text = m_text;
    c.m_font = m_font;
    c.m_fontSize = m_fontSize;
    c.m_fontStyle = m_fontStyle;
    c.m_characterSize = m_characterSize;
    c.m_lineSpacing = m_lineSpacing;
    c.m_anchor = m_anchor;
    c.m_alignment = m_alignment;
    c.m_tabSize = m_tabSize;
    c.m_richText = m_richText;
    c.m_color = m_color;
    c.m_offsetZ = m_offsetZ;
}

} // namespace engine
