/*
 * Replaces a text's mesh with a shortened layout ending in a tail when the text's last layout left
 * characters out. A new tail marks the text's vertices dirty; on the rebuild modifyMesh decides
 * whether to act, PopulateWithTail finds the cut and lays out the result, and modifyMesh scales,
 * snaps and emits the quads. One generator serves three layouts in turn, so what later steps need
 * is copied out before the next populate.
 */
#include "components/mesh_content_shifter_for_text.h"

#include "platform/engine/canvas.h"
#include "platform/engine/node.h"
#include "platform/engine/vertex_helper.h"

#include <algorithm>

ENGINE_DEFINE_TYPE(MeshContentShifterForText,
                   {.fullName = "MeshContentShifterForText", .base = &engine::Behaviour::staticType,
                    .interfaces = {&engine::IMeshModifier::staticType}})

void MeshContentShifterForText::registerMembers(engine::MemberTable<MeshContentShifterForText>& table) {
    table.field("m_truncateTail", &MeshContentShifterForText::m_truncateTail, engine::Access::Private)
        .method("updateForDisplay", &MeshContentShifterForText::updateForDisplay);
}
ENGINE_DEFINE_MEMBERS(MeshContentShifterForText)

void MeshContentShifterForText::setTruncateTail(std::string tail) {
    if (tail == m_truncateTail)
        return;
    m_truncateTail = std::move(tail);
    updateForDisplay();
}

void MeshContentShifterForText::updateForDisplay() {
    if (engine::Text* text = getComponent<engine::Text>())
        text->setVerticesDirty();
}

namespace {

// The byte offset of the code point at index in text (its size when index is past the end).
size_t byteOffsetOfCharacter(std::string_view text, int index) {
    // Steps over whole code points, so the cut can't split a multi-byte character: index 2 after a
    // 1-byte and a 2-byte character gives 3.
    size_t offset = 0;
    for (int i = 0; i < index && offset < text.size(); ++i)
        offset += engine::utf8CodePointLength(text, offset);
    return offset;
}

float rootCanvasScale(const engine::Graphic& graphic) {
    const engine::Canvas* canvas = graphic.canvas();
    return canvas != nullptr ? canvas->rootCanvas()->scaleFactor() : 1.0f;
}

} // namespace

void MeshContentShifterForText::PopulateWithTail(const engine::Text& mainComponent,
                                                 std::vector<engine::UIVertex>& outputVerts, int& outputVertCount) {
    const engine::Rect rect = mainComponent.rectTransform().rect();
    const engine::TextGenerationSettings settings = mainComponent.getGenerationSettings(rect.size());

    // The text as it stands.
    m_cachedTextGenerator.populate(mainComponent.text(), settings);
    const int q = m_cachedTextGenerator.vertexCount();
    // Kept because the next populate reuses the generator, while the cut still needs these cursor
    // positions and widths.
    m_firstCharacters.assign(m_cachedTextGenerator.characters().begin(), m_cachedTextGenerator.characters().end());
    const float lastGlyphRight = q >= 2 ? m_cachedTextGenerator.verts()[size_t(q - 2)].position.x : rect.x;

    // The tail alone, unbounded, at the smallest size the text can take.
    engine::TextGenerationSettings tailSettings = settings;
    if (tailSettings.resizeTextForBestFit)
        tailSettings.fontSize = tailSettings.resizeTextMinSize;
    tailSettings.resizeTextForBestFit = false;
    tailSettings.updateBounds = true;
    tailSettings.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    tailSettings.verticalOverflow = engine::VerticalWrapMode::Overflow;
    m_cachedTextGenerator.populate(m_truncateTail, tailSettings);
    const float tailWidth = m_cachedTextGenerator.rectExtents().width;
    const int tailCharacters = int(engine::TextGenerator::splitCharacters(m_truncateTail).size());

    // The cut: drop characters from the end until the tail fits before the right edge.
    const float right = (rect.x + rect.width) * rootCanvasScale(mainComponent);
    float space = right - lastGlyphRight;
    int k = int(m_firstCharacters.size());
    // The last entry goes first and the space is measured from its cursor; each further drop adds
    // that entry's width. With right 100, last glyph edge 95, tail 12 and ten entries, space 5 is
    // short, entry 9 at 90 gives 10, and entry 8 of width 8 gives 18, so k ends at 8.
    if (tailWidth > space && k > 0) {
        --k;
        space = right - m_firstCharacters[size_t(k)].cursorPos.x;
    }
    while (k > 0 && space < tailWidth) {
        --k;
        if (m_firstCharacters[size_t(k)].charWidth > 0)
            space += m_firstCharacters[size_t(k)].charWidth;
    }

    // The text with the tail and a space at the cut, drawn up to and including that space.
    std::string shortened = mainComponent.text();
    shortened.insert(byteOffsetOfCharacter(shortened, k), m_truncateTail + " ");
    m_cachedTextGenerator.populate(shortened, settings);
    outputVerts.assign(m_cachedTextGenerator.verts().begin(), m_cachedTextGenerator.verts().end());
    // Four vertices per character: a cut at 8 with a three-character tail and the space gives 4 *
    // (8 + 3 + 1) = 48. The layout's own vertex count caps it, so the caller can't read past the
    // end.
    const int64_t drawn = 4 * (int64_t(k) + tailCharacters + 1);
    outputVertCount = int(std::min<int64_t>(m_cachedTextGenerator.vertexCount(), drawn));
}

void MeshContentShifterForText::modifyMesh(engine::VertexHelper& vh) {
    const engine::Text* text = getComponent<engine::Text>();
    if (text == nullptr || !text->font() || m_truncateTail.empty())
        return;
    const int visible = text->cachedTextGenerator().characterCountVisible();
    if (visible <= 0 || size_t(visible) >= engine::utf8Length(text->text()))
        return;
    int count = 0;
    PopulateWithTail(*text, m_output, count);
    // Cleared even when the new layout has nothing to draw, which leaves the mesh empty.
    vh.clear();
    if (count <= 0 || m_output.empty())
        return;
    const float unitsPerPixel = 1.0f / text->pixelsPerUnit();
    const engine::Vector2 first{m_output[0].position.x * unitsPerPixel, m_output[0].position.y * unitsPerPixel};
    // The offset that snaps the first vertex is applied to all drawn vertices, so glyph spacing is
    // kept; offsets shorter than 1e-5 units are ignored.
    const engine::Vector2 adjusted = text->pixelAdjustPoint(first);
    const engine::Vector2 offset{adjusted.x - first.x, adjusted.y - first.y};
    const bool shift = offset.x * offset.x + offset.y * offset.y >= 1e-10f;
    for (int i = 0; i < count; ++i) {
        engine::UIVertex& v = m_TempVerts[size_t(i % 4)];
        v = m_output[size_t(i)];
        v.position.x *= unitsPerPixel;
        v.position.y *= unitsPerPixel;
        v.position.z *= unitsPerPixel;
        if (shift) {
            v.position.x += offset.x;
            v.position.y += offset.y;
        }
        // A quad goes out at each fourth vertex; vertices left over from an incomplete quad are
        // dropped.
        if (i % 4 == 3)
            vh.addUIVertexQuad(m_TempVerts);
    }
}

void MeshContentShifterForText::copyTo(engine::Component& clone, const CloneMap&) const {
    // The generator and scratch vectors stay behind; modifyMesh refills them for the clone.
    static_cast<MeshContentShifterForText&>(clone).m_truncateTail = m_truncateTail;
}
