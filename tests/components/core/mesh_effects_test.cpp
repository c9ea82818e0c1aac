/*
 * Checks the effects that rewrite a UI mesh: an eraser that keeps a run of triangles, a stroke and
 * a plain shadow that add copies under the graphic, and a step that moves an image to its sprite's
 * pivot. Most cases skip the canvas and pass a small hand-made VertexHelper straight to
 * modifyMesh, then read back the triangle stream or the vertices. The helpers number triangles by
 * their x position, which lets a case tell which ones survived. The last part sets the same
 * components through reflection and checks that instantiated copies keep the values.
 */
#include "components/core/mesh_eraser_for_graphic.h"
#include "components/core/shadow_effect_for_stroke.h"
#include "components/core/sprite_pivot_for_image.h"

#include "platform/engine/image.h"
#include "platform/engine/mesh.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

using namespace engine;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A helper of `triangles` triangles; vertex k of triangle t sits at x = t, y = k.
VertexHelper triangles(int count) {
    VertexHelper vh;
    for (int t = 0; t < count; ++t) {
        for (int k = 0; k < 3; ++k)
            vh.addVert({float(t), float(k), 0}, {255, 255, 255, 200}, {});
        vh.addTriangle(3 * t, 3 * t + 1, 3 * t + 2);
    }
    return vh;
}

// The triangles (by their x) that a helper holds.
std::vector<int> shownTriangles(const VertexHelper& vh) {
    std::vector<UIVertex> stream;
    vh.getUIVertexStream(stream);
    std::vector<int> out;
    for (size_t i = 0; i < stream.size(); i += 3)
        out.push_back(int(stream[i].position.x));
    return out;
}

class MeshEffectsTest : public enginetest::UiTest {
protected:
    // The effect sits on a real image because it works on the graphic of its own node. With the
    // default size and a centred rectangle, the lower-left corner is (-50, -25), the vertex the
    // pivot table starts from.
    template <class T>
    T& effectOnImage(Vector2 size = {100, 50}) {
        Image& image = imageNode("graphic", nullptr, {0, 0}, size);
        m_image = &image;
        return *image.node().addComponent<T>();
    }
    Image* m_image = nullptr;
};

struct EraserRow {
    const char* name;
    float blocks;
    int32_t step;
    int32_t skip;
    std::vector<int> shown;
};

// The eraser drops the skipped head and then shows up to blocks * step triangles of the six. For
// example, 2 blocks of step 1 after a skip of 3 show triangles 3 and 4. The INT_MAX rows guard the
// arithmetic: 2 + 2147483647 does not fit in an int32_t, yet triangles 2 to 5 must still show.
TEST_F(MeshEffectsTest, EraserTable) {
    auto& eraser = effectOnImage<MeshEraserForGraphic>();
    const EraserRow rows[] = {
        {"0.9 shows nothing", 0.9f, 1, 0, {}},
        {"1.9 shows one block", 1.9f, 1, 0, {0}},
        {"two blocks of two", 2, 2, 0, {0, 1, 2, 3}},
        {"step 0 counts as 1", 2, 0, 0, {0, 1}},
        {"skip first", 2, 1, 3, {3, 4}},
        {"skip at the triangles", 5, 1, 6, {}},
        {"skip past the triangles", 5, 1, 9, {}},
        {"fewer triangles than the limit", 100, 1, 4, {4, 5}},
        {"negative skip skips nothing", 1, 1, -4, {0}},
        {"NaN shows nothing", kNaN, 1, 0, {}},
        {"-inf shows nothing", -kInf, 1, 0, {}},
        {"+inf shows everything", kInf, 1, 1, {1, 2, 3, 4, 5}},
        {"1e30 shows everything", 1e30f, 1, 0, {0, 1, 2, 3, 4, 5}},
        {"step INT_MAX", 1, INT_MAX, 2, {2, 3, 4, 5}},
        {"+inf with step INT_MAX", kInf, INT_MAX, 0, {0, 1, 2, 3, 4, 5}},
    };
    for (const EraserRow& row : rows) {
        SCOPED_TRACE(row.name);
        // One eraser serves all rows, so each row has to set all three values or it would inherit
        // those of the row before.
        eraser.setDisplayMaxBlocks(row.blocks);
        eraser.setDisplayBlockStep(row.step);
        eraser.setSkippedHeadCount(row.skip);
        VertexHelper vh = triangles(6);
        eraser.modifyMesh(vh);
        EXPECT_EQ(shownTriangles(vh), row.shown);
    }
}

TEST_F(MeshEffectsTest, EraserSettingsByNameMarkTheGraphicDirty) {
    auto& eraser = effectOnImage<MeshEraserForGraphic>();
    // The step rebuilds the new image and clears its dirty flag; without it the later check for a
    // dirty graphic would pass for the wrong reason.
    Engine::step(0.016f);
    ASSERT_FALSE(m_image->isVerticesDirty());
    const MemberInfo* blocks =
        findProperty(MeshEraserForGraphic::staticType(), "displayMaxBlocks", BindingFlags::AllInstance);
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(&blocks->valueType(), &typeOf<float>());
    // Writing through the property runs its setter, and that is what marks the graphic dirty.
    blocks->setValue(box(&eraser), box(2.5f));
    EXPECT_EQ(eraser.displayMaxBlocks(), 2.5f);
    EXPECT_TRUE(m_image->isVerticesDirty());
    EXPECT_EQ(blocks->getValue(box(&eraser)).as<float>(), 2.5f);
    // The field is looked up by its exact name, so renaming the member breaks this check and
    // whatever sets it by name.
    EXPECT_NE(findField(MeshEraserForGraphic::staticType(), "m_skippedHeadCount", BindingFlags::AllInstance),
              nullptr);
    Engine::step(0.016f);
    eraser.setDisplayMaxBlocks(2.5f);
    EXPECT_FALSE(m_image->isVerticesDirty()) << "the same value changes nothing";
}

// Stroke.

struct StrokeRow {
    const char* name;
    uint32_t level;
    int copies;
};

// Copies come in rings, each angle giving four. Level 8 has rings of 5 and 9 angles, so 4 * 14 =
// 56 copies. At the cap of 64 the nine rings add up to 325 angles, or 1300 copies, which keeps a
// huge level from asking for unbounded memory.
TEST_F(MeshEffectsTest, StrokeCopiesLieUnderTheGraphic) {
    auto& stroke = effectOnImage<ShadowEffectForStroke>();
    const StrokeRow rows[] = {
        {"level 0", 0, 4}, {"level 2 (default)", 2, 12}, {"level 8", 8, 4 * (5 + 9)},
        {"2^32 - 1 is capped at 64", UINT32_MAX, 4 * (8 + 15 + 22 + 29 + 36 + 43 + 50 + 57 + 65)},
    };
    for (const StrokeRow& row : rows) {
        SCOPED_TRACE(row.name);
        stroke.setShadowLevel(row.level);
        VertexHelper vh = triangles(2);
        stroke.modifyMesh(vh);
        std::vector<UIVertex> stream;
        vh.getUIVertexStream(stream);
        // Two triangles make 6 stream vertices, and the graphic itself counts as one more layer:
        // level 0 gives 6 * (4 + 1) = 30.
        ASSERT_EQ(stream.size(), size_t(6 * (row.copies + 1)));
        // The graphic itself comes last, untouched.
        for (int i = 0; i < 6; ++i) {
            // In the last six entries i / 3 is the triangle and i % 3 its corner. Triangles are
            // drawn in order, so coming last puts the graphic on top of its copies.
            const UIVertex& v = stream[stream.size() - 6 + size_t(i)];
            EXPECT_EQ(v.position, Vector3(float(i / 3), float(i % 3), 0));
            EXPECT_EQ(v.color, (Color32{255, 255, 255, 200}));
        }
    }
}

TEST_F(MeshEffectsTest, StrokeRingsAndColours) {
    auto& stroke = effectOnImage<ShadowEffectForStroke>();
    // Without an effect distance the copies are shifted by the stroke alone. The first corner of
    // the triangle is at the origin, so the length of its position is the ring's radius.
    stroke.setEffectDistance({0, 0});
    stroke.setEffectColor({1, 0, 0, 0.5f});
    stroke.setShadowLevel(8);
    VertexHelper vh = triangles(1);
    stroke.modifyMesh(vh);
    std::vector<UIVertex> stream;
    vh.getUIVertexStream(stream);
    std::vector<float> radii;
    // The bound i + 3 leaves out the last triangle, which is the graphic and not a copy: 171
    // stream vertices give 56 radii.
    for (size_t i = 0; i + 3 < stream.size(); i += 3)
        radii.push_back(Vector2(stream[i].position.x, stream[i].position.y).magnitude());
    ASSERT_EQ(radii.size(), 56u);
    // Ring 0 (radius 1.5, c = 4): 5 angles x 4; ring 1 (radius 3, c = 8): 9 angles x 4.
    EXPECT_NEAR(radii[0], 1.5f, 1e-5);
    EXPECT_NEAR(radii[19], 1.5f, 1e-5);
    EXPECT_NEAR(radii[20], 3.0f, 1e-5);
    EXPECT_NEAR(radii[55], 3.0f, 1e-5);
    // The first angle's four turns: (r, 0), (0, -r), (-r, 0), (0, r).
    EXPECT_NEAR(stream[3].position.y, -1.5f, 1e-5);
    EXPECT_NEAR(stream[6].position.x, -1.5f, 1e-5);
    // Colour: the effect colour with alpha 128 * 200 / 255 = 100 when the graphic's alpha is used.
    EXPECT_EQ(stream[0].color, (Color32{255, 0, 0, 100}));
    // Without the graphic's alpha the factor 200 / 255 is gone, and the effect's own 0.5 stays as
    // 128.
    stroke.setUseGraphicAlpha(false);
    VertexHelper plain = triangles(1);
    stroke.modifyMesh(plain);
    EXPECT_EQ(plain.vertices()[0].color, (Color32{255, 0, 0, 128}));

    stroke.setStrokeSize(kNaN);
    stroke.setShadowLevel(0);
    VertexHelper nan = triangles(1);
    stroke.modifyMesh(nan);
    EXPECT_EQ(nan.vertices()[0].position, Vector3(0, 0, 0)) << "a NaN stroke counts as 0";
}

// Uses the default settings: an offset of (1, -1) and a half-transparent black, whose alpha
// becomes 128 * 200 / 255 = 100. Vertices 0 to 2 are the shadow and 3 to 5 the graphic.
TEST_F(MeshEffectsTest, TheShadowEffectDrawsOneShadowWhileActive) {
    auto& shadow = effectOnImage<Shadow>();
    VertexHelper vh = triangles(1);
    shadow.modifyMesh(vh);
    ASSERT_EQ(vh.currentVertCount(), 6);
    EXPECT_EQ(vh.vertices()[0].position, Vector3(1, -1, 0));
    EXPECT_EQ(vh.vertices()[0].color, (Color32{0, 0, 0, 100}));
    EXPECT_EQ(vh.vertices()[3].position, Vector3(0, 0, 0));
    shadow.setEnabled(false);
    VertexHelper off = triangles(1);
    // The call is made directly, so modifyMesh itself has to check that the effect is enabled.
    shadow.modifyMesh(off);
    EXPECT_EQ(off.currentVertCount(), 3);
}

// Sprite pivot.

struct PivotRow {
    const char* name;
    Rect spriteRect;
    Vector2 pivot;
    Image::ImageType kind;
    bool flipX;
    bool flipY;
    Vector2 firstVertex; // the image's lower-left corner (-50, -25) after the step
};

// The image is 100 x 50 and the shift is (0.5 - pivot) * size. A pivot of (0, 0) adds (50, 25) and
// brings the corner to (0, 0); a pivot of x = 1 adds -50 and gives -100. Flips mirror the result.
// Sliced and tiled images stay as they are, even with a flip set.
TEST_F(MeshEffectsTest, PivotTable) {
    auto& pivot = effectOnImage<SpritePivotForImage>();
    auto texture = Texture2D::create(64, 64);
    const PivotRow rows[] = {
        {"centred", {8, 8, 32, 16}, {0.5f, 0.5f}, Image::ImageType::Simple, false, false, {-50, -25}},
        {"pivot at the corner", {8, 8, 32, 16}, {0, 0}, Image::ImageType::Simple, false, false, {0, 0}},
        {"filled, pivot right", {8, 8, 32, 16}, {1, 0.5f}, Image::ImageType::Filled, false, false, {-100, -25}},
        {"centred with flips", {8, 8, 32, 16}, {0.5f, 0.5f}, Image::ImageType::Simple, true, true, {50, 25}},
        {"sliced untouched", {8, 8, 32, 16}, {0, 0}, Image::ImageType::Sliced, true, false, {-50, -25}},
        {"tiled untouched", {8, 8, 32, 16}, {0, 0}, Image::ImageType::Tiled, true, false, {-50, -25}},
    };
    for (const PivotRow& row : rows) {
        SCOPED_TRACE(row.name);
        m_image->setSprite(Sprite::create(texture, row.spriteRect, row.pivot));
        m_image->setImageType(row.kind);
        pivot.setFlipX(row.flipX);
        pivot.setFlipY(row.flipY);
        VertexHelper vh;
        // A lone vertex without a triangle is enough, because the step moves vertices and needs no
        // faces.
        vh.addVert({-50, -25, 0}, {255, 255, 255, 255}, {});
        pivot.modifyMesh(vh);
        EXPECT_EQ(vh.vertices()[0].position.xy(), row.firstVertex);
    }
    // The engine refuses sprites of zero width or height, so the guard against dividing by a zero
    // size is not reachable from here.
    EXPECT_THROW(Sprite::create(texture, {8, 8, 0, 16}, {0, 0}), std::invalid_argument);
    pivot.setEnabled(false);
    // The last row left the image tiled, a kind that is not moved anyway. Going back to Simple,
    // with that row's pivot of (0, 0) still set, makes the disabled state the sole reason for the
    // vertex to stay.
    m_image->setImageType(Image::ImageType::Simple);
    VertexHelper vh;
    vh.addVert({-50, -25, 0}, {255, 255, 255, 255}, {});
    pivot.modifyMesh(vh);
    EXPECT_EQ(vh.vertices()[0].position.xy(), Vector2(-50, -25)) << "disabled";
}

} // namespace

namespace {

using namespace engine;

class ComponentSettingsTest : public enginetest::UiTest {};

TEST_F(ComponentSettingsTest, TemplatesSetFieldsByNameAndCopiesKeepThem) {
    Image& image = imageNode("template", nullptr, {0, 0}, {10, 10});
    auto* stroke = image.node().addComponent<ShadowEffectForStroke>();
    auto* eraser = image.node().addComponent<MeshEraserForGraphic>();
    auto* pivot = image.node().addComponent<SpritePivotForImage>();
    const BindingFlags all = BindingFlags::AllInstance;
    // The value is written straight into the field by name. The boxed types follow the fields,
    // uint32_t here and int32_t for the block step, so keep them in step when a field's type
    // changes.
    findField(ShadowEffectForStroke::staticType(), "m_shadowLevel", all)->setValue(box(stroke), box(uint32_t{8}));
    findProperty(ShadowEffectForStroke::staticType(), "effectColor", all)->setValue(box(stroke), box(Color{1, 0, 0, 1}));
    findField(MeshEraserForGraphic::staticType(), "m_displayBlockStep", all)->setValue(box(eraser), box(int32_t{4}));
    findField(SpritePivotForImage::staticType(), "m_flipY", all)->setValue(box(pivot), box(true));
    findMethods(SpritePivotForImage::staticType(), "setDirty", all).at(0)->invoke(box(pivot), {});

    // Copied after all values are set, so the copy shows what instantiation carries over and not
    // the defaults.
    Node& copy = Node::instantiate(image.node(), &canvasNode());
    EXPECT_EQ(copy.getComponent<ShadowEffectForStroke>()->shadowLevel(), 8u);
    EXPECT_EQ(copy.getComponent<ShadowEffectForStroke>()->effectColor(), (Color{1, 0, 0, 1}));
    // Not set above: the default of 3 must survive beside the changed fields.
    EXPECT_EQ(copy.getComponent<ShadowEffectForStroke>()->strokeSize(), 3.0f);
    EXPECT_EQ(copy.getComponent<MeshEraserForGraphic>()->displayBlockStep(), 4);
    EXPECT_TRUE(copy.getComponent<SpritePivotForImage>()->flipY());
}

} // namespace
