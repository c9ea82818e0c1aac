/*
 * Rebuilds an image that carries a shadow and reads the resulting mesh: a displaced, recoloured
 * copy of the graphic's vertices comes first, so it is drawn beneath the original. Setting changes
 * mark the vertices dirty and reach the mesh at the next rebuild.
 */
#include "platform/engine/shadow.h"

#include "platform/engine/image.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

using ShadowTest = enginetest::EngineTest;

TEST_F(ShadowTest, TheGraphicIsDrawnOnceMoreUnderItselfMovedAndInTheEffectColour) {
    Node& n = Node::create("image");
    Image* image = n.addComponent<Image>();
    image->setColor({1, 1, 1, 0.5f});
    auto* shadow = n.addComponent<Shadow>();
    image->rebuild();
    // This reference is read again after later rebuilds, which works because the renderer keeps
    // the same mesh object.
    const Mesh& m = *image->canvasRenderer().mesh();
    // The quad's two triangles as a stream of six, the shadow's six first.
    ASSERT_EQ(m.vertexCount(), 12);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.vertices()[i], m.vertices()[i + 6] + Vector3(1, -1, 0)) << "the default distance (1, -1)";
        EXPECT_EQ(m.colors32()[i], (Color32{0, 0, 0, 64})) << "128 (0.5) times the graphic's 128, over 255";
        EXPECT_EQ(m.colors32()[i + 6], (Color32{255, 255, 255, 128}));
    }
    // A change of a setting marks the vertices; the next build takes it.
    for (auto change : {+[](Shadow& s) { s.setEffectDistance({3, 2}); },
                        +[](Shadow& s) { s.setEffectColor({1, 0, 0, 1}); },
                        +[](Shadow& s) { s.setUseGraphicAlpha(false); }}) {
        // Clears the mark left by the previous change, so each setting has to raise it on its own.
        image->rebuild();
        change(*shadow);
        EXPECT_TRUE(image->isVerticesDirty());
    }
    image->rebuild();
    EXPECT_EQ(m.vertices()[0], m.vertices()[6] + Vector3(3, 2, 0));
    // With the graphic's alpha ignored, the effect's alpha of 1 gives 255; multiplied by the
    // image's half it would be 128.
    EXPECT_EQ(m.colors32()[0], (Color32{255, 0, 0, 255})) << "the effect's own alpha";
}

} // namespace
