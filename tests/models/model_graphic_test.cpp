/*
 * Tests the canvas element that shows a model, mostly with a fake asset that gives a vertex stream
 * to each implement it makes. The graphic obtains an implement from its asset, fits the stream
 * into its rectangle, and uses the same fit to map between its local space and the contract space
 * in which guides and bones are exchanged. Tests either pull results directly through
 * runtimeImplement() and populateMesh() or step the engine for whole frames. The fakes of a test
 * count into one CanvasJournal, from which lifetime and render steps are read.
 */
#include "models/model_graphic.h"

#include "models/instance_third_party_model.h"
#include "models/skeletal/spine_data_asset.h"
#include "platform/engine/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "platform/engine/texture.h"
#include "platform/engine/transform.h"
#include "tests/models/model_fixture.h"
#include "tests/platform/engine/ui_fixture.h"
#include "tests/platform/skeletal/skeletal_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using engine::Vector2;
using engine::Vector3;

// Kept by the fixture and not by the implement, so the counts can still be read after the
// implement is gone.
struct CanvasJournal : modeltest::BoundPoints {
    int made = 0;
    int disposed = 0;
    int rendering = 0;
};

// A canvas implement whose stream and texture a case sets.
class FakeCanvasImplement final : public modeltest::BindingImplement,
                                  public RuntimeModelImplement::IGraphicImplement {
public:
    FakeCanvasImplement(ModelDataAsset* asset, std::shared_ptr<ModelParameterSource> source,
                        CanvasJournal& journal, bool facet)
        : BindingImplement(std::move(source), journal), m_asset(asset), m_journal(journal), m_facet(facet) {
        // Counted before anyone asks for the facet, so an implement rejected for lacking it is
        // included.
        ++journal.made;
    }
    ModelDataAsset* sourceAsset() const override { return m_asset; }
    // Null makes the graphic treat the implement as unusable, although the class has the
    // interface.
    ICanvasImplement* canvasImplement() override { return m_facet ? this : nullptr; }
    void dispose() override { ++m_journal.disposed; }
    std::shared_ptr<engine::Texture> texture() override { return m_texture; }
    const std::vector<engine::UIVertex>& vertexStream() override { return stream; }

    std::vector<engine::UIVertex> stream;
    // Public so that a test can swap the texture under a running implement.
    std::shared_ptr<engine::Texture> m_texture = engine::Texture2D::create(4, 4);

protected:
    void onRenderingUpdateModel() override { ++m_journal.rendering; }
    void onSourceFlipChanged() override {}
    void onVertexStatusChanged() override {}
    void onAnimationConfigChanged() override {}

private:
    ModelDataAsset* m_asset;
    CanvasJournal& m_journal;
    bool m_facet;
};

// A quad stream from min to max.
std::vector<engine::UIVertex> quad(Vector2 min, Vector2 max) {
    // Starts from the default vertex, so only the positions are set and the other attributes keep
    // its values.
    std::vector<engine::UIVertex> out(6, engine::UIVertex::simpleVert());
    const Vector3 c[4] = {{min.x, min.y, 0}, {min.x, max.y, 0}, {max.x, max.y, 0}, {max.x, min.y, 0}};
    // Two triangles without an index list: the corners 0 and 2 on the shared diagonal are written
    // twice, which makes six vertices out of four.
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i)
        out[i].position = c[order[i]];
    return out;
}

} // namespace

class FakeCanvasAsset final : public ModelAssetMeshBased {
    ENGINE_OBJECT(FakeCanvasAsset)
public:
    // The vertex rectangle of this contract is (-50, -25, 100, 50), which is exactly the area of
    // the default stream below.
    FakeCanvasAsset() { m_commonContract = CommonContract{100, 50, {0.5f, 0.5f}, 1}; }
    std::shared_ptr<RuntimeModelImplement>
    createCanvasImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource> source) override {
        // Returns before anything is built, so the made count does not move in this case.
        if (!makes)
            return nullptr;
        auto implement = std::make_shared<FakeCanvasImplement>(this, std::move(source), *journal, facet);
        // The implement gets a copy; a stream set on the asset later reaches only the next
        // implement.
        implement->stream = stream;
        // A weak pointer, so that the asset does not prolong the implement's life and lock() tells
        // whether the host still holds it.
        last = implement;
        return implement;
    }
    std::shared_ptr<engine::RuntimeAnimatorController> getAnimatorController() override { return controller; }

    std::shared_ptr<engine::RuntimeAnimatorController> controller;
    // Has to be set before an implement is requested, because it is dereferenced there; the
    // fixture does so for its own asset, and a test that makes a second asset does it itself.
    CanvasJournal* journal = nullptr;
    bool makes = true, facet = true;
    std::vector<engine::UIVertex> stream = quad({-50, -25}, {50, 25});
    std::weak_ptr<FakeCanvasImplement> last;
};

ENGINE_DEFINE_TYPE(FakeCanvasAsset, {.fullName = "FakeCanvasAsset", .base = &ModelAssetMeshBased::staticType})

namespace {

class ModelGraphicTest : public enginetest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        asset->journal = &journal;
    }
    // The pivot is set before the component is added, so the graphic finds its final rectangle
    // from the start. Each call makes a new node.
    ModelGraphic& host(Vector2 size = {200, 100}, Vector2 pivot = {0.5f, 0.5f}) {
        engine::RectTransform& rect = rectNode("model", {0, 0}, size);
        rect.setPivot(pivot);
        return *rect.node().addComponent<ModelGraphic>();
    }
    // Fills a vertex helper directly, without a frame or a canvas rebuild, and keeps only the
    // positions.
    static std::vector<Vector3> populated(ModelGraphic& graphic) {
        engine::VertexHelper vh;
        graphic.populateMesh(vh);
        std::vector<Vector3> out;
        for (int i = 0; i < vh.currentVertCount(); ++i)
            out.push_back(vh.vertex(i).position);
        return out;
    }
    // Compares the bounding box and not the single vertices. The ASSERT leaves only this helper,
    // so the calling test goes on after an empty list.
    static void expectBounds(const std::vector<Vector3>& points, Vector2 min, Vector2 max) {
        ASSERT_FALSE(points.empty());
        Vector3 lo = points[0], hi = points[0];
        for (Vector3 p : points)
            lo = Vector3::min(lo, p), hi = Vector3::max(hi, p);
        EXPECT_NEAR(lo.x, min.x, 1e-3f);
        EXPECT_NEAR(lo.y, min.y, 1e-3f);
        EXPECT_NEAR(hi.x, max.x, 1e-3f);
        EXPECT_NEAR(hi.y, max.y, 1e-3f);
    }

    CanvasJournal journal;
    std::shared_ptr<FakeCanvasAsset> asset = std::make_shared<FakeCanvasAsset>();
};

TEST_F(ModelGraphicTest, TheStreamIsFittedIntoTheRectangle) {
    // The stream is 100 x 50 and the rectangle 200 x 100, so the factor is 2 on both axes. In the
    // third row x runs from -50..50 to 50..150 by the move and to 100..300 by the scaling; y runs
    // from -25..25 to 25..75 and then 50..150. With the pivot in the middle the rectangle's centre
    // is the origin, so the flag makes no difference.
    struct Case {
        Vector2 pivot;
        bool offsetByAnchor;
        Vector2 min, max;
    } cases[] = {
        {{0.5f, 0.5f}, false, {-100, -50}, {100, 50}},
        {{0.5f, 0.5f}, true, {-100, -50}, {100, 50}},
        // Moved onto the rectangle's centre (100, 50), then scaled by 2.
        {{0, 0}, false, {100, 50}, {300, 150}},
        // Kept on the model's own anchor: scaled about the origin.
        {{0, 0}, true, {-100, -50}, {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pivot.x << " anchor " << c.offsetByAnchor);
        ModelGraphic& graphic = host({200, 100}, c.pivot);
        graphic.setOffsetForAnchor(c.offsetByAnchor);
        graphic.setModelAsset(asset);
        // The call itself makes the implement, so no frame is needed before the mesh is filled.
        ASSERT_NE(graphic.runtimeImplement(), nullptr);
        expectBounds(populated(graphic), c.min, c.max);
    }
}

TEST_F(ModelGraphicTest, GuidesAndBonesGoThroughTheContractMapping) {
    ModelGraphic& graphic = host();
    engine::Node& guide = engine::Node::create("guide");
    engine::Node& bone = engine::Node::create("bone");
    // Both pairs are in the lists before the implement is made, so its first binding already
    // contains them.
    graphic.guideNodePairList().push_back({"g", {2, 1, 1}, guide.transform()});
    graphic.boneNodePairList().push_back({"b", bone.transform()});
    graphic.setModelAsset(asset);
    graphic.runtimeImplement();
    // The fit is worked out while the mesh is filled, so this has to happen before the mapping is
    // read or a point is moved.
    populated(graphic);
    // Local to contract: 1/2 (rectangle over bounds) x 100/100 x 0.01 (renderer scale).
    EXPECT_NEAR(graphic.localToContract().multiplyPoint3x4({40, 20, 0}).x, 0.2f, 1e-6f);
    const Vector3 centre = graphic.transform().position();
    // Placed relative to the graphic, whose position is the rectangle's centre because the pivot
    // is in the middle; the local point is then (40, 20).
    guide.transform().setPosition(centre + Vector3{40, 20, 0});
    ASSERT_EQ(journal.seekers.size(), 1u);
    Vector3 position, scale;
    engine::Quaternion rotation;
    // Called by hand as an implement would do. The height is 20 * 0.005 = 0.1 and stays so, as the
    // pair's scale is 1 on that axis.
    journal.seekers[0].function(position, rotation, scale);
    EXPECT_NEAR(position.x, 0.4f, 1e-5f); // 0.2 times the pair's scale 2
    EXPECT_NEAR(position.y, 0.1f, 1e-5f);
    ASSERT_EQ(journal.putters.size(), 1u);
    // The way back divides by the same factor: 0.2 / 0.005 = 40 and 0.1 / 0.005 = 20, both counted
    // from the graphic's position.
    journal.putters[0].function({0.2f, 0.1f, 0}, engine::Quaternion::euler(0, 0, 30), {5, 5, 5});
    EXPECT_NEAR(bone.transform().position().x, centre.x + 40, 1e-3f);
    EXPECT_NEAR(bone.transform().position().y, centre.y + 20, 1e-3f);
    EXPECT_NEAR(bone.transform().rotation().eulerAngles().z, 30, 1e-3f);
    // Position and rotation are written to the bone, but the scale of 5 handed over is not.
    EXPECT_EQ(bone.transform().localScale(), (Vector3{1, 1, 1}));
}

TEST_F(ModelGraphicTest, AFlatStreamStaysAsAddedAndKeepsTheMapping) {
    // A stream without height has no usable ratio of rectangle to bounds on that axis, so the fit
    // has to be left out as a whole.
    asset->stream = quad({-50, 0}, {50, 0});
    ModelGraphic& graphic = host();
    graphic.setModelAsset(asset);
    graphic.runtimeImplement();
    expectBounds(populated(graphic), {-50, 0}, {50, 0});
    EXPECT_EQ(graphic.localToContract(), engine::Matrix4x4::identity());
    // The size is still taken from the bounds, even though one side is zero.
    EXPECT_EQ(graphic.preferredSize(), (Vector2{100, 0}));
}

TEST_F(ModelGraphicTest, NativeSizeIsTheStreamsBounds) {
    // A rectangle unlike the stream in size and shape, so that the native size can't be mistaken
    // for the current one.
    ModelGraphic& graphic = host({30, 30});
    // Without an asset there is no stream to measure, and the answer is zero.
    EXPECT_EQ(graphic.preferredSize(), Vector2::zero());
    graphic.setModelAsset(asset);
    graphic.runtimeImplement();
    // Known as soon as the implement exists; the mesh has not been filled at this point.
    EXPECT_EQ(graphic.preferredSize(), (Vector2{100, 50}));
    EXPECT_FLOAT_EQ(graphic.preferredWidth(), 100);
    graphic.setNativeSize();
    EXPECT_EQ(graphic.rectTransform().rect().width, 100);
    EXPECT_EQ(graphic.rectTransform().rect().height, 50);
}

TEST_F(ModelGraphicTest, FramesShowTheTextureAndNoAssetShowsWhite) {
    ModelGraphic& graphic = host();
    graphic.setModelAsset(asset);
    // Setting the asset alone shows nothing yet: until the first frame brings the implement, the
    // white texture stands in.
    EXPECT_EQ(graphic.mainTexture(), engine::Texture2D::whiteTexture());
    engine::Engine::step(0.1f);
    auto implement = asset->last.lock();
    ASSERT_NE(implement, nullptr);
    EXPECT_EQ(graphic.mainTexture(), implement->m_texture);
    EXPECT_EQ(journal.made, 1); // start lets nothing go
    EXPECT_EQ(graphic.canvasRenderer().mesh()->vertices().size(), 6u);
    graphic.setModelAsset(nullptr);
    // The disposal happens within the setter and does not wait for a frame.
    EXPECT_EQ(journal.disposed, 1);
    EXPECT_EQ(graphic.mainTexture(), engine::Texture2D::whiteTexture());
    engine::Engine::step(0.1f);
    // The mesh on the canvas renderer is emptied by the next frame, and with no asset that frame
    // makes no new implement.
    EXPECT_TRUE(graphic.canvasRenderer().mesh()->vertices().empty());
    EXPECT_EQ(journal.made, 1);
}

// A new texture and a cleared display each mark the layout, the vertices and the material.
TEST_F(ModelGraphicTest, ANewTextureAndAClearedDisplayMarkLayoutVerticesAndMaterial) {
    ModelGraphic& graphic = host();
    graphic.setModelAsset(asset);
    engine::Engine::step(0.1f);
    using Kind = engine::Graphic::DirtyKind;
    // Indexed by the numeric value of the dirty kind, which relies on the three kinds being 0, 1
    // and 2.
    int marks[3] = {};
    // Registered after the first frame, so the marks made while the asset was first shown are not
    // counted.
    for (Kind kind : {Kind::Vertices, Kind::Layout, Kind::Material})
        graphic.registerDirtyCallback(kind, [&marks, kind] { ++marks[static_cast<int>(kind)]; });
    auto implement = asset->last.lock();
    ASSERT_NE(implement, nullptr);
    // The implement stays the same and tells nobody about the swap; the graphic has to notice the
    // other texture in its next frame.
    implement->m_texture = engine::Texture2D::create(8, 8);
    engine::Engine::step(0.1f);
    EXPECT_EQ(graphic.mainTexture(), implement->m_texture);
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_GE(marks[kind], 1) << "new texture, kind " << kind;
    std::fill(std::begin(marks), std::end(marks), 0);
    // No frame follows, so the marks have to come from the setter itself.
    graphic.setModelAsset(nullptr);
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_GE(marks[kind], 1) << "cleared, kind " << kind;
}

TEST_F(ModelGraphicTest, AnAssetSetWithTheAnimatorPutsItsControllerOnTheAnimator) {
    ModelGraphic& graphic = host();
    auto* animator = graphic.node().addComponent<engine::Animator>();
    asset->controller = engine::RuntimeAnimatorController::create("walk");
    // The second argument asks for the asset's controller to be put on the animator of the same
    // node.
    graphic.setModelAsset(asset, true);
    EXPECT_EQ(animator->runtimeAnimatorController(), asset->controller);
    // False takes the controller off the animator again, and the call still reports success.
    EXPECT_TRUE(graphic.updateAnimation(false));
    EXPECT_EQ(animator->runtimeAnimatorController(), nullptr);
    auto other = std::make_shared<FakeCanvasAsset>();
    other->journal = &journal;
    graphic.setModelAsset(other);
    EXPECT_EQ(animator->runtimeAnimatorController(), nullptr) << "without the animator flag it is left alone";
}

TEST_F(ModelGraphicTest, ANewHostStartsUnflippedAtScaleOneFittedAndAtDepth16) {
    ModelGraphic& graphic = host();
    EXPECT_FALSE(graphic.CanvasFlipX());
    EXPECT_FALSE(graphic.CanvasFlipY());
    EXPECT_FALSE(graphic.isOffsetForAnchor());
    EXPECT_FLOAT_EQ(graphic.parameterSource().animationScale(), 1.0f);
    EXPECT_EQ(graphic.renderTargetDepth(), 16);
}

TEST_F(ModelGraphicTest, TheSourceReadsAndWritesTheHostsOwnFlips) {
    ModelGraphic& graphic = host();
    // Belongs to the graphic and is what its implements read, so it must not keep values of its
    // own that could drift from the host's.
    RuntimeModelImplement::ModelParameterSource& source = graphic.parameterSource();
    for (const auto& [x, y] : {std::pair{true, false}, {false, true}, {true, true}, {false, false}}) {
        SCOPED_TRACE(testing::Message() << "flip x " << x << ", y " << y);
        source.setFlipX(x);
        source.setFlipY(y);
        EXPECT_EQ(graphic.CanvasFlipX(), x);
        EXPECT_EQ(graphic.CanvasFlipY(), y);
        // Writes the opposite values from the host's side, so a copy left over from the first
        // direction would show up.
        graphic.setCanvasFlipX(!x);
        graphic.setCanvasFlipY(!y);
        EXPECT_EQ(source.flipX(), !x);
        EXPECT_EQ(source.flipY(), !y);
    }
}

TEST_F(ModelGraphicTest, AnimationWritingValuesLetsTheImplementGo) {
    ModelGraphic& graphic = host();
    graphic.setModelAsset(asset);
    engine::Engine::step(0.1f);
    // Animation may write fields without passing through the setters, so the graphic drops its
    // implement at once and makes another in the next frame.
    graphic.onDidApplyAnimationProperties();
    EXPECT_EQ(journal.disposed, 1);
    engine::Engine::step(0.1f);
    EXPECT_EQ(journal.made, 2);
    // Destroying the node disposes the second implement too, which brings the count level with the
    // made count.
    engine::Object::destroyImmediate(&graphic.node());
    EXPECT_EQ(journal.disposed, 2);
}

TEST_F(ModelGraphicTest, AMissIsLoggedEveryFrameAndEveryLateFrame) {
    ModelGraphic& graphic = host();
    graphic.setModelAsset(asset);
    // Set up after the asset was assigned, so that only messages from the frames below are
    // counted.
    engine::LogCapture log;
    asset->facet = false; // made, but without the canvas facet: disposed at once
    engine::Engine::step(0.1f);
    // Two messages for one frame: one from the update and one from the late update, each of which
    // tries again to get an implement.
    EXPECT_EQ(log.count(engine::LogLevel::Error, "model runtime implement miss for FakeCanvasAsset!"), 2u);
    // Each try made an implement that was turned down, and none of them may be left undisposed.
    EXPECT_EQ(journal.made, journal.disposed);
    // Now the asset returns null instead of an unusable implement; the message is the same, and
    // the count of 4 includes the 2 from before.
    asset->makes = false;
    engine::Engine::step(0.1f);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "model runtime implement miss for FakeCanvasAsset!"), 4u);
    EXPECT_EQ(graphic.mainTexture(), engine::Texture2D::whiteTexture());
}

TEST_F(ModelGraphicTest, TheAnchorFlagMarksOnlyOnAChange) {
    ModelGraphic& graphic = host();
    // Clears the marks left by the creation of the graphic, without which the checks below would
    // prove nothing.
    graphic.rebuild();
    ASSERT_FALSE(graphic.isVerticesDirty());
    // Writes the value the flag already has, which must not cause a rebuild.
    graphic.setOffsetForAnchor(false);
    EXPECT_FALSE(graphic.isVerticesDirty());
    graphic.setOffsetForAnchor(true);
    EXPECT_TRUE(graphic.isVerticesDirty());
}

TEST_F(ModelGraphicTest, TheRenderStepFollowsTheCountingCamera) {
    engine::Node& mainNode = engine::Node::create("main");
    // The tag is what makes this camera the main one; the other camera stays untagged.
    mainNode.setTag(engine::Camera::kMainCameraTag);
    mainNode.addComponent<engine::Camera>();
    engine::Node& otherNode = engine::Node::create("other");
    engine::Camera* other = otherNode.addComponent<engine::Camera>();
    ModelGraphic& graphic = host();
    graphic.setModelAsset(asset);
    engine::Engine::step(0.1f);
    EXPECT_EQ(journal.rendering, 1); // the main camera only
    canvas().setRenderMode(engine::RenderMode::ScreenSpaceCamera);
    // In this mode the canvas names its camera, and the main camera no longer counts.
    canvas().setWorldCamera(other);
    engine::Engine::step(0.1f);
    EXPECT_EQ(journal.rendering, 2); // the canvas's own camera only
    engine::Camera* mainCamera = mainNode.getComponent<engine::Camera>();
    // Rendering one camera by hand, outside a frame, shows separately which of the two triggers
    // the step.
    mainCamera->render();
    EXPECT_EQ(journal.rendering, 2);
    other->render();
    EXPECT_EQ(journal.rendering, 3);
    // An overlay canvas counts the main camera, whatever its world camera.
    canvas().setRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    other->render();
    EXPECT_EQ(journal.rendering, 3);
    mainCamera->render();
    EXPECT_EQ(journal.rendering, 4);
    graphic.setEnabled(false);
    // The main camera still renders in this frame, but a disabled graphic must not react to it.
    engine::Engine::step(0.1f);
    EXPECT_EQ(journal.rendering, 4);
}

TEST_F(ModelGraphicTest, ColourReachesATextureModelsVerticesButNotASkeletalQuad) {
    InstanceThirdPartyModel factory; // lets texture models make their implements
    const engine::Color red{1, 0, 0, 1};
    {
        ModelGraphic& graphic = host();
        graphic.setModelAsset(TextureModelDataAsset::create(engine::Texture2D::create(8, 8),
                                                            TextureBasedCommonContract::defaulted, nullptr));
        engine::Engine::step(0.1f);
        // Set after a first frame with the default colour, so the test covers the change on a
        // running implement and not only the starting value.
        graphic.setColor(red);
        engine::Engine::step(0.1f);
        const auto& stream = graphic.runtimeImplement()->graphicImplement()->vertexStream();
        ASSERT_FALSE(stream.empty());
        EXPECT_EQ(stream[0].color, red.toColor32());
        // The stream belongs to the implement and the mesh to the canvas, so this line shows that
        // the new colour was also carried over.
        EXPECT_EQ(graphic.canvasRenderer().mesh()->colors32().at(0), red.toColor32());
    }
    {
        ModelGraphic& graphic = host();
        graphic.setModelAsset(spinefixed::SpineDataAsset::create(
            skeletal::test::makeAsset(), ModelAssetMeshBased::CommonContract{20, 10, {0.5f, 0.5f}, 1}, nullptr, 16));
        engine::Engine::step(0.1f);
        graphic.setColor(red);
        engine::Engine::step(0.1f);
        const auto& stream = graphic.runtimeImplement()->graphicImplement()->vertexStream();
        // Stops the test here if the stream is not the expected two triangles, before the first
        // vertex is read.
        ASSERT_EQ(stream.size(), 6u);
        // The vertices stay white after the colour change and a full frame. The texture check
        // below makes sure that this is a shown model and not the empty white display.
        EXPECT_EQ(stream[0].color, engine::Color::white().toColor32());
        EXPECT_NE(graphic.mainTexture(), engine::Texture2D::whiteTexture());
    }
}

} // namespace
