/*
 * Checks that renderers keep what is set on them: property blocks, material lists and drawing
 * settings, and that the list of active renderers follows their nodes. A renderer is added to a
 * node, changed through its setters and read back. In two of the tests the node is then
 * instantiated to see that the copy takes the values over. The fixture adds nothing of its own to
 * the shared engine fixture.
 */
#include "platform/engine/renderer.h"

#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "platform/engine/shader.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace {

using namespace engine;

class RendererTest : public enginetest::EngineTest {};

TEST_F(RendererTest, PropertyBlocksPerRendererAndPerMaterialIndex) {
    Node& n = Node::create("model");
    MeshRenderer* r = n.addComponent<MeshRenderer>();
    MaterialPropertyBlock block;
    block.setFloat("_Alpha", 0.5f);
    // Only index 1 gets a block, which leaves index 0 as an unset place below a set one; reading
    // it must report no block.
    r->setPropertyBlock(&block, 1);
    MaterialPropertyBlock out;
    // The value put in beforehand shows that a failed read empties out instead of leaving the old
    // content in it.
    out.setFloat("_Stale", 1);
    EXPECT_FALSE(r->getPropertyBlock(out, 0));
    EXPECT_TRUE(out.isEmpty()) << "out is cleared when there is no block";
    ASSERT_TRUE(r->getPropertyBlock(out, 1));
    EXPECT_EQ(out.getFloat("_Alpha"), 0.5f);
    EXPECT_FALSE(r->getPropertyBlock(out)) << "the whole-renderer block is separate";
    EXPECT_FALSE(r->getPropertyBlock(out, 2)) << "one past the last index set";
    r->setPropertyBlock(&block, 0);
    EXPECT_TRUE(r->getPropertyBlock(out, 0)) << "the first material's block";
    // A null block removes the one at that index. Once both are gone, hasPropertyBlock must be
    // false even though the indices were used before.
    r->setPropertyBlock(nullptr, 0);
    r->setPropertyBlock(nullptr, 1);
    EXPECT_FALSE(r->getPropertyBlock(out, 1));
    EXPECT_FALSE(r->hasPropertyBlock());
    // Setting at a negative index throws, whereas reading past the last index above just returns
    // false.
    EXPECT_THROW(r->setPropertyBlock(&block, -1), std::out_of_range);
}

TEST_F(RendererTest, MaterialsMeshesAndTheActiveList) {
    Node& n = Node::create("model");
    MeshFilter* filter = n.addComponent<MeshFilter>();
    MeshRenderer* r = n.addComponent<MeshRenderer>();
    EXPECT_EQ(n.addComponent<MeshRenderer>(), nullptr) << "one per node";
    auto mesh = Mesh::create();
    filter->setSharedMesh(mesh);
    auto a = Material::create(Shader::find("Sprites/Default"));
    auto b = Material::create(nullptr);
    r->setSharedMaterials({a, b});
    EXPECT_EQ(r->sharedMaterial(), a);
    // The list was {a, b}. The single setter writes the first place and keeps the length, and the
    // second place already held b, which gives {b, b}.
    r->setSharedMaterial(b);
    EXPECT_EQ(r->sharedMaterials(), (std::vector<std::shared_ptr<Material>>{b, b}));
    EXPECT_EQ(Renderer::activeRenderers(), (std::vector<Renderer*>{r}));
    // The renderer itself is not touched: deactivating its node is enough to take it off the
    // active list.
    n.setActive(false);
    EXPECT_TRUE(Renderer::activeRenderers().empty());

    n.setActive(true);
    Node& copy = Node::instantiate(n);
    // The copy refers to the same mesh object; instantiating a node does not duplicate its shared
    // mesh.
    EXPECT_EQ(copy.getComponent<MeshFilter>()->sharedMesh(), mesh);
    EXPECT_EQ(copy.getComponent<MeshRenderer>()->sharedMaterials().size(), 2u);
    // The original was activated again before it was copied, so both renderers count.
    EXPECT_EQ(Renderer::activeRenderers().size(), 2u);
}

} // namespace

TEST_F(RendererTest, RenderingSettingsStartAtTheEngineDefaultsAndMaterialListsKeepEmptyPlaces) {
    Node& n = Node::create("sprite");
    auto* r = n.addComponent<SpriteRenderer>();
    EXPECT_EQ(r->rendererPriority(), 0);
    EXPECT_EQ(r->motionVectorGenerationMode(), MotionVectorGenerationMode::Object);
    EXPECT_TRUE(r->allowOcclusionWhenDynamic());
    EXPECT_EQ(r->tileMode(), SpriteTileMode::Continuous);
    EXPECT_FLOAT_EQ(r->adaptiveModeThreshold(), 0.5f);
    EXPECT_EQ(r->maskInteraction(), SpriteMaskInteraction::None);
    EXPECT_EQ(r->spriteSortPoint(), SpriteSortPoint::Center);

    auto material = std::make_shared<Material>(Shader::find("Sprites/Default"));
    // The null entry is a place of its own: the list must stay two long, or later materials would
    // move to another index.
    r->setSharedMaterials({material, nullptr});
    // These values differ from the defaults checked above (0, true and 0.5), so a copy that merely
    // started at the defaults would fail below.
    r->setRendererPriority(-7);
    r->setAllowOcclusionWhenDynamic(false);
    r->setAdaptiveModeThreshold(0.8f);
    Node& copy = Node::instantiate(n);
    auto* c = copy.getComponent<SpriteRenderer>();
    ASSERT_EQ(c->sharedMaterials().size(), 2u);
    EXPECT_EQ(c->sharedMaterials()[0], material);
    EXPECT_EQ(c->sharedMaterials()[1], nullptr);
    EXPECT_EQ(c->rendererPriority(), -7);
    EXPECT_FALSE(c->allowOcclusionWhenDynamic());
    EXPECT_FLOAT_EQ(c->adaptiveModeThreshold(), 0.8f);
}

TEST_F(RendererTest, EnumerationSettingsKeepAny32BitNumber) {
    auto* r = Node::create("sprite").addComponent<SpriteRenderer>();
    // Each row wraps a setter and its getter as functions on int32_t, so that settings of five
    // enumeration types share one loop. The lambdas capture r by reference and are valid only
    // inside this test.
    struct Row {
        const char* name;
        std::function<void(int32_t)> set;
        std::function<int32_t()> get;
    };
    const Row rows[] = {
        {"draw mode", [&](int32_t v) { r->setDrawMode(static_cast<SpriteDrawMode>(v)); },
         [&] { return static_cast<int32_t>(r->drawMode()); }},
        {"tile mode", [&](int32_t v) { r->setTileMode(static_cast<SpriteTileMode>(v)); },
         [&] { return static_cast<int32_t>(r->tileMode()); }},
        {"mask interaction", [&](int32_t v) { r->setMaskInteraction(static_cast<SpriteMaskInteraction>(v)); },
         [&] { return static_cast<int32_t>(r->maskInteraction()); }},
        {"sort point", [&](int32_t v) { r->setSpriteSortPoint(static_cast<SpriteSortPoint>(v)); },
         [&] { return static_cast<int32_t>(r->spriteSortPoint()); }},
        {"motion vectors",
         [&](int32_t v) { r->setMotionVectorGenerationMode(static_cast<MotionVectorGenerationMode>(v)); },
         [&] { return static_cast<int32_t>(r->motionVectorGenerationMode()); }},
    };
    // Both ends of the 32-bit range must come back unchanged, so a setter may neither clamp nor
    // reject a number, and the field may not be narrower than 32 bits.
    for (const Row& row : rows)
        for (int32_t v : {std::numeric_limits<int32_t>::min(), -1, 3, std::numeric_limits<int32_t>::max()}) {
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(v));
            row.set(v);
            EXPECT_EQ(row.get(), v);
        }
}
