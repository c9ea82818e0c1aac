/*
 * Checks the shader registry and the way materials store, convert and copy their properties.
 * Materials get their shader by name from the registry, which is shared by all tests in the
 * process. Two kinds of copy are told apart: one merges only property values into an existing
 * material, the other makes a new material that also takes the shader and the keywords.
 */
#include "platform/engine/material.h"

#include "platform/engine/shader.h"
#include "platform/engine/texture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace engine;

TEST(ShaderTest, RegistryFindsBuiltInsAndCanBeEmptiedAndFilled) {
    EXPECT_NE(Shader::find("Sprites/Default"), nullptr);
    EXPECT_NE(Shader::find("UI/Default"), nullptr);
    EXPECT_EQ(Shader::find("Hidden/Custom/BlurEffectConeTap"), nullptr);
    auto blur = Shader::add("Hidden/Custom/BlurEffectConeTap", 2);
    EXPECT_EQ(Shader::find("Hidden/Custom/BlurEffectConeTap"), blur);
    EXPECT_EQ(blur->passCount(), 2);
    EXPECT_TRUE(Shader::remove("Sprites/Default"));
    EXPECT_EQ(Shader::find("Sprites/Default"), nullptr);
    const std::vector<std::string> names = Shader::registeredNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Hidden/Custom/BlurEffectConeTap"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "UI/Default"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Sprites/Default"), names.end());
    Shader::clearRegistry();
    EXPECT_TRUE(Shader::registeredNames().empty());
    // Brings the built-in shaders back, because the tests that follow look them up in the same
    // registry.
    Shader::resetRegistry();
    EXPECT_NE(Shader::find("Sprites/Default"), nullptr);
}

TEST(MaterialTest, CopyPropertiesOverwritesAndKeepsTheRest) {
    auto texture = Texture2D::create(2, 2);
    Material source(Shader::find("Sprites/Default"));
    source.setFloat("_Cutoff", 0.5f);
    source.setColor("_Color", {1, 0.5f, 0, 1});
    source.setMainTexture(texture);
    source.setVector("_ClipRect", {1, 2, 3, 4});
    source.enableKeyword("SOFT_MASK");

    Material target(Shader::find("UI/Default"));
    // Both materials hold this property, so the copy must replace 0.1 with 0.5. The stencil value
    // exists only in the target and must survive.
    target.setFloat("_Cutoff", 0.1f);
    target.setInt("_Stencil", 3);
    target.copyPropertiesFromMaterial(source);

    EXPECT_EQ(target.getFloat("_Cutoff"), 0.5f);
    EXPECT_EQ(target.getInt("_Stencil"), 3);
    EXPECT_EQ(target.color(), (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(target.mainTexture(), texture);
    EXPECT_EQ(target.getVector("_ClipRect"), (Vector4{1, 2, 3, 4}));
    EXPECT_EQ(target.shader()->name(), "UI/Default") << "the shader stays";
    EXPECT_FALSE(target.isKeywordEnabled("SOFT_MASK")) << "keywords stay";
}

TEST(MaterialTest, CopyOfTakesShaderKeywordsAndEveryValue) {
    Material source(Shader::find("Sprites/Default"));
    source.setFloat("_A", 2.0f);
    source.enableKeyword("B");
    // Enabled in the order B, A but listed as A, B below, so the keyword list comes back sorted.
    source.enableKeyword("A");
    auto copy = Material::copyOf(source);
    EXPECT_EQ(copy->shader(), source.shader());
    EXPECT_EQ(copy->shaderKeywords(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(copy->properties(), source.properties());
    copy->setFloat("_A", 3.0f);
    EXPECT_EQ(source.getFloat("_A"), 2.0f) << "the copy is independent";
    copy->setShaderKeywords({"C"});
    EXPECT_EQ(copy->shaderKeywords(), (std::vector<std::string>{"C"})) << "the list replaces the keywords";
    EXPECT_EQ(source.shaderKeywords(), (std::vector<std::string>{"A", "B"}));
}

TEST(MaterialTest, MissingAndOtherKindPropertiesReadAsDefined) {
    // A material without a shader is allowed. It has no passes but still stores and returns
    // properties.
    Material m(nullptr);
    EXPECT_EQ(m.passCount(), 0);
    EXPECT_EQ(m.getFloat("_Missing"), 0.0f);
    EXPECT_EQ(m.color(), Color::white()) << "no _Color reads opaque white";
    m.setFloat("_F", 2.75f);
    m.setInt("_I", 4);
    // Reading a float as an integer cuts off the fraction, so 2.75 gives 2 and not 3.
    EXPECT_EQ(m.getInt("_F"), 2);
    EXPECT_EQ(m.getFloat("_I"), 4.0f);
    m.setFloat("_Huge", 1e30f);
    // A value too large for an integer is held at the upper limit. A plain cast would be undefined
    // behaviour in C++.
    EXPECT_EQ(m.getInt("_Huge"), INT32_MAX);
    EXPECT_EQ(m.mainTexture(), nullptr);
}

} // namespace
