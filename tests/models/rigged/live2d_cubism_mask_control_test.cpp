/*
 * Rig models made of plain rectangles are loaded and run for a few frames, and the mask step is
 * judged by the state it leaves and the draw commands it records. Drawables go through rect and
 * load into a model, step runs the frame, and draws picks the mesh draws out of the global command
 * log. A junction stands for one ordered list of masks; it owns a tile of the mask texture and a
 * transform, which the mask draws and the masked drawables' property blocks both carry. The log is
 * shared by all tests, so the fixture empties it before each one.
 */
#include "models/rigged/live2d_cubism_mask_control.h"

#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/rigmesh/core_model.h"
#include "platform/rigmesh/model_data.h"
#include "tests/models/rigged/rig_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using l2dfixed::Live2dCubismMaskControl;
using l2dfixed::Live2dCubismModel;
using nh::test::RigMeshModelSpec;
using Drawable = RigMeshModelSpec::Drawable;

// A w x h rectangle at (x, y) as two triangles.
Drawable rect(std::string id, float x, float y, float w, float h, std::vector<uint32_t> masks = {}, int32_t texture = 0,
              bool inverted = false) {
    Drawable d;
    d.id = std::move(id);
    d.textureIndex = texture;
    d.constantFlags = inverted ? rigmesh::ConstantFlag::IsInvertedMask : 0;
    d.masks = std::move(masks);
    // Corners run (x, y), (x + w, y), (x + w, y + h), (x, y + h), so rect("M", 1, 1, 2, 1) yields
    // (1,1), (3,1), (3,2), (1,2). The static mask test compares vertices one by one and relies on
    // this order.
    d.positions = {x, y, x + w, y, x + w, y + h, x, y + h};
    d.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    d.indices = {0, 1, 2, 0, 2, 3};
    return d;
}

// ParamX runs from -1 to 1 and starts at 0. It is parameter 0, which is the index a deformer in
// these tests refers to. Drawables keep the order given, so a number in a mask list is a position
// in this vector.
std::shared_ptr<Live2dCubismModel> load(std::vector<Drawable> drawables) {
    nh::test::RigFolder f;
    f.spec.parameters = {{"ParamX", -1, 1, 0}};
    f.spec.parts = {{"PartA", 1}};
    f.spec.drawables = std::move(drawables);
    return f.load();
}

// Receives what fillMesh hands out. The tests drop it after the step and look at the log and the
// mask control instead.
struct Frame {
    std::shared_ptr<engine::Mesh> mesh;
    std::optional<l2dfixed::Live2dCubismRendererControl::MaterialList> materials;
    std::optional<l2dfixed::Live2dCubismRendererControl::BlockList> blocks;
};

// Runs one whole frame. The update comes first so that fillMesh, which also runs the mask step,
// works from the vertices and parameters of this frame.
void step(Live2dCubismModel& model) {
    model.update(nullptr, nullptr);
    Frame frame;
    model.controler()->fillMesh(frame.mesh, frame.materials, frame.blocks);
}

// Copies the mesh draws in the order they were executed and leaves out other command kinds, so a
// test can count and index draws without knowing what else the mask step records.
std::vector<engine::ExecutedCommand> draws() {
    std::vector<engine::ExecutedCommand> result;
    for (const auto& command : engine::Graphics::executedLog())
        if (command.command.kind == engine::RenderCommand::Kind::DrawMesh)
            result.push_back(command);
    return result;
}

class MaskControlTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Graphics::clearExecutedLog(); }
    // Runs after the locals of the test body are gone, so a core still alive here means something
    // kept a model from being destroyed.
    void TearDown() override { EXPECT_EQ(rigmesh::CoreModel::liveCount(), 0); }
};

// Indices 0 to 12 are plain masks, 13 and 14 share the list {3, 12}, and 15 has the same masks in
// reverse. The signatures are "3,12" and "12,3", so three masked drawables give two junctions and
// two tiles.
TEST_F(MaskControlTest, JunctionsAreKeyedByTheMaskListInOrder) {
    std::vector<Drawable> drawables;
    for (int i = 0; i < 13; ++i)
        drawables.push_back(rect("M" + std::to_string(i), static_cast<float>(i), 0, 1, 1));
    drawables.push_back(rect("A", 0, 0, 1, 1, {3, 12}));
    drawables.push_back(rect("B", 0, 0, 1, 1, {3, 12}));
    drawables.push_back(rect("C", 0, 0, 1, 1, {12, 3}));
    auto model = load(drawables);
    ASSERT_NE(model, nullptr);
    auto masks = model->controler()->maskControl();
    ASSERT_NE(masks, nullptr);
    EXPECT_EQ(masks->maskTileCount(), 2) << "asked before any frame: the masks are made first";
    step(*model);
    const auto& byIndex = masks->masksByIndex();
    ASSERT_EQ(byIndex.size(), 16u);
    // The list has one slot for each drawable, and a drawable that is not masked itself leaves its
    // slot null, even if others use it as a mask.
    EXPECT_EQ(byIndex[0], nullptr);
    EXPECT_EQ(byIndex[13]->junction(), byIndex[14]->junction());
    EXPECT_NE(byIndex[13]->junction(), byIndex[15]->junction());
    EXPECT_EQ(masks->necessaryJunctions().size(), 2u);
    // The signature joins the drawable indices with commas in the order given, and an empty list
    // gives an empty string.
    EXPECT_EQ(Live2dCubismMaskControl::signDrawables({model->drawables()->at(3), model->drawables()->at(12)}), "3,12");
    EXPECT_EQ(Live2dCubismMaskControl::signDrawables({}), "");
    // Same junction, texture and inversion: one instance and one block; the renderer draws with it.
    EXPECT_EQ(byIndex[13]->getMaskedMaterial(), byIndex[14]->getMaskedMaterial());
    // C has the same texture and inversion as A, but its junction has another tile, so the two
    // cannot share a property block.
    EXPECT_NE(byIndex[13]->getMaskedMaterial().propertyBlock, byIndex[15]->getMaskedMaterial().propertyBlock);
    EXPECT_EQ(byIndex[13]->renderer()->mask(), byIndex[13]);
    EXPECT_EQ(byIndex[13]->renderer()->getCurrentMaterial(), byIndex[13]->getMaskedMaterial());
    // Every junction holds its own tile, handed out after all junctions existed.
    EXPECT_EQ(masks->maskTexture()->tileCount(), 2);
    EXPECT_EQ(masks->necessaryJunctions()[0]->getMaskTile(), rigmesh::MaskTexture::tileAt(0, 1));
    EXPECT_EQ(masks->necessaryJunctions()[1]->getMaskTile(), rigmesh::MaskTexture::tileAt(1, 1));
}

// The four masked drawables all use the list {0} and so share one junction. What separates their
// materials is only the texture index and the inversion flag.
TEST_F(MaskControlTest, DirectAndInverseInstancesDiffer) {
    auto model = load({rect("M", 0, 0, 1, 1), rect("Direct", 0, 0, 1, 1, {0}), rect("Inverse", 0, 0, 1, 1, {0}, 0, true),
                       rect("OtherTexture", 0, 0, 1, 1, {0}, 1), rect("NoMaterial", 0, 0, 1, 1, {0}, 7)});
    step(*model);
    const auto& byIndex = model->controler()->maskControl()->masksByIndex();
    const auto& direct = byIndex[1]->getMaskedMaterial();
    const auto& inverse = byIndex[2]->getMaskedMaterial();
    // Both materials must exist before their keywords are read below, so these two checks stop the
    // test instead of letting it go on.
    ASSERT_NE(direct.material, nullptr);
    ASSERT_NE(inverse.material, nullptr);
    EXPECT_NE(direct.material, inverse.material);
    EXPECT_NE(direct.propertyBlock, inverse.propertyBlock);
    EXPECT_TRUE(direct.material->isKeywordEnabled("CUBISM_MASK_ON"));
    EXPECT_TRUE(inverse.material->isKeywordEnabled("CUBISM_INVERT_ON"));
    EXPECT_NE(byIndex[3]->getMaskedMaterial(), direct);
    // A texture index outside the mask materials gives no material.
    EXPECT_EQ(byIndex[4]->getMaskedMaterial(), l2dfixed::CubismDataAsset::MaterialInstance::none);
    // Direct, inverse and other texture make three entries. The drawable with texture 7 adds none,
    // so a failed lookup is not stored as a material.
    EXPECT_EQ(model->controler()->maskControl()->necessaryJunctions()[0]->makedMaterials().size(), 3u);
}

TEST_F(MaskControlTest, OneFrameDrawsEveryMaskIntoItsTileAndRewritesTheMaskedBlocks) {
    // Junction 0: masks 0 and 1 spanning 4 x 2 from (1, 1); junction 1: mask 2 alone.
    auto model = load({rect("M0", 1, 1, 1, 2), rect("M1", 3, 1, 2, 1), rect("M2", 0, 0, 1, 1),
                       rect("A", 0, 0, 1, 1, {0, 1}), rect("B", 0, 0, 1, 1, {2}), rect("Bad", 0, 0, 1, 1, {0}, 9)});
    ASSERT_NE(model, nullptr);
    step(*model);
    auto masks = model->controler()->maskControl();
    const auto& junctions = masks->necessaryJunctions();
    ASSERT_EQ(junctions.size(), 3u); // {0,1}, {2}, and {0} for the drawable without material
    // M0 covers x 1 to 2 and y 1 to 3, M1 covers x 3 to 5 and y 1 to 2. Together they span x 1 to
    // 5 and y 1 to 3, so the larger side is 4 and the scale 1 / 4 = 0.25. The offset is the
    // centre, (3, 2).
    EXPECT_FLOAT_EQ(junctions[0]->getTransform().scale, 0.25f);
    EXPECT_FLOAT_EQ(junctions[0]->getTransform().offset.x, 3.0f);
    EXPECT_FLOAT_EQ(junctions[0]->getTransform().offset.y, 2.0f);

    auto log = draws();
    // M0 belongs to two junctions and is drawn once for each, as every junction fills its own
    // tile. The draws follow junction order and, inside a junction, mask order, so entries 0 and 1
    // belong to junction 0 and entry 2 to junction 1.
    ASSERT_EQ(log.size(), 4u); // 2 + 1 + 1 mask draws
    const auto& renderers = junctions[0]->maskRenderers();
    for (size_t i = 0; i < 2; ++i) {
        const auto& command = log[i].command;
        EXPECT_EQ(command.mesh, renderers[i].targetRenderer()->caculateVerticesMesh());
        EXPECT_EQ(command.material, renderers[i].maskInstance().material);
        EXPECT_EQ(command.subMesh, 0);
        EXPECT_EQ(command.pass, 0);
        // The matrix is identity because the vertices of the mesh already include the model's
        // matrix; another one here would apply it twice.
        EXPECT_EQ(command.matrix, engine::Matrix4x4::identity());
        EXPECT_EQ(log[i].target, masks->maskTexture()->renderTexture());
        ASSERT_TRUE(command.properties.has_value());
        EXPECT_EQ(command.properties->getVector("cubism_MaskTile"), junctions[0]->getMaskTile().toVector());
        EXPECT_EQ(command.properties->getVector("cubism_MaskTransform"), junctions[0]->getTransform().toVector());
    }
    EXPECT_EQ(log[2].command.properties->getVector("cubism_MaskTile"), junctions[1]->getMaskTile().toVector());
    // Index 3 is drawable A, masked by junction 0. Its block must carry the same tile and
    // transform as the mask draws, or A would sample the mask texture at a place where its masks
    // were not drawn.
    const auto& block = *masks->masksByIndex()[3]->getMaskedMaterial().propertyBlock;
    EXPECT_EQ(block.getTexture("cubism_MaskTexture"), masks->maskTexture()->texture());
    EXPECT_EQ(block.getVector("cubism_MaskTransform"), junctions[0]->getTransform().toVector());
    EXPECT_EQ(block.getVector("cubism_MaskTile"), junctions[0]->getMaskTile().toVector());
}

// Two frames are run so that a texture made late, on the second frame, would show as well. The
// whole log is checked here, not just the mesh draws, so not even a target change or a clear may
// be recorded.
TEST_F(MaskControlTest, AModelWithoutMasksMakesNoTextureAndRecordsNothing) {
    auto model = load({rect("A", 0, 0, 1, 1), rect("B", 0, 0, 1, 1)});
    step(*model);
    step(*model);
    EXPECT_EQ(model->controler()->maskControl()->maskTexture(), nullptr);
    EXPECT_TRUE(engine::Graphics::executedLog().empty());
}

// The mask is a single point at (2, 2), so its larger side is 0 and a plain 1 / size would divide
// by zero. The scale is 0 instead, while the offset still gives the centre.
TEST_F(MaskControlTest, MasksWithoutExtentGetScaleZero) {
    auto model = load({rect("Flat", 2, 2, 0, 0), rect("A", 0, 0, 1, 1, {0})});
    step(*model);
    const auto& junction = *model->controler()->maskControl()->necessaryJunctions()[0];
    EXPECT_FLOAT_EQ(junction.getTransform().scale, 0.0f);
    EXPECT_FLOAT_EQ(junction.getTransform().offset.x, 2.0f);
}

// Texture 9 has no mask material, so the first mask gets the empty instance. It keeps its place in
// the junction's list, which is why M is still found at position 1, and only its draw is left out.
TEST_F(MaskControlTest, AMaskDrawableWithoutMaskerMaterialRecordsNoDraw) {
    auto model = load({rect("NoTexture", 0, 0, 1, 1, {}, 9), rect("M", 0, 0, 1, 1), rect("A", 0, 0, 1, 1, {0, 1})});
    step(*model);
    const auto& junction = *model->controler()->maskControl()->necessaryJunctions()[0];
    EXPECT_EQ(junction.maskRenderers()[0].maskInstance(), l2dfixed::CubismDataAsset::MaterialInstance::none);
    auto log = draws();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].command.mesh, junction.maskRenderers()[1].targetRenderer()->caculateVerticesMesh());
}

TEST_F(MaskControlTest, TheMaskStepRunsOnItsOwnAndAControlWithoutDrawablesDoesNothing) {
    auto model = load({rect("M", 0, 0, 1, 1), rect("A", 0, 0, 1, 1, {0})});
    auto controler = model->controler();
    auto masks = controler->maskControl();
    // The drawables are updated without fillMesh, so the one draw counted below comes from the
    // direct call to UpdateMasks.
    model->update(nullptr, nullptr);
    l2dfixed::Live2dCubismMaskControl::create(nullptr, nullptr, {})->UpdateMasks(); // no drawables: nothing
    masks->UpdateMasks();
    EXPECT_NE(masks->maskTexture(), nullptr);
    EXPECT_EQ(draws().size(), 1u);
}

// The only drawable is both mask and masked, so it has a slot in the list and is also drawn into
// the tile. It is 2 wide and 1 high, which gives a scale of 1 / 2 = 0.5.
TEST_F(MaskControlTest, ADrawableMaskingItselfIsDrawnIntoItsOwnTile) {
    auto model = load({rect("Self", 0, 0, 2, 1, {0})});
    step(*model);
    auto masks = model->controler()->maskControl();
    ASSERT_EQ(masks->necessaryJunctions().size(), 1u);
    EXPECT_EQ(masks->masksByIndex()[0]->renderer()->mask(), masks->masksByIndex()[0]);
    EXPECT_EQ(draws().size(), 1u);
    EXPECT_FLOAT_EQ(masks->necessaryJunctions()[0]->getTransform().scale, 0.5f);
}

// A static mask follows the model's matrix: after a flip, a new placement and a new scale the mask
// drawable is drawn into the mask texture through the matrix the model is drawn with.
TEST_F(MaskControlTest, AStaticMaskIsDrawnWithTheModelsMatrixAfterEveryChange) {
    auto model = load({rect("M", 1, 1, 2, 1), rect("A", 0, 0, 1, 1, {0})});
    auto& controler = *model->controler();
    const engine::Matrix4x4 placed = engine::Matrix4x4::translate({5, -2, 0});
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The rows are applied in order to the same model, so each starts from the state the one
    // before it left. This also catches a cached mask mesh that misses a later change.
    const Change changes[] = {
        {"as loaded", [] {}},
        {"flipped", [&] { controler.setRendererFlip(true, false); }},
        {"placed", [&] { controler.setRendererMatrix(placed, false); }},
        {"scaled", [&] { controler.setRendererMatrix(placed * engine::Matrix4x4::scale({2, 2, 2}), false); }},
        {"unflipped", [&] { controler.setRendererFlip(false, false); }},
    };
    // The corners of M before any matrix, in the order rect writes them.
    const std::vector<engine::Vector3> own = {{1, 1, 0}, {3, 1, 0}, {3, 2, 0}, {1, 2, 0}};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        // Drops the draws of the row before, so the single entry expected below belongs to this
        // change.
        engine::Graphics::clearExecutedLog();
        step(*model);
        const auto log = draws();
        ASSERT_EQ(log.size(), 1u);
        // Read after the step, so the expected vertices use the matrix now in force, whatever the
        // row did to it.
        const engine::Matrix4x4 matrix = controler.rendererMatrix();
        const auto& drawn = log[0].command.mesh->vertices();
        ASSERT_EQ(drawn.size(), own.size());
        for (size_t i = 0; i < own.size(); ++i)
            EXPECT_EQ(drawn[i], matrix.multiplyPoint3x4(own[i])) << i;
    }
}

TEST_F(MaskControlTest, AMovingMaskKeepsTheLiveMeshesFlat) {
    Drawable mover = rect("Mover", 0, 0, 1, 1);
    // Parameter 0 moves all four corners by (1, 0) per unit, so the mask's vertices change
    // whenever ParamX does.
    mover.deformers = {{0, {1, 0, 1, 0, 1, 0, 1, 0}}};
    // Both counts are taken before the load and compared once the inner scope has destroyed the
    // model, so objects alive from elsewhere do not matter.
    size_t before = engine::Mesh::liveCount();
    size_t materials = engine::Material::liveCount();
    {
        auto model = load({mover, rect("A", 0, 0, 1, 1, {0})});
        step(*model);
        // Counted after the first frame, when the meshes kept between frames already exist. Later
        // frames must reuse them rather than add new ones.
        size_t running = engine::Mesh::liveCount();
        for (int i = 0; i < 1000; ++i) {
            model->setParamFloat("ParamX", (i % 2 == 0) ? 0.5f : -0.5f);
            step(*model);
            engine::Graphics::clearExecutedLog();
        }
        EXPECT_EQ(engine::Mesh::liveCount(), running);
        // The last pass has i = 999, which is odd, so ParamX is -0.5 and the square covers x -0.5
        // to 0.5, with its centre at 0. A transform left from the frame before, at +0.5, would
        // give 1.
        EXPECT_FLOAT_EQ(model->controler()->maskControl()->necessaryJunctions()[0]->getTransform().offset.x, 0.0f);
    }
    EXPECT_EQ(engine::Mesh::liveCount(), before);
    EXPECT_EQ(engine::Material::liveCount(), materials);
}

} // namespace
