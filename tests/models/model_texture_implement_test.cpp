/*
 * Checks how a texture becomes a four-cornered model that serves both a scene mesh and a UI vertex
 * stream. The fixture registers the implement and supplies a small texture and a parameter source;
 * the tests then turn an asset into an implement and read its mesh, materials and stream. Flips
 * and colour come from the shared source, so a test writes a field and calls updateModel before it
 * looks again. A contract reset on the asset reaches the implement the same way, at the next
 * update. Two further tests go through the host component and the factory instead of creating the
 * implement themselves.
 */
#include "models/model_texture_implement.h"

#include "model_fixture.h"

#include "models/instance_third_party_model.h"
#include "models/model_renderer.h"
#include "platform/engine/node.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/renderer.h"
#include "platform/engine/texture.h"
#include "platform/rigmesh/shaders.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::Vector3;
using Quad = ModelAssetTextureBased::CommonContract;

// The implement reads flips and colour through the getters, while the tests write the public
// fields directly. After a write to a live implement the tests call updateModel before they expect
// the change in geometry or colours.
class Source final : public RuntimeModelImplement::ModelParameterSource {
public:
    void setFlipX(bool value) override { flipXValue = value; }
    bool flipX() const override { return flipXValue; }
    void setFlipY(bool value) override { flipYValue = value; }
    bool flipY() const override { return flipYValue; }
    void setExpectColor(Color value) override { color = value; }
    Color expectColor() const override { return color; }

    bool flipXValue = false;
    bool flipYValue = false;
    Color color = Color::white();
};

class TextureModelTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so this runs ahead of each body and thus before an
    // asset is asked for an implement.
    void SetUp() override { ModelTextureImplement::registerWithAsset(); }
    // The registry back to the built-ins; the rigged runtime registers its own again on next use.
    void TearDown() override {
        engine::Shader::resetRegistry();
        rigmesh::forgetBuiltinShadersForTesting();
    }

    // The name set here comes back in the mesh name, "(TextureModel)hero". Without an argument the
    // quad takes the default contract, whose size does not follow the 8 x 8 texture.
    std::shared_ptr<TextureModelDataAsset> makeAsset(const Quad& contract = Quad::defaulted) {
        auto asset = TextureModelDataAsset::create(texture, contract, nullptr);
        asset->setName("hero");
        return asset;
    }

    std::shared_ptr<engine::Texture2D> texture = engine::Texture2D::create(8, 8);
    std::shared_ptr<Source> source = std::make_shared<Source>();
};

TEST_F(TextureModelTest, DefaultContractAtTheDefaultRendererScale) {
    auto asset = makeAsset();
    auto implement = asset->createRendererImplement(source);
    // A cast to a reference throws std::bad_cast when the type is wrong, so the test fails here
    // instead of going on with a null pointer.
    auto& model = dynamic_cast<ModelTextureImplement&>(*implement);
    EXPECT_FALSE(model.isCanvasMode());
    ASSERT_NE(model.updatedMesh(), nullptr);
    // The quad is centred on the origin and runs lower left, upper left, upper right, lower right.
    // One contract unit is 0.01 in the mesh, the factor that also turns 200 x 100 into 2 x 1 in
    // the later tests, so a side of 0.01 stands for one unit and puts the corners at plus and
    // minus 0.005.
    EXPECT_EQ(model.updatedMesh()->vertices(),
              (std::vector<Vector3>{{-0.005f, -0.005f, 0}, {-0.005f, 0.005f, 0}, {0.005f, 0.005f, 0}, {0.005f, -0.005f, 0}}));
    EXPECT_EQ(model.updatedMesh()->getTriangles(0), (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(model.updatedMesh()->uv2D(0),
              (std::vector<engine::Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    EXPECT_EQ(model.updatedMesh()->name(), "(TextureModel)hero");
    ASSERT_EQ(model.updatedMaterials()->size(), 1u);
    EXPECT_EQ((*model.updatedMaterials())[0]->shader()->name(), "Sprites/Default");
    EXPECT_EQ((*model.updatedMaterials())[0]->mainTexture(), texture);
    EXPECT_EQ(model.materialBlocks(), nullptr);
    EXPECT_EQ(model.texture(), texture);
    EXPECT_EQ(model.sourceAsset(), asset.get());
    EXPECT_EQ(implement->graphicImplement(), &model);
    EXPECT_TRUE(dynamic_cast<ModelTextureImplement&>(*asset->createCanvasImplement(source)).isCanvasMode());
}

TEST_F(TextureModelTest, FlipsNegateTheUiCornersAndScaleTheMesh) {
    // Width 200, height 100, pivot in the lower left corner and the full texture rectangle. With
    // the pivot at {0, 0} one corner stays at the origin, so a flip shows as a plain change of
    // sign in the others.
    auto asset = makeAsset({200, 100, {0, 0}, {0, 0, 1, 1}});
    source->flipXValue = true;
    auto implement = asset->createCanvasImplement(source);
    auto& model = dynamic_cast<ModelTextureImplement&>(*implement);
    const std::vector<engine::UIVertex>& s = model.vertexStream();
    ASSERT_EQ(s.size(), 6u);
    // Six stream vertices make two triangles. In the order 0, 1, 2, 2, 3, 0 that the mesh
    // triangles use, the fourth corner first turns up at index 4, which is why index 3 is skipped.
    const Vector3 corners[4] = {s[0].position, s[1].position, s[2].position, s[4].position};
    EXPECT_EQ(corners[0], (Vector3{0, 0, 0}));
    EXPECT_EQ(corners[1], (Vector3{0, 100, 0}));
    EXPECT_EQ(corners[2], (Vector3{-200, 100, 0}));
    EXPECT_EQ(corners[3], (Vector3{-200, 0, 0}));
    EXPECT_EQ(s[2].uv0, (engine::Vector4{1, 1, 0, 0})) << "texture coordinates unchanged";
    // The UI corner at -200, 100 is the mesh vertex at -2, 1: the stream stays in contract units
    // while the mesh is scaled by 0.01.
    EXPECT_EQ(model.updatedMesh()->vertices()[2], (Vector3{-2, 1, 0}));

    source->flipXValue = false;
    // Holding the mesh before the update lets the test tell a refill of the same object from a
    // replacement.
    const auto mesh = model.updatedMesh();
    implement->updateModel(0, nullptr);
    EXPECT_EQ(model.vertexStream()[2].position, (Vector3{200, 100, 0}));
    EXPECT_EQ(model.updatedMesh(), mesh) << "the geometry is refilled in place";
    EXPECT_EQ(model.updatedMesh()->vertices()[2], (Vector3{2, 1, 0}));

    // Each flip negates its own axis, in the UI corners and in the mesh.
    struct Row {
        bool x, y;
        Vector3 corner, vertex;
    } rows[] = {
        {false, true, {200, -100, 0}, {2, -1, 0}},
        {true, true, {-200, -100, 0}, {-2, -1, 0}},
        {true, false, {-200, 100, 0}, {-2, 1, 0}},
    };
    // One implement goes through the rows, so a sign left over from the row before would show. The
    // last row turns the y flip off again and expects y back at 100.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "flip x " << row.x << ", y " << row.y);
        source->flipXValue = row.x;
        source->flipYValue = row.y;
        implement->updateModel(0, nullptr);
        EXPECT_EQ(model.vertexStream()[2].position, row.corner);
        EXPECT_EQ(model.updatedMesh()->vertices()[2], row.vertex);
    }
}

TEST_F(TextureModelTest, ExpectedColourReachesMeshAndStream) {
    auto asset = makeAsset();
    source->color = {1, 1, 1, 0.5f};
    auto implement = asset->createRendererImplement(source);
    auto& model = dynamic_cast<ModelTextureImplement&>(*implement);
    const engine::Color32 expected = Color{1, 1, 1, 0.5f}.toColor32();
    // Half of 255 is 127.5, which the conversion rounds up to 128.
    EXPECT_EQ(expected.a, 128);
    for (const engine::Color32& c : model.updatedMesh()->colors32())
        EXPECT_EQ(c, expected);
    for (const engine::UIVertex& v : model.vertexStream())
        EXPECT_EQ(v.color, expected);

    source->color = {1, 0, 0, 1};
    implement->updateModel(0, nullptr);
    EXPECT_EQ(model.vertexStream()[0].color, (engine::Color32{255, 0, 0, 255}));
}

TEST_F(TextureModelTest, AContractChangeRebuildsTheCacheAtTheNextUpdate) {
    auto asset = makeAsset();
    auto implement = asset->createRendererImplement(source);
    auto& model = dynamic_cast<ModelTextureImplement&>(*implement);
    // Copies of the shared pointers keep the replaced objects reachable, so their destruction can
    // still be checked after the update.
    const auto oldMesh = model.updatedMesh();
    const auto oldMaterial = (*model.updatedMaterials())[0];
    asset->resetContract({200, 100, {0, 0}, {0, 0, 1, 1}});
    EXPECT_EQ(model.updatedMesh(), oldMesh) << "nothing until the update";
    implement->updateModel(0, nullptr);
    EXPECT_NE(model.updatedMesh(), oldMesh);
    EXPECT_EQ(model.dataCache()->contract, asset->baseContract());
    EXPECT_EQ(model.updatedMesh()->vertices()[2], (Vector3{2, 1, 0}));
    // No engine frame has run since the update, so the test asks whether destruction was
    // requested, not whether the objects are gone.
    EXPECT_TRUE(oldMesh->isDestroyRequested());
    EXPECT_TRUE(oldMaterial->isDestroyRequested());

    implement->dispose();
    EXPECT_EQ(model.updatedMesh(), nullptr);
    EXPECT_EQ(model.updatedMaterials(), nullptr);
    EXPECT_TRUE(model.vertexStream().empty());
    // A disposed implement builds nothing again, also after another contract change.
    asset->resetContract({64, 64, {0.5f, 0.5f}, {0, 0, 1, 1}});
    implement->updateModel(0, nullptr);
    EXPECT_EQ(model.updatedMesh(), nullptr);
    EXPECT_EQ(model.dataCache(), nullptr);
    implement->updateModel(0, nullptr); // no cache: nothing
}

TEST_F(TextureModelTest, WithoutTheSpriteShaderTheHostShowsTheMeshWithoutMaterial) {
    // The fixture's TearDown resets the registry, which gives the built-in shader back to the
    // tests that run later.
    ASSERT_TRUE(engine::Shader::remove("Sprites/Default"));
    engine::Node& node = engine::Node::create("model");
    ModelRenderer* host = node.addComponent<ModelRenderer>();
    host->setModelAsset(makeAsset());
    modeltest::frame();
    ASSERT_NE(host->runtimeImplement(), nullptr);
    EXPECT_EQ(node.getComponent<engine::MeshFilter>()->sharedMesh()->vertexCount(), 4);
    EXPECT_TRUE(node.getComponent<engine::MeshRenderer>()->sharedMaterials().empty());
}

TEST_F(TextureModelTest, ColourChangesEveryFrameMakeNoMeshesOrMaterials) {
    auto asset = makeAsset();
    auto implement = asset->createRendererImplement(source);
    modeltest::frame();
    // The counts cover the meshes and materials of the whole process, so the test works with
    // differences from this baseline. It is taken after the implement exists, so its own mesh and
    // material are included.
    const size_t meshes = engine::Mesh::liveCount();
    const size_t materials = engine::Material::liveCount();
    for (int i = 0; i < 1000; ++i) {
        // Red alternates between 0 and 1, so the colour differs from the one before in each pass
        // and no update can be skipped as unchanged.
        source->color = {static_cast<float>(i % 2), 1, 1, 1};
        implement->updateModel(1.0f / 60.0f, nullptr);
        modeltest::frame();
    }
    EXPECT_EQ(engine::Mesh::liveCount(), meshes);
    EXPECT_EQ(engine::Material::liveCount(), materials);
    // Disposal destroys the mesh and the material, also while a host still holds them.
    const std::shared_ptr<engine::Mesh> shown = implement->meshImplement()->updatedMesh();
    const std::shared_ptr<engine::Material> material = implement->meshImplement()->updatedMaterials()->at(0);
    implement->dispose();
    modeltest::frame();
    // One less than the baseline although shown and material still hold references: being alive
    // ends with the destroy request and the frame after it, not with the last shared pointer.
    EXPECT_EQ(engine::Mesh::liveCount(), meshes - 1);
    EXPECT_EQ(engine::Material::liveCount(), materials - 1);
    EXPECT_FALSE(shown->isAlive());
    EXPECT_FALSE(material->isAlive());
}

TEST_F(TextureModelTest, FactoryMakesTextureModelsOfAnyTextureKind) {
    InstanceThirdPartyModel factory;
    const Quad contract{200, 100, {0, 0}, {0, 0, 1, 1}};
    auto renderTexture = engine::RenderTexture::create({.width = 16, .height = 16});
    auto made = factory.getTextureModelAsset(renderTexture, contract, nullptr, nullptr);
    auto* model = dynamic_cast<TextureModelDataAsset*>(made.get());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->textureAsset(), renderTexture);
    EXPECT_EQ(model->baseContract(), contract);
    EXPECT_NE(factory.getTextureModelAsset(texture, contract, nullptr, nullptr), made) << "a new asset each call";
    // A mesh is an engine object but no texture, so the factory answers null, as it does for a
    // null object. The two calls for rigged models below refuse a plain texture in the same way.
    EXPECT_EQ(factory.getTextureModelAsset(engine::Mesh::create(), contract, nullptr, nullptr), nullptr);
    EXPECT_EQ(factory.getTextureModelAsset(nullptr, contract, nullptr, nullptr), nullptr);
    EXPECT_EQ(factory.getLive2dAsset(texture, ModelAssetMeshBased::CommonContract::defaulted, nullptr, nullptr), nullptr);
    EXPECT_EQ(factory.getSpineAsset(texture, ModelAssetMeshBased::CommonContract::defaulted, nullptr, nullptr), nullptr);
}

} // namespace
