#pragma once

// engine::Font: a font asset. The engine renders no glyphs: a font is its name, size and kind.
// Fonts made from the operating system exist for any name (headless, every name is "installed").

#include "platform/engine/object.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class Font final : public Object {
    ENGINE_OBJECT(Font)
public:
    explicit Font(std::string name, int fontSize = 0, bool dynamic = false);
    // A dynamic font over the operating system's font of that name, at a default size.
    static std::shared_ptr<Font> createDynamicFontFromOSFont(std::string name, int size);

    int fontSize() const { return m_fontSize; }
    bool dynamic() const { return m_dynamic; }
    // The operating-system names a dynamic font was made from.
    const std::vector<std::string>& fontNames() const { return m_fontNames; }
    void setFontNames(std::vector<std::string> names) { m_fontNames = std::move(names); }

private:
    int m_fontSize = 0;
    bool m_dynamic = false;
    std::vector<std::string> m_fontNames;
};

} // namespace engine
