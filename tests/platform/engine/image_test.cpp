/*
 * Checks the size, mesh and settings of images and raw images. Most tests create one node, set the
 * properties, then either ask for the native size or call rebuild() and read the mesh from the
 * canvas renderer, without running a frame. Many numbers rest on the default rectangle of 100 x
 * 100 around the origin and on the 256 x 128 texture behind each test sprite.
 */
#include "platform/engine/image.h"

#include "platform/engine/canvas.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class ImageTest : public enginetest::EngineTest {
protected:
    // Cuts a w x h pixel rectangle from the corner at 0, 0 of a 256 x 128 texture, with the pivot
    // in the middle. The texture size decides the uvs: a sprite 128 wide covers u from 0 to 0.5.
    static std::shared_ptr<Sprite> sprite(float w, float h, float pixelsPerUnit, Vector4 border = {}) {
        return Sprite::create(Texture2D::create(256, 128), {0, 0, w, h}, {0.5f, 0.5f}, pixelsPerUnit, 0,
                              SpriteMeshType::Tight, border);
    }
};

TEST_F(ImageTest, NativeSizeIsTheSpriteOverThePixelsPerUnitRatio) {
    struct Row {
        const char* name;
        bool withSprite;
        float spritePixelsPerUnit;
        float canvasPixelsPerUnit; // 0: no canvas
        Vector2 expected;
    };
    // The size is the pixel size divided by sprite density over canvas density. For the denser
    // sprite, 64 / (200 / 100) = 32; without a canvas, 64 / (50 / 100) = 128.
    const Row rows[] = {
        {"equal densities", true, 100, 100, {64, 32}},
        {"denser sprite", true, 200, 100, {32, 16}},
        {"fewer canvas pixels per unit", true, 100, 50, {32, 16}},
        {"no canvas counts 100", true, 50, 0, {128, 64}},
        {"no sprite keeps the size", false, 100, 100, {30, 20}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Node* parent = nullptr;
        // With no canvas the parent stays null and the image becomes a root node.
        if (row.canvasPixelsPerUnit > 0) {
            parent = &Node::create("canvas");
            parent->addComponent<Canvas>()->setReferencePixelsPerUnit(row.canvasPixelsPerUnit);
        }
        Node& n = Node::create("image", parent);
        Image* image = n.addComponent<Image>();
        auto& rt = *n.transform().asRectTransform();
        // Anchors set apart at first, so that their collapse can be seen. The start size of 30 x
        // 20 matches no sprite result, so an unchanged size can't pass for a computed one.
        rt.setAnchorMin({0.2f, 0.2f});
        rt.setAnchorMax({0.8f, 0.8f});
        rt.setSizeDelta({30, 20});
        if (row.withSprite)
            image->setSprite(sprite(64, 32, row.spritePixelsPerUnit));
        image->setNativeSize();
        EXPECT_EQ(rt.sizeDelta(), row.expected);
        if (row.withSprite) {
            EXPECT_EQ(rt.anchorMax(), rt.anchorMin()) << "the anchors collapse";
            EXPECT_EQ(image->preferredWidth(), row.expected.x);
        }
    }
}

TEST_F(ImageTest, RawImageNativeSizeIsTheTextureTimesTheUvRectangle) {
    Node& n = Node::create("raw");
    RawImage* raw = n.addComponent<RawImage>();
    raw->setNativeSize();
    EXPECT_EQ(n.transform().asRectTransform()->sizeDelta(), (Vector2{100, 100})) << "no texture, no change";
    raw->setTexture(Texture2D::create(128, 64));
    raw->setUVRect({0, 0, 0.5f, 0.25f});
    raw->setNativeSize();
    // 128 x 0.5 = 64 and 64 x 0.25 = 16.
    EXPECT_EQ(n.transform().asRectTransform()->sizeDelta(), (Vector2{64, 16}));
    EXPECT_EQ(raw->mainTexture(), raw->texture());
    // 5 x 0.5 = 2.5 and 7 x 0.5 = 3.5: halves round to the even neighbour.
    raw->setTexture(Texture2D::create(5, 7));
    raw->setUVRect({0, 0, 0.5f, 0.5f});
    raw->setNativeSize();
    // Both values are needed to pin the rounding: rounding halves up would give 3 and 4, cutting
    // off the fraction 2 and 3.
    EXPECT_EQ(n.transform().asRectTransform()->sizeDelta(), (Vector2{2, 4}));
}

TEST_F(ImageTest, MeshesBySpriteAndType) {
    struct Row {
        const char* name;
        Image::ImageType type;
        Vector4 border;
        bool fillCenter;
        float fillAmount;
        int vertices;
    };
    // Nine slices are nine separate quads, 9 x 4 = 36 vertices, and dropping the centre leaves 8 x
    // 4 = 32. A fill of zero gives an empty mesh, not a quad without width.
    const Row rows[] = {
        {"simple", Image::ImageType::Simple, {}, true, 1, 4},
        {"nine slices", Image::ImageType::Sliced, {8, 8, 8, 8}, true, 1, 36},
        {"nine slices without the centre", Image::ImageType::Sliced, {8, 8, 8, 8}, false, 1, 32},
        {"sliced without a border is simple", Image::ImageType::Sliced, {}, true, 1, 4},
        {"filled half", Image::ImageType::Filled, {}, true, 0.5f, 4},
        {"filled nothing", Image::ImageType::Filled, {}, true, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Node& n = Node::create("image");
        Image* image = n.addComponent<Image>();
        image->setSprite(sprite(32, 32, 100, row.border));
        image->setImageType(row.type);
        image->setFillCenter(row.fillCenter);
        image->setFillMethod(Image::FillMethod::Horizontal);
        image->setFillAmount(row.fillAmount);
        // Builds the mesh at once, so the renderer can be read without a frame.
        image->rebuild();
        EXPECT_EQ(image->canvasRenderer().mesh()->vertexCount(), row.vertices);
    }
}

TEST_F(ImageTest, HorizontalFillCutsPositionsAndUvsFromTheOrigin) {
    Node& n = Node::create("image");
    Image* image = n.addComponent<Image>();
    image->setSprite(sprite(128, 64, 100));
    image->setImageType(Image::ImageType::Filled);
    image->setFillMethod(Image::FillMethod::Horizontal);
    // Origin 1 keeps the right edge for a horizontal fill: the new left edge is 50 - 0.25 x 100 =
    // 25.
    image->setFillOrigin(1);
    image->setFillAmount(0.25f);
    image->rebuild();
    const Mesh& m = *image->canvasRenderer().mesh();
    ASSERT_EQ(m.vertexCount(), 4);
    EXPECT_EQ(m.bounds().min().x, 25.0f); // the rectangle is -50..50; the right quarter stays
    EXPECT_EQ(m.bounds().max().x, 50.0f);
    // The cut moves the uv by the same share as the position: 0.5 x (1 - 0.25) = 0.375. Otherwise
    // the picture would be squeezed into the quarter instead of cut.
    EXPECT_FLOAT_EQ(m.uvs(0)[0].x, 0.375f); // sprite uv 0..0.5, its right quarter
}

TEST_F(ImageTest, SettingsReadBackClampedAndFollowIntoAClone) {
    Node& n = Node::create("image");
    Image* image = n.addComponent<Image>();
    image->setImageType(Image::ImageType::Tiled);
    image->setPreserveAspect(true);
    image->setFillCenter(false);
    image->setFillMethod(Image::FillMethod::Radial90);
    image->setFillClockwise(false);
    image->setFillOrigin(2);
    image->setUseSpriteMesh(true);
    // This value and the next lie outside their ranges: the fill amount comes back as 1, and the
    // multiplier as its lower bound of 0.01, so it never reads back as zero.
    image->setFillAmount(1.5f);
    image->setPixelsPerUnitMultiplier(0.0f);
    // Cloned after all the setters have run, so the clone has to show the clamped values too.
    Image* clone = Node::instantiate(n).getComponent<Image>();
    for (const Image* i : {image, clone}) {
        SCOPED_TRACE(i == image ? "original" : "clone");
        EXPECT_EQ(i->imageType(), Image::ImageType::Tiled);
        EXPECT_TRUE(i->preserveAspect());
        EXPECT_FALSE(i->fillCenter());
        EXPECT_EQ(i->fillMethod(), Image::FillMethod::Radial90);
        EXPECT_FALSE(i->fillClockwise());
        EXPECT_EQ(i->fillOrigin(), 2);
        EXPECT_TRUE(i->useSpriteMesh());
        EXPECT_EQ(i->fillAmount(), 1.0f);
        EXPECT_EQ(i->pixelsPerUnitMultiplier(), 0.01f);
    }
    // The lower bound is tested after the loop because it overwrites the fill amount compared
    // there.
    image->setFillAmount(-1.0f);
    EXPECT_EQ(image->fillAmount(), 0.0f);
}

TEST_F(ImageTest, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    Node& n = Node::create("image");
    Image* image = n.addComponent<Image>();
    image->setSprite(sprite(64, 32, 100));
    image->setPreserveAspect(true);
    image->rebuild();
    const Mesh& m = *image->canvasRenderer().mesh();
    // The sprite is twice as wide as high, so the full width of 100 leaves a height of 100 x 32 /
    // 64 = 50. The spare height is split evenly, which keeps the centre at the origin.
    EXPECT_EQ(m.bounds().size(), (Vector3{100, 50, 0}));
    EXPECT_EQ(m.bounds().center, (Vector3{0, 0, 0}));
}

} // namespace
