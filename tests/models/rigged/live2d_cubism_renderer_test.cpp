/*
 * Builds small rigs in memory, loads them as models and checks the merged mesh, materials and
 * property blocks that come out frame by frame. Data runs from triangle() through specOf() and
 * load() to step(), which updates the model and then fills a Frame. The renderer keeps two pages
 * that take turns, so one change reaches the output over two steps, and several tests step twice
 * first to get past the initial builds. The later tests drive the controller itself: matrices,
 * binding rules, pixel scaling and the clock.
 */
#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/live2d_cubism_renderer.h"
#include "models/rigged/live2d_cubism_runtime_mask.h"

#include "platform/engine/engine.h"
#include "platform/engine/mesh.h"
#include "platform/engine/texture.h"
#include "platform/rigmesh/core_model.h"
#include "tests/support/rigged/rigged_asset_builder.h"
#include "tests/support/rigmesh_model_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using l2dfixed::Live2dCubismControler;
using l2dfixed::Live2dCubismModel;
using l2dfixed::Live2dCubismRenderDirtyMask;
using l2dfixed::RendererUpdateFlag;
using nh::test::RigMeshModelSpec;
using nh::test::RiggedAssetBuilder;

using Drawable = RigMeshModelSpec::Drawable;

// A triangle at (x, 0).
Drawable triangle(std::string id, int32_t textureIndex, int32_t renderOrder, float x = 0.0f) {
    Drawable d;
    d.id = std::move(id);
    d.textureIndex = textureIndex;
    d.renderOrder = renderOrder;
    d.positions = {x, 0, x + 1, 0, x, 1};
    d.uvs = {0, 0, 1, 0, 0, 1};
    d.indices = {0, 1, 2};
    return d;
}

RigMeshModelSpec specOf(std::vector<Drawable> drawables) {
    RigMeshModelSpec spec;
    // The order matters: drawables name their parameter by index, so 0 is ParamX, 1 ParamFade, 2
    // ParamHide and 3 ParamOrder. All four start at 0.
    spec.parameters = {{"ParamX", -1.0f, 1.0f, 0.0f}, {"ParamFade", 0.0f, 1.0f, 0.0f}, {"ParamHide", 0.0f, 1.0f, 0.0f},
                       {"ParamOrder", 0.0f, 10.0f, 0.0f}};
    spec.parts = {{"PartA", 1.0f}};
    spec.drawables = std::move(drawables);
    return spec;
}

// Texture indices 0 and 1 stand for a.png and b.png; a higher index has no material. The identity
// matrix with scaling off keeps mesh positions equal to those in the spec.
std::shared_ptr<Live2dCubismModel> load(const RigMeshModelSpec& spec) {
    auto asset = RiggedAssetBuilder()
                     .modelJsonPath("chara/rig.model.json")
                     .addText("chara/rig.model.json", R"({"FileReferences": {"Moc": "rig.moc", "Textures": ["a.png", "b.png"]}})")
                     .addBinary("chara/rig.moc", nh::test::writeRigMeshModel(spec))
                     .addTexture("a.png")
                     .addTexture("b.png")
                     .build();
    return Live2dCubismModel::loadModel(asset, engine::Matrix4x4::identity(), false);
}

// What fillMesh() hands back for one frame. Entry i of materials and of blocks belongs to sub-mesh
// i. Both are optional because they come back empty when there is no renderer control.
struct Frame {
    std::shared_ptr<engine::Mesh> mesh;
    std::optional<l2dfixed::Live2dCubismRendererControl::MaterialList> materials;
    std::optional<l2dfixed::Live2dCubismRendererControl::BlockList> blocks;
    RendererUpdateFlag flag = RendererUpdateFlag::None;
};

// One frame step of the model, then one mesh fill.
Frame step(Live2dCubismModel& model) {
    // The update has to come first: it marks what changed on the pages, and fillMesh() then
    // rebuilds that much and reports it as the flag.
    model.update(nullptr, nullptr);
    Frame frame;
    frame.flag = model.controler()->fillMesh(frame.mesh, frame.materials, frame.blocks);
    return frame;
}

// Takes the expected material from the model's own list, so tests compare the very same object.
// at() throws for an index without a material.
std::shared_ptr<engine::Material> textureMaterial(const Live2dCubismModel& model, size_t texture) {
    return model.controler()->rendererControl()->indexMaterials().at(texture).material;
}

class Live2dCubismRendererTest : public ::testing::Test {
protected:
    // The test body's locals, the model among them, are gone by the time this runs, so a count
    // above 0 means something still holds a core model.
    void TearDown() override { EXPECT_EQ(rigmesh::CoreModel::liveCount(), 0); }
};

TEST_F(Live2dCubismRendererTest, SubMeshesSplitWhereTheMaterialChanges) {
    auto model = load(specOf({triangle("A0", 0, 0), triangle("A1", 0, 1, 2.0f), triangle("B", 1, 2, 4.0f)}));
    ASSERT_NE(model, nullptr);
    // Asked before any frame, a drawable's renderer already answers its texture's material.
    EXPECT_EQ(model->controler()->rendererFetcher()(*model->drawables()->at(2))->getCurrentMaterial().material,
              textureMaterial(*model, 1));
    Frame frame = step(*model);
    EXPECT_EQ(frame.flag, RendererUpdateFlag::All);
    ASSERT_NE(frame.mesh, nullptr);
    EXPECT_EQ(frame.mesh->name(), "rig");
    EXPECT_TRUE(frame.mesh->isDynamic());
    ASSERT_EQ(frame.mesh->subMeshCount(), 2);
    // A0 and A1 share texture 0 and follow each other, so they merge. Indices are shifted by the
    // vertices before them: A1 by 3 to 3, 4, 5 and B by 6 to 6, 7, 8.
    EXPECT_EQ(frame.mesh->getTriangles(0), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(frame.mesh->getTriangles(1), (std::vector<int32_t>{6, 7, 8}));
    ASSERT_TRUE(frame.materials.has_value());
    EXPECT_EQ(*frame.materials, (l2dfixed::Live2dCubismRendererControl::MaterialList{textureMaterial(*model, 0),
                                                                                     textureMaterial(*model, 1)}));
    ASSERT_EQ(frame.blocks->size(), 2u);
    EXPECT_EQ(frame.blocks->at(1)->getTexture("_MainTex"), model->dataAsset()->findTextureAtPath("b.png"));
    EXPECT_EQ(frame.mesh->vertexCount(), 9);
    EXPECT_EQ(frame.mesh->uv2D(0).size(), 9u);
    EXPECT_EQ(frame.mesh->colors32().size(), 9u);
    EXPECT_FLOAT_EQ(frame.mesh->bounds().max().x, 5.0f);
}

// Drawn means an opacity above the smallest positive float: at it exactly the drawable is left out.
TEST_F(Live2dCubismRendererTest, AnOpacityOfTheSmallestPositiveFloatIsNotDrawn) {
    // At the limit just triangle A remains, with 3 vertices. The next float up, twice the
    // smallest, brings Faint back and makes 6.
    for (const auto& [opacity, vertices] : {std::pair{std::numeric_limits<float>::denorm_min(), 3},
                                            {std::nextafter(std::numeric_limits<float>::denorm_min(), 1.0f), 6}}) {
        SCOPED_TRACE(opacity);
        Drawable faint = triangle("Faint", 0, 0);
        faint.opacity = opacity;
        auto model = load(specOf({faint, triangle("A", 0, 1, 2.0f)}));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(step(*model).mesh->vertexCount(), vertices);
    }
}

TEST_F(Live2dCubismRendererTest, OpacityChangesRewriteColoursOrEverything) {
    Drawable fading = triangle("Fading", 0, 0);
    fading.opacityParameter = 1; // ParamFade: 0.5 at 0, 0.2 at 1
    // Opacity is offset + slope * parameter. Fading ends at 0.5 - 0.3 * 1 = 0.2 and is still
    // drawn, while Hiding ends at 0.5 - 0.5 * 1 = 0 and drops out.
    fading.opacityOffset = 0.5f;
    fading.opacitySlope = -0.3f;
    Drawable hiding = triangle("Hiding", 1, 1, 2.0f);
    hiding.opacityParameter = 2; // ParamHide: 0.5 at 0, 0 at 1
    hiding.opacityOffset = 0.5f;
    hiding.opacitySlope = -0.5f;
    auto model = load(specOf({fading, hiding}));
    ASSERT_NE(model, nullptr);
    // Two steps build both pages, so the dirty masks read below come from the parameter change
    // alone.
    step(*model);
    step(*model);
    const auto& control = *model->controler()->rendererControl();

    model->setParamFloat("ParamFade", 1.0f);
    model->update(nullptr, nullptr);
    EXPECT_EQ(control.page(0).dirtyMask, Live2dCubismRenderDirtyMask::Colors);
    EXPECT_EQ(control.page(1).dirtyMask, Live2dCubismRenderDirtyMask::Colors);
    Frame frame;
    EXPECT_EQ(model->controler()->fillMesh(frame.mesh, frame.materials, frame.blocks), RendererUpdateFlag::Mesh);
    // Alpha is opacity times 255, rounded: 0.2 gives 51, and 0.5 gives 127.5, stored as 128.
    // Vertex 3 is the first one of Hiding.
    EXPECT_EQ(frame.mesh->colors32()[0].a, 51);
    EXPECT_EQ(frame.mesh->colors32()[3].a, 128);

    model->setParamFloat("ParamHide", 1.0f);
    frame = step(*model);
    // A drawable leaving the drawn set changes vertices, indices and materials together, so
    // rewriting colours is not enough.
    EXPECT_EQ(frame.flag, RendererUpdateFlag::All);
    EXPECT_EQ(frame.mesh->vertexCount(), 3);
    EXPECT_EQ(frame.mesh->subMeshCount(), 1);
    EXPECT_EQ(frame.mesh->triangles(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(frame.materials->size(), 1u);
}

TEST_F(Live2dCubismRendererTest, UnchangedFramesRebuildNothingOnceBothPagesAreBuilt) {
    auto model = load(specOf({triangle("A", 0, 0)}));
    ASSERT_NE(model, nullptr);
    const auto& control = *model->controler()->rendererControl();
    std::vector<int32_t> fronts;
    std::vector<RendererUpdateFlag> flags;
    for (int i = 0; i < 4; ++i) {
        flags.push_back(step(*model).flag);
        fronts.push_back(control.frontPageIndex());
    }
    // A page is built in full on its first turn, hence All twice. From the third step on, the page
    // whose turn it is already holds current data.
    EXPECT_EQ(flags, (std::vector<RendererUpdateFlag>{RendererUpdateFlag::All, RendererUpdateFlag::All,
                                                      RendererUpdateFlag::None, RendererUpdateFlag::None}));
    EXPECT_EQ(fronts, (std::vector<int32_t>{1, 0, 1, 0}));
    // The pages need separate meshes, otherwise filling one would alter the mesh handed out the
    // frame before.
    EXPECT_NE(control.page(0).mesh, control.page(1).mesh);

    // Moving vertices rewrites the positions of each page once.
    model->setParamFloat("ParamX", 0.5f);
    model->update(nullptr, nullptr);
    // This triangle has no deformers, so ParamX moves none of its vertices and the page stays
    // unmarked.
    EXPECT_EQ(control.page(0).dirtyMask, Live2dCubismRenderDirtyMask::None);
}

TEST_F(Live2dCubismRendererTest, MovedVerticesRewriteThePositionsOnly) {
    Drawable moving = triangle("Moving", 0, 0);
    // Parameter 0 is ParamX, and the list holds an x, y offset per vertex that is scaled by its
    // value: at 0.5 the vertices move 0.5 to the right.
    moving.deformers = {{0, {1, 0, 1, 0, 1, 0}}};
    auto model = load(specOf({moving}));
    ASSERT_NE(model, nullptr);
    step(*model);
    step(*model);
    model->setParamFloat("ParamX", 0.5f);
    Frame frame = step(*model);
    EXPECT_EQ(frame.flag, RendererUpdateFlag::Mesh);
    EXPECT_FLOAT_EQ(frame.mesh->vertices()[0].x, 0.5f);
    // The third step filled page 1. Page 0 was marked by the same update and keeps its mark until
    // its turn, so the fourth step reports Mesh again and the fifth None.
    EXPECT_EQ(model->controler()->rendererControl()->page(0).dirtyMask, Live2dCubismRenderDirtyMask::Vertices);
    EXPECT_EQ(step(*model).flag, RendererUpdateFlag::Mesh);
    EXPECT_EQ(step(*model).flag, RendererUpdateFlag::None);
}

TEST_F(Live2dCubismRendererTest, LaterRenderOrdersLieInFront) {
    auto model = load(specOf({triangle("Back", 0, 0), triangle("Front", 0, 10)}));
    ASSERT_NE(model, nullptr);
    Frame frame = step(*model);
    ASSERT_EQ(frame.mesh->vertexCount(), 6);
    EXPECT_FLOAT_EQ(frame.mesh->vertices()[0].z, 0.0f);
    // Depth is the render order times the depth offset: 10 * -1e-5 = -0.0001. The place in the
    // draw list, 1, would give a tenth of that.
    EXPECT_NEAR(frame.mesh->vertices()[3].z, -0.0001f, 1e-9f);
    EXPECT_FLOAT_EQ(model->controler()->rendererControl()->depthOffset(), -1e-5f);
}

TEST_F(Live2dCubismRendererTest, MirroringReversesThePerDrawableWindingOnly) {
    auto model = load(specOf({triangle("A", 0, 0)}));
    ASSERT_NE(model, nullptr);
    auto& controler = *model->controler();
    // Scaling x by -1 reverses the winding on screen. The merged mesh keeps its index order even
    // so, while the per-drawable mesh swaps its own to 2, 1, 0.
    controler.setRendererMatrix(engine::Matrix4x4::scale({-1.0f, 1.0f, 1.0f}), false);
    EXPECT_TRUE(controler.rendererControl()->needInverseNormal());
    Frame frame = step(*model);
    EXPECT_EQ(frame.mesh->getTriangles(0), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_FLOAT_EQ(frame.mesh->vertices()[1].x, -1.0f);
    auto renderer = controler.rendererFetcher()(*model->drawables()->at(0));
    ASSERT_NE(renderer, nullptr);
    auto own = renderer->caculateVerticesMesh();
    EXPECT_EQ(own->getTriangles(0), (std::vector<int32_t>{2, 1, 0}));
    EXPECT_FLOAT_EQ(own->vertices()[1].x, -1.0f);
    // Asked again in the same frame, the renderer returns the mesh it already has.
    EXPECT_EQ(renderer->caculateVerticesMesh(), own);

    // A flip on top of the mirror turns it back.
    controler.setRendererFlip(true, false);
    EXPECT_FALSE(controler.rendererControl()->needInverseNormal());
}

TEST_F(Live2dCubismRendererTest, AnOrderParameterResortsTheDrawables) {
    Drawable a0 = triangle("A0", 0, 0);
    Drawable b = triangle("B", 1, 1, 2.0f);
    // Parameter 3 is ParamOrder. At 0, B sits between A0 and A1, so the textures run 0, 1, 0 and
    // give three sub-meshes. At 5, B comes after A1, whose order is 2, and the run 0, 0, 1 needs
    // two.
    b.orderParameter = 3;
    b.orderSlope = 1.0f;
    Drawable a1 = triangle("A1", 0, 2, 4.0f);
    auto model = load(specOf({a0, b, a1}));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(step(*model).mesh->subMeshCount(), 3);
    model->setParamFloat("ParamOrder", 5.0f);
    Frame frame = step(*model);
    EXPECT_EQ(frame.flag, RendererUpdateFlag::All);
    ASSERT_EQ(frame.mesh->subMeshCount(), 2);
    EXPECT_EQ(frame.mesh->getTriangles(0), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    // Vertices are written in draw order, not in the model's drawable order: B is second in the
    // model but now owns vertices 6 to 8, starting at its x of 2.
    EXPECT_FLOAT_EQ(frame.mesh->vertices()[6].x, 2.0f);
    EXPECT_EQ(*frame.materials, (l2dfixed::Live2dCubismRendererControl::MaterialList{textureMaterial(*model, 0),
                                                                                     textureMaterial(*model, 1)}));
}

TEST_F(Live2dCubismRendererTest, ATextureIndexPastTheMaterialsAddsVerticesWithoutTriangles) {
    // Stray is drawn first, then in the middle. With strayOrder 0 the orders are A0 1, Stray 0, A1
    // 2; with 1 they are A0 0, Stray 1, A1 2.
    for (int32_t strayOrder : {0, 1}) {
        auto model = load(specOf({triangle("A0", 0, 1 - strayOrder), triangle("Stray", 7, strayOrder, 2.0f),
                                  triangle("A1", 0, 2, 4.0f)}));
        ASSERT_NE(model, nullptr);
        Frame frame = step(*model);
        EXPECT_EQ(frame.mesh->vertexCount(), 9);
        // Texture 7 has no material, so Stray opens no sub-mesh and does not split A0 from A1 even
        // when it lies between them.
        ASSERT_EQ(frame.mesh->subMeshCount(), 1);
        ASSERT_EQ(frame.materials->size(), 1u);
        EXPECT_EQ(frame.materials->at(0), textureMaterial(*model, 0));
        std::vector<int32_t> triangles = frame.mesh->getTriangles(0);
        EXPECT_EQ(triangles.size(), 6u);
        // Stray's vertices still take up room in the mesh, at 0 to 2 or at 3 to 5, and the drawn
        // indices must skip that range.
        int32_t strayFirst = strayOrder == 0 ? 0 : 3;
        for (int32_t index : triangles)
            EXPECT_TRUE(index < strayFirst || index >= strayFirst + 3) << index;
        EXPECT_EQ(model->controler()->rendererControl()->getMaterialDefine(*model->drawables()->at(1)),
                  l2dfixed::CubismDataAsset::MaterialInstance::none);
    }
}

TEST_F(Live2dCubismRendererTest, MoreThanSixtyFiveThousandVerticesKeepThirtyTwoBitIndices) {
    Drawable big = triangle("Big0", 0, 0);
    // The lists hold two floats per vertex, so this makes 40000 vertices. One drawable alone fits
    // 16-bit indices; the two together do not.
    big.positions.assign(2 * 40000, 0.0f);
    big.uvs.assign(2 * 40000, 0.0f);
    big.indices = {0, 1, 39999};
    Drawable second = big;
    second.id = "Big1";
    second.renderOrder = 1;
    auto model = load(specOf({big, second}));
    ASSERT_NE(model, nullptr);
    Frame frame = step(*model);
    EXPECT_EQ(frame.mesh->vertexCount(), 80000);
    // The second drawable's indices move up by 40000, so 39999 becomes 79999. Cut to 16 bits that
    // would be 14463.
    EXPECT_EQ(frame.mesh->getTriangles(0), (std::vector<int32_t>{0, 1, 39999, 40000, 40001, 79999}));
}

// A mask whose masked material is chosen by the test. The assignment sits in the constructor body
// because a derived class cannot set a base member in its initialiser list.
class TestMask final : public l2dfixed::Live2dCubismRuntimeMask {
public:
    TestMask(std::shared_ptr<l2dfixed::Live2dCubismCoreDrawable> drawable, l2dfixed::CubismDataAsset::MaterialInstance instance)
        : Live2dCubismRuntimeMask(std::move(drawable)) {
        m_maskedInstance = std::move(instance);
    }
};

TEST_F(Live2dCubismRendererTest, AMaskedDrawableDrawsWithItsMaskMaterial) {
    auto model = load(specOf({triangle("A", 0, 0), triangle("B", 0, 1, 2.0f)}));
    ASSERT_NE(model, nullptr);
    auto& control = *model->controler()->rendererControl();
    auto masked = model->dataAsset()->maskMaterials()[0].directMasked->instanceOne();
    auto mask = std::make_shared<TestMask>(model->drawables()->at(1), masked);
    auto renderer0 = control.findRenderer(*model->drawables()->at(0));
    // The mask was made for drawable 1, so the renderer of drawable 0 turns it down.
    EXPECT_FALSE(renderer0->attachMask(mask));
    int attached = 0;
    control.attachMask(mask, 1, [&](const auto& entry) { attached += entry == mask ? 1 : 0; });
    // Index 9 has no drawable, so this callback must not run; the count of 1 comes from the call
    // before.
    control.attachMask(mask, 9, [&](const auto&) { ++attached; });
    EXPECT_EQ(attached, 1);
    control.addMaskToAllPages(Live2dCubismRenderDirtyMask::All);
    Frame frame = step(*model);
    // Both triangles use texture 0 and would merge into one sub-mesh; the mask's material on B is
    // what splits them.
    ASSERT_EQ(frame.mesh->subMeshCount(), 2);
    EXPECT_EQ(frame.materials->at(1), masked.material);
    EXPECT_EQ(frame.blocks->at(1), masked.propertyBlock);
}

TEST_F(Live2dCubismRendererTest, PerDrawableMeshesDoNotPileUpOverThousandFrames) {
    Drawable moving = triangle("Moving", 0, 0);
    moving.deformers = {{0, {1, 0, 1, 0, 1, 0}}};
    Drawable still = triangle("Still", 1, 1, 2.0f);
    auto model = load(specOf({moving, still}));
    ASSERT_NE(model, nullptr);
    auto& controler = *model->controler();
    std::vector<size_t> live;
    for (int i = 0; i < 1000; ++i) {
        // The sine stays within ParamX's range of -1 to 1 and keeps Moving changing, so its own
        // mesh has to be refreshed over and over.
        model->setParamFloat("ParamX", std::sin(static_cast<float>(i) * 0.1f));
        step(*model);
        for (const auto& drawable : model->drawables()->drawableList())
            controler.rendererFetcher()(*drawable)->caculateVerticesMesh();
        engine::Engine::step(1.0f / 60.0f);
        live.push_back(engine::Mesh::liveCount());
    }
    // The first frame is left out because the second page is not built yet. After that the highest
    // and lowest counts both equal the second frame's, so nothing piles up.
    EXPECT_EQ(*std::max_element(live.begin() + 1, live.end()), live[1]);
    EXPECT_EQ(*std::min_element(live.begin() + 1, live.end()), live[1]);
    engine::Engine::shutdown();
}

// The controller.

TEST(Live2dCubismControlerTest, TheRendererHoldsFlipTimesMesh) {
    auto model = load(specOf({triangle("A", 0, 0)}));
    ASSERT_NE(model, nullptr);
    auto& controler = *model->controler();
    // The translation makes the order of the product visible: flip * m and m * flip differ in the
    // sign of the x translation.
    const engine::Matrix4x4 m = engine::Matrix4x4::translate({3.0f, 4.0f, 0.0f}) * engine::Matrix4x4::scale({2.0f, 2.0f, 1.0f});
    controler.setRendererFlip(true, false);
    controler.setRendererMatrix(m, false);
    EXPECT_EQ(controler.rendererMatrix(), engine::Matrix4x4::scale({-1.0f, 1.0f, 1.0f}) * m);
    // The flip is kept apart from the mesh matrix, so clearing it gives back m exactly.
    controler.setRendererFlip(false, false);
    EXPECT_EQ(controler.rendererMatrix(), m);
    controler.setRendererMatrix(m, true);
    EXPECT_EQ(controler.meshMatrix(), m * engine::Matrix4x4::scale({100.0f, 100.0f, 100.0f}));
    EXPECT_EQ(controler.rendererMatrix(), controler.meshMatrix());
    controler.setRendererFlip(false, true);
    EXPECT_EQ(controler.rendererMatrix(), engine::Matrix4x4::scale({1.0f, -1.0f, 1.0f}) * controler.meshMatrix());
    EXPECT_EQ(controler.model(), model);
}

// A rule that refuses, or accepts without binding the controller, makes the binding fail and leaves
// the model with the controller it had.
TEST(Live2dCubismControlerTest, ABindingTheRuleRefusesFails) {
    auto model = load(specOf({triangle("A", 0, 0)}));
    ASSERT_NE(model, nullptr);
    // This copy keeps the old controller alive, so an equal pointer later really means the same
    // object.
    const auto bound = model->controler();
    using Rule = l2dfixed::Live2dCubismControler::RebindRuleForModel;
    const Rule refuses = [](const auto&, const auto&) { return false; };
    const Rule acceptsUnbound = [](const auto&, const auto&) { return true; };
    for (const Rule& rule : {refuses, acceptsUnbound}) {
        EXPECT_FALSE(l2dfixed::Live2dCubismControler::initialForModel(model, model->dataAsset(), rule,
                                                                      engine::Matrix4x4::identity(), false));
        EXPECT_EQ(model->controler(), bound);
    }
}

TEST(Live2dCubismControlerTest, LoadScalesByPixelsPerUnitWhenAsked) {
    RigMeshModelSpec spec = specOf({triangle("A", 0, 0)});
    // A value other than the 100 seen above shows that the scale follows the model's canvas.
    // Vertex 1 at x = 1 then lands at 50.
    spec.canvas->pixelsPerUnit = 50.0f;
    auto asset = RiggedAssetBuilder()
                     .modelJsonPath("m.json")
                     .addText("m.json", R"({"FileReferences": {"Moc": "m.moc", "Textures": ["a.png"]}})")
                     .addBinary("m.moc", nh::test::writeRigMeshModel(spec))
                     .addTexture("a.png")
                     .build();
    auto model = Live2dCubismModel::loadModel(asset, engine::Matrix4x4::identity(), true);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->controler()->rendererMatrix(), engine::Matrix4x4::scale({50.0f, 50.0f, 50.0f}));
    Frame frame = step(*model);
    EXPECT_FLOAT_EQ(frame.mesh->vertices()[1].x, 50.0f);
}

TEST(Live2dCubismControlerTest, WithoutRendererControlTheMeshStepGivesNothing) {
    auto model = std::make_shared<Live2dCubismModel>();
    Live2dCubismControler controler(model, nullptr, nullptr);
    // The mesh, materials and blocks start out filled, so the checks below prove that fillMesh()
    // clears them and does not just leave them alone.
    auto mesh = engine::Mesh::create();
    std::optional<l2dfixed::Live2dCubismRendererControl::MaterialList> materials =
        l2dfixed::Live2dCubismRendererControl::MaterialList{};
    std::optional<l2dfixed::Live2dCubismRendererControl::BlockList> blocks = l2dfixed::Live2dCubismRendererControl::BlockList{};
    EXPECT_EQ(controler.fillMesh(mesh, materials, blocks), RendererUpdateFlag::None);
    EXPECT_EQ(mesh, nullptr);
    EXPECT_FALSE(materials.has_value());
    EXPECT_FALSE(blocks.has_value());
    controler.setRendererFlip(true, true);
    EXPECT_EQ(controler.rendererMatrix(), engine::Matrix4x4::identity());
}

TEST(Live2dCubismControlerTest, TheClockIsTheScaledGameTimeOfTheFrame) {
    // Earlier tests may have moved the clock, so times are compared with this starting point.
    float start = Live2dCubismControler::getCurrentTime();
    engine::Engine::step(0.25f);
    EXPECT_FLOAT_EQ(Live2dCubismControler::getCurrentTime() - start, 0.25f);
    EXPECT_EQ(Live2dCubismControler::getCurrentTime(), Live2dCubismControler::getCurrentTime());
    engine::Time::setTimeScale(2.0f);
    engine::Engine::step(0.25f);
    // 0.25 s at scale 1 plus 0.25 s at scale 2 makes 0.25 + 0.5 = 0.75.
    EXPECT_FLOAT_EQ(Live2dCubismControler::getCurrentTime() - start, 0.75f);
    // The scale is global and would carry over into later tests if left at 2.
    engine::Time::setTimeScale(1.0f);
    engine::Engine::shutdown();
}

} // namespace
