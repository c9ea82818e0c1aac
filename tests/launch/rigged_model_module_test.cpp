// A rigged model with a masked part as the module drives it, through the started host and the
// fake module: the model loaded from a bundle asset's handle, put on a scene node and on a canvas
// node, then flipped, re-placed and recoloured by the entry points' registered names. After each
// change the mask drawable is drawn into the mask texture where the model draws it.

#include "assets/native_assets.h"
#include "models/core/runtime_model_implement.h"
#include "models/model_graphic.h"
#include "models/model_renderer.h"
#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_mask_control.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/model_live2d_implement.h"
#include "objects/nv_object_index.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/engine.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "platform/rigmesh/mask_texture.h"
#include "tests/launch/launched_host.h"
#include "tests/models/rigged/rig_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::Vector3;
using nh::test::FakeGame;

using P2 = NhFloatPoint2D;
using V3 = NhFloatVector3D;
using nh::test::EmptyFn;
using LoadModelFn = NhStrBuff(NhStrZeroTrmt, NhStrZeroTrmt, NhStrZeroTrmt, int32_t, int32_t, int32_t, int32_t, float,
                              NhStrZeroTrmt);
using RendererFn = NhBool(NhStrZeroTrmt, int32_t, int32_t, NhBool, NhTypeFetcher);
using GraphicFn = NhBool(NhStrZeroTrmt, int32_t, int32_t, NhBool, NhTypeFetcher, NhTypeFetcher, NhTypeFetcher);
using FlipFn = NhBool(NhStrZeroTrmt, int32_t, int32_t, NhBool, NhBool);
using PositionFn = NhBool(NhStrZeroTrmt, int32_t, int32_t, V3, NhBool);
using ColorFn = NhBool(NhStrZeroTrmt, int32_t, int32_t, NhColor, NhBool, NhBool);

constexpr int32_t kByHandle = 0;

using nh::test::lastError;
using nh::test::text;
using nh::test::textOf;

// The mask "M" over (1, 1)-(3, 2) and the part "A" it masks, in a canvas of 100 pixels per unit.
nh::test::RigFolder maskedModel() {
    auto rect = [](const char* id, float x, float y, float w, float h, std::vector<uint32_t> masks) {
        nh::test::RigMeshModelSpec::Drawable d;
        d.id = id;
        d.masks = std::move(masks);
        d.positions = {x, y, x + w, y, x + w, y + h, x, y + h};
        d.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
        d.indices = {0, 1, 2, 0, 2, 3};
        return d;
    };
    nh::test::RigFolder folder;
    folder.spec.parts = {{"PartA", 1}};
    folder.spec.drawables = {rect("M", 1, 1, 2, 1, {}), rect("A", 0, 0, 1, 1, {0})};
    return folder;
}

// The launched host; the rigged data asset a bundle gave has the handle "rig". The parameter: the
// model on a canvas node (else on a scene node).
class RiggedModelModuleTest : public nh::test::LaunchedHostTest<::testing::TestWithParam<bool>> {
protected:
    void SetUp() override {
        LaunchedHostTest::SetUp();
        if (HasFatalFailure())
            return;
        m_rig = maskedModel().asset();
        ASSERT_TRUE(NativeAssetManager::Assets()->attachHandleCode(m_rig, "rig"));
    }
    void TearDown() override {
        m_rig.reset();
        LaunchedHostTest::TearDown();
    }

    // What the module does in its next update, then two frames (the change is noticed in the
    // first at the latest); the draws into the mask texture of the second.
    std::vector<engine::ExecutedCommand> afterUpdate(const std::function<void(FakeGame&)>& calls) {
        game().onUpdate = [&](FakeGame& g, bool, float, int32_t& count) {
            calls(g);
            g.onUpdate = nullptr;
            count = 1;
            return true;
        };
        engine::Engine::step(1.0f / 60.0f);
        engine::Graphics::clearExecutedLog();
        engine::Engine::step(1.0f / 60.0f);
        std::vector<engine::ExecutedCommand> draws;
        const std::shared_ptr<l2dfixed::Live2dCubismModel> model = riggedModel();
        if (model == nullptr || model->controler()->maskControl()->maskTexture() == nullptr)
            return draws;
        const auto& target = model->controler()->maskControl()->maskTexture()->renderTexture();
        for (const auto& command : engine::Graphics::executedLog())
            if (command.command.kind == engine::RenderCommand::Kind::DrawMesh && command.target == target)
                draws.push_back(command);
        return draws;
    }
    std::shared_ptr<l2dfixed::Live2dCubismModel> riggedModel() const {
        Node* node = NvObjectIndex::findRegisteredHandle(m_node);
        IModelController* host = node == nullptr ? nullptr : node->getComponent<IModelController>();
        auto implement = host == nullptr ? nullptr
                                         : std::dynamic_pointer_cast<l2dfixed::ModelLive2DImplement>(host->runtimeImplement());
        return implement == nullptr ? nullptr : implement->live2DModel();
    }
    // The combined mesh the model is drawn with.
    std::shared_ptr<engine::Mesh> modelMesh() const {
        Node* node = NvObjectIndex::findRegisteredHandle(m_node);
        auto implement = node->getComponent<IModelController>()->runtimeImplement();
        return implement->meshImplement() == nullptr ? nullptr : implement->meshImplement()->updatedMesh();
    }

    std::shared_ptr<l2dfixed::CubismDataAsset> m_rig;
    std::string m_node;
};

TEST_P(RiggedModelModuleTest, TheMaskIsDrawnWithTheModelsMatrixAfterEveryChange) {
    const bool onCanvas = GetParam();
    // 200 x 100 pixels with the anchor in the middle, scale 1: with the host's renderer scale 0.01
    // and the model's 100 pixels per unit, the model's own units are drawn as they are.
    const std::string model = textOf(game().call<LoadModelFn>("NativeInterface.AssetsInvoke.LoadNativeModelFromLive2dBundle",
                                                              text(nullptr), text("rig"), text(nullptr), 200, 100, 100,
                                                              50, 1.0f, text(nullptr)));
    ASSERT_FALSE(model.empty()) << lastError();
    m_node = textOf(game().call<EmptyFn>("NativeInterface.ObjectsInvoke.CreateEmptyObject",
                                         text(onCanvas ? "hUi" : nullptr), kByHandle, 0, text(nullptr), V3{0, 0, 0},
                                         text("model"), 0, V3{0, 0, 0}, V3{1, 1, 1}, NhBool(onCanvas), P2{200, 100},
                                         P2{0.5f, 0.5f}));
    ASSERT_FALSE(m_node.empty()) << lastError();
    const char* node = m_node.c_str();
    const NhStrZeroTrmt asset = text(model.c_str());
    if (onCanvas)
        ASSERT_TRUE(game().call<GraphicFn>("NativeInterface.ObjectsInvoke.ModifyModelGraphicBasic", text(node), kByHandle,
                                           0, NhBool(1), NhTypeFetcher{&asset}, NhTypeFetcher{nullptr},
                                           NhTypeFetcher{nullptr}))
            << lastError();
    else
        ASSERT_TRUE(game().call<RendererFn>("NativeInterface.ObjectsInvoke.ModifyModelRendererBasic", text(node),
                                            kByHandle, 0, NhBool(1), NhTypeFetcher{&asset}))
            << lastError();

    struct Change {
        const char* what;
        std::function<NhBool(FakeGame&)> call;
        float sx, sy; // the flip the mask is drawn with
    };
    const auto flip = [node](bool x, bool y) {
        return [node, x, y](FakeGame& g) {
            return g.call<FlipFn>("NativeInterface.ObjectsInvoke.ModifyModelerFlip", text(node), kByHandle, 0, NhBool(x),
                                  NhBool(y));
        };
    };
    const auto place = [node](float x, float y) {
        return [node, x, y](FakeGame& g) {
            return g.call<PositionFn>("NativeInterface.ObjectsInvoke.ModifyNodePosition", text(node), kByHandle, 0,
                                      V3{x, y, 0}, NhBool(0));
        };
    };
    const auto recolour = [node](NhColor color) {
        return [node, color](FakeGame& g) {
            return g.call<ColorFn>("NativeInterface.ObjectsInvoke.ModifyGraphicColor", text(node), kByHandle, 0, color,
                                   NhBool(1), NhBool(1));
        };
    };
    std::vector<Change> changes = {
        {"as loaded", [](FakeGame&) { return NhBool(1); }, 1, 1},
        {"flipped on x", flip(true, false), -1, 1},
        {"re-placed", place(40, -30), -1, 1},
    };
    if (onCanvas) // only a UI host has a colour
        changes.push_back({"recoloured", recolour(0x80ff40c0u), -1, 1});
    changes.push_back({"flipped on y only", flip(false, true), 1, -1});
    changes.push_back({"re-placed again", place(-5, 7), 1, -1});
    if (onCanvas)
        changes.push_back({"recoloured again", recolour(0xffffffffu), 1, -1});
    changes.push_back({"unflipped", flip(false, false), 1, 1});

    const std::vector<Vector3> own = {{1, 1, 0}, {3, 1, 0}, {3, 2, 0}, {1, 2, 0}};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        NhBool answer = 0;
        const auto draws = afterUpdate([&](FakeGame& g) { answer = change.call(g); });
        EXPECT_EQ(answer, 1) << lastError();
        ASSERT_EQ(draws.size(), 1u);
        const auto& drawn = draws[0].command.mesh->vertices();
        ASSERT_EQ(drawn.size(), own.size());
        // The model draws the mask drawable first, with a depth step of 0 for its render order.
        const std::shared_ptr<engine::Mesh> shown = modelMesh();
        ASSERT_NE(shown, nullptr);
        ASSERT_GE(shown->vertices().size(), own.size());
        for (size_t i = 0; i < own.size(); ++i) {
            EXPECT_EQ(drawn[i], Vector3(change.sx * own[i].x, change.sy * own[i].y, 0)) << i;
            EXPECT_EQ(drawn[i], shown->vertices()[i]) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, RiggedModelModuleTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "OnCanvas" : "OnScene"; });

} // namespace
