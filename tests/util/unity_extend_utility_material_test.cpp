/*
 * Checks two material helpers: one writes the properties for drawing a textured rectangle through
 * the IMaterialProperty interface, the other duplicates a material. A recording implementation
 * shows the order of the writes, while a real property block behind the same interface shows the
 * values. The clone is changed afterwards to prove that it has its own properties.
 */
#include "util/unity_extend_utility_material.h"

#include "platform/engine/shader.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using namespace engine;
using namespace UnityExtendUtility;
using ::testing::ElementsAre;

// Records the calls in order.
class Recording final : public IMaterialProperty {
public:
    std::vector<std::string> calls;
    // The overrides keep the property name and drop the value, since this class serves to check
    // order.
    void SetVector(std::string_view name, Vector4) override { calls.emplace_back(name); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture>) override { calls.emplace_back(name); }
    void SetColor(std::string_view name, Color) override { calls.emplace_back(name); }
    void SetFloat(std::string_view name, float) override { calls.emplace_back(name); }
};

TEST(MaterialHelpers, RectTextureSetsClipTextureAndColourInOrder) {
    Recording recording;
    rectTexture(recording, {0, 0, 1, 1}, nullptr);
    EXPECT_THAT(recording.calls, ElementsAre("_ClipRect", "_MainTex", "_Color"));

    auto texture = Texture2D::create(2, 2);
    MaterialPropertyBlock block;
    BlockProperty property = forSetting(block);
    rectTexture(property, {10, 20, 100, 50}, texture);
    // The clip vector holds two corners, not a size: 10 + 100 = 110 and 20 + 50 = 70.
    EXPECT_EQ(block.getVector("_ClipRect"), Vector4(10, 20, 110, 70));
    EXPECT_EQ(block.getTexture("_MainTex"), texture);
    EXPECT_EQ(block.getColor("_Color"), Color::white());

    rectTexture(property, {10, 20, 100, 50}, texture, Rect{-1, -2, 3, 4});
    // An explicit clip rectangle replaces the drawn one: -1 + 3 = 2 and -2 + 4 = 2.
    EXPECT_EQ(block.getVector("_ClipRect"), Vector4(-1, -2, 2, 2));
}

TEST(MaterialHelpers, CloneCopiesShaderKeywordsAndProperties) {
    auto shader = Shader::add("Test/Clone", 2);
    Material source(shader);
    source.enableKeyword("UNITY_UI_CLIP_RECT");
    source.setFloat("_Stencil", 3);
    source.setColor(Color{1, 0, 0, 1});
    auto clone = Clone(source);
    ASSERT_NE(clone.get(), &source);
    EXPECT_EQ(clone->shader(), shader);
    EXPECT_THAT(clone->shaderKeywords(), ElementsAre("UNITY_UI_CLIP_RECT"));
    EXPECT_EQ(clone->properties(), source.properties());

    clone->setFloat("_Stencil", 4); // a copy, not a share
    EXPECT_EQ(source.getFloat("_Stencil"), 3);
    // Shader::add registered the test shader by name, so the registry is reset for the tests that
    // follow.
    Shader::resetRegistry();
}

} // namespace
