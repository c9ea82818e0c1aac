/*
 * Holds the settings of a piece of scene text and nothing derived from them. Each setter stores
 * its argument as given, with no range check and no notification, and each getter returns the
 * stored value. The one further step is copyTo, which carries the values to a clone, so a new
 * field needs a matching line there.
 */
#pragma once

// engine::TextMesh: text shown in the scene (not the UI), as data: the engine renders no glyphs.

#include "platform/engine/component.h"
#include "platform/engine/font.h"
#include "platform/engine/math.h"
#include "platform/engine/text.h"

#include <memory>
#include <string>

namespace engine {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class TextMesh final : public Component {
    ENGINE_OBJECT(TextMesh)
public:
    // Refers to the live string: a later setText changes what the caller sees, so copy it to keep
    // the old text.
    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    const std::shared_ptr<Font>& font() const { return m_font; }
    void setFont(std::shared_ptr<Font> font) { m_font = std::move(font); }
    int fontSize() const { return m_fontSize; } // 0: the font's own size
    void setFontSize(int size) { m_fontSize = size; }
    FontStyle fontStyle() const { return m_fontStyle; }
    void setFontStyle(FontStyle style) { m_fontStyle = style; }
    float characterSize() const { return m_characterSize; }
    void setCharacterSize(float size) { m_characterSize = size; }
    float lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(float spacing) { m_lineSpacing = spacing; }
    TextAnchor anchor() const { return m_anchor; }
    void setAnchor(TextAnchor anchor) { m_anchor = anchor; }
    TextAlignment alignment() const { return m_alignment; }
    void setAlignment(TextAlignment alignment) { m_alignment = alignment; }
    float tabSize() const { return m_tabSize; }
    void setTabSize(float size) { m_tabSize = size; }
    bool richText() const { return m_richText; }
    void setRichText(bool value) { m_richText = value; }
    Color color() const { return m_color; }
    void setColor(Color color) { m_color = color; }
    float offsetZ() const { return m_offsetZ; }
    void setOffsetZ(float offset) { m_offsetZ = offset; }
    // No field points at another component, so the definition leaves remap unused.
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    std::string m_text = "Hello World";
    // Null until setFont is called; users of font() must allow for that.
    std::shared_ptr<Font> m_font;
    // Nothing here turns the default 0 into a real size; whoever reads it has to.
    int m_fontSize = 0;
    FontStyle m_fontStyle = FontStyle::Normal;
    float m_characterSize = 1.0f;
    float m_lineSpacing = 1.0f;
    TextAnchor m_anchor = TextAnchor::UpperLeft;
    TextAlignment m_alignment = TextAlignment::Left;
    float m_tabSize = 4.0f;
    bool m_richText = true;
    Color m_color = Color::white();
    float m_offsetZ = 0.0f;
};

} // namespace engine
