/*
 * Checks the model data assets without a scene: how contracts turn size and pivot into rectangles,
 * how a reader learns that an asset changed, and how assets are created, make implements and are
 * registered. A reader takes a tag with uniformFlag(), keeps it and later passes it to
 * isContentModified(); resetContract() and markContentModified() turn tags taken before them
 * stale. Each test builds its own assets, but the implement maker is static state of
 * TextureModelDataAsset, so the test that sets it clears it again.
 */
#include "models/core/model_data_asset.h"

#include "platform/engine/animator.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/scriptable_asset.h"
#include "platform/engine/texture.h"

#include <gtest/gtest.h>

namespace {

using engine::Rect;
using engine::Vector2;
using Mesh = ModelAssetMeshBased::CommonContract;
using Quad = ModelAssetTextureBased::CommonContract;

// A mesh-based asset as the skeletal and rigged models derive it, with no implement of its own.
class PlainMeshAsset final : public ModelAssetMeshBased {
public:
    std::shared_ptr<engine::RuntimeAnimatorController> getAnimatorController() override { return nullptr; }
};

// One row of the table. The clip rectangle leaves the contract's last number out, while the vertex
// rectangle is multiplied by it.
struct RectCase {
    const char* name;
    Mesh contract;
    bool flipX, flipY;
    Rect clip, vertex;
};

TEST(ModelContractTest, ClipAndVertexRectanglesPlaceTheFlippedPivotAtTheOrigin) {
    // The origin of a rectangle is minus the pivot times the size, and a flip first replaces the
    // pivot p on its axis by 1 - p. For both flips the pivot (0.25, 0) becomes (0.75, 1), so x is
    // -0.75 * 100 = -75 and y is -1 * 50 = -50.
    const RectCase cases[] = {
        {"defaulted", Mesh::defaulted, false, false, {-0.5f, -0.5f, 1, 1}, {-0.5f, -0.5f, 1, 1}},
        {"pivot at the corner", {100, 50, {0, 0}, 1}, false, false, {0, 0, 100, 50}, {0, 0, 100, 50}},
        {"pivot at the corner, flipX", {100, 50, {0, 0}, 1}, true, false, {-100, 0, 100, 50}, {-100, 0, 100, 50}},
        {"pivot at the corner, flipY", {100, 50, {0, 0}, 1}, false, true, {0, -50, 100, 50}, {0, -50, 100, 50}},
        {"both flips", {100, 50, {0.25f, 0}, 1}, true, true, {-75, -50, 100, 50}, {-75, -50, 100, 50}},
        {"resolution scale 2", {100, 50, {0.5f, 0.5f}, 2}, false, false, {-50, -25, 100, 50}, {-100, -50, 200, 100}},
        {"zero", Mesh::zero, true, false, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.contract.getClipRect(c.flipX, c.flipY), c.clip);
        EXPECT_EQ(c.contract.getVertexRect(c.flipX, c.flipY), c.vertex);
    }
    // The resolution is the size times the last number, 100 * 3 by 50 * 3; the dimension stays in
    // unscaled units.
    EXPECT_EQ((Mesh{100, 50, {0, 0}, 3}.getResolution()), (Vector2{300, 150}));
    EXPECT_EQ((Mesh{100, 50, {0, 0}, 3}.dimension()), (Vector2{100, 50}));

    // The quad contract takes no flips and has no resolution factor. With pivot (1, 0.5) and size
    // 200 x 100 the origin is (-200, -50).
    EXPECT_EQ(Quad::defaulted.getVertexRect(), (Rect{-0.5f, -0.5f, 1, 1}));
    EXPECT_EQ((Quad{200, 100, {0, 0}, {0, 0, 1, 1}}.getVertexRect()), (Rect{0, 0, 200, 100}));
    EXPECT_EQ((Quad{200, 100, {1, 0.5f}, {0, 0, 1, 1}}.getVertexRect()), (Rect{-200, -50, 200, 100}));
    EXPECT_EQ((Quad{200, 100, {1, 0.5f}, {0, 0, 1, 1}}.dimension()), (Vector2{200, 100}));
}

TEST(ModelContractTest, ContractsCompareFieldByField) {
    // Each unequal row differs from its partner in a single field, so a comparison that skipped
    // that field would fail on exactly that row.
    const Quad base{200, 100, {0, 0}, {0, 0, 1, 1}};
    EXPECT_EQ(base, (Quad{200, 100, {0, 0}, {0, 0, 1, 1}}));
    EXPECT_NE(base, (Quad{200, 100, {0, 0}, {0, 0, 0.5f, 1}}));
    EXPECT_NE(base, (Quad{200, 100, {0.5f, 0}, {0, 0, 1, 1}}));
    EXPECT_NE(Mesh::defaulted, (Mesh{1, 1, {0.5f, 0.5f}, 2}));
}

TEST(ModelAssetTest, TagsGoStaleOnEveryContractChange) {
    PlainMeshAsset asset;
    const SystemUtility::UniformTag never = SystemUtility::UniformTag::alwaysDirty;
    // Asked before the first uniformFlag() call, so that the state in which no tag was handed out
    // yet is covered as well.
    EXPECT_TRUE(asset.isContentModified(never)) << "a mark that never handed out a tag";

    const SystemUtility::UniformTag before = asset.uniformFlag();
    EXPECT_FALSE(asset.isContentModified(before));
    // Reading the flag must not count as a change; otherwise one reader would turn the tags of the
    // others stale.
    EXPECT_EQ(asset.uniformFlag().validate(before), true) << "the same tag until the next change";
    asset.resetContract({100, 50, {0, 0}, 2});
    EXPECT_TRUE(asset.isContentModified(before));
    EXPECT_EQ(asset.baseContract(), (Mesh{100, 50, {0, 0}, 2}));

    // The old tag stays stale for good, so a reader has to take a new one after it has caught up
    // with a change.
    const SystemUtility::UniformTag after = asset.uniformFlag();
    EXPECT_FALSE(asset.isContentModified(after));
    // Marks a change while the contract keeps its value, which shows that staleness does not come
    // from comparing contracts.
    asset.markContentModified();
    EXPECT_TRUE(asset.isContentModified(after));
}

TEST(ModelAssetTest, UntaggedMarkReportsAnyTagModified) {
    PlainMeshAsset first;
    PlainMeshAsset second;
    // The tag is valid for its own asset, but first has handed out none that it could be matched
    // against.
    const SystemUtility::UniformTag foreign = second.uniformFlag();
    EXPECT_TRUE(first.isContentModified(foreign));
    EXPECT_TRUE(first.isContentModified(SystemUtility::UniformTag::alwaysDirty));
}

TEST(ModelAssetTest, CreateStoresACopyAndMarksTheContentModified) {
    auto texture = engine::Texture2D::create(4, 4);
    auto controller = engine::RuntimeAnimatorController::create("walk");
    const Quad contract{200, 100, {0, 0}, {0, 0, 1, 1}};
    auto asset = TextureModelDataAsset::create(texture, contract, controller);
    EXPECT_EQ(asset->textureAsset(), texture);
    EXPECT_EQ(asset->getAnimatorController(), controller);
    EXPECT_EQ(asset->baseContract(), contract);
    EXPECT_TRUE(asset->isContentModified(SystemUtility::UniformTag::alwaysDirty));
    auto copy = asset->getContract();
    EXPECT_EQ(copy->dimension(), (Vector2{200, 100}));
    // The contract comes back through a base type. The cast to a reference throws if the object is
    // not a quad contract, which fails the test.
    EXPECT_EQ(dynamic_cast<const Quad&>(*copy), contract);

    const auto tag = asset->uniformFlag();
    asset->resetContract(Quad::defaulted);
    EXPECT_TRUE(asset->isContentModified(tag));
}

TEST(ModelAssetTest, BasesMakeNoImplementAndNewAssetsHoldTheDefaultedContract) {
    PlainMeshAsset mesh;
    EXPECT_EQ(mesh.baseContract(), Mesh::defaulted);
    struct Source final : RuntimeModelImplement::ModelParameterSource {
        void setFlipX(bool) override {}
        bool flipX() const override { return false; }
        void setFlipY(bool) override {}
        bool flipY() const override { return false; }
    };
    auto source = std::make_shared<Source>();
    // Neither create method is overridden in this asset, so both answers come from the base class.
    EXPECT_EQ(mesh.createRendererImplement(source), nullptr);
    EXPECT_EQ(mesh.createCanvasImplement(source), nullptr);
    TextureModelDataAsset texture;
    EXPECT_EQ(texture.baseContract(), Quad::defaulted);
    // Null is the answer as long as no maker is set, so this line has to run before the maker is
    // installed below.
    EXPECT_EQ(texture.createRendererImplement(source), nullptr) << "no texture model in this program";

    // The texture model's maker learns which of the two the asset was asked for.
    static std::vector<bool> canvasModes;
    // A static local can be used in the lambda without a capture, but it keeps its content when
    // the test is repeated in one process, hence the clearing.
    canvasModes.clear();
    TextureModelDataAsset::setImplementMaker(
        [](TextureModelDataAsset&, std::shared_ptr<RuntimeModelImplement::ModelParameterSource>, bool isCanvasMode) {
            canvasModes.push_back(isCanvasMode);
            return std::shared_ptr<RuntimeModelImplement>();
        });
    texture.createRendererImplement(source);
    texture.createCanvasImplement(source);
    // The maker is static and would otherwise go on serving the tests that run later in this
    // process.
    TextureModelDataAsset::setImplementMaker(nullptr);
    EXPECT_EQ(canvasModes, (std::vector<bool>{false, true}));
}

TEST(ModelAssetTest, ClassesAreRegisteredUnderTheirShortNames) {
    EXPECT_EQ(ModelDataAsset::staticType().name(), "ModelDataAsset");
    EXPECT_EQ(ModelAssetMeshBased::staticType().name(), "ModelAssetMeshBased");
    EXPECT_EQ(ModelAssetTextureBased::staticType().name(), "ModelAssetTextureBased");
    auto made = engine::ScriptableAsset::createInstance("TextureModelDataAsset");
    ASSERT_NE(made, nullptr) << "made by class name, as a bundle makes it";
    EXPECT_EQ(made->type().name(), "TextureModelDataAsset");
    // The base type is asked whether it accepts the derived one; the other way round the answer
    // would be different.
    EXPECT_TRUE(ModelDataAsset::staticType().isAssignableFrom(made->type()));
}

} // namespace
