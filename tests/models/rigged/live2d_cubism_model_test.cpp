/*
 * A small model is written to bytes, wrapped in an asset and loaded, and the tests then check how
 * the managed parameters, parts and drawables stay in step with the native core below them. A
 * write goes to the managed value first and reaches the core during update, which also puts the
 * saved values back afterwards. The other main subject is lifetime: when a core is built, kept,
 * refused or released, measured with global live counts that must return to zero.
 */
#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"

#include "platform/engine/text_asset.h"
#include "platform/rigmesh/core_model.h"
#include "platform/rigmesh/model_data.h"
#include "tests/support/rigged/rigged_asset_builder.h"
#include "tests/support/rigmesh_model_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using l2dfixed::Live2dCubismModel;
using nh::test::RigMeshModelSpec;
using nh::test::RiggedAssetBuilder;

// The file names here must match those added in assetWith, since the model's bytes and textures
// are looked up through this description.
constexpr const char* kDescription = R"({"FileReferences": {"Moc": "m.moc", "Textures": ["t0.png", "t1.png"]}})";

std::shared_ptr<l2dfixed::CubismDataAsset> assetWith(const std::vector<uint8_t>& bytes) {
    return RiggedAssetBuilder()
        .modelJsonPath("m.json")
        .addText("m.json", kDescription)
        .addBinary("m.moc", bytes)
        .addTexture("t0.png")
        .addTexture("t1.png")
        .build();
}

// Writes the spec to bytes and loads it in the normal way, so a change to the spec is seen by the
// test only after it has passed through the parser.
std::shared_ptr<Live2dCubismModel> load(const RigMeshModelSpec& spec = nh::test::smallRigMeshModel()) {
    return Live2dCubismModel::loadModel(assetWith(nh::test::writeRigMeshModel(spec)), engine::Matrix4x4::identity(), false);
}

class Live2dCubismModelTest : public ::testing::Test {
protected:
    // Models held by a test body are destroyed before this runs. The core and the model data are
    // counted apart, so data left behind without its core is noticed too.
    void TearDown() override {
        EXPECT_EQ(rigmesh::CoreModel::liveCount(), 0);
        EXPECT_EQ(rigmesh::ModelData::liveCount(), 0);
    }
};

TEST_F(Live2dCubismModelTest, AfterSavedWritesShapeOnlyTheFrameTheCoreEvaluates) {
    auto model = load();
    ASSERT_NE(model, nullptr);
    // The second callback runs after the values are saved and before the core evaluates. The 1
    // therefore reaches the core and shapes the vertices, and the saved 0 is what the parameter
    // holds once update returns.
    model->update(nullptr, [&] { model->setParamFloat("ParamX", 1.0f); });
    EXPECT_FLOAT_EQ(model->getParamFloat("ParamX"), 0.0f);
    EXPECT_FLOAT_EQ(model->unmanagedModel()->parameters().values[0], 1.0f);
    auto positions = model->drawables()->at(0)->caculateVertexPositions();
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_FLOAT_EQ(positions[0].x, 2.0f);

    // Writes before the save carry over; the core's clamped value is read back and then replaced.
    model->update([&] { model->setParamFloat("ParamX", 0.5f); }, nullptr);
    EXPECT_FLOAT_EQ(model->getParamFloat("ParamX"), 0.5f);
    // The managed value has no clamp, so 3 stays 3 across the frame, while the core limits its own
    // copy to the parameter's maximum of 1.
    model->setParamFloat("ParamX", 3.0f);
    model->update(nullptr, nullptr);
    EXPECT_FLOAT_EQ(model->getParamFloat("ParamX"), 3.0f);
    EXPECT_FLOAT_EQ(model->unmanagedModel()->parameters().values[0], 1.0f);
}

TEST_F(Live2dCubismModelTest, WeightedWritesAndUnknownNames) {
    auto model = load();
    ASSERT_NE(model, nullptr);
    model->setParamFloat("ParamX", 4.0f);
    // The weight blends old and new: 4 * 0.75 + 8 * 0.25 = 5.
    model->setParamFloat(model->getParamIndex("ParamX"), 8.0f, 0.25f);
    EXPECT_FLOAT_EQ(model->getParamFloat("ParamX"), 5.0f);
    model->addToParamFloat("ParamX", 1.0f);
    EXPECT_FLOAT_EQ(model->getParamFloat("ParamX"), 6.0f);
    // The factor is weighted towards 1: 1 + (0.5 - 1) * 0.5 = 0.75, and 6 * 0.75 = 4.5.
    model->multParamFloat("ParamX", 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(model->getParamFloat("ParamX"), 4.5f);

    // Unknown names and indices past either end must be ignored without an error. Callers can then
    // write to a parameter that a given model does not have.
    model->setParamFloat("Nope", 2.0f);
    model->setParamFloat(7, 2.0f, 1.0f);
    model->setParamFloat(-1, 2.0f, 1.0f);
    model->addToParamFloat("Nope", 2.0f);
    model->setPartsOpacity("Nope", 0.5f);
    model->setPartsOpacity(9, 0.5f);
    EXPECT_FLOAT_EQ(model->getParamFloat("Nope"), 0.0f);
    EXPECT_FLOAT_EQ(model->getParamFloat(7), 0.0f);
    EXPECT_EQ(model->getParamIndex("Nope"), -1);
    // The dummies are static and stand in for any missing entry. If a write stuck to one, every
    // later read of an unknown name, in any model, would return that value.
    EXPECT_FLOAT_EQ(l2dfixed::Live2dCubismParameterControl::dummyParameter->value(), 0.0f);
    EXPECT_FLOAT_EQ(l2dfixed::Live2dCubismPartControl::dummyPart->opacity(), 0.0f);
    EXPECT_FLOAT_EQ(model->getPartsOpacity("Nope"), 0.0f);
    EXPECT_EQ(model->getPartsDataIndex("PartB"), 1);
    model->setPartsOpacity("PartB", 0.25f);
    EXPECT_FLOAT_EQ(model->getPartsOpacity(1), 0.25f);
    // findParameter reports a missing name with null, while the index operator returns the shared
    // dummy, so its result can be used without a null check.
    EXPECT_EQ(model->parameters()->findParameter("Nope"), nullptr);
    EXPECT_EQ((*model->parameters())["Nope"], l2dfixed::Live2dCubismParameterControl::dummyParameter);
    EXPECT_EQ(model->parameters()->getParameterID(1), "ParamOrder");
    // The model has two parameters, so index 2 is the first one past the end and has no id.
    EXPECT_EQ(model->parameters()->getParameterID(2), std::nullopt);
    EXPECT_EQ((*model->parameters())[1]->key(), "ParamOrder");
}

// The copies are appended behind two parameters and two parts and so get index 2. The name lookup
// must return that index, and the values 2 and 0.5 show that reads by name follow it; the first
// ParamX is still there but can be reached only by index.
TEST_F(Live2dCubismModelTest, ALaterDuplicateIdWinsTheLookup) {
    RigMeshModelSpec spec = nh::test::smallRigMeshModel();
    spec.parameters.push_back({"ParamX", 0.0f, 5.0f, 2.0f});
    spec.parts.push_back({"PartA", 0.5f});
    auto model = load(spec);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getParamIndex("ParamX"), 2);
    EXPECT_FLOAT_EQ(model->getParamFloat("ParamX"), 2.0f);
    EXPECT_EQ(model->getPartsDataIndex("PartA"), 2);
    EXPECT_FLOAT_EQ(model->getPartsOpacity("PartA"), 0.5f);
}

TEST_F(Live2dCubismModelTest, StoreRecoversOnlyTheSameCount) {
    auto model = load();
    ASSERT_NE(model, nullptr);
    l2dfixed::Live2dCubismParameterStore store;
    // A store that was never filled has no entries, so it does not match the model's two
    // parameters and nothing is restored.
    EXPECT_FALSE(store.recoverTo(model->parameters()->parameters()));
    // Three loose parameters against the model's two. Their non-zero values would show up in the
    // model if a partial restore took place.
    std::vector<std::shared_ptr<l2dfixed::Live2dCubismCoreParameter>> three = {
        std::make_shared<l2dfixed::Live2dCubismCoreParameter>(model->parameters().get(), 0, 7.0f, 0.0f, 9.0f),
        std::make_shared<l2dfixed::Live2dCubismCoreParameter>(model->parameters().get(), 1, 8.0f, 0.0f, 9.0f),
        std::make_shared<l2dfixed::Live2dCubismCoreParameter>(model->parameters().get(), 2, 9.0f, 0.0f, 9.0f)};
    store.storeFrom(three);
    EXPECT_FALSE(store.recoverTo(model->parameters()->parameters()));
    EXPECT_FLOAT_EQ(model->getParamFloat(0), 0.0f);
    // Replaces the three stored entries with the model's own two, so the counts agree and the
    // restore below succeeds. ParamOrder goes from 0 to 4 and back to 0.
    model->parameters()->saveToStore(store);
    model->setParamFloat("ParamOrder", 4.0f);
    EXPECT_TRUE(model->parameters()->loadFromStore(store));
    EXPECT_FLOAT_EQ(model->getParamFloat("ParamOrder"), 0.0f);
}

TEST_F(Live2dCubismModelTest, CoreIsRebuiltOnlyForOtherBytes) {
    auto asset = assetWith(nh::test::writeRigMeshModel(nh::test::smallRigMeshModel()));
    auto model = Live2dCubismModel::loadModel(asset, engine::Matrix4x4::identity(), false);
    ASSERT_NE(model, nullptr);
    auto core = model->unmanagedModel();
    EXPECT_EQ(model->modelData(), asset->mocBuff());
    // With unchanged bytes the call reports success but keeps the core. The pointer and the live
    // count are both compared, as a rebuilt core would change the first and a leaked one the
    // second.
    EXPECT_TRUE(model->tryUpdateCore());
    EXPECT_TRUE(model->tryUpdateCore());
    EXPECT_EQ(model->unmanagedModel(), core);
    EXPECT_EQ(rigmesh::CoreModel::liveCount(), 1);

    // Another controller cannot take the model.
    auto other = std::make_shared<l2dfixed::Live2dCubismControler>(model, asset, Live2dCubismModel::bindSelfToControler);
    // The model is already bound to the controller made by loadModel. A second one is refused, and
    // the first can bind again without harm.
    EXPECT_FALSE(other->rebindForModel());
    EXPECT_TRUE(model->controler()->rebindForModel());
}

TEST_F(Live2dCubismModelTest, DrawablesReadTheCoreArrays) {
    RigMeshModelSpec spec = nh::test::smallRigMeshModel();
    // Fills the list up to eight with copies of drawable 0. The loop then gives the copies their
    // own ids and clears their masks, so that only the masks set below count for them.
    spec.drawables.resize(8, spec.drawables[0]);
    for (size_t i = 3; i < 8; ++i) {
        spec.drawables[i].id = "E" + std::to_string(i);
        spec.drawables[i].masks = {};
    }
    // The two indices are not adjacent and 7 is the last drawable, so an error in the offset or
    // length of a mask list would give other drawables or none.
    spec.drawables[5].masks = {3, 7};
    auto model = load(spec);
    ASSERT_NE(model, nullptr);
    const auto& drawables = *model->drawables();
    auto masks = drawables.at(5)->caculateMasks();
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_EQ(masks[0]->unmanagedIndex(), 3);
    EXPECT_EQ(masks[1]->unmanagedIndex(), 7);
    EXPECT_TRUE(drawables.at(5)->isMasked());
    EXPECT_FALSE(drawables.at(4)->isMasked());
    EXPECT_TRUE(drawables.at(2)->isInverted());
    EXPECT_FALSE(drawables.at(2)->isBlendAdditive());
    EXPECT_EQ(drawables.at(1)->textureIndex(), 1);
    EXPECT_EQ(drawables.at(1)->id(), "D1");
    EXPECT_EQ(drawables.at(0)->caculateIndices(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(drawables.at(0)->caculateVertexUvs().size(), 3u);
    // One past the end gives null instead of failing.
    EXPECT_EQ(drawables.at(8), nullptr);
    EXPECT_TRUE(drawables.checkModel(model->unmanagedModel().get()));
    EXPECT_TRUE(drawables.at(0)->checkOwner(&drawables));
}

TEST_F(Live2dCubismModelTest, ReleasedObjectsKeepTheirLastValueAndDropWrites) {
    auto model = load();
    ASSERT_NE(model, nullptr);
    model->setParamFloat("ParamX", 0.75f);
    // The handles are taken before release because the model's lists are gone afterwards. They
    // outlive the core on purpose, as calling code may still hold such objects.
    auto parameter = (*model->parameters())["ParamX"];
    auto part = (*model->parts())[0];
    auto drawable = model->drawables()->at(0);
    model->release();
    EXPECT_EQ(rigmesh::CoreModel::liveCount(), 0);
    EXPECT_EQ(rigmesh::ModelData::liveCount(), 0);
    EXPECT_EQ(model->parameters(), nullptr);
    // These writes must have no effect: the parameter stays at 0.75 and the part at 1. Whatever
    // needs the core, such as keys, ids and vertex arrays, comes back empty.
    parameter->setValue(0.1f);
    part->setOpacity(0.1f);
    EXPECT_FLOAT_EQ(parameter->value(), 0.75f);
    EXPECT_FLOAT_EQ(part->opacity(), 1.0f);
    EXPECT_EQ(parameter->key(), std::nullopt);
    EXPECT_EQ(drawable->id(), "");
    EXPECT_TRUE(drawable->caculateVertexPositions().empty());
    EXPECT_TRUE(drawable->caculateVertexUvs().empty());
    EXPECT_TRUE(drawable->caculateIndices().empty());
    // Frame steps and copies of a model without a core do nothing.
    model->update([] { FAIL(); }, [] { FAIL(); });
    // The lookup through the model finds no parameter list and gives 0, although the handle held
    // above still reports 0.75.
    EXPECT_FLOAT_EQ(model->getParamFloat("ParamX"), 0.0f);
    // The same bytes do not rebuild; a reset does.
    EXPECT_FALSE(model->tryUpdateCore());
    model->resetForCoreData();
    // The model now has a core again, and the live counts checked in TearDown require that it goes
    // away with the model.
    EXPECT_NE(model->unmanagedModel(), nullptr);
}

// One input is not a readable model at all, the other is written properly but has no canvas. The
// load may thus fail at different stages, and each must give null and free what it had built. The
// counts are checked inside the loop so that a leak is tied to its input.
TEST_F(Live2dCubismModelTest, BadModelBytesLeaveNoCoreObjects) {
    RigMeshModelSpec noCanvas = nh::test::smallRigMeshModel();
    noCanvas.canvas.reset();
    std::vector<uint8_t> garbage = {'R', 'G', 'M', 'X', 1, 2, 3};
    for (const auto& bytes : {garbage, nh::test::writeRigMeshModel(noCanvas)}) {
        EXPECT_EQ(Live2dCubismModel::loadModel(assetWith(bytes), engine::Matrix4x4::identity(), false), nullptr);
        EXPECT_EQ(rigmesh::CoreModel::liveCount(), 0);
        EXPECT_EQ(rigmesh::ModelData::liveCount(), 0);
    }
    // The description still names the model's binary, but the asset does not contain it.
    auto noBytes = RiggedAssetBuilder().modelJsonPath("m.json").addText("m.json", kDescription).build();
    EXPECT_EQ(Live2dCubismModel::loadModel(noBytes, engine::Matrix4x4::identity(), false), nullptr);
}

TEST_F(Live2dCubismModelTest, HundredLoadsAndReleasesLeaveNoCoreObjects) {
    auto asset = assetWith(nh::test::writeRigMeshModel(nh::test::smallRigMeshModel()));
    for (int i = 0; i < 100; ++i) {
        auto model = Live2dCubismModel::loadModel(asset, engine::Matrix4x4::identity(), true);
        ASSERT_NE(model, nullptr);
        model->update(nullptr, nullptr);
        // Even passes dispose of the model explicitly and odd passes leave it to the destructor.
        // Both ways have to free the core, and disposing first must not free it twice.
        if (i % 2 == 0)
            model->Dispose();
    }
    EXPECT_EQ(rigmesh::CoreModel::liveCount(), 0);
    EXPECT_EQ(rigmesh::ModelData::liveCount(), 0);
}

// Needs no model or fixture: the control accepts null when it is created and again when it is set
// up anew.
TEST(Live2dCubismHitAreaControlTest, HoldsNothing) {
    auto control = l2dfixed::Live2dCubismHitAreaControl::create(nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    control->reinitial(nullptr);
}

} // namespace
