/*
 * Drives the base class of the model implements through a recording subclass and a parameter
 * source with settable values. The implement takes the source's values when it is built; each
 * updateModel() compares the source with the values it holds, calls the flip, vertex and animation
 * hooks in that order for what differs, and ends with the update hook. The other tests cover the
 * defaults of a bare source, the conversion between pixels per unit and renderer scale, and the
 * adding of components to a node.
 */
#include "models/core/model_data_asset.h"
#include "models/core/runtime_model_implement.h"

#include "platform/engine/audio.h"
#include "platform/engine/node.h"
#include "platform/engine/camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Color;

// Backs each getter and setter with a field, so that a written value is read back. The base source
// differs here: it ignores writes to the renderer scale.
class Source final : public RuntimeModelImplement::ModelParameterSource {
public:
    void setFlipX(bool value) override { m_flipX = value; }
    bool flipX() const override { return m_flipX; }
    void setFlipY(bool value) override { m_flipY = value; }
    bool flipY() const override { return m_flipY; }
    void setAnimationScale(float value) override { m_animationScale = value; }
    float animationScale() const override { return m_animationScale; }
    void setRendererScale(float value) override { m_rendererScale = value; }
    float rendererScale() const override { return m_rendererScale; }
    void setExpectColor(Color value) override { m_color = value; }
    Color expectColor() const override { return m_color; }

private:
    bool m_flipX = false;
    bool m_flipY = false;
    float m_animationScale = 1.0f;
    // The same as 100 pixels per unit, since the two are reciprocal.
    float m_rendererScale = 0.01f;
    Color m_color = Color::white();
};

// Records its hooks in order.
class Recording final : public RuntimeModelImplement {
public:
    using RuntimeModelImplement::RuntimeModelImplement;
    ModelDataAsset* sourceAsset() const override { return nullptr; }
    // Returns whatever the test put into desired, so one class serves the cases with and without
    // required components.
    std::vector<const engine::Type*> desiredComponentTypes() const override { return desired; }
    void dispose() override {}

    std::vector<std::string> calls;
    std::vector<const engine::Type*> desired;

protected:
    // std::to_string prints six decimals, so a step of 0.5 is recorded as "update 0.500000".
    void onUpdateModel(float dt) override { calls.push_back("update " + std::to_string(dt)); }
    void onSourceFlipChanged() override { calls.push_back("flip"); }
    void onVertexStatusChanged() override { calls.push_back("vertex"); }
    void onAnimationConfigChanged() override { calls.push_back("animation"); }
};

// The change is a plain function pointer, so the lambdas in the table can't capture anything. The
// hooks list leaves out the closing update entry, which the loop appends.
struct ChangeCase {
    const char* name;
    void (*change)(Source&);
    std::vector<std::string> hooks;
};

TEST(RuntimeModelImplementTest, ChangeCheckCallsEachHookAtMostOnceInOrder) {
    // Colours are compared with a tolerance that lies between 1e-6 and 1e-4, while the renderer
    // scale is compared exactly: 0.0100001 against 0.01 already counts. Colour and renderer scale
    // share the vertex hook, and the two flips share the flip hook, so changing both of a pair
    // still gives one call.
    const ChangeCase cases[] = {
        {"nothing changed", [](Source&) {}, {}},
        {"colour step of 1e-6 is below the tolerance", [](Source& s) { s.setExpectColor({1, 1, 1, 1 - 1e-6f}); }, {}},
        {"colour step of 1e-4", [](Source& s) { s.setExpectColor({1, 1, 1 - 1e-4f, 1}); }, {"vertex"}},
        {"flipX alone", [](Source& s) { s.setFlipX(true); }, {"flip"}},
        {"flipY alone", [](Source& s) { s.setFlipY(true); }, {"flip"}},
        {"both flips in one frame", [](Source& s) { s.setFlipX(true), s.setFlipY(true); }, {"flip"}},
        {"renderer scale, exactly", [](Source& s) { s.setRendererScale(0.0100001f); }, {"vertex"}},
        {"colour and renderer scale together", [](Source& s) { s.setRendererScale(0.02f), s.setExpectColor({0, 0, 0, 1}); }, {"vertex"}},
        {"all three kinds", [](Source& s) { s.setAnimationScale(2), s.setExpectColor({0.5f, 1, 1, 1}), s.setFlipY(true); },
         {"flip", "vertex", "animation"}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = std::make_shared<Source>();
        Recording implement(source);
        // Has to come after the construction; a value set earlier would be taken over as the
        // starting value and no hook would run.
        c.change(*source);
        implement.updateModel(0.5f, nullptr);
        std::vector<std::string> expected = c.hooks;
        expected.push_back("update 0.500000");
        EXPECT_EQ(implement.calls, expected);
        implement.calls.clear();
        // The source is unchanged since the last update, so only the update hook may run, and it
        // runs even for a step of zero.
        implement.updateModel(0.0f, nullptr);
        EXPECT_EQ(implement.calls, std::vector<std::string>{"update 0.000000"}) << "stored: no hook the next time";
    }
}

TEST(RuntimeModelImplementTest, ConstructionTakesTheSourceValues) {
    auto source = std::make_shared<Source>();
    // The values are set before the implement exists, so the first update below must find no
    // difference.
    source->setFlipX(true);
    source->setExpectColor({0.5f, 0.5f, 0.5f, 0.5f});
    source->setAnimationScale(3);
    Recording implement(source);
    EXPECT_TRUE(implement.lastParameter().flipX);
    EXPECT_EQ(implement.lastParameter().expectColor, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(implement.lastParameter().animationScale, 3.0f);
    implement.updateModel(0, nullptr);
    EXPECT_EQ(implement.calls, std::vector<std::string>{"update 0.000000"});
    EXPECT_EQ(&implement.parameterSource(), source.get());
    EXPECT_EQ(implement.graphicImplement(), nullptr);
}

TEST(RuntimeModelImplementTest, BaseSourceDefaultsAndPixelsPerUnit) {
    // Overrides just the four flip methods, so the remaining answers are those of the base source.
    struct Minimal final : RuntimeModelImplement::ModelParameterSource {
        void setFlipX(bool) override {}
        bool flipX() const override { return false; }
        void setFlipY(bool) override {}
        bool flipY() const override { return false; }
    } minimal;
    // Pixels per unit is 1 / renderer scale, here 1 / 0.01.
    EXPECT_FLOAT_EQ(minimal.pixelsPerUnit(), 100.0f);
    minimal.setPixelsPerUnit(50);
    EXPECT_FLOAT_EQ(minimal.rendererScale(), 0.01f) << "the base ignores the setter";
    EXPECT_EQ(minimal.animationScale(), 1.0f);
    EXPECT_EQ(minimal.expectColor(), Color::white());

    Source source;
    // Stored as the renderer scale 1 / 50 = 0.02, which works here because this source keeps what
    // is written.
    source.setPixelsPerUnit(50);
    EXPECT_FLOAT_EQ(source.rendererScale(), 0.02f);
}

TEST(RuntimeModelImplementTest, InstallRequirementsAddsOnlyWhatTheNodeLacks) {
    engine::Node& node = engine::Node::create("host");
    Recording implement(std::make_shared<Source>());
    implement.installRequirements(node);
    EXPECT_EQ(node.getComponents<engine::Component>().size(), 1u) << "no desired types: only the transform";

    // Added by hand before the install, so that the pointer comparison below can tell a kept
    // component from a replaced one.
    engine::AudioSource* existing = node.addComponent<engine::AudioSource>();
    // One type the node already has and one it lacks: the first must be left alone and the second
    // added.
    implement.desired = {&engine::AudioSource::staticType(), &engine::Camera::staticType()};
    implement.installRequirements(node);
    EXPECT_EQ(node.getComponents<engine::AudioSource>().size(), 1u);
    EXPECT_EQ(node.getComponent<engine::AudioSource>(), existing);
    EXPECT_NE(node.getComponent<engine::Camera>(), nullptr);
}

} // namespace
