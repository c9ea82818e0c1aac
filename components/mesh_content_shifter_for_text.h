#pragma once

// MeshContentShifterForText: shortens a UI text that does not fit its rectangle. It cuts
// characters off the visible end and shows a tail ("..." by default) in their place, so that an
// overflowing text ends in the tail. It works whenever the text rebuilds its mesh (enabled or not).
//
// The mesh stays as the text made it without a text on the node, without a font, when the text's
// last layout shows no character or every character, or with an empty tail. Otherwise the text is
// laid out three times through the effect's own generator: the text, the tail alone (at the
// best-fit minimum size when best fit is on, with bounds and no wrapping or truncation), and the
// text with the tail and a space inserted where the cut falls; the final layout is drawn up to and
// including that space, pixel-snapped like the text itself.

#include "platform/engine/graphic.h"
#include "platform/engine/reflection.h"
#include "platform/engine/text.h"
#include "platform/engine/text_generator.h"

#include <array>
#include <string>
#include <vector>

class MeshContentShifterForText : public engine::Behaviour, public engine::IMeshModifier {
    ENGINE_OBJECT(MeshContentShifterForText)
public:
    static void registerMembers(engine::MemberTable<MeshContentShifterForText>& table);

    const std::string& truncateTail() const { return m_truncateTail; }
    void setTruncateTail(std::string tail);
    // Marks the vertices of the text on the node dirty.
    void updateForDisplay();

    // The final layout's vertices and how many of them to draw.
    void PopulateWithTail(const engine::Text& mainComponent, std::vector<engine::UIVertex>& outputVerts,
                          int& outputVertCount);

    void modifyMesh(engine::VertexHelper& vh) override;
    bool modifiesWhileDisabled() const override { return true; }
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    engine::TextGenerator m_cachedTextGenerator;
    std::array<engine::UIVertex, 4> m_TempVerts{};
    std::string m_truncateTail = "...";
    std::vector<engine::UICharInfo> m_firstCharacters; // scratch: the first layout's entries
    std::vector<engine::UIVertex> m_output;            // scratch: the final layout's vertices
};
