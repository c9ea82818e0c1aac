/*
 * Drives a model host on a single node with fake assets and checks what it binds, displays, logs
 * and disposes. A test gives the host an asset whose options shape the implement it makes, then
 * runs frames or renders cameras. The implement reports into a shared journal, while the display
 * is read back from the node's mesh filter and mesh renderer. Tests that check exact calls clear
 * the journal after setup, because binding and ordinary frames write to it too. The engine has to
 * shut down before the journal is destroyed.
 */
#include "models/model_renderer.h"

#include "model_fixture.h"

#include "platform/engine/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/renderer.h"
#include "platform/engine/transform.h"

#include <gtest/gtest.h>

// The miss messages expected further down name the asset by this same full name.
ENGINE_DEFINE_TYPE(modeltest::FakeModelAsset, {.fullName = "FakeModelAsset", .base = &ModelAssetMeshBased::staticType})

namespace {

using namespace modeltest;
using engine::Quaternion;
using engine::Vector3;

// Records each relay with its own name.
class Seeker final : public engine::Behaviour, public IModelSeeker {
    ENGINE_OBJECT(Seeker)
public:
    // Asks the source for its implement during the relay itself, so the recorded word shows what a
    // listener can already see at that moment.
    void onRuntimeImplementChanged(IModelController& source) override {
        heard().push_back(name + (source.runtimeImplement() ? " bound" : " none"));
    }
    // One list for all Seekers, kept for the life of the process. A test that reads it must clear
    // it first, or entries from an earlier run remain.
    static std::vector<std::string>& heard() {
        static std::vector<std::string> s;
        return s;
    }
    std::string name;
};

} // namespace

// The unnamed namespace is closed around this macro so that it expands at global scope, where
// Seeker can still be named.
ENGINE_DEFINE_TYPE(Seeker, {.fullName = "modeltest.Seeker", .base = &engine::Behaviour::staticType,
                            .interfaces = {&IModelSeeker::staticType}})

namespace {

// Compares by component with a tolerance, since poses that went through a rotation carry float
// rounding.
void expectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class ModelRendererTest : public ::testing::Test {
protected:
    // The node's implements report into the journal: they go with the engine before it does.
    void TearDown() override { engine::Engine::shutdown(); }
    // Call it once per test: a node accepts one host, so a second call would get null and
    // dereference it after the failed expectation.
    ModelRenderer& addHost() {
        ModelRenderer* host = node.addComponent<ModelRenderer>();
        EXPECT_NE(host, nullptr);
        return *host;
    }
    // A host whose asset makes no implement: each frame misses it.
    ModelRenderer& addHostWithoutImplement() {
        // Frames run on this host log errors, so its callers open a LogCapture before the first
        // one.
        ModelRenderer& host = addHost();
        host.setModelAsset(FakeModelAsset::make(journal, Options{.makesImplement = false}));
        return host;
    }
    // Needs a mesh filter on the node, which adding a host guarantees; the pointer is not checked
    // here.
    const std::shared_ptr<engine::Mesh>& shownMesh() const { return node.getComponent<engine::MeshFilter>()->sharedMesh(); }
    size_t shownMaterials() const { return node.getComponent<engine::MeshRenderer>()->sharedMaterials().size(); }

    // Just a reference: the node belongs to the engine and is gone after the shutdown in TearDown.
    engine::Node& node = engine::Node::create("host");
    Journal journal;
};

TEST_F(ModelRendererTest, RequiresFilterAndRendererAndIsOnePerNode) {
    addHost();
    EXPECT_NE(node.getComponent<engine::MeshFilter>(), nullptr);
    EXPECT_NE(node.getComponent<engine::MeshRenderer>(), nullptr);
    engine::LogCapture log;
    // The second add yields null rather than the existing host.
    EXPECT_EQ(node.addComponent<ModelRenderer>(), nullptr);
}

TEST_F(ModelRendererTest, SameAssetKeepsTheImplementAndNoneDisposesAndClears) {
    ModelRenderer& host = addHost();
    auto asset = FakeModelAsset::make(journal);
    host.setModelAsset(asset);
    frame();
    std::shared_ptr<RuntimeModelImplement> first = host.runtimeImplement();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(shownMesh(), nullptr);
    // The filter shows the very mesh the implement hands out, not a copy of it.
    EXPECT_EQ(shownMesh(), dynamic_cast<FakeImplement&>(*first).updatedMesh());

    host.setModelAsset(asset);
    frame();
    EXPECT_EQ(host.runtimeImplement(), first) << "the same asset again keeps the implement";
    EXPECT_EQ(journal.made, 1);

    // The test's own strong reference has to go before the asset is removed, otherwise the watcher
    // could not expire and the ownership check would fail.
    std::weak_ptr<RuntimeModelImplement> watcher = first;
    first.reset();
    host.setModelAsset(nullptr);
    EXPECT_EQ(journal.disposed, 1);
    EXPECT_TRUE(watcher.expired()) << "the host held the only strong reference";
    // Clearing leaves an empty mesh on the filter rather than a null one, so reading vertexCount
    // here is valid.
    EXPECT_EQ(shownMesh()->vertexCount(), 0);
    EXPECT_EQ(shownMaterials(), 0u);

    // Having no asset is a normal state and logs nothing, unlike an asset that fails to make an
    // implement.
    engine::LogCapture log;
    frame();
    EXPECT_EQ(host.runtimeImplement(), nullptr);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(ModelRendererTest, ADestroyedAssetCountsAsNone) {
    ModelRenderer& host = addHost();
    auto asset = FakeModelAsset::make(journal);
    host.setModelAsset(asset);
    frame();
    ASSERT_NE(host.runtimeImplement(), nullptr);
    // The test still holds a shared pointer to the asset, so the host cannot rely on the pointer
    // being null and must notice the destroyed state.
    engine::Object::destroyImmediate(asset.get());
    EXPECT_EQ(host.runtimeImplement(), nullptr) << "at once, before the next frame";
    EXPECT_EQ(journal.disposed, 1);
    engine::LogCapture log;
    frame();
    EXPECT_EQ(journal.disposed, 1) << "the implement of a destroyed asset is let go of";
    EXPECT_EQ(host.runtimeImplement(), nullptr);
    EXPECT_TRUE(log.entries().empty());

    host.setModelAsset(nullptr);
    auto destroyed = FakeModelAsset::make(journal);
    engine::Object::destroyImmediate(destroyed.get());
    host.setModelAsset(destroyed);
    EXPECT_EQ(host.modelAsset(), nullptr) << "setting a destroyed asset stores none";
}

TEST_F(ModelRendererTest, InTheFrameOfAnAssetChangeTheNewImplementIsBoundAndToldOnce) {
    ModelRenderer& host = addHost();
    // This frame runs before the callback is registered, so the count starts from a host that has
    // already been through its first frame.
    frame();
    int told = 0;
    host.addOnRuntimeImplementChanged([&](IModelController& source) {
        EXPECT_EQ(&source, static_cast<IModelController*>(&host));
        ++told;
    });
    Options options;
    options.knownKeys = {"hat"};
    // "cape" is missing from the known keys, yet it is still passed to the implement: the host
    // does not filter the list when it binds.
    host.equipSpritePairList() = {{"hat", nullptr, nullptr}, {"cape", nullptr, nullptr}};
    host.guideNodePairList() = {{"eye", {1, 1, 1}, {}}};
    host.setModelAsset(FakeModelAsset::make(journal, options));
    // No frame has run since the asset was set, so binding, the equipment calls, the zero-length
    // update and the notification are all done by the time this returns.
    std::shared_ptr<RuntimeModelImplement> implement = host.runtimeImplement();
    ASSERT_NE(implement, nullptr);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(journal.seekers.size(), 1u);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"equip hat", "equip cape", "update 0.000000"}))
        << "pairs in list order, then one update with dt 0";
    // The following frame must reuse that implement; a second build or notification would raise
    // one of these counts.
    frame();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(journal.made, 1);
}

TEST_F(ModelRendererTest, SeekersAreToldInComponentOrder) {
    // The list outlives a test, so it is emptied before anything is recorded.
    Seeker::heard().clear();
    // One seeker is added before the host and one after it, which shows that both sides are told
    // and in which order.
    node.addComponent<Seeker>()->name = "first";
    ModelRenderer& host = addHost();
    node.addComponent<Seeker>()->name = "second";
    host.setModelAsset(FakeModelAsset::make(journal));
    frame();
    EXPECT_EQ(Seeker::heard(), (std::vector<std::string>{"first bound", "second bound"}));
}

// The host hands the implement one callable per pair, including pairs without a node. Seekers turn
// a guide node's world pose into model space and write it to their arguments; putters take a
// model-space pose and place a bone node in the world.
TEST_F(ModelRendererTest, GuideAndBoneCallablesAgainstHandComputedPoses) {
    // The host sits at (10, 0, 0) turned 90 degrees about z; the model's datum point is (1, 1, 0).
    node.transform().setPosition({10, 0, 0});
    node.transform().setRotation(Quaternion::euler(0, 0, 90));
    engine::Node& guide = engine::Node::create("guide");
    guide.transform().setPosition({13, 4, 0});
    guide.transform().setRotation(Quaternion::euler(0, 0, 45));
    engine::Node& bone = engine::Node::create("bone");
    bone.transform().setLocalScale({3, 3, 3});
    engine::Node& straightBone = engine::Node::create("straight");

    ModelRenderer& host = addHost();
    host.guideNodePairList() = {{"eye", {2, 1, 1}, guide.transform()}, {"lost", {2, 1, 1}, {}}};
    // The second field marks a pair whose bone ignores the model's rotation; "foot" sets it and
    // "hand" does not.
    host.boneNodePairList() = {{"hand", false, bone.transform()},
                               {"foot", true, straightBone.transform()},
                               {"gone", false, {}}};
    Options options;
    options.datum = {1, 1, 0};
    host.setModelAsset(FakeModelAsset::make(journal, options));
    ASSERT_NE(host.runtimeImplement(), nullptr);
    ASSERT_EQ(journal.seekers.size(), 2u);
    ASSERT_EQ(journal.putters.size(), 3u);

    // Scale starts at 9 so that the expected 1 proves the callable wrote it.
    Vector3 position, scale{9, 9, 9};
    Quaternion rotation;
    // (13, 4) is (3, 4) from the host, (4, -3) in its turned frame; minus the datum (3, -4); times
    // the pair's scale (6, -4).
    journal.seekers[0].function(position, rotation, scale);
    EXPECT_EQ(journal.seekers[0].keyname, "eye");
    expectNear(position, {6, -4, 0});
    // This is the guide's own world angle. Measured against the host's 90 degrees it would be -45.
    EXPECT_NEAR(rotation.eulerAngles().z, 45.0f, 1e-3f);
    expectNear(scale, {1, 1, 1});
    // Without a node: the origin and no rotation before the datum step: (-1, -1) × (2, 1).
    journal.seekers[1].function(position, rotation, scale);
    expectNear(position, {-2, -1, 0});
    EXPECT_NEAR(rotation.eulerAngles().z, 0.0f, 1e-3f);

    // (1, 0) plus the datum is (2, 1) in the host's frame: (10 - 1, 2) in the world.
    journal.putters[0].function({1, 0, 0}, Quaternion::euler(0, 0, 30), {5, 5, 5});
    expectNear(bone.transform().position(), {9, 2, 0});
    // The host's 90 degrees plus the given 30.
    EXPECT_NEAR(bone.transform().rotation().eulerAngles().z, 120.0f, 1e-3f);
    // The bone began at scale 3 and was handed 5, but ends at 1: the scale argument is not
    // applied.
    expectNear(bone.transform().localScale(), {1, 1, 1});
    journal.putters[1].function({1, 0, 0}, Quaternion::euler(0, 0, 30), {5, 5, 5});
    expectNear(straightBone.transform().position(), {9, 2, 0});
    // Without the given 30 degrees, the bone keeps the host's 90 alone.
    EXPECT_NEAR(straightBone.transform().rotation().eulerAngles().z, 90.0f, 1e-3f) << "rotation ignored";
    journal.putters[2].function({1, 0, 0}, Quaternion::identity(), {1, 1, 1}); // no node: nothing
}

TEST_F(ModelRendererTest, ANewHostStartsUnflippedAtScaleOneAndClearsTheDisplayOnItsFirstFrame) {
    // The node gets a filter showing a triangle before the host arrives, standing in for content
    // left by something else.
    auto left = engine::Mesh::create();
    left->setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    node.addComponent<engine::MeshFilter>()->setSharedMesh(left);
    ModelRenderer& host = addHost();
    EXPECT_FALSE(host.AnchorFlipX());
    EXPECT_FALSE(host.AnchorFlipY());
    EXPECT_FLOAT_EQ(host.parameterSource().animationScale(), 1.0f);
    // Adding the host does not touch the display; the clearing waits for the first frame.
    EXPECT_EQ(shownMesh(), left);
    frame();
    ASSERT_NE(shownMesh(), nullptr);
    EXPECT_EQ(shownMesh()->vertexCount(), 0) << "what the node showed before is cleared";
}

TEST_F(ModelRendererTest, TheSourceReadsAndWritesTheHostsOwnFlips) {
    ModelRenderer& host = addHost();
    RuntimeModelImplement::ModelParameterSource& source = host.parameterSource();
    // The four combinations include those where x and y differ, so crossed axes would show.
    // Writing through the source and reading the host, then the reverse, proves that both work on
    // one state.
    for (const auto& [x, y] : {std::pair{true, false}, {false, true}, {true, true}, {false, false}}) {
        SCOPED_TRACE(testing::Message() << "flip x " << x << ", y " << y);
        source.setFlipX(x);
        source.setFlipY(y);
        EXPECT_EQ(host.AnchorFlipX(), x);
        EXPECT_EQ(host.AnchorFlipY(), y);
        host.setAnchorFlipX(!x);
        host.setAnchorFlipY(!y);
        EXPECT_EQ(source.flipX(), !x);
        EXPECT_EQ(source.flipY(), !y);
    }
}

TEST_F(ModelRendererTest, UpdateAnimationSetsTheAssetControllerOrNone) {
    ModelRenderer& host = addHost();
    EXPECT_FALSE(host.updateAnimation(true)) << "no animator";
    auto* animator = node.addComponent<engine::Animator>();
    auto asset = FakeModelAsset::make(journal);
    asset->controller = engine::RuntimeAnimatorController::create("walk");
    // With true as the second argument, setting the asset also hands its controller to the
    // animator.
    host.setModelAsset(asset, true);
    EXPECT_EQ(animator->runtimeAnimatorController(), asset->controller);
    // The result tells whether an animator was found, not whether a controller was set: false
    // removes the controller and the call still succeeds.
    EXPECT_TRUE(host.updateAnimation(false));
    EXPECT_EQ(animator->runtimeAnimatorController(), nullptr);
    // Goes through the interface, whose one-argument form does not touch the animator.
    static_cast<IModelController&>(host).setModelAsset(FakeModelAsset::make(journal));
    EXPECT_EQ(animator->runtimeAnimatorController(), nullptr) << "the property leaves the animator alone";
}

TEST_F(ModelRendererTest, ModifySpriteEquipChangesOnlyKnownPairs) {
    ModelRenderer& host = addHost();
    host.equipSpritePairList() = {{"hat", nullptr, nullptr}};
    auto material = engine::Material::create(nullptr);
    // The pair is stored even with no asset set, and success depends on the key being in the list.
    EXPECT_TRUE(host.modifySpriteEquip("hat", nullptr, material)) << "without an implement too";
    EXPECT_EQ(host.equipSpritePairList()[0].material, material);
    host.setModelAsset(FakeModelAsset::make(journal));
    ASSERT_NE(host.runtimeImplement(), nullptr);
    // Binding has just relayed "equip hat" from the list. Without this clear, that call would be
    // mixed up with the one made by modifySpriteEquip.
    journal.calls.clear();
    EXPECT_TRUE(host.modifySpriteEquip("hat", nullptr, nullptr));
    EXPECT_FALSE(host.modifySpriteEquip("boots", nullptr, nullptr));
    // A single entry: the refused "boots" call must not reach the implement.
    EXPECT_EQ(journal.calls, std::vector<std::string>{"equip hat"});
    EXPECT_EQ(host.equipSpritePairList().size(), 1u) << "an unknown key is not added";
}

TEST_F(ModelRendererTest, DisplayCopiesMaterialsAndBlocksOrClears) {
    ModelRenderer& host = addHost();
    Options options;
    options.materialCount = 3;
    options.blockCount = 2; // block 1 is null, block 2 is past the list
    host.setModelAsset(FakeModelAsset::make(journal, options));
    frame();
    auto* renderer = node.getComponent<engine::MeshRenderer>();
    EXPECT_EQ(shownMaterials(), 3u);
    // Reading back by index: 0 carries its block, while 1 and 2 report none for two different
    // reasons.
    engine::MaterialPropertyBlock block;
    EXPECT_TRUE(renderer->getPropertyBlock(block, 0));
    EXPECT_TRUE(block.hasProperty("_Index"));
    EXPECT_FALSE(renderer->getPropertyBlock(block, 1)) << "a null block clears its index";
    EXPECT_FALSE(renderer->getPropertyBlock(block, 2)) << "past the blocks: none";

    Options noMaterials;
    noMaterials.materialCount = -1;
    // Replaces a display of three materials, so leftovers from the earlier asset would be caught
    // in both the material list and the mesh.
    host.setModelAsset(FakeModelAsset::make(journal, noMaterials));
    frame();
    EXPECT_EQ(shownMaterials(), 0u);
    EXPECT_EQ(shownMesh()->vertexCount(), 0) << "no materials clears the display";
}

TEST_F(ModelRendererTest, AMissIsLoggedInUpdateAndLateUpdateWithTheClassName) {
    ModelRenderer& host = addHostWithoutImplement();
    engine::LogCapture log;
    frame();
    // One frame gives two entries, one from the update and one from the late update.
    ASSERT_EQ(log.count(engine::LogLevel::Error, "model runtime implement miss for FakeModelAsset!"), 2u);
    for (const engine::LogEntry& e : log.entries())
        EXPECT_EQ(e.context.get(), &host);

    // Here an implement does get made but offers no mesh facet. That counts as the same miss, and
    // the object must be disposed rather than kept.
    Options noFacet;
    noFacet.meshFacet = false;
    host.setModelAsset(FakeModelAsset::make(journal, noFacet));
    log.clear();
    frame();
    EXPECT_EQ(log.count(engine::LogLevel::Error, "model runtime implement miss for FakeModelAsset!"), 2u);
    EXPECT_EQ(journal.made, journal.disposed) << "an implement without the facet is disposed";
}

TEST_F(ModelRendererTest, CacheIsMarkedDirtyByAnimationAndEditorHooks) {
    ModelRenderer& host = addHost();
    host.setModelAsset(FakeModelAsset::make(journal));
    frame();
    EXPECT_EQ(journal.made, 1);
    // Marking the cache dirty disposes the bound implement at once, without waiting for a frame.
    host.onDidApplyAnimationProperties();
    EXPECT_EQ(journal.disposed, 1);
    // With nothing bound any more, these two hooks have nothing to dispose. The next frame
    // rebuilds once, which gives two made and one disposed.
    host.onEditorReset();
    host.onEditorValidate();
    frame();
    EXPECT_EQ(journal.made, 2);
    EXPECT_EQ(journal.disposed, 1);
}

TEST_F(ModelRendererTest, MainCameraDrivesTheRenderingStep) {
    engine::Node& cameraNode = engine::Node::create("Main Camera");
    // The tag, not the node's name, is what makes this the main camera; the assertion below
    // confirms it before the render.
    cameraNode.setTag("MainCamera");
    engine::Camera* camera = cameraNode.addComponent<engine::Camera>();
    ModelRenderer& host = addHost();
    host.setModelAsset(FakeModelAsset::make(journal));
    frame();
    // Drops the entries written by binding and by the frame, leaving only what the camera
    // triggers.
    journal.calls.clear();
    ASSERT_EQ(engine::Camera::main(), camera);
    camera->render();
    EXPECT_EQ(journal.calls, std::vector<std::string>{"rendering"}) << "a mesh facet: no direct draw";
    // Offering both facets checks precedence: the mesh facet wins and the direct draw is skipped.
    Options both;
    both.positiveFacet = true;
    host.setModelAsset(FakeModelAsset::make(journal, both));
    frame();
    journal.calls.clear();
    camera->render();
    EXPECT_EQ(journal.calls, std::vector<std::string>{"rendering"}) << "a mesh facet beside a positive one: no direct draw";
}

TEST_F(ModelRendererTest, APositiveFacetDrawsForCamerasThatSeeTheLayer) {
    engine::Node& mainNode = engine::Node::create("Main Camera");
    mainNode.setTag("MainCamera");
    engine::Camera* mainCamera = mainNode.addComponent<engine::Camera>();
    engine::Camera* other = engine::Node::create("other").addComponent<engine::Camera>();
    engine::Camera* blind = engine::Node::create("blind").addComponent<engine::Camera>();
    node.setLayer(5);
    // Clears bit 5 and keeps the others, so this camera sees every layer except the host's.
    blind->setCullingMask(~(1 << 5));
    ModelRenderer& host = addHost();
    Options options;
    // With no mesh facet to show through the mesh renderer, the implement has to draw itself for
    // the cameras.
    options.meshFacet = false;
    options.positiveFacet = true;
    host.setModelAsset(FakeModelAsset::make(journal, options));
    frame();
    journal.calls.clear();
    mainCamera->render();
    other->render();
    blind->render();
    // The main camera gives "rendering" and then "draw", the other camera adds just a "draw", and
    // the blind one adds nothing. The rendering step therefore runs once, however many cameras
    // there are.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"rendering", "draw", "draw"}));
}

// Leak counters: frames that make nothing must leave the live counts where they were.
TEST_F(ModelRendererTest, FramesWithoutAnImplementOrMeshMakeNoMeshes) {
    ModelRenderer& host = addHostWithoutImplement();
    // Stays open through the loop because the missing implement is logged twice a frame, about
    // 2,000 entries over the 1,000 frames.
    engine::LogCapture log;
    // The first frame may set up an empty display, so it runs before the baseline is taken.
    frame();
    const size_t meshes = engine::Mesh::liveCount();
    for (int i = 0; i < 1000; ++i)
        frame();
    EXPECT_EQ(engine::Mesh::liveCount(), meshes);

    Options noMesh;
    // The implement now exists but yields no mesh, a different path from having no implement at
    // all.
    noMesh.yieldsMesh = false;
    host.setModelAsset(FakeModelAsset::make(journal, noMesh));
    frame();
    // A new baseline, since the change of asset may itself alter the count; what must stay flat is
    // the frames after it.
    const size_t afterSwitch = engine::Mesh::liveCount();
    for (int i = 0; i < 1000; ++i)
        frame();
    EXPECT_EQ(engine::Mesh::liveCount(), afterSwitch);
}

TEST_F(ModelRendererTest, AssetSwapsLeaveNothingBehind) {
    ModelRenderer& host = addHost();
    host.setModelAsset(FakeModelAsset::make(journal));
    frame();
    frame();
    // The baseline is taken with one asset bound and displayed, the same state in which each swap
    // ends, so equal counts mean that the replaced one was released.
    const size_t meshes = engine::Mesh::liveCount();
    const size_t materials = engine::Material::liveCount();
    for (int i = 0; i < 100; ++i) {
        host.setModelAsset(FakeModelAsset::make(journal));
        frame();
    }
    EXPECT_EQ(engine::Mesh::liveCount(), meshes);
    EXPECT_EQ(engine::Material::liveCount(), materials);
    // One implement from the setup plus 100 from the swaps. The last is still bound, so disposals
    // stay one behind.
    EXPECT_EQ(journal.made, 101);
    EXPECT_EQ(journal.disposed, 100);
}

} // namespace
