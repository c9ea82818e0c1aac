/*
 * Checks the live skeleton built from loaded data: world transforms, lookups, skins, the setup
 * pose, and attachments that are cloned onto a sprite or placed by a bone. A new skeleton starts
 * with its setup attachments and computed world transforms. Later changes to a bone's local values
 * reach its world values at updateWorldTransform(), which therefore has to run before world
 * positions or vertices are read. Slots and skins share attachment objects, so the skin tests
 * compare pointers to tell which skin an attachment came from.
 */
#include "platform/skeletal/skeleton.h"

#include "platform/engine/material.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "platform/skeletal/attachment.h"
#include "platform/skeletal/skin.h"
#include "tests/platform/skeletal/skeletal_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace skeletal;
using skeletal::test::makeAsset;

// Root at (10, 20) turned 90 degrees with scale (2, 1); arm at (5, 3) in it, turned 45 degrees.
const char* const kTwoBones = R"({"bones": [
  {"name": "root", "x": 10, "y": 20, "rotation": 90, "scaleX": 2},
  {"name": "arm", "parent": "root", "x": 5, "y": 3, "rotation": 45}]})";

// The expected values are the arm's world position, the first column of its world matrix, and the
// angle of that column in degrees.
struct FlipRow {
    const char* name;
    bool flipX, flipY;
    float armX, armY, armA, armC, armRotation;
};

TEST(SkeletonTest, WorldTransformsComposeParentAndLocalWithFlips) {
    // By hand: root's matrix is (a b; c d) = (0 -1; 2 0); the arm's local one is r (1 -1; 1 1) with
    // r = 0.7071. Arm world position = root matrix (5, 3) + (10, 20) = (7, 30); its a = -r, c = 2r.
    // flipX negates the root's x row (a, b and worldX), flipY its y row.
    const float r = 0.70710678f;
    // The angle is atan2(c, a). Without a flip that is atan2(2r, -r) = 116.565 degrees; flipX
    // turns a positive and gives 63.435, and flipY negates c as well as the angle.
    const FlipRow rows[] = {
        {"none", false, false, 7, 30, -r, 2 * r, 116.56505f},
        {"flipX", true, false, -7, 30, r, 2 * r, 63.43495f},
        {"flipY", false, true, 7, -30, -r, -2 * r, -116.56505f},
        {"both", true, true, -7, -30, r, -2 * r, -63.43495f},
    };
    auto asset = makeAsset(kTwoBones);
    Skeleton skeleton(asset->getSkeletonData());
    for (const FlipRow& row : rows) {
        SCOPED_TRACE(row.name);
        skeleton.flipX = row.flipX;
        skeleton.flipY = row.flipY;
        // One skeleton serves all the rows. That works because each update starts again from the
        // local values, so the flips of the row before do not build up.
        skeleton.updateWorldTransform();
        const Bone& arm = *skeleton.findBone("arm");
        // The comparisons allow a tolerance because the sine and cosine of 90 and 45 degrees are
        // not exact in floating point.
        EXPECT_NEAR(arm.worldX(), row.armX, 1e-5f);
        EXPECT_NEAR(arm.worldY(), row.armY, 1e-5f);
        EXPECT_NEAR(arm.a(), row.armA, 1e-5f);
        EXPECT_NEAR(arm.c(), row.armC, 1e-5f);
        EXPECT_NEAR(arm.worldRotationX(), row.armRotation, 1e-3f);
    }
}

TEST(SkeletonTest, ALocalChangeShowsFromTheNextWorldUpdate) {
    auto asset = makeAsset(kTwoBones);
    Skeleton skeleton(asset->getSkeletonData());
    Bone& root = *skeleton.findBone("root");
    root.setRotation(0);
    root.setScale(1, 1);
    // Still the old world position, as no update has run since the root was changed.
    EXPECT_NEAR(skeleton.findBone("arm")->worldX(), 7.0f, 1e-5f);
    skeleton.updateWorldTransform();
    // With the root unturned and unscaled, its position simply adds to the arm's: (10 + 5, 20 + 3)
    // = (15, 23), and the arm's own 45 degrees remain.
    EXPECT_NEAR(skeleton.findBone("arm")->worldX(), 15.0f, 1e-5f);
    EXPECT_NEAR(skeleton.findBone("arm")->worldY(), 23.0f, 1e-5f);
    EXPECT_NEAR(skeleton.findBone("arm")->worldRotationX(), 45.0f, 1e-4f);
}

TEST(SkeletonTest, LookupsByName) {
    auto asset = makeAsset();
    Skeleton skeleton(asset->getSkeletonData());
    // Lookups return pointers to the skeleton's own elements, not copies, so a change through them
    // alters the skeleton.
    EXPECT_EQ(skeleton.findBone("arm"), &skeleton.bones()[1]);
    EXPECT_EQ(skeleton.findBone("leg"), nullptr);
    EXPECT_EQ(skeleton.findSlot("hat"), &skeleton.slots()[2]);
    EXPECT_EQ(skeleton.findSlot("cape"), nullptr);
    EXPECT_EQ(skeleton.findSlotIndex("cloth"), 3);
    EXPECT_EQ(skeleton.findSlotIndex("cape"), -1);
    // The skeleton has four slots, so index 7 is out of range; the lookup answers null instead of
    // failing.
    EXPECT_EQ(skeleton.getAttachment(7, "body"), nullptr);
    skeleton.update(0.25f);
    skeleton.update(0.5f);
    // The time adds up over the calls. Both steps and their sum are exact in binary, so plain
    // equality holds.
    EXPECT_EQ(skeleton.time(), 0.75f);
}

TEST(SkeletonTest, SkinsChangeSlotsThroughTheSetterAndLookupsThroughTheField) {
    auto asset = makeAsset();
    auto data = asset->getSkeletonData();
    const auto& defaults = *data->defaultSkin();
    const auto red = data->findSkin("red");
    const auto blue = data->findSkin("blue");
    Skeleton skeleton(data);
    Slot& head = *skeleton.findSlot("head");
    Slot& hat = *skeleton.findSlot("hat");

    // Without a skin the default skin shows; the hat is only in red and blue.
    EXPECT_EQ(skeleton.skin, nullptr);
    // Slots hold the very object stored in the skin, so comparing pointers tells red's head from
    // the default one even though both are named "head".
    EXPECT_EQ(head.attachment(), defaults.getAttachment(1, "head"));
    EXPECT_EQ(hat.attachment(), nullptr);

    // The setter fills the empty hat; the head came from no old skin and stays.
    skeleton.setSkin(red);
    EXPECT_EQ(skeleton.skin, red);
    EXPECT_EQ(hat.attachment(), red->getAttachment(2, "hat"));
    EXPECT_EQ(head.attachment(), defaults.getAttachment(1, "head"));

    // red's hat came from the old skin, so blue's replaces it.
    skeleton.setSkin(blue);
    EXPECT_EQ(hat.attachment(), blue->getAttachment(2, "hat"));

    // Assigning the field changes no slot, but lookups and the setup pose follow it.
    skeleton.skin = red;
    EXPECT_EQ(hat.attachment(), blue->getAttachment(2, "hat"));
    // A lookup tries the current skin first and then the default skin: red has its own head, but
    // no body.
    EXPECT_EQ(skeleton.getAttachment(1, "head"), red->getAttachment(1, "head"));
    EXPECT_EQ(skeleton.getAttachment(0, "body"), defaults.getAttachment(0, "body")); // falls back to the default skin
    // Restoring the slots looks up each setup attachment name through the current skin, so red's
    // head now replaces the default one that setSkin had left in place.
    skeleton.setSlotsToSetupPose();
    EXPECT_EQ(head.attachment(), red->getAttachment(1, "head"));
    EXPECT_EQ(hat.attachment(), red->getAttachment(2, "hat"));
}

TEST(SkeletonTest, SetupPoseRestoresBonesColoursAndAttachments) {
    auto asset = makeAsset();
    Skeleton skeleton(asset->getSkeletonData());
    Bone& arm = *skeleton.findBone("arm");
    Slot& head = *skeleton.findSlot("head");
    // Kept as a shared pointer, so the comparison at the end is with the same object and not with
    // one of equal content.
    const auto setupHead = head.attachment();
    arm.setRotation(30);
    arm.setPosition(1, 2);
    head.setColor(engine::Color::blue());
    head.setAttachment(nullptr);
    // Values come back from the loaded data: the arm's x of 10 and the head's own tint, not plain
    // white. The checks read local values, so no world update is needed.
    skeleton.setToSetupPose();
    EXPECT_EQ(arm.rotation(), 0.0f);
    EXPECT_EQ(arm.x(), 10.0f);
    EXPECT_EQ(head.color(), (engine::Color{1, 0.5f, 0.5f, 1}));
    EXPECT_EQ(head.attachment(), setupHead);
}

TEST(SkinTest, SetGetRemoveAndCopy) {
    auto asset = makeAsset();
    auto data = asset->getSkeletonData();
    auto body = data->defaultSkin()->getAttachment(0, "body");
    Skin equip("equip");
    EXPECT_EQ(equip.name(), "equip");
    // The copy takes over the entries while the attachment objects stay shared, as the pointer
    // comparison below shows.
    equip.copyAttachments(*data->defaultSkin());
    EXPECT_EQ(equip.attachments().size(), data->defaultSkin()->attachments().size());
    EXPECT_EQ(equip.getAttachment(0, "body"), body);
    // The entry's key is the slot index and the given name. The attachment's own name plays no
    // part, so the body can be filed under "hat".
    equip.setAttachment(2, "hat", body);
    EXPECT_EQ(equip.getAttachment(2, "hat"), body);
    EXPECT_EQ(equip.getAttachment(2, "cap"), nullptr);
    EXPECT_EQ(data->defaultSkin()->getAttachment(2, "hat"), nullptr); // the source is untouched
    // Setting null removes the entry, so the lookup finds nothing, just as for a name that was
    // never set.
    equip.setAttachment(2, "hat", nullptr);
    EXPECT_EQ(equip.getAttachment(2, "hat"), nullptr);
}

// The asset comes first because the data is read from it during initialisation.
struct CloneFixture : testing::Test {
    std::shared_ptr<SkeletonDataAsset> asset = makeAsset();
    std::shared_ptr<const SkeletonData> data = asset->getSkeletonData();
    // A 200 x 100 texture whose sprite is the middle (50, 25, 100, 50) at 100 pixels per unit.
    std::shared_ptr<engine::Sprite> sprite =
        engine::Sprite::create(engine::Texture2D::create(200, 100), {50, 25, 100, 50}, {0.5f, 0.5f});
    std::shared_ptr<engine::Material> material = engine::Material::create(nullptr);
};

TEST_F(CloneFixture, ARegionCloneCarriesTheSpritesMaterialUvsAndSize) {
    // The static cast is valid because the fixture's head entry has no type and is therefore read
    // as a region.
    const auto& head = static_cast<const RegionAttachment&>(*data->defaultSkin()->getAttachment(1, "head"));
    auto clone = std::dynamic_pointer_cast<RegionAttachment>(head.cloneRemappedForSprite(*sprite, material, false));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name(), "head");
    EXPECT_EQ(clone->material(), material);
    EXPECT_FALSE(clone->premultipliedAlpha());
    EXPECT_EQ(clone->x(), head.x());
    // The size comes from the sprite: 100 x 50 pixels at 100 pixels per unit is 1 x 0.5, replacing
    // the head's 4 x 4.
    EXPECT_EQ(clone->width(), 1.0f);
    EXPECT_EQ(clone->height(), 0.5f);
    // The sprite spans 50 to 150 of 200 pixels and 25 to 75 of 100, which is 0.25 to 0.75 both
    // ways. Corners run bottom-left, top-left, top-right, bottom-right, in step with the world
    // vertices.
    const engine::Vector2 uvs[4] = {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(clone->uvs()[static_cast<size_t>(i)], uvs[i]) << i;

    // The fifth argument keeps the attachment's own size in place of the sprite's, and the third
    // sets the premultiplied alpha flag.
    auto kept = std::static_pointer_cast<RegionAttachment>(head.cloneRemappedForSprite(*sprite, material, true, true, true));
    EXPECT_EQ(kept->width(), head.width());
    EXPECT_EQ(kept->height(), head.height());
    EXPECT_TRUE(kept->premultipliedAlpha());
}

TEST_F(CloneFixture, AMeshCloneMapsItsUvsIntoTheSpriteAndLinksOrCopiesItsShape) {
    auto cloth = std::static_pointer_cast<const MeshAttachment>(data->defaultSkin()->getAttachment(3, "cloth"));
    // Linking is the default: the clone gets its own material and uvs but shares the original's
    // geometry object.
    auto linked = std::static_pointer_cast<MeshAttachment>(cloth->cloneRemappedForSprite(*sprite, material));
    EXPECT_EQ(linked->material(), material);
    EXPECT_EQ(linked->linkedParent(), cloth);
    EXPECT_EQ(linked->sharedGeometry(), cloth->sharedGeometry());
    // Region fractions (1, 1) land on the sprite's top-right corner.
    EXPECT_EQ(linked->uvs()[2], (engine::Vector2{0.75f, 0.75f}));
    // A clone of a linked clone links to the original mesh, not to the clone in between, so links
    // stay one level deep.
    auto again = std::static_pointer_cast<MeshAttachment>(linked->cloneRemappedForSprite(*sprite, material));
    EXPECT_EQ(again->linkedParent(), cloth);

    // Passing false for the fourth argument copies the shape instead. The clone then has equal
    // vertices in a geometry object of its own and no parent.
    auto copied = std::static_pointer_cast<MeshAttachment>(cloth->cloneRemappedForSprite(*sprite, material, true, false));
    EXPECT_EQ(copied->linkedParent(), nullptr);
    EXPECT_NE(copied->sharedGeometry(), cloth->sharedGeometry());
    EXPECT_EQ(copied->geometry().vertices, cloth->geometry().vertices);
    EXPECT_EQ(copied->triangles().size(), 3u);
}

TEST(AttachmentTest, RegionWorldVerticesFollowTheBone) {
    // The head (x 2, 4 x 4) on the arm at (10, 0): corners around (12, 0).
    auto asset = makeAsset();
    Skeleton skeleton(asset->getSkeletonData());
    const Slot& head = *skeleton.findSlot("head");
    // A region writes four corners, so the output needs room for four points.
    engine::Vector2 out[4];
    head.attachment()->computeWorldVertices(head.bone(), out);
    EXPECT_EQ(out[0], (engine::Vector2{10, -2}));
    EXPECT_EQ(out[1], (engine::Vector2{10, 2}));
    EXPECT_EQ(out[2], (engine::Vector2{14, 2}));
    EXPECT_EQ(out[3], (engine::Vector2{14, -2}));
    skeleton.findBone("arm")->setRotation(90);
    skeleton.updateWorldTransform();
    // World vertices are not cached in the attachment; each call works them out from the bone's
    // current world transform, so it has to follow the update.
    head.attachment()->computeWorldVertices(head.bone(), out);
    // Relative to the arm the first corner is (0, -2). A quarter turn maps (x, y) to (-y, x),
    // giving (2, 0), and the arm's position (10, 0) moves it to (12, 0). The opposite corner (4,
    // 2) goes to (-2, 4) and then (8, 4).
    EXPECT_NEAR(out[0].x, 12.0f, 1e-5f);
    EXPECT_NEAR(out[0].y, 0.0f, 1e-5f);
    EXPECT_NEAR(out[2].x, 8.0f, 1e-5f);
    EXPECT_NEAR(out[2].y, 4.0f, 1e-5f);

    // The attachment's own rotation turns counter-clockwise too: 20 x 10 turned by 90 degrees.
    auto turned = makeAsset(R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "r"}],
        "skins": [{"name": "default", "attachments": {"s": {"r": {"region": "body", "rotation": 90, "width": 20, "height": 10}}}}]})");
    Skeleton turnedSkeleton(turned->getSkeletonData());
    const Slot& s = *turnedSkeleton.findSlot("s");
    s.attachment()->computeWorldVertices(s.bone(), out);
    // The bone is unrotated here, so the quarter turn comes from the attachment alone: (-10, -5)
    // becomes (5, -10). The corner order stays the same, so index 0 is no longer the bottom-left
    // one on screen.
    EXPECT_NEAR(out[0].x, 5.0f, 1e-5f); // from (-10, -5)
    EXPECT_NEAR(out[0].y, -10.0f, 1e-5f);
    EXPECT_NEAR(out[2].x, -5.0f, 1e-5f); // from (10, 5)
    EXPECT_NEAR(out[2].y, 10.0f, 1e-5f);
}

} // namespace
