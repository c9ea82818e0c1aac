#include "platform/engine/renderer.h"

#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "platform/engine/shader.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class RendererTest : public enginetest::EngineTest {};

TEST_F(RendererTest, PropertyBlocksPerRendererAndPerMaterialIndex) {
    Node& n = Node::create("model");
    MeshRenderer* r = n.addComponent<MeshRenderer>();
    MaterialPropertyBlock block;
    block.setFloat("_Alpha", 0.5f);
    r->setPropertyBlock(&block, 1);
    MaterialPropertyBlock out;
    out.setFloat("_Stale", 1);
    EXPECT_FALSE(r->getPropertyBlock(out, 0));
    EXPECT_TRUE(out.isEmpty()) << "out is cleared when there is no block";
    ASSERT_TRUE(r->getPropertyBlock(out, 1));
    EXPECT_EQ(out.getFloat("_Alpha"), 0.5f);
    EXPECT_FALSE(r->getPropertyBlock(out)) << "the whole-renderer block is separate";
    r->setPropertyBlock(nullptr, 1);
    EXPECT_FALSE(r->getPropertyBlock(out, 1));
    EXPECT_FALSE(r->hasPropertyBlock());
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
    r->setSharedMaterial(b);
    EXPECT_EQ(r->sharedMaterials(), (std::vector<std::shared_ptr<Material>>{b, b}));
    EXPECT_EQ(Renderer::activeRenderers(), (std::vector<Renderer*>{r}));
    n.setActive(false);
    EXPECT_TRUE(Renderer::activeRenderers().empty());

    n.setActive(true);
    Node& copy = Node::instantiate(n);
    EXPECT_EQ(copy.getComponent<MeshFilter>()->sharedMesh(), mesh);
    EXPECT_EQ(copy.getComponent<MeshRenderer>()->sharedMaterials().size(), 2u);
    EXPECT_EQ(Renderer::activeRenderers().size(), 2u);
}

} // namespace
