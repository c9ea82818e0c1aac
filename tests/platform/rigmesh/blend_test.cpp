/*
 * Checks the easing curve, the numbers behind the blend modes and the built-in shaders. The
 * shaders sit in a registry shared by the process, so their test empties it first.
 */
#include "platform/rigmesh/blend.h"
#include "platform/rigmesh/model_data.h"
#include "platform/rigmesh/shaders.h"

#include "platform/engine/shader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rigmesh {
namespace {

TEST(RigMeshBlendTest, SineEasingClampsOutsideZeroToOne) {
    const struct {
        float x, eased;
    } rows[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {2.0f, 1.0f}, {0.25f, 0.14644661f}};
    // 0.25 eases to (1 - cos(pi / 4)) / 2 = 0.1464. NaN passes through instead of being clamped to
    // an end.
    for (const auto& r : rows)
        EXPECT_FLOAT_EQ(ease(r.x), r.eased) << r.x;
    EXPECT_TRUE(std::isnan(ease(std::nanf(""))));
    EXPECT_EQ(static_cast<int>(BlendMode::Override), 0);
    EXPECT_EQ(static_cast<int>(BlendMode::Additive), 1);
    EXPECT_EQ(static_cast<int>(BlendMode::Multiply), 2);
}

TEST(RigMeshShadersTest, RegisteredOnFirstUseAndMissingOnceRemoved) {
    forgetBuiltinShadersForTesting(); // as in a new process, also after other cases
    EXPECT_EQ(engine::Shader::find(kUnlitShaderName), nullptr);
    ModelData::fromBytes(std::span<const std::uint8_t>()); // first use, even when it loads nothing
    ASSERT_NE(engine::Shader::find(kUnlitShaderName), nullptr);
    EXPECT_EQ(unlitShader()->name(), kUnlitShaderName);
    EXPECT_EQ(maskShader()->name(), kMaskShaderName);
    engine::Shader::remove(kMaskShaderName);
    // The lookup does not register a removed shader again.
    EXPECT_EQ(maskShader(), nullptr);
    EXPECT_NE(unlitShader(), nullptr);
}

} // namespace
} // namespace rigmesh
