#pragma once

// MeshUnderlinerForText: underlines the runs of a UI text drawn in given colours by tiling an
// underline text ("_" by default) under each run, line by line; the underline quads follow the
// text's own glyphs. It works whenever the text rebuilds its mesh (enabled or not).
//
// Runs are found between rich-text tags in the text's last layout and take the 8-bit colour of
// their first glyph that is not white; a rule matches a run whose colour lies within a squared
// distance of 1e-10 of its textColor, so a rule colour that is no multiple of 1/255 matches none.
// An underline text whose advance is 0 or less covers nothing and gets no tiles; no box gets more
// than kMaxTilesPerBox tiles.

#include "platform/engine/graphic.h"
#include "platform/engine/rect.h"
#include "platform/engine/reflection.h"
#include "platform/engine/text.h"
#include "platform/engine/text_generator.h"

#include <string>
#include <vector>

class MeshUnderlinerForText : public engine::Behaviour, public engine::IMeshModifier {
    ENGINE_OBJECT(MeshUnderlinerForText)
public:
    static constexpr int kMaxTilesPerBox = 4096;

    struct UnderlineRule {
        engine::Color textColor;
        std::string underlineCharacter;
        static UnderlineRule make(engine::Color color, std::string character) { return {color, std::move(character)}; }
    };
    struct TextBlock {
        int32_t startIndex = 0;
        int32_t length = 0;
        engine::Color color;
        bool operator==(const TextBlock&) const = default;
    };

    static void registerMembers(engine::MemberTable<MeshUnderlinerForText>& table);

    std::vector<UnderlineRule> underlineRules{UnderlineRule::make({0, 0, 0, 1}, "_")};

    // Marks the vertices of the UI graphic on the node dirty, when there is one.
    void setDirty();
    void setShowGraphic(bool isShow);

    // The runs of visible characters between rich-text tags, with their colour.
    static std::vector<TextBlock> calculateTextBlock(const engine::TextGenerator& textGenerator, std::string_view text);
    // The underline boxes of the blocks whose colour matches the rule.
    static std::vector<engine::Rect> calculateBoundsWithTextBlock(const std::vector<TextBlock>& blocks,
                                                                  const UnderlineRule& rule,
                                                                  const engine::TextGenerator& generator);
    // The block cut at the line starts.
    static std::vector<TextBlock> splitTextBlock(const TextBlock& block,
                                                 const std::vector<engine::UILineInfo>& lineInfoArray);
    // Appends one box per line piece of the block (x from its first to its last glyph, y the line).
    static void addSubUnderlineBoundBox(const TextBlock& block, const std::vector<engine::UIVertex>& vertexArray,
                                        const std::vector<engine::UILineInfo>& lineInfoArray,
                                        std::vector<engine::Rect>& refBoundBox);
    // The last line whose first character index is at most charIndex, or -1.
    static int getLineInfoIndexWithCharIndex(const std::vector<engine::UILineInfo>& lineInfoArray, int charIndex);
    static void makeUnderlineVertex(const std::vector<engine::Rect>& boundsArray, const engine::Rect& underlineBounds,
                                    const std::vector<engine::UIVertex>& underlineVertexArray,
                                    std::vector<engine::UIVertex>& refVertexList);
    // The underline's quads repeated across the box, centred and resting on its bottom edge.
    static std::vector<engine::UIVertex> tileUnderlineWithBoundBox(const engine::Rect& boundBox,
                                                                   const engine::Rect& underlineBounds,
                                                                   const std::vector<engine::UIVertex>& underlineVertexs);

    void modifyMesh(engine::VertexHelper& vh) override;
    bool modifiesWhileDisabled() const override { return true; }
    void awake() override { setDirty(); }
    void onDestroy() override { setDirty(); }
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;
};
