/*
 * Checks that a camera sends its picture through the enabled image effects on its node, one after
 * another, and ends in its target texture or on the screen. Each recording effect logs the
 * textures it was handed, and the test matches the destination of one pass with the source of the
 * next. The log is static, so it is cleared between renders and after each test.
 */
#include "platform/engine/camera.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/node.h"
#include "platform/engine/render_texture.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace engine;

// The pointers don't own the textures; they tell which texture was handed to which pass. A null
// destination is the screen.
struct Pass {
    std::string name;
    RenderTexture* source;
    RenderTexture* destination;
};
std::vector<Pass>& passes() {
    static std::vector<Pass> p;
    return p;
}

class RecordingEffect : public Behaviour, public IImageEffect {
    ENGINE_OBJECT(RecordingEffect)
public:
    std::string label;
    bool fail = false;
    void onRenderImage(const std::shared_ptr<RenderTexture>& source,
                       const std::shared_ptr<RenderTexture>& destination) override {
        // Recorded before the throw, so a failing effect still counts as a pass and its textures
        // can be compared.
        passes().push_back({label, source.get(), destination.get()});
        if (fail)
            throw std::runtime_error("effect failed");
    }
};

} // namespace

// The macro stands at global scope, so the unnamed namespace is closed and reopened around it. The
// class can still be named here because the members of an unnamed namespace are visible in the
// scope around it.
ENGINE_DEFINE_TYPE(RecordingEffect, {.fullName = "RecordingEffect", .base = &engine::Behaviour::staticType,
                                     .interfaces = {&engine::IImageEffect::staticType}})

namespace {

class ImageEffectsTest : public enginetest::EngineTest {
protected:
    void TearDown() override {
        passes().clear();
        EngineTest::TearDown();
    }
};

TEST_F(ImageEffectsTest, EnabledEffectsChainInComponentOrderIntoTheTarget) {
    Node& node = Node::create("camera");
    Camera* camera = node.addComponent<Camera>();
    RenderTextureDescriptor d;
    d.width = 40;
    d.height = 20;
    auto target = RenderTexture::create(d);
    camera->setTargetTexture(target);
    auto* a = node.addComponent<RecordingEffect>();
    a->label = "a";
    auto* off = node.addComponent<RecordingEffect>();
    off->label = "off";
    off->setEnabled(false);
    auto* b = node.addComponent<RecordingEffect>();
    b->label = "b";
    b->fail = true; // logged; the chain still ends
    auto* c = node.addComponent<RecordingEffect>();
    c->label = "c";
    // Read before rendering: an equal count afterwards means that each temporary texture taken for
    // the chain was given back, even with an effect that threw.
    const size_t out = RenderTexture::temporaryOutCount();
    ASSERT_TRUE(camera->render());
    ASSERT_EQ(passes().size(), 3u);
    EXPECT_EQ(passes()[0].name, "a");
    EXPECT_EQ(passes()[0].source->width(), 40);
    EXPECT_EQ(passes()[0].source->height(), 20);
    EXPECT_EQ(passes()[1].name, "b");
    EXPECT_EQ(passes()[1].source, passes()[0].destination);
    EXPECT_EQ(passes()[2].name, "c");
    EXPECT_EQ(passes()[2].source, passes()[1].destination);
    // The last enabled effect writes straight into the target, with no extra copy pass.
    EXPECT_EQ(passes()[2].destination, target.get());
    EXPECT_EQ(RenderTexture::temporaryOutCount(), out);

    passes().clear();
    camera->setTargetTexture(nullptr);
    // Leaves a as the only enabled effect, which makes it first and last in the chain at once.
    Object::destroyImmediate(b);
    Object::destroyImmediate(c);
    camera->render();
    ASSERT_EQ(passes().size(), 1u);
    EXPECT_EQ(passes()[0].destination, nullptr) << "the screen";
    EXPECT_EQ(RenderTexture::temporaryOutCount(), out);
}

} // namespace
