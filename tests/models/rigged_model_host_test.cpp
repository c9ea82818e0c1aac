// A rigged model on the scene host: motion, guide nodes, rebuilds, assets that cannot load, the
// run-time options seeker and what stays alive over many frames.

#include "models/model_renderer.h"
#include "models/model_texture_implement.h"
#include "models/rigged/live2d_cubism_action_control.h"
#include "models/rigged/live2d_cubism_animator.h"
#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_mask_control.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/live2d_customized_control.h"
#include "models/rigged/model_live2d_implement.h"
#include "models/rigged/seeker_for_cubism_model.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/mathf.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/renderer.h"
#include "platform/engine/texture.h"
#include "platform/engine/transform.h"
#include "platform/rigmesh/core_model.h"
#include "platform/rigmesh/model_data.h"
#include "tests/models/rigged/rig_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using l2dfixed::Live2dDataAsset;
using l2dfixed::ModelLive2DImplement;
using l2dfixed::SeekerForCubismModel;
using engine::Vector3;

// One engine step of a sixtieth of a second. The tests never update the host themselves; whatever
// it does per frame happens in here.
void frame() { engine::Engine::step(1.0f / 60.0f); }

// Adds a parameter with room on both sides of zero, so that the guide test's values of 5 and -5
// lie well inside its range and are not cut off.
nh::test::RigFolder folder() {
    nh::test::RigFolder f;
    f.spec = nh::test::smallRigMeshModel();
    f.spec.parameters.push_back({"Wide", -10.0f, 10.0f, 0.0f});
    return f;
}

// At the host's renderer scale 0.01 and 100 pixels per unit the renderer matrix is the identity.
const ModelAssetMeshBased::CommonContract kContract{200.0f, 100.0f, {0.5f, 0.5f}, 1.0f};

// The default argument is evaluated anew on each call, so two assets made without an argument
// share no data. Data passed in stays shared with the caller, who can still change it afterwards,
// as the test of an asset that cannot load does.
std::shared_ptr<Live2dDataAsset> riggedAsset(std::shared_ptr<l2dfixed::CubismDataAsset> data = folder().asset()) {
    return Live2dDataAsset::create(std::move(data), kContract, nullptr);
}

class RiggedModelHostTest : public ::testing::Test {
protected:
    // Destroying the node at once takes the host with it, so one test's model does not carry over
    // into the next.
    ~RiggedModelHostTest() override { engine::Object::destroyImmediate(&node); }

    ModelRenderer& host() { return *node.getComponent<ModelRenderer>(); }
    const std::shared_ptr<engine::Mesh>& shownMesh() const { return node.getComponent<engine::MeshFilter>()->sharedMesh(); }
    // Null when the host has no implement or one of another kind, such as a texture model. Callers
    // that go on to live2DModel(), param() among them, need a rigged asset on the host first.
    std::shared_ptr<ModelLive2DImplement> implement() {
        return std::dynamic_pointer_cast<ModelLive2DImplement>(host().runtimeImplement());
    }
    float param(const char* id) { return implement()->live2DModel()->getParamFloat(id); }

    // Declared before the component pointer below, whose initialiser already uses the node.
    engine::Node& node = engine::Node::create("rigged host");
    ModelRenderer* added = node.addComponent<ModelRenderer>();
};

TEST_F(RiggedModelHostTest, MotionMovesTheShownVertices) {
    host().setModelAsset(riggedAsset());
    frame();
    auto clip = std::make_shared<l2dfixed::CubismDataAsset::AnimationDefine>();
    // The curve climbs from -1 to 1 in one second, so each frame moves ParamX by about 0.033 and
    // two neighbouring frames cannot show the same pose.
    clip->channels = {{"ParamX", rigmesh::BlendMode::Override, engine::AnimationCurve::linear(0, -1, 1, 1), -1, -1}};
    clip->actionLength = 1.0f;
    implement()->live2DModel()->controler()->animationControl()->actions()->playAction(0, clip, true, 1.0f, nullptr);

    std::vector<std::vector<Vector3>> shown;
    for (int i = 0; i < 4; ++i) {
        frame();
        ASSERT_NE(shownMesh(), nullptr);
        // Stored as a copy: a reference would follow the mesh, and the comparison below would then
        // see later vertices in place of this frame's.
        shown.push_back(shownMesh()->vertices());
        ASSERT_FALSE(shown.back().empty());
    }
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_NE(shown[i], shown[i - 1]) << "frame " << i;
    // The renderer needs one material for each submesh of the mesh shown, so the two counts must
    // agree.
    EXPECT_EQ(node.getComponent<engine::MeshRenderer>()->sharedMaterials().size(),
              static_cast<size_t>(shownMesh()->subMeshCount()));
}

TEST_F(RiggedModelHostTest, GuideNodeDrivesTheModelAcrossARebuild) {
    auto asset = riggedAsset();
    engine::Node& guide = engine::Node::create("guide", &node);
    // The position (3, 4, 0) is 5 long, and with factors of 1 on each axis that length is the
    // value the parameter heads for.
    guide.transform().setPosition({3, 4, 0});
    host().guideNodePairList().push_back({"Wide", {1, 1, 1}, guide.transform()});
    host().setModelAsset(asset);
    // The test runs the same smoothing alongside the model: from 0 towards 5, with a smooth time
    // of 0.15 seconds. The velocity is passed by reference and carries over from frame to frame,
    // so both must start at 0 together and take one step per frame.
    float expected = 0.0f, velocity = 0.0f;
    for (int i = 0; i < 30; ++i) {
        frame();
        expected = engine::Mathf::smoothDamp(expected, 5.0f, velocity, 0.15f, 1.0f / 60.0f);
        ASSERT_NEAR(param("Wide"), expected, 1e-3f) << "frame " << i;
    }

    // A NaN position changes nothing.
    const float before = param("Wide");
    guide.transform().setPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    for (int i = 0; i < 3; ++i) {
        frame();
        // Compared exactly, so even the remaining smoothing towards 5 has to pause. A NaN that got
        // through would also fail here, since it equals nothing.
        EXPECT_EQ(param("Wide"), before);
    }

    // The asset changes: a new model, which the guide drives.
    auto oldModel = implement()->live2DModel();
    // Again 5 long, but on the negative side, which is expected to give -5. Sixty frames are one
    // second, more than six smooth times, enough to come within the 0.01 allowed below.
    guide.transform().setPosition({-3, -4, 0});
    asset->resetContract(kContract);
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_NE(implement()->live2DModel(), oldModel);
    EXPECT_NEAR(param("Wide"), -5.0f, 1e-2f);
}

// A masked part stays clipped where the model is drawn: flipped through the host and back, the
// mask drawable is drawn into the mask texture through the model's own mesh matrix each time.
TEST_F(RiggedModelHostTest, TheMaskDrawableFollowsTheFlip) {
    // Builds a rectangle 2 wide and 1 high with its lower left corner at (x, y). Positions and
    // texture coordinates are flat lists of pairs, and the two triangles share the edge between
    // corners 0 and 2.
    const auto rect = [](std::string id, float x, float y, std::vector<uint32_t> masks) {
        nh::test::RigMeshModelSpec::Drawable d;
        d.id = std::move(id);
        d.masks = std::move(masks);
        d.positions = {x, y, x + 2, y, x + 2, y + 1, x, y + 1};
        d.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
        d.indices = {0, 1, 2, 0, 2, 3};
        return d;
    };
    nh::test::RigFolder f = folder();
    // Masks are given as drawable indices: the 0 in the second entry refers to Mask, so Mask has
    // to stay first in the list.
    f.spec.drawables = {rect("Mask", 1, 1, {}), rect("Masked", 0, 0, {0})};
    host().setModelAsset(riggedAsset(f.asset()));
    frame();
    ASSERT_NE(implement(), nullptr);
    ASSERT_NE(implement()->live2DModel(), nullptr);
    // The corners of Mask as the helper above lays them out from (1, 1), with z at 0: the x values
    // run to 3 and the y values to 2.
    const std::vector<Vector3> own = {{1, 1, 0}, {3, 1, 0}, {3, 2, 0}, {1, 2, 0}};
    // The third pass goes back to the unflipped state, which catches a flip that stays behind in
    // the mask.
    for (const bool flipped : {false, true, false}) {
        SCOPED_TRACE(flipped ? "flipped" : "not flipped");
        host().parameterSource().setFlipX(flipped);
        // Cleared before the frame so that the loop below finds this frame's draws and none from
        // an earlier pass.
        engine::Graphics::clearExecutedLog();
        frame();
        auto model = implement()->live2DModel();
        const auto& maskTexture = model->controler()->maskControl()->maskTexture()->renderTexture();
        const engine::Matrix4x4 matrix = model->controler()->rendererMatrix();
        // A flip in x shows as a negative x scale in the renderer matrix.
        EXPECT_EQ(matrix.at(0, 0) < 0, flipped);
        int maskDraws = 0;
        for (const auto& done : engine::Graphics::executedLog()) {
            // Draws into other targets are the model's visible ones and do not count here.
            if (done.command.kind != engine::RenderCommand::Kind::DrawMesh || done.target != maskTexture)
                continue;
            ++maskDraws;
            const auto& drawn = done.command.mesh->vertices();
            ASSERT_EQ(drawn.size(), own.size());
            for (size_t i = 0; i < own.size(); ++i)
                EXPECT_EQ(drawn[i], matrix.multiplyPoint3x4(own[i])) << i;
        }
        EXPECT_EQ(maskDraws, 1);
    }
}

TEST_F(RiggedModelHostTest, AnAssetThatCannotLoadShowsNothingUntilItCan) {
    auto data = folder().asset();
    auto texts = data->m_texts;
    // Emptied in the very data object the asset will hold, after a copy was taken. Putting the
    // copy back later therefore repairs the asset in place, without giving the host a new one.
    data->m_texts.clear();
    engine::LogCapture log;
    host().setModelAsset(riggedAsset(data));
    for (int i = 0; i < 5; ++i) {
        frame();
        // The filter must hold a mesh even now, with no vertices in it; a null mesh would break
        // this line.
        EXPECT_EQ(shownMesh()->vertexCount(), 0) << "frame " << i;
    }
    EXPECT_GE(log.count(engine::LogLevel::Error, "Invalid Live2D DataAsset"), 5u) << "every late frame";
    data->m_texts = texts;
    // No reset and no new asset: one more frame has to be enough, because loading is tried again
    // each late frame.
    frame();
    EXPECT_GT(shownMesh()->vertexCount(), 0);
}

// Run-time options.

TEST_F(RiggedModelHostTest, SeekerHandsOutTheAssetsOptionsOrItsOwn) {
    auto asset = riggedAsset();
    host().setModelAsset(asset);
    frame();
    auto* seeker = node.addComponent<SeekerForCubismModel>();
    // Held here so that the implement can still be asked about its options after the seeker is
    // destroyed.
    auto bound = implement();
    ASSERT_EQ(seeker->getRuntimeImplement(), bound) << "bound when it wakes";
    EXPECT_EQ(bound->runtimeConfig(), seeker);
    EXPECT_TRUE(seeker->uniformFlag().validate(asset->ModelDataAsset::uniformFlag()));
    EXPECT_NE(bound->dataCache()->customize->eyeblinkInputer(), nullptr) << "the asset's options: eye blink on";

    // The seeker's own options are edited while they are switched off; the next line puts them in
    // force. From then on its flag must no longer match the asset's, which is how a change of
    // options is noticed.
    seeker->overridedConfigs().enableAutoEyeblink = false;
    seeker->setEnableOverridedConfig(true);
    EXPECT_FALSE(seeker->uniformFlag().validate(asset->ModelDataAsset::uniformFlag()));
    EXPECT_NE(bound->dataCache()->customize->eyeblinkInputer(), nullptr) << "applied on the next late frame";
    frame();
    EXPECT_EQ(bound->dataCache()->customize->eyeblinkInputer(), nullptr);

    seeker->setEnableOverridedConfig(false);
    frame();
    EXPECT_NE(bound->dataCache()->customize->eyeblinkInputer(), nullptr);

    engine::Object::destroyImmediate(seeker);
    EXPECT_EQ(bound->overridedConfig(), nullptr) << "a destroyed seeker unbinds";
    EXPECT_EQ(bound->runtimeConfig(), asset.get());
}

TEST_F(RiggedModelHostTest, SeekerFollowsTheHostsImplements) {
    ModelTextureImplement::registerWithAsset();
    auto texture = TextureModelDataAsset::create(engine::Texture2D::create(4, 4),
                                                 ModelAssetTextureBased::CommonContract::defaulted, nullptr);
    host().setModelAsset(riggedAsset());
    auto* seeker = node.addComponent<SeekerForCubismModel>();
    // A strong reference, so this implement outlives its time on the host and can show that the
    // seeker has let go of it.
    std::shared_ptr<ModelLive2DImplement> kept = implement();
    ASSERT_EQ(kept->overridedConfig(), seeker);

    // A texture model: the old implement, still alive, falls back to its asset's options.
    host().setModelAsset(texture);
    frame();
    EXPECT_EQ(kept->overridedConfig(), nullptr);
    EXPECT_EQ(kept->runtimeConfig(), dynamic_cast<Live2dDataAsset*>(kept->sourceAsset()));
    EXPECT_EQ(seeker->getRuntimeImplement(), nullptr);
    EXPECT_EQ(seeker->getAsset(), nullptr);
    // With no rigged implement to follow there is no asset flag to pass on, so the seeker's flag
    // must match nothing.
    EXPECT_TRUE(seeker->uniformFlag().isAlwaysDirty());

    // Another rigged asset binds its new implement; when the host lets that one go and frees it,
    // the seeker never touches it again.
    auto second = riggedAsset();
    host().setModelAsset(second);
    frame();
    // Weak on purpose: a strong reference here would keep the implement alive and the expiry check
    // below could never hold. Each lock() lasts for its own statement.
    std::weak_ptr<ModelLive2DImplement> secondImplement = implement();
    ASSERT_EQ(seeker->getRuntimeImplement(), secondImplement.lock());
    EXPECT_EQ(secondImplement.lock()->overridedConfig(), seeker);
    EXPECT_TRUE(seeker->uniformFlag().validate(second->ModelDataAsset::uniformFlag()));
    host().setModelAsset(texture);
    frame();
    EXPECT_TRUE(secondImplement.expired());
    EXPECT_EQ(seeker->getRuntimeImplement(), nullptr);
}

// Leak counters: what stays alive is flat over many frames.

struct LiveCounts {
    // Counters kept by the classes themselves for the whole program, so objects held by a test
    // count as well. Two snapshots compare meaningfully only when the test holds the same objects
    // at both.
    size_t meshes, materials, renderTextures;
    int modelData, coreModels;
    static LiveCounts now() {
        return {engine::Mesh::liveCount(), engine::Material::liveCount(), engine::RenderTexture::liveCount(),
                rigmesh::ModelData::liveCount(), rigmesh::CoreModel::liveCount()};
    }
    friend bool operator==(const LiveCounts&, const LiveCounts&) = default;
};

// Found by the test framework through the argument's namespace, so it has to stay in the same one
// as LiveCounts. It makes a failed comparison name the counter that grew.
void PrintTo(const LiveCounts& c, std::ostream* os) {
    *os << "meshes " << c.meshes << ", materials " << c.materials << ", render textures " << c.renderTextures
        << ", model data " << c.modelData << ", core models " << c.coreModels;
}

struct LeakCase {
    int frames;
    bool loadable;
    bool swapAssets;
    bool resetContract;
};

// Runs the case twice, without and with the canvas graphic requested, as the graphic has objects
// of its own. Each round warms up for four steps, takes the counts, runs the case's frames and
// expects the same counts again.
void expectFlat(ModelRenderer& host, const LeakCase& c) {
    for (bool withGraphic : {false, true}) {
        SCOPED_TRACE(withGraphic ? "graphic requested" : "no graphic");
        engine::LogCapture log;
        // Both assets and the unloadable data are made before the first snapshot whether the case
        // uses them or not, so they weigh the same on both sides.
        auto unloadable = folder().asset();
        unloadable->m_texts.clear();
        auto a = riggedAsset(c.loadable ? folder().asset() : unloadable);
        auto b = riggedAsset();
        auto step = [&](int i) {
            // Even steps show a and odd ones b. The snapshot follows step 3 and, with 100 frames,
            // the last step is 103, so both counts are taken with b on the host. An odd number of
            // frames would compare a with b.
            if (c.swapAssets)
                host.setModelAsset(i % 2 == 0 ? a : b);
            if (c.resetContract)
                a->resetContract(kContract);
            if (withGraphic)
                host.runtimeImplement()->canvasImplement();
            frame();
            engine::Graphics::clearExecutedLog(); // the log holds the targets drawn into
        };
        host.setModelAsset(a);
        for (int i = 0; i < 4; ++i)
            step(i);
        const LiveCounts before = LiveCounts::now();
        for (int i = 4; i < c.frames + 4; ++i)
            step(i);
        EXPECT_EQ(LiveCounts::now(), before);
        // Lets the host drop its model before the next round, which starts with assets of its own.
        host.setModelAsset(nullptr);
        frame();
    }
}

TEST_F(RiggedModelHostTest, LiveObjectsStayFlatWithTheContractResetEveryFrame) {
    expectFlat(host(), {200, true, false, true});
}

TEST_F(RiggedModelHostTest, LiveObjectsStayFlatOverSwapsBetweenTwoAssets) {
    expectFlat(host(), {100, true, true, false});
}

TEST_F(RiggedModelHostTest, LiveObjectsStayFlatWhileAnAssetCannotLoad) {
    // Loading is tried again on each frame, so an object left behind by a failed try would show up
    // about a thousand times in the counts.
    expectFlat(host(), {1000, false, false, false});
}

} // namespace
