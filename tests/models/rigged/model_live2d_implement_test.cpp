/*
 * Runs a Live2D implement frame by frame and checks what comes out: mesh pages, renderer matrix,
 * model parameters, runtime options and the UI render texture. The fixture makes an asset and asks
 * it for an implement tied to a settable parameter source. The update step picks up display
 * changes such as flips; the late step rebuilds a missing or outdated model, applies import points
 * and builds the mesh. Tests therefore call both in that order, with the engine clock moved first.
 */
#include "models/rigged/model_live2d_implement.h"

#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/live2d_customized_control.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/log.h"
#include "platform/engine/mathf.h"
#include "platform/engine/mesh.h"
#include "platform/engine/texture.h"
#include "tests/models/rigged/rig_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using l2dfixed::Live2dDataAsset;
using l2dfixed::ModelLive2DImplement;
using engine::Vector3;

// The same step drives the engine clock and the expected smoothing curves, and the two have to
// agree for the frame-by-frame comparisons to hold.
constexpr float kDt = 1.0f / 60.0f;

// A parameter source whose every value a case sets.
class Source final : public RuntimeModelImplement::ModelParameterSource {
public:
    void setFlipX(bool value) override { fx = value; }
    bool flipX() const override { return fx; }
    void setFlipY(bool value) override { fy = value; }
    bool flipY() const override { return fy; }
    void setRendererScale(float value) override { scale = value; }
    float rendererScale() const override { return scale; }
    void setExpectColor(engine::Color value) override { color = value; }
    engine::Color expectColor() const override { return color; }

    bool fx = false, fy = false;
    float scale = 0.01f;
    engine::Color color = engine::Color::white();
};

// Counts what the implement asks of it.
class Overrider final : public l2dfixed::ILive2dRuntimeConfigOverrider {
public:
    // Hands out the mark's current tag, so setDirty on the mark is enough to make the tag an
    // implement stored earlier stale.
    SystemUtility::UniformTag uniformFlag() override { return mark.tag(); }
    l2dfixed::Live2dRuntimeConfig config() override {
        // Counts reads of the options, which shows whether they were applied again even when their
        // values are unchanged.
        ++configs;
        return options;
    }
    SystemUtility::UniformMark mark;
    l2dfixed::Live2dRuntimeConfig options;
    int configs = 0;
};

nh::test::RigFolder folder() {
    nh::test::RigFolder f;
    f.spec = nh::test::smallRigMeshModel();
    // A range of 10 either way leaves room for the vector length 5 used below, whereas ParamX is
    // limited to 1 either way and shows the clamping.
    f.spec.parameters.push_back({"Wide", -10.0f, 10.0f, 0.0f});
    return f;
}

// Clip 200 x 100 around its centre; at renderer scale 0.01 and 100 pixels per unit the renderer
// matrix is the identity, so bound positions reach the parameters unchanged.
ModelAssetMeshBased::CommonContract contract(float resolutionScale = 1.0f, engine::Vector2 pivot = {0.5f, 0.5f}) {
    return {200.0f, 100.0f, pivot, resolutionScale};
}

class ModelLive2DImplementTest : public ::testing::Test {
protected:
    // The default arguments are evaluated at each call, so every test gets its own data and can
    // change it freely. A second call replaces the asset member.
    std::shared_ptr<ModelLive2DImplement> make(std::shared_ptr<l2dfixed::CubismDataAsset> data = folder().asset(),
                                               ModelAssetMeshBased::CommonContract c = contract()) {
        asset = Live2dDataAsset::create(std::move(data), c, nullptr);
        return std::dynamic_pointer_cast<ModelLive2DImplement>(asset->createRendererImplement(source));
    }
    // The clock moves first so that both steps of the frame see the new time. The mesh appears in
    // the late step, so a test that calls updateModel alone checks the display changes by
    // themselves.
    void lateFrame(ModelLive2DImplement& implement) {
        nh::test::advance(kDt);
        implement.updateModel(kDt, nullptr);
        implement.lateUpdateModel();
    }
    // Fetches the model anew at each call, because a rebuild replaces it and a stored pointer
    // would read the released one.
    float param(ModelLive2DImplement& implement, const char* id) { return implement.live2DModel()->getParamFloat(id); }

    std::shared_ptr<Source> source = std::make_shared<Source>();
    std::shared_ptr<Live2dDataAsset> asset;
};

void expectPoint(const engine::Matrix4x4& m, Vector3 p, Vector3 expected) {
    const Vector3 got = m.multiplyPoint(p);
    EXPECT_NEAR(got.x, expected.x, 1e-5f);
    EXPECT_NEAR(got.y, expected.y, 1e-5f);
    EXPECT_NEAR(got.z, expected.z, 1e-5f);
}

TEST_F(ModelLive2DImplementTest, MeshMatrixMovesToTheClipCentreThenScales) {
    struct Case {
        const char* name;
        engine::Vector2 pivot;
        Vector3 centre;
    };
    // The clip starts at minus pivot times size. For pivot (1, 0) that is (-200, 0), and adding
    // half of 200 x 100 puts the centre at (-100, 50).
    const Case cases[] = {
        {"centred clip (-100, -50, 200, 100)", {0.5f, 0.5f}, {0, 0, 0}},
        {"clip from the origin", {0.0f, 0.0f}, {100, 50, 0}},
        {"clip left of the origin", {1.0f, 0.0f}, {-100, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No data asset is needed, as the matrix follows from the contract and the scale alone.
        // The two scales multiply: 0.01 x 2 = 0.02.
        auto data = Live2dDataAsset::create(nullptr, contract(0.01f, c.pivot), nullptr);
        const engine::Matrix4x4 m = ModelLive2DImplement::caculateMeshMatrix(*data, 2.0f);
        expectPoint(m, {0, 0, 0}, {c.centre.x * 0.02f, c.centre.y * 0.02f, 0});
        // The move comes before the scaling, so the offset is scaled too. With the clip from the
        // origin, x is (10 + 100) x 0.02 = 2.2 and z, which isn't moved, is 5 x 0.02 = 0.1.
        expectPoint(m, {10, -20, 5}, {(10 + c.centre.x) * 0.02f, (-20 + c.centre.y) * 0.02f, 0.1f});
    }
}

TEST_F(ModelLive2DImplementTest, LateFrameBuildsTheMeshAndNoneKeepsTheOutputs) {
    auto implement = make();
    ASSERT_NE(implement, nullptr);
    ASSERT_NE(implement->live2DModel(), nullptr);
    // Fetched once and used across frames: the getters behind it change what they return, and give
    // null until a mesh has been built.
    RuntimeModelImplement::IMeshImplement* mesh = implement->meshImplement();
    EXPECT_EQ(mesh->updatedMesh(), nullptr) << "nothing before the first late frame";
    implement->updateModel(kDt, nullptr);
    EXPECT_EQ(mesh->updatedMesh(), nullptr) << "the update step does nothing";

    lateFrame(*implement);
    ASSERT_NE(mesh->updatedMesh(), nullptr);
    ASSERT_NE(mesh->updatedMaterials(), nullptr);
    ASSERT_NE(mesh->materialBlocks(), nullptr);
    // Materials are matched to sub-meshes by position, so the two counts have to agree.
    EXPECT_EQ(mesh->updatedMesh()->subMeshCount(), static_cast<int>(mesh->updatedMaterials()->size()));
    auto control = implement->live2DModel()->controler()->rendererControl();
    lateFrame(*implement); // the second page is built
    lateFrame(*implement); // the front page has nothing to rebuild: the last built one stays out
    // The control has already turned to its front page, but nothing was built there, so the
    // implement must go on showing the other page instead of following the control.
    EXPECT_NE(mesh->updatedMesh(), control->mesh());
    EXPECT_EQ(mesh->updatedMesh(), control->page(control->nextPageIndex()).mesh);

    // A changed parameter moves vertices and forces a build, after which the control's current
    // page and the shown mesh are the same again.
    implement->live2DModel()->setParamFloat("ParamX", 1.0f);
    lateFrame(*implement);
    EXPECT_EQ(mesh->updatedMesh(), control->mesh()) << "moved vertices replace the mesh";
}

TEST_F(ModelLive2DImplementTest, DisplayChangesSetMatrixAndFlip) {
    auto implement = make();
    lateFrame(*implement);
    auto controler = implement->live2DModel()->controler();
    const float ppu = 100.0f;
    // Products apply from right to left: the point is scaled by the pixels per unit, then moved
    // and scaled by the mesh matrix, then mirrored. With the flip last, the mirror axis runs
    // through the origin and not through the clip centre.
    auto expected = [&](float scale, bool fx, bool fy) {
        return engine::Matrix4x4::scale({fx ? -1.0f : 1.0f, fy ? -1.0f : 1.0f, 1.0f}) *
               ModelLive2DImplement::caculateMeshMatrix(*asset, scale) * engine::Matrix4x4::scale({ppu, ppu, ppu});
    };
    source->fx = true;
    implement->updateModel(kDt, nullptr);
    // At scale 0.01 the factor is 100 x 0.01 = 1 and the clip is centred, so the point (1, 2, 0)
    // lands on (-1, 2, 0).
    expectPoint(controler->rendererMatrix(), {1, 2, 0}, expected(0.01f, true, false).multiplyPoint({1, 2, 0}));

    // A colour change alone: the matrix is taken again with the source's scale, then the flips.
    source->scale = 0.02f;
    source->fy = true;
    source->color = {1, 0, 0, 1};
    implement->updateModel(kDt, nullptr);
    // The factor is now 100 x 0.02 = 2 and both axes are mirrored, which takes (1, 2, 0) to (-2,
    // -4, 0).
    expectPoint(controler->rendererMatrix(), {1, 2, 0}, expected(0.02f, true, true).multiplyPoint({1, 2, 0}));
}

TEST_F(ModelLive2DImplementTest, ImportPointsApproachTheirLengthAlongTheSmoothDampCurve) {
    struct Case {
        const char* name;
        const char* key;
        Vector3 position;
        float limit;
    };
    // A position becomes its length with the sign of the sum of its parts: (4, -3, 0) has length 5
    // and sum 1, hence +5, while (-3, -4, 0) sums to -7, hence -5. The result is then limited to
    // the parameter's range.
    const Case cases[] = {
        {"(3, 4, 0)", "Wide", {3, 4, 0}, 5.0f},
        {"(-3, -4, 0)", "Wide", {-3, -4, 0}, -5.0f},
        {"(3, 4, 0) in [-1, 1]", "ParamX", {3, 4, 0}, 1.0f},
        {"(-3, -4, 0) in [-1, 1]", "ParamX", {-3, -4, 0}, -1.0f},
        {"(4, -3, 0): the sign of x + y + z", "Wide", {4, -3, 0}, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new implement for each case, so that value and velocity start from 0 as the expected
        // curve does.
        auto implement = make();
        Vector3 point = c.position;
        // A key the model doesn't have must be passed over without disturbing the binding beside
        // it.
        implement->rebindImportPoints({{c.key, [&](Vector3& p, engine::Quaternion&, Vector3&) { p = point; }},
                                       {"NoSuchParameter", [](Vector3& p, engine::Quaternion&, Vector3&) { p = {9, 9, 9}; }}});
        float expected = 0.0f, velocity = 0.0f;
        // 120 frames are 2 s, more than ten times the smoothing time of 0.15 s, so the value has
        // settled by the end.
        for (int frame = 0; frame < 120; ++frame) {
            lateFrame(*implement);
            // The goal is limited, not the outcome: ParamX follows a curve that eases towards 1,
            // not one heading for 5 that is cut off at 1. The velocity carries over from frame to
            // frame.
            expected = engine::Mathf::smoothDamp(expected, c.limit, velocity, 0.15f, kDt);
            ASSERT_NEAR(param(*implement, c.key), expected, 1e-4f) << "frame " << frame;
        }
        EXPECT_NEAR(param(*implement, c.key), c.limit, 1e-3f);
    }
}

TEST_F(ModelLive2DImplementTest, NonFinitePositionLeavesBindingAndParameterAsTheyWere) {
    auto implement = make();
    Vector3 point{3, 4, 0};
    implement->rebindImportPoints({{"Wide", [&](Vector3& p, engine::Quaternion&, Vector3&) { p = point; }}});
    // Five frames stop the approach midway, with a velocity that isn't 0, so a reset of the
    // binding would be noticed.
    for (int i = 0; i < 5; ++i)
        lateFrame(*implement);
    const float before = param(*implement, "Wide");
    // A copy, since the binding's own state is read again after the bad positions.
    const auto target = implement->importDictionary()[0].second.target;
    ASSERT_TRUE(target.has_value());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (Vector3 bad : {Vector3{nan, 0, 0}, Vector3{inf, 0, 0}, Vector3{-inf, 1, 0}}) {
        point = bad;
        lateFrame(*implement);
        // Compared exactly: one NaN let into the smoothing would stay in value and velocity for
        // good, so the frame has to be skipped altogether.
        EXPECT_EQ(param(*implement, "Wide"), before);
        const auto& now = implement->importDictionary()[0].second.target;
        EXPECT_EQ(now->lastValue, target->lastValue);
        EXPECT_EQ(now->velocity, target->velocity);
    }
    point = {3, 4, 0};
    // Goes on from the saved value and velocity, as though the three bad frames had not taken
    // place.
    float expected = target->lastValue, velocity = target->velocity;
    lateFrame(*implement);
    expected = engine::Mathf::smoothDamp(expected, 5.0f, velocity, 0.15f, kDt);
    EXPECT_NEAR(param(*implement, "Wide"), expected, 1e-5f) << "the approach goes on where it stopped";
}

TEST_F(ModelLive2DImplementTest, RebuildBindsTheNewModelsParameters) {
    auto implement = make();
    // Both guides use one key. If the first were kept the value would head for 5; the second has
    // length 2 and a negative sum, which gives -2.
    implement->rebindImportPoints({{"Wide", [](Vector3& p, engine::Quaternion&, Vector3&) { p = {3, 4, 0}; }},
                                   {"Wide", [](Vector3& p, engine::Quaternion&, Vector3&) { p = {0, -2, 0}; }}});
    ASSERT_EQ(implement->importDictionary().size(), 1u) << "a later seeker of the same key replaces the earlier";
    for (int i = 0; i < 60; ++i)
        lateFrame(*implement);
    EXPECT_NEAR(param(*implement, "Wide"), -2.0f, 1e-2f);
    // Holding the old model shows that its native part is released explicitly in the rebuild and
    // doesn't wait for the last pointer to go.
    auto oldModel = implement->live2DModel();

    // The values equal those the asset was made with. The reset still moves the change token, and
    // that alone makes the next late frame rebuild.
    asset->resetContract(contract(1.0f, {0.5f, 0.5f}));
    lateFrame(*implement);
    ASSERT_NE(implement->live2DModel(), nullptr);
    EXPECT_NE(implement->live2DModel(), oldModel);
    EXPECT_EQ(oldModel->unmanagedModel(), nullptr) << "the old model is released";
    for (int i = 0; i < 60; ++i)
        lateFrame(*implement);
    EXPECT_NEAR(param(*implement, "Wide"), -2.0f, 1e-2f) << "the guide drives the new model";
}

TEST_F(ModelLive2DImplementTest, RebindingWhileSynchronisingIsSafe) {
    auto implement = make();
    // A plain pointer, because the guide is stored inside the implement and a shared one would
    // keep the implement alive through itself.
    ModelLive2DImplement* self = implement.get();
    // This guide replaces the list of bindings while that list is being worked through. The
    // running guide and the iteration have to survive the replacement, and the value it returned
    // belongs to a binding that no longer exists.
    implement->rebindImportPoints({{"Wide", [self](Vector3& p, engine::Quaternion&, Vector3&) {
        p = {1, 0, 0};
        self->rebindImportPoints({{"ParamX", [](Vector3& q, engine::Quaternion&, Vector3&) { q = {1, 0, 0}; }}});
    }}});
    lateFrame(*implement);
    EXPECT_EQ(param(*implement, "Wide"), 0.0f) << "the replaced binding is not applied";
    lateFrame(*implement);
    // The new binding takes part from the next frame on.
    EXPECT_GT(param(*implement, "ParamX"), 0.0f);
}

TEST_F(ModelLive2DImplementTest, FailedBuildLogsEveryFrameAndRecovers) {
    nh::test::RigFolder f = folder();
    auto data = f.asset();
    // A copy to put back later, which turns the same data asset from unusable to usable.
    auto texts = data->m_texts;
    data->m_texts.clear(); // no model description
    // Has to exist before the implement is made, because construction already tries a build and
    // logs its failure.
    engine::LogCapture log;
    auto implement = make(data);
    ASSERT_NE(implement, nullptr);
    EXPECT_EQ(implement->live2DModel(), nullptr);
    for (int i = 0; i < 3; ++i)
        lateFrame(*implement);
    ASSERT_EQ(log.entries().size(), 4u) << "construction and each late frame";
    for (const auto& entry : log.entries()) {
        EXPECT_EQ(entry.level, engine::LogLevel::Error);
        EXPECT_EQ(entry.message, "Invalid Live2D DataAsset");
        EXPECT_EQ(entry.context.get(), data.get());
    }
    EXPECT_EQ(implement->meshImplement()->updatedMesh(), nullptr);

    data->m_texts = texts;
    // A late frame without a model tries the build again, so restored data is picked up with no
    // reset or notice.
    lateFrame(*implement);
    EXPECT_NE(implement->live2DModel(), nullptr);
    EXPECT_NE(implement->meshImplement()->updatedMesh(), nullptr);
    EXPECT_EQ(log.entries().size(), 4u);
}

TEST_F(ModelLive2DImplementTest, OverriderIsAppliedOnceAndAgainWhenItsTokenMoves) {
    auto implement = make();
    lateFrame(*implement);
    // Until something else is set, the asset itself serves as the source of the runtime options.
    EXPECT_EQ(implement->runtimeConfig(), asset.get());
    Overrider other;
    other.options.enableAutoEyeblink = false;
    implement->overrideRuntimeConfig(&other);
    EXPECT_EQ(other.configs, 1) << "applied at once";
    EXPECT_EQ(implement->dataCache()->customize->eyeblinkInputer(), nullptr);
    // Neither the pointer nor the tag has changed, so the options aren't read again, here or in
    // the frame that follows.
    implement->overrideRuntimeConfig(&other);
    lateFrame(*implement);
    EXPECT_EQ(other.configs, 1) << "the same overrider and token change nothing";
    // The pointer stays the same, but the stored tag no longer validates, and the late frame reads
    // the options a second time.
    other.mark.setDirty();
    lateFrame(*implement);
    EXPECT_EQ(other.configs, 2);

    implement->overrideRuntimeConfig(nullptr);
    EXPECT_EQ(implement->runtimeConfig(), asset.get());
    EXPECT_NE(implement->dataCache()->customize->eyeblinkInputer(), nullptr) << "the asset's options again";
}

TEST_F(ModelLive2DImplementTest, DestroyDataCacheReleasesItsModel) {
    // With no cache there is nothing to release, which the return value reports.
    EXPECT_FALSE(ModelLive2DImplement::destroyDataCache(nullptr));
    auto implement = make();
    ModelLive2DImplement::DataCache cache;
    cache.live2DModel = nh::test::RigFolder(folder()).load();
    // A second reference, so the model can still be examined after the cache has let go of it.
    auto model = cache.live2DModel;
    EXPECT_TRUE(ModelLive2DImplement::destroyDataCache(&cache));
    EXPECT_EQ(cache.live2DModel, nullptr);
    EXPECT_EQ(model->unmanagedModel(), nullptr);
}

// UI drawing.

std::shared_ptr<engine::Texture2D> mippedTexture() {
    return engine::Texture2D::create(8, 8, engine::TextureFormat::RGBA32, true);
}

TEST_F(ModelLive2DImplementTest, GraphicResetTakesClosestPowersOfTwoOnlyWhenAllTexturesAreMipped) {
    struct Case {
        const char* name;
        bool allMipped;
        int width, height;
    };
    // The clip of 200 x 100 at resolution scale 1.5 asks for 300 x 150. For mipmaps each side goes
    // to the closest power of two: 300 is nearer to 256 than to 512, and 150 nearer to 128 than to
    // 256. Otherwise the size is kept.
    const Case cases[] = {{"mipped", true, 256, 128}, {"one texture without mips", false, 300, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = folder().asset();
        data->m_textures[0].asset = mippedTexture();
        data->m_textures[1].asset =
            c.allMipped ? mippedTexture() : engine::Texture2D::create(8, 8, engine::TextureFormat::RGBA32, false);
        auto implement = make(data, contract(1.5f));
        auto* graphic = dynamic_cast<ModelLive2DImplement::GraphicImplement*>(implement->canvasImplement());
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(implement->canvasImplement(), graphic) << "made once";
        const auto& texture = graphic->renderTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width(), c.width);
        EXPECT_EQ(texture->height(), c.height);
        EXPECT_EQ(texture->useMipMap(), c.allMipped);
        EXPECT_EQ(texture->depth(), 16);
        EXPECT_EQ(texture->graphicsFormat(), engine::GraphicsFormat::R8G8B8A8_UNorm);
    }
}

TEST_F(ModelLive2DImplementTest, GraphicPrintsOneDrawPerSubMeshWithTheModelsBlocks) {
    auto implement = make();
    // Asking for the canvas implement creates it, and this has to come before the late frame,
    // which then draws into its texture.
    auto* graphic = dynamic_cast<ModelLive2DImplement::GraphicImplement*>(implement->canvasImplement());
    // Removes what earlier work in the process has drawn, so the log holds this frame's draws.
    engine::Graphics::clearExecutedLog();
    lateFrame(*implement);
    auto* mesh = implement->meshImplement();
    ASSERT_NE(mesh->updatedMesh(), nullptr);
    std::vector<engine::ExecutedCommand> executed; // the masks draw into their own targets
    for (const auto& entry : engine::Graphics::executedLog())
        if (entry.target == graphic->renderTexture())
            executed.push_back(entry);
    const size_t subMeshes = static_cast<size_t>(mesh->updatedMesh()->subMeshCount());
    // With no sub-meshes the loop below would pass without comparing anything.
    ASSERT_GT(subMeshes, 0u);
    ASSERT_EQ(executed.size(), subMeshes);
    for (size_t i = 0; i < subMeshes; ++i) {
        SCOPED_TRACE(i);
        // Draws follow the order of the sub-meshes, so material and property block are found by
        // the same index.
        EXPECT_EQ(executed[i].command.material, (*mesh->updatedMaterials())[i]);
        // A null block means a draw without properties, not one with an empty set.
        EXPECT_EQ(executed[i].command.properties.has_value(), (*mesh->materialBlocks())[i] != nullptr);
        EXPECT_EQ(executed[i].target, graphic->renderTexture());
    }
}

TEST_F(ModelLive2DImplementTest, FlipWithoutDataCacheOnlyReplacesTheQuad) {
    auto data = folder().asset();
    // Without its texts the data can't be built, so the implement has no data cache, while the UI
    // quad still follows from the contract.
    data->m_texts.clear();
    engine::LogCapture log;
    auto implement = make(data, contract(1.0f, {0.0f, 0.0f}));
    auto* graphic = dynamic_cast<ModelLive2DImplement::GraphicImplement*>(implement->canvasImplement());
    const auto texture = graphic->renderTexture();
    ASSERT_NE(texture, nullptr);
    const std::vector<engine::UIVertex> before = graphic->vertexStream();
    ASSERT_FALSE(before.empty());
    float minX = before[0].position.x;
    for (const auto& v : before)
        minX = std::min(minX, v.position.x);
    EXPECT_FLOAT_EQ(minX, 0.0f) << "pivot at the left edge";

    // Mirroring turns the pivot from 0 to 1 in x, and the quad that began at the origin now ends
    // there.
    source->fx = true;
    implement->updateModel(kDt, nullptr);
    // The update step doesn't try a build; that is left to the late step, so the cache stays
    // empty.
    EXPECT_EQ(implement->dataCache(), nullptr);
    EXPECT_EQ(graphic->renderTexture(), texture);
    float maxX = graphic->vertexStream()[0].position.x;
    for (const auto& v : graphic->vertexStream())
        maxX = std::max(maxX, v.position.x);
    EXPECT_FLOAT_EQ(maxX, 0.0f) << "the flipped pivot: the quad lies left of the origin";
    EXPECT_EQ(log.entries().size(), 1u) << "no build was tried";
}

} // namespace
