// Models made by the factory, on a scene host and on a UI host, over 1,000 frames with animation,
// a colour tween and (skeletal) equipment every 10 frames: what stays alive is flat.

#include "models/instance_third_party_model.h"
#include "models/model_graphic.h"
#include "models/model_renderer.h"
#include "models/rigged/live2d_cubism_action_control.h"
#include "models/rigged/live2d_cubism_animator.h"
#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/model_live2d_implement.h"
#include "models/skeletal/model_spine_implement.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/engine.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "platform/skeletal/animation_state.h"
#include "tests/platform/engine/ui_fixture.h"
#include "tests/platform/skeletal/skeletal_fixture.h"
#include "tests/support/rigged/swept_rig_model.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A snapshot of three engine-wide live counts. The test takes one after its warm-up and one at the
// end and compares them as a single value, so growth or shrinkage in one of the three fails the
// run.
struct LiveCounts {
    size_t meshes, materials, renderTextures;
    static LiveCounts now() {
        return {engine::Mesh::liveCount(), engine::Material::liveCount(), engine::RenderTexture::liveCount()};
    }
    friend bool operator==(const LiveCounts&, const LiveCounts&) = default;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failed comparison prints the
// counts by name instead of raw bytes.
void PrintTo(const LiveCounts& c, std::ostream* os) {
    *os << "meshes " << c.meshes << ", materials " << c.materials << ", render textures " << c.renderTextures;
}

// The order matters: caseName uses the enumerator's value as an index into its name table.
enum class Kind { Texture, Rigged, Skeletal };

// The parameter pairs the kind of model with the host: true puts it on a UI node, false on a scene
// node.
class ModelHostsEndToEndTest : public enginetest::UiTest, public ::testing::WithParamInterface<std::tuple<Kind, bool>> {
protected:
    std::shared_ptr<ModelDataAsset> make(Kind kind) {
        const ModelAssetMeshBased::CommonContract mesh{64, 32, {0.5f, 0.5f}, 1};
        switch (kind) {
        case Kind::Texture:
            return factory.getTextureModelAsset(engine::Texture2D::create(8, 8), {64, 32, {0.5f, 0.5f}, {0, 0, 1, 1}},
                                                nullptr, nullptr);
        case Kind::Rigged:
            return factory.getLive2dAsset(nh::test::sweptRigAsset(spec), mesh, nullptr, nullptr);
        case Kind::Skeletal:
            return factory.getSpineAsset(skeletal::test::makeAsset(), mesh, nullptr, nullptr);
        }
        return nullptr;
    }
    // The casts are unchecked, so kind must be the one whose asset made this implement. A texture
    // model has nothing to start and passes through untouched.
    static void animate(Kind kind, RuntimeModelImplement& implement, const nh::test::RigMeshModelSpec& spec) {
        if (kind == Kind::Rigged) {
            auto& rigged = static_cast<l2dfixed::ModelLive2DImplement&>(implement);
            if (auto model = rigged.live2DModel())
                model->controler()->animationControl()->actions()->playAction(0, nh::test::sweepClip(spec), true, 1.0f,
                                                                              nullptr);
        } else if (kind == Kind::Skeletal) {
            auto& spine = static_cast<spinefixed::ModelSpineImplement&>(implement);
            if (spine.spineModel())
                spine.spineModel()->animationState()->setAnimation(0, "wave", true);
        }
    }

    InstanceThirdPartyModel factory;
    // Shared by make and animate, so the clip that is played is built from the same specification
    // as the model it moves.
    nh::test::RigMeshModelSpec spec = nh::test::sweptRigModelSpec(2, 8, 2);
};

TEST_P(ModelHostsEndToEndTest, LiveObjectsStayFlatOverAThousandFrames) {
    const auto [kind, onCanvas] = GetParam();
    IModelController* host = nullptr;
    if (onCanvas) {
        engine::RectTransform& rect = rectNode("model", {0, 0}, {200, 100});
        host = rect.node().addComponent<ModelGraphic>();
    } else {
        host = engine::Node::create("model").addComponent<ModelRenderer>();
    }
    ASSERT_NE(host, nullptr);
    std::shared_ptr<ModelDataAsset> asset = make(kind);
    ASSERT_NE(asset, nullptr);
    host->setModelAsset(asset);
    auto texture = engine::Texture2D::create(16, 16);
    std::shared_ptr<engine::Sprite> sprites[2] = {engine::Sprite::create(texture, {0, 0, 8, 8}, {0.5f, 0.5f}),
                                                  engine::Sprite::create(texture, {8, 8, 8, 8}, {0.5f, 0.5f})};
    // ASSERT_NE inside the lambda leaves just that step, not the test, so the loops keep calling
    // it after a failure.
    auto step = [&](int i) {
        std::shared_ptr<RuntimeModelImplement> implement = host->runtimeImplement();
        ASSERT_NE(implement, nullptr);
        if (i == 0)
            animate(kind, *implement, spec);
        // Alpha climbs from 0.5 and falls back every 50 steps: i = 25 gives 0.5 + 0.5 * 25 / 50 =
        // 0.75, i = 49 gives 0.99 and i = 50 gives 0.5 again.
        host->parameterSource().setExpectColor({1, 1, 1, 0.5f + 0.5f * float(i % 50) / 50});
        // The two sprites alternate: i = 0 takes sprites[0], i = 10 takes sprites[1], i = 20 takes
        // sprites[0] again.
        if (kind == Kind::Skeletal && i % 10 == 0)
            EXPECT_TRUE(implement->changeSpriteEquipment("head", sprites[(i / 10) % 2], nullptr));
        engine::Engine::step(1.0f / 60.0f);
        engine::Graphics::clearExecutedLog(); // the log holds the targets drawn into
    };
    // Ten warm-up steps let what is created on first use exist before the baseline is taken;
    // otherwise that creation would read as growth.
    for (int i = 0; i < 10; ++i)
        step(i);
    const LiveCounts before = LiveCounts::now();
    // Steps 10 to 1009 include 100 equipment changes for the skeletal kind, the first use of
    // sprites[1] among them.
    for (int i = 10; i < 1010; ++i)
        step(i);
    EXPECT_EQ(LiveCounts::now(), before);
    // Flat counts would also result from a host that shows nothing, so the end of the test checks
    // that a texture or mesh really reached the display.
    if (onCanvas) {
        auto* graphic = dynamic_cast<ModelGraphic*>(host);
        EXPECT_NE(graphic->mainTexture(), engine::Texture2D::whiteTexture());
        EXPECT_FALSE(graphic->canvasRenderer().mesh()->vertices().empty());
    } else {
        auto* renderer = dynamic_cast<ModelRenderer*>(host);
        ASSERT_NE(renderer->getMeshImplement(), nullptr);
        EXPECT_NE(renderer->getMeshImplement()->updatedMesh(), nullptr);
    }
}

// Builds suffixes such as "RiggedOnCanvas". GoogleTest needs them unique and free of spaces and
// punctuation.
std::string caseName(const ::testing::TestParamInfo<std::tuple<Kind, bool>>& info) {
    static const char* const kinds[] = {"Texture", "Rigged", "Skeletal"};
    return std::string(kinds[static_cast<int>(std::get<0>(info.param))]) + (std::get<1>(info.param) ? "OnCanvas" : "OnScene");
}

// Three kinds times two hosts make six cases.
INSTANTIATE_TEST_SUITE_P(Models, ModelHostsEndToEndTest,
                         ::testing::Combine(::testing::Values(Kind::Texture, Kind::Rigged, Kind::Skeletal), ::testing::Bool()),
                         caseName);

} // namespace
