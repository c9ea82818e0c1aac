/*
 * Checks how a mesh is drawn into a render texture and how that texture is then laid out as a
 * quad. setResolution comes first: it makes or refuses the texture and fixes the part of it that
 * is used. setInput turns a clip rectangle into the matrix for that part, and setOutput builds six
 * vertices whose texture coordinates cover the same part. drawRenderTexture then issues its draws
 * with that matrix into that texture. When there is no texture, the later steps return false or
 * draw nothing.
 */
#include "models/core/mesh_graphic_printer.h"

#include "platform/engine/command_buffer.h"
#include "platform/engine/engine.h"
#include "platform/engine/mesh.h"
#include "platform/engine/shader.h"
#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::GraphicsFormat;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

// Shared by the tests here; only the remake test switches to another format, to show that the
// change counts.
constexpr GraphicsFormat kFormat = GraphicsFormat::R8G8B8A8_UNorm;

// Compares with the tolerance of a few float steps that EXPECT_FLOAT_EQ allows, and goes on after
// a mismatch so all four numbers are reported.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

// A width of 0 marks a resolution that must be refused, and the used rectangle is then not looked
// at.
struct ResolutionCase {
    const char* name;
    Vector2 resolution;
    bool mips;
    int width, height; // 0: no texture
    // In texture coordinates, centred. For 300 in a texture 512 wide the width is 300 / 512 =
    // 0.5859375 and the start is (1 - 0.5859375) / 2 = 0.20703125.
    Rect used;
};

TEST(MeshGraphicPrinterTest, ResolutionMakesATextureOrNone) {
    // Not a number compares false with everything, so a plain test for zero or less would let it
    // through. That is why it has a row of its own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The budget applies to the raised size: 9000 x 5000 is 45 million pixels, but with mips it
    // becomes 16384 x 8192, about 134 million, and is refused. Without mips 10000 x 10000, 100
    // million, is refused too, though both sides are below the side limit. A width of 300.5 needs
    // 301 pixels and uses 300.5 / 301 of them.
    const ResolutionCase cases[] = {
        {"mips raise to powers of two", {300, 200}, true, 512, 256, {0.20703125f, 0.109375f, 0.5859375f, 0.78125f}},
        {"without mips", {300, 200}, false, 300, 200, {0, 0, 1, 1}},
        {"fractions round up", {300.5f, 200}, false, 301, 200, {0.5f - 300.5f / 602.0f, 0, 300.5f / 301.0f, 1}},
        {"zero width", {0, 200}, false, 0, 0, {}},
        {"both negative", {-300, -200}, false, 0, 0, {}},
        {"one negative", {300, -200}, true, 0, 0, {}},
        {"not a number", {nan, 200}, false, 0, 0, {}},
        {"infinite", {inf, 200}, false, 0, 0, {}},
        {"at the side limit", {16384, 10}, false, 16384, 10, {0, 0, 1, 1}},
        {"past the side limit", {20000, 10}, false, 0, 0, {}},
        {"past the pixel budget once raised", {9000, 5000}, true, 0, 0, {}},
        {"past the pixel budget", {10000, 10000}, false, 0, 0, {}},
        {"below one pixel with mips", {0.5f, 0.5f}, true, 0, 0, {}},
    };
    for (const ResolutionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new printer for each case, so a texture from the case before cannot pass for a result.
        MeshGraphicPrinter printer;
        engine::LogCapture log;
        printer.setResolution(c.resolution, c.mips, kFormat, 16);
        // A refused resolution leaves the printer empty but usable: input and output report false,
        // there are no vertices and the matrix stays zero.
        if (c.width == 0) {
            EXPECT_EQ(printer.texture(), nullptr);
            EXPECT_FALSE(printer.setInput({-50, -25, 100, 50}, 0.01f));
            EXPECT_FALSE(printer.setOutput({100, 50}, {0.5f, 0.5f}, false, false, engine::Color::white()));
            EXPECT_TRUE(printer.vertexStream().empty());
            EXPECT_EQ(printer.canvasMatrix(), engine::Matrix4x4::zero());
            // The checks below read the texture, which does not exist here.
            continue;
        }
        ASSERT_NE(printer.renderTexture(), nullptr);
        EXPECT_EQ(printer.renderTexture()->width(), c.width);
        EXPECT_EQ(printer.renderTexture()->height(), c.height);
        EXPECT_EQ(printer.renderTexture()->useMipMap(), c.mips);
        EXPECT_EQ(printer.renderTexture()->depth(), 16);
        expectRect(printer.resolutionRect(), c.used);
        EXPECT_EQ(printer.renderTexture()->pixel(0, 0), (engine::Color{0, 0, 0, 0})) << "cleared at once";
    }
}

TEST(MeshGraphicPrinterTest, OnlyARealChangeRemakesTheTexture) {
    MeshGraphicPrinter printer;
    printer.setResolution({300, 200}, false, kFormat, 16);
    // Held on to so the old texture can still be asked about its state after it has been replaced.
    const auto first = printer.renderTexture();
    printer.setResolution({300, 200}, false, kFormat, 16);
    EXPECT_EQ(printer.renderTexture(), first);
    // Rounds up to 301 pixels, so even this small step changes the texture. The calls after it
    // change one thing at a time: depth, format, then mips.
    printer.setResolution({300.001f, 200}, false, kFormat, 16);
    const auto second = printer.renderTexture();
    EXPECT_NE(second, first);
    // Destruction may be put off to a later frame, so a texture that is alive but already marked
    // for destruction passes as well.
    EXPECT_FALSE(first->isAlive() && !first->isDestroyRequested()) << "the old texture is destroyed";
    printer.setResolution({300.001f, 200}, false, kFormat, 24);
    EXPECT_NE(printer.renderTexture(), second);
    const auto third = printer.renderTexture();
    printer.setResolution({300.001f, 200}, false, GraphicsFormat::R16G16B16A16_SFloat, 24);
    EXPECT_NE(printer.renderTexture(), third);
    const auto fourth = printer.renderTexture();
    printer.setResolution({300.001f, 200}, true, GraphicsFormat::R16G16B16A16_SFloat, 24);
    EXPECT_NE(printer.renderTexture(), fourth);
    printer.clear();
    EXPECT_EQ(printer.texture(), nullptr);
}

TEST(MeshGraphicPrinterTest, InputMapsTheClipRectangleOntoTheUsedPart) {
    MeshGraphicPrinter printer;
    printer.setResolution({300, 200}, true, kFormat, 0);
    // Runs from -50 to 50 and from -25 to 25, so at scale 0.01 the world corners are (-0.5, -0.25)
    // and (0.5, 0.25).
    const Rect clip{-50, -25, 100, 50};
    const float scale = 0.01f;
    ASSERT_TRUE(printer.setInput(clip, scale));
    const Rect& used = printer.resolutionRect();
    // World corners (clip × scale) land on the used part, in clip space (2 uv - 1).
    const Vector3 low = printer.canvasMatrix().multiplyPoint({clip.xMin() * scale, clip.yMin() * scale, 0});
    // With the used part from 0.20703125 to 0.79296875 in x, the corners land at -0.5859375 and
    // 0.5859375. In y they land at -0.78125 and 0.78125.
    const Vector3 high = printer.canvasMatrix().multiplyPoint({clip.xMax() * scale, clip.yMax() * scale, 0});
    EXPECT_NEAR(low.x, 2 * used.xMin() - 1, 1e-5f);
    EXPECT_NEAR(low.y, 2 * used.yMin() - 1, 1e-5f);
    EXPECT_NEAR(high.x, 2 * used.xMax() - 1, 1e-5f);
    EXPECT_NEAR(high.y, 2 * used.yMax() - 1, 1e-5f);
}

TEST(MeshGraphicPrinterTest, OutputPlacesTheQuadAndMirrorsOnFlippedAxes) {
    MeshGraphicPrinter printer;
    printer.setResolution({300, 200}, true, kFormat, 0);
    const Rect used = printer.resolutionRect();
    // The pivot places the quad: the left edge is -0.25 x 100 = -25 and the bottom edge is 0.
    ASSERT_TRUE(printer.setOutput({100, 50}, {0.25f, 0}, false, false, {1, 0, 0, 0.5f}));
    // Must hold before vertices up to index 5 are read below.
    ASSERT_EQ(printer.vertexStream().size(), 6u);
    // Refers into the printer's own list, so it is read before the next setOutput builds that list
    // anew.
    const engine::UIVertex& plain = printer.vertexStream()[0];
    EXPECT_EQ(plain.position, (Vector3{-25, 0, 0}));
    EXPECT_FLOAT_EQ(plain.uv0.x, used.xMin());
    EXPECT_FLOAT_EQ(plain.uv0.y, used.yMin());
    EXPECT_EQ(plain.color, (engine::Color{1, 0, 0, 0.5f}.toColor32()));

    // Flipping x turns the pivot 0.25 into 0.75, so the quad runs from -75 to 25. The positions
    // still go from left to right; the mirroring comes from swapping the u coordinates.
    ASSERT_TRUE(printer.setOutput({100, 50}, {0.25f, 0}, true, false, engine::Color::white()));
    const std::vector<engine::UIVertex>& s = printer.vertexStream();
    EXPECT_EQ(s[0].position, (Vector3{-75, 0, 0})) << "pivot 1 - 0.25";
    EXPECT_FLOAT_EQ(s[0].uv0.x, used.xMax()) << "u mirrored";
    EXPECT_FLOAT_EQ(s[0].uv0.y, used.yMin()) << "v kept";
    // The corner opposite the first: 100 to the right of -75 and 50 above 0.
    EXPECT_EQ(s[2].position, (Vector3{25, 50, 0}));
    EXPECT_FLOAT_EQ(s[2].uv0.x, used.xMin());
    EXPECT_EQ(s[3].position, s[2].position) << "triangles (0, 1, 2) and (2, 3, 0)";
    EXPECT_EQ(s[5].position, s[0].position);
}

TEST(MeshGraphicPrinterTest, DrawsEachMaterialWithItsBlockOrNone) {
    MeshGraphicPrinter printer;
    printer.setResolution({64, 64}, false, kFormat, 0);
    // Needed before drawing, because it sets the matrix that the draws are compared with.
    printer.setInput({-32, -32, 64, 64}, 1);
    auto mesh = engine::Mesh::create();
    mesh->setVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // The count is set first, so that the indices 0 to 2 used below exist.
    mesh->setSubMeshCount(3);
    for (int i = 0; i < 3; ++i)
        mesh->setTriangles({0, 1, 2}, i);
    std::vector<std::shared_ptr<engine::Material>> materials;
    for (int i = 0; i < 3; ++i)
        materials.push_back(engine::Material::create(engine::Shader::find("Sprites/Default")));
    auto block = std::make_shared<engine::MaterialPropertyBlock>();
    block->setFloat("_Tint", 2);
    // One block for three materials: the first draw gets it, and the other two must go out without
    // properties.
    const std::vector<std::shared_ptr<engine::MaterialPropertyBlock>> blocks{block};

    // The log is shared by the whole engine, so draws from earlier tests have to be dropped.
    engine::Graphics::clearExecutedLog();
    printer.drawRenderTexture(mesh, &materials, &blocks);
    const auto& executed = engine::Graphics::executedLog();
    // Stops before the loop would index past a shorter log.
    ASSERT_EQ(executed.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const engine::RenderCommand& c = executed[i].command;
        EXPECT_EQ(c.subMesh, i);
        EXPECT_EQ(c.material, materials[i]);
        EXPECT_EQ(c.matrix, printer.canvasMatrix());
        EXPECT_EQ(c.pass, -1);
        EXPECT_EQ(c.properties.has_value(), i == 0);
        // The draws go into the printer's own texture, not to whatever target was active before.
        EXPECT_EQ(executed[i].target, printer.renderTexture());
    }

    engine::Graphics::clearExecutedLog();
    // The mesh still has three submeshes, so the number of draws follows the materials.
    printer.drawRenderTexture(mesh, nullptr, nullptr, 0);
    EXPECT_TRUE(engine::Graphics::executedLog().empty()) << "no materials: no draws";
    printer.clear();
    printer.drawRenderTexture(mesh, &materials, nullptr);
    EXPECT_TRUE(engine::Graphics::executedLog().empty()) << "no texture: nothing";
}

TEST(MeshGraphicPrinterTest, ResolutionChangesKeepOneLiveRenderTexture) {
    // The count covers the whole process, so the test compares with its starting value and not
    // with zero.
    const size_t before = engine::RenderTexture::liveCount();
    {
        MeshGraphicPrinter printer;
        // The widths run from 100 to 199 and the mips alternate, so each pass differs from the one
        // before and forces a new texture.
        for (int i = 0; i < 100; ++i) {
            printer.setResolution({100.0f + static_cast<float>(i), 50}, i % 2 == 0, kFormat, 0);
            // Lets a pending destruction finish, as the replaced texture could otherwise still be
            // counted.
            engine::Engine::step(1.0f / 60.0f);
            EXPECT_EQ(engine::RenderTexture::liveCount(), before + 1);
        }
    }
    // The printer went out of scope above, and this frame lets its last texture go.
    engine::Engine::step(1.0f / 60.0f);
    EXPECT_EQ(engine::RenderTexture::liveCount(), before);
}

} // namespace
