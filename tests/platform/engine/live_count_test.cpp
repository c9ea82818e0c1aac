/*
 * Checks that the live count of materials and render textures rises on creation and falls once per
 * object, whether it is freed or destroyed. The same test body runs for both types, and a small
 * maker template hides their different creation calls.
 */
#include "platform/engine/engine.h"
#include "platform/engine/material.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/shader.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Declared without a body, so a type added to the list without its own maker fails to compile.
template <class T>
struct Made;
template <>
struct Made<Material> {
    static std::shared_ptr<Material> make() { return Material::create(Shader::find("Sprites/Default")); }
};
template <>
struct Made<RenderTexture> {
    static std::shared_ptr<RenderTexture> make() { return RenderTexture::create({.width = 8, .height = 8}); }
};

template <class T>
class LiveCountTest : public ::testing::Test {};
using Counted = ::testing::Types<Material, RenderTexture>;
TYPED_TEST_SUITE(LiveCountTest, Counted);

TYPED_TEST(LiveCountTest, CountsUntilDestroyedOrFreed) {
    // Counts are compared with this baseline, because other objects of the type may already be
    // alive.
    const size_t before = TypeParam::liveCount();
    auto kept = Made<TypeParam>::make();
    {
        auto dropped = Made<TypeParam>::make();
        EXPECT_EQ(TypeParam::liveCount(), before + 2);
    }
    EXPECT_EQ(TypeParam::liveCount(), before + 1);
    Object::destroy(kept.get());
    EXPECT_EQ(TypeParam::liveCount(), before + 1) << "destroy waits for the end of the frame";
    Engine::step(0.0f);
    EXPECT_EQ(TypeParam::liveCount(), before);
    kept.reset();
    // Freeing the pointer after the destroy must not lower the count a second time.
    EXPECT_EQ(TypeParam::liveCount(), before);
}

} // namespace
