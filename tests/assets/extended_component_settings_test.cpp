/*
 * Checks how UI components get their assets and shaders: a strategy picks a fetcher by asset type,
 * fetchers of one path share one loader, and replaceable functions choose the soft-mask and
 * monochrome shaders. Loads advance only when a test steps the engine, so progress is checked
 * between steps. Actions queued with OrderForUpdate also wait for a step, which an updater
 * component on a persistent node carries out. Resources, shaders and the replaceable functions are
 * global, so whatever a test changes there has to be put back for the next one.
 */
#include "assets/extended_component_settings.h"

#include "platform/engine/async_operation.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/shader.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ECS = ExtendedComponentSettings;

namespace {

class ComponentAssetSettings : public ::testing::Test {
protected:
    // The engine is shut down before a test as well as after it, so a test does not depend on how
    // the previous one ended.
    void SetUp() override { engine::Engine::shutdown(); }
    void TearDown() override {
        engine::Resources::clear();
        engine::Engine::shutdown();
    }
    // Registers a factory rather than a finished texture; whenever the factory runs it makes a new
    // 4 x 4 texture.
    static void addTexture(const std::string& path) {
        engine::Resources::add(path, [] { return std::make_shared<engine::Texture2D>(4, 4); });
    }
};

TEST_F(ComponentAssetSettings, StrategyFallsBackToTheEngineObjectCreatorOnly) {
    ECS::AssetLoaderStrategy strategy;
    // A new strategy starts without creators, so a lookup gives null instead of falling back to
    // the default strategy.
    EXPECT_EQ(strategy.getLoaderCreator(engine::Texture2D::staticType()), nullptr);
    EXPECT_EQ(strategy.fetcherForAsset<engine::Texture2D>("a"), nullptr);

    std::vector<std::string> made;
    // The creators return an empty pointer on purpose: the test only looks at which one was called
    // and with which key, as recorded in made.
    strategy.setLoaderCreator(engine::Object::staticType(), [&](std::string_view key) {
        made.push_back("object:" + std::string(key));
        return std::unique_ptr<ECS::AssetFetcher>();
    });
    strategy.setFetcherCreator<engine::Texture>([&](std::string_view key) {
        made.push_back("texture:" + std::string(key));
        return std::unique_ptr<ECS::AssetFetcher>();
    });
    // A Texture2D has no creator of its own: its base Texture is not tried, the engine object is.
    strategy.fetcherForAsset<engine::Texture2D>("t2d");
    strategy.fetcherForAsset<engine::Texture>("tex");
    // Replacing a creator.
    strategy.setFetcherCreator<engine::Texture>([&](std::string_view key) {
        made.push_back("texture2:" + std::string(key));
        return std::unique_ptr<ECS::AssetFetcher>();
    });
    // The lookup by runtime type reaches the creator that was set through the template form, so
    // both forms use the same table.
    strategy.fetcherForAsset(engine::Texture::staticType(), "again");
    EXPECT_EQ(made, (std::vector<std::string>{"object:t2d", "texture:tex", "texture2:again"}));
}

TEST_F(ComponentAssetSettings, DefaultStrategyLoadsBuiltInResourcesAndGetObjectTestsTheClass) {
    addTexture("ui/tex");
    auto fetcher = ECS::GetDefaultAssetStrategy().fetcherForAsset<engine::Texture2D>("ui/tex");
    ASSERT_NE(fetcher, nullptr);
    EXPECT_TRUE(fetcher->IsLocation("ui/tex"));
    EXPECT_FALSE(fetcher->IsLocation("ui/other"));
    // Asking for progress is also what issues the request, so the first call gives 0 and the
    // engine steps then have something to advance.
    EXPECT_FLOAT_EQ(fetcher->GetProgress(), 0.0f);
    EXPECT_EQ(fetcher->GetObject(), nullptr);
    engine::Engine::step(0.1f);
    // Under way: the request's progress times 0.98.
    const auto& request = ECS::ResourcePathLoader::require<engine::Texture2D>("ui/tex")->content()->currentRequest();
    // Progress must be above 0 here, or the next comparison would pass as 0 == 0 without testing
    // the factor.
    ASSERT_GT(request->progress(), 0.0f);
    // With the factor, a request at 0.5 reads as 0.49, and the value stays below 1 for as long as
    // the load is under way.
    EXPECT_FLOAT_EQ(fetcher->GetProgress(), request->progress() * 0.98f);
    engine::Engine::step(0.1f);
    EXPECT_FLOAT_EQ(fetcher->GetProgress(), 1.0f);
    EXPECT_NE(ECS::GetObject<engine::Texture2D>(fetcher.get()), nullptr);
    // The object is there, but a Texture2D is not a Sprite, so the typed getter gives null instead
    // of a wrongly typed pointer.
    EXPECT_EQ(ECS::GetObject<engine::Sprite>(fetcher.get()), nullptr);
    EXPECT_EQ(ECS::GetObject<engine::Texture2D>(nullptr), nullptr);

    // The sprite creator asks for sprites: a texture path has none.
    auto sprite = ECS::GetDefaultAssetStrategy().fetcherForAsset<engine::Sprite>("ui/sprite");
    // The result is dropped because the call is made only to start the load.
    sprite->GetProgress();
    engine::Engine::step(0.1f);
    engine::Engine::step(0.1f);
    // Progress 1 means that the load is over, not that it found something; callers have to test
    // the object as well.
    EXPECT_FLOAT_EQ(sprite->GetProgress(), 1.0f);
    EXPECT_EQ(sprite->GetObject(), nullptr);
}

TEST_F(ComponentAssetSettings, FetchersOfOnePathShareOneRequestUntilTheLastIsDisposed) {
    addTexture("p");
    ECS::DefaultResourceFetcher first("p", engine::Texture2D::staticType());
    first.GetProgress();
    engine::Engine::step(0.1f);
    // Made for another type, the second fetcher still shares the first one's loader.
    ECS::DefaultResourceFetcher second("p", engine::Object::staticType());
    auto holder = ECS::ResourcePathLoader::require<engine::Texture2D>("p");
    const auto* request = holder->content()->currentRequest().get();
    second.GetProgress();
    // Comparing addresses shows that the second fetcher joined the running request and did not
    // issue a new one.
    EXPECT_EQ(holder->content()->currentRequest().get(), request);
    // The two fetchers are counted. The holder pointer owned by the test is not, since the count
    // is separate from shared ownership.
    EXPECT_EQ(holder->referenceCount(), 2);
    EXPECT_EQ(ECS::ResourcePathLoader::livePathCount(), 1u);
    std::weak_ptr<ECS::ResourcePathLoader::Holder> weak = holder;
    // The test gives up its own pointer here; otherwise the holder would outlive both fetchers and
    // the expiry check below would fail.
    holder.reset();

    first.Dispose();
    // A repeated Dispose must not release a second reference. If it did, the count would reach 0
    // and the loader would go while the other fetcher still uses it.
    first.Dispose();
    EXPECT_FALSE(weak.expired());
    second.Dispose();
    // The weak entry really expires: nothing keeps the holder.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(ECS::ResourcePathLoader::livePathCount(), 0u);
    // A disposed fetcher reports -1 instead of 0 or 1 and no longer matches its old path.
    EXPECT_EQ(first.GetProgress(), -1.0f);
    EXPECT_FALSE(first.IsLocation("p"));

    // The path can be used again after its entry has expired: a new fetcher sets up a new shared
    // loader.
    ECS::DefaultResourceFetcher third("p", engine::Texture2D::staticType());
    third.GetProgress();
    EXPECT_NE(ECS::ResourcePathLoader::require<engine::Texture2D>("p")->content().get(), nullptr);
    EXPECT_EQ(ECS::ResourcePathLoader::livePathCount(), 1u);
}

TEST_F(ComponentAssetSettings, ALoaderDisposedWhileHeldLeavesThePathTableAtOnce) {
    addTexture("p");
    auto held = ECS::ResourcePathLoader::require<engine::Texture2D>("p");
    held->content()->Dispose();
    // The old holder is still alive through held, so a weak entry left in the table could have
    // been locked again. Disposing the loader has to remove the entry itself.
    auto next = ECS::ResourcePathLoader::require<engine::Texture2D>("p");
    EXPECT_NE(next, held) << "the path starts a new shared load";
    EXPECT_EQ(next->content()->path(), "p");
}

TEST_F(ComponentAssetSettings, RequiredShadersAreCheckedInListOrder) {
    // The order matters: both the error list and the shader table are compared with it element by
    // element.
    const std::vector<std::string> names = {
        "Custom/UI/Monochrome",
        "Custom/UI/SoftMask(LocalTransform)/Default",
        "Custom/Sprites/Default",
        "Custom/Sprites/GrabBlend",
        "Custom/Sprites/Fix",
        "Custom/UI/Default",
        "Custom/UI/ColorDislocation",
        "Custom/UI/Multiply",
        "Custom/UI/GrabBlend",
        "Custom/UI/TestStrokeShadow",
        "Custom/UI/White",
        "Custom/UI/SoftMask(LocalTransform)/GrabBlend",
        "Custom/UI/SoftMask(LocalTransform)/Monochrome",
        "Custom/UI/SoftMask(LocalTransform)/Multiply",
        "Custom/UI/SoftMask(UV)",
        "Custom/Unlit/Transparent Cutout Shadow",
        "Hidden/Custom/BlurEffectConeTap",
    };
    engine::Shader::clearRegistry();
    // The list is optional so that "no errors" is the absence of a list, not an empty one.
    std::optional<std::vector<std::string>> errors;
    EXPECT_FALSE(ECS::checkResourceIntegrity(errors, false));
    ASSERT_TRUE(errors.has_value());
    std::vector<std::string> expected;
    for (const std::string& name : names)
        expected.push_back("Shader \"" + name + "\" not found!");
    EXPECT_EQ(*errors, expected) << "all 17, in list order, whatever the flag";

    for (const std::string& name : names)
        engine::Shader::add(name);
    for (bool includePotential : {false, true}) {
        const ECS::RequiredShaders table = ECS::checkRequiredShaders(includePotential);
        ASSERT_EQ(table.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(table[i].first, names[i]);
            // Each entry pairs the name with the very shader object that the registry returns for
            // it.
            EXPECT_EQ(table[i].second, engine::Shader::find(names[i]));
        }
    }
    // A list left from an earlier check is replaced by nothing when every shader is there.
    EXPECT_TRUE(ECS::checkResourceIntegrity(errors, true));
    EXPECT_FALSE(errors.has_value());

    // With a single shader gone, the list must hold just that message, and nothing left from the
    // first check.
    engine::Shader::remove("Custom/UI/White");
    EXPECT_FALSE(ECS::checkResourceIntegrity(errors, true));
    EXPECT_EQ(errors, (std::vector<std::string>{"Shader \"Custom/UI/White\" not found!"}));
    // Neither SetUp nor TearDown calls the shader registry directly, so the test restores it
    // itself.
    engine::Shader::resetRegistry();
}

TEST_F(ComponentAssetSettings, ResourceRequestIsIssuedAgainUntilItMovesAndUnloadDestroysTheAsset) {
    addTexture("p");
    auto holder = ECS::ResourcePathLoader::require<engine::Texture2D>("p");
    // The reference is valid only while holder keeps the loader alive.
    ECS::ResourcePathLoader& loader = *holder->content();
    auto* issued = loader.request().get();
    // Still at progress 0 in the same frame: issued again.
    EXPECT_NE(loader.request().get(), issued);
    engine::Engine::step(0.1f);
    auto* moving = loader.request().get();
    // Once progress has left 0 the same request is returned on each call, so a running load is not
    // restarted.
    EXPECT_EQ(loader.request().get(), moving);
    engine::Engine::step(0.1f);
    auto asset = loader.request()->asset();
    ASSERT_NE(asset, nullptr);
    loader.UnloadAsset();
    // The local shared pointer keeps the object's memory but not the asset: after the unload it is
    // marked as destroyed.
    EXPECT_FALSE(asset->isAlive());
    // A second unload finds nothing left to destroy and has to return quietly.
    loader.UnloadAsset();

    // No request from the engine: -1.
    engine::AsyncOperation::setFault(engine::RequestFault::NoRequest);
    // The path is new, so no request from the first half of the test can be reused.
    ECS::DefaultResourceFetcher none("q", engine::Object::staticType());
    EXPECT_EQ(none.GetProgress(), -1.0f);
    EXPECT_EQ(none.GetObject(), nullptr);
}

TEST_F(ComponentAssetSettings, OrderedActionsRunOnTheNextFrameInQueueOrder) {
    std::vector<std::string> ran;
    ECS::OrderForUpdate([&] { ran.push_back("a"); });
    // An action may queue another one while the queue is running. The new one waits for the
    // following frame, so actions that queue themselves again cannot hold up a frame forever.
    ECS::OrderForUpdate([&] {
        ran.push_back("b");
        ECS::OrderForUpdate([&] { ran.push_back("queued while running"); });
    });
    // The same text is queued twice on purpose: repeated actions are kept, not merged.
    ECS::OrderForUpdate([&] { ran.push_back("a"); });
    // A throwing action is logged and the rest of the queue still runs, which the next action
    // proves.
    ECS::OrderForUpdate([] { throw std::runtime_error("bad action"); });
    ECS::OrderForUpdate([&] { ran.push_back("after failure"); });
    EXPECT_TRUE(ran.empty());

    // The node was made by the first OrderForUpdate call; it needs no setup from the caller.
    engine::Node* root = engine::Node::find("StaticRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(&root->scene(), &engine::SceneManager::persistentScene());
    // The flags are masked before comparing because the node carries more than one of them.
    EXPECT_EQ(root->hideFlags() & engine::HideFlags::HideInHierarchy, engine::HideFlags::HideInHierarchy);
    EXPECT_EQ(root->hideFlags() & engine::HideFlags::DontSave, engine::HideFlags::DontSave);
    EXPECT_EQ(ECS::SilentUpdator::instance(), root->getComponent<ECS::SilentUpdator>());

    // The capture has to exist before the step that logs the exception.
    engine::LogCapture log;
    engine::Engine::step(0.1f);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "a", "after failure"}));
    EXPECT_EQ(log.count(engine::LogLevel::Exception, "bad action"), 1u);
    engine::Engine::step(0.1f);
    EXPECT_EQ(ran.back(), "queued while running");
    EXPECT_EQ(ECS::orderedCount(), 0u);

    // A second queue reuses the same node; a lost updater is made again on the node.
    ECS::OrderForUpdate([] {});
    EXPECT_EQ(engine::Node::find("StaticRoot"), root);
    // Destroying the component leaves the node in place, so the next call has to notice the loss
    // and add a new updater to the same node.
    engine::Object::destroyImmediate(root->getComponent<ECS::SilentUpdator>());
    ECS::OrderForUpdate([&] { ran.push_back("again"); });
    EXPECT_EQ(ECS::SilentUpdator::instance(), root->getComponent<ECS::SilentUpdator>());
    engine::Engine::step(0.1f);
    EXPECT_EQ(ran.back(), "again");
}

TEST_F(ComponentAssetSettings, SoftMaskMappingAndMonochromeFunctions) {
    engine::Shader::clearRegistry();
    auto fallback = engine::Shader::add("Custom/UI/SoftMask(LocalTransform)/Default");
    auto multiplyMask = engine::Shader::add("Custom/UI/SoftMask(LocalTransform)/Multiply");
    auto multiply = engine::Shader::add("Custom/UI/Multiply");
    auto uv = engine::Shader::add("Custom/UI/SoftMask(UV)");
    auto plain = engine::Shader::add("Sprites/Plain");
    auto bare = engine::Shader::add("Custom/UI/");
    auto prefixOnly = engine::Shader::add("Custom/UI/SoftMask(LocalTransform)/");

    struct Row {
        std::shared_ptr<engine::Shader> source;
        std::shared_ptr<engine::Shader> expected;
    };
    // The part after "Custom/UI/" is looked up under the soft-mask prefix: "Custom/UI/Multiply"
    // gives "Custom/UI/SoftMask(LocalTransform)/Multiply". A name outside "Custom/UI/" is appended
    // whole, and a variant that is not registered gives the Default one. The last row becomes the
    // prefix followed by "SoftMask(LocalTransform)/", which is not registered either.
    const std::vector<Row> rows = {
        {nullptr, fallback},
        {multiply, multiplyMask},
        {multiplyMask, multiplyMask}, // already a soft-mask shader
        {uv, fallback},                // no "…/SoftMask(UV)" variant
        {plain, fallback},
        {bare, fallback},              // not longer than "Custom/UI/": the whole name is the base
        {prefixOnly, fallback},        // not longer than the prefix: not a soft-mask shader
    };
    for (const Row& row : rows)
        EXPECT_EQ(ECS::softMaskReindicater()(row.source), row.expected) << (row.source ? row.source->name() : "none");
    // The same source gave the fallback a moment ago. Adding the variant changes the answer, so
    // results are looked up again on each call and not remembered.
    auto uvMask = engine::Shader::add("Custom/UI/SoftMask(LocalTransform)/SoftMask(UV)");
    EXPECT_EQ(ECS::DefaultSoftMaskShader(uv), uvMask);
    auto plainMask = engine::Shader::add("Custom/UI/SoftMask(LocalTransform)/Sprites/Plain");
    EXPECT_EQ(ECS::DefaultSoftMaskShader(plain), plainMask);

    // There is no fallback for monochrome: while the shader is not registered the answer is null.
    EXPECT_EQ(ECS::monochromeFetcher()(), nullptr);
    auto mono = engine::Shader::add("Custom/UI/Monochrome");
    EXPECT_EQ(ECS::monochromeFetcher()(), mono);
    ECS::setMonochromeFetcher([&] { return plain; });
    EXPECT_EQ(ECS::monochromeFetcher()(), plain);
    // Setting null brings back the built-in function. It is also needed because the replacement
    // captures a local variable that ends with the test.
    ECS::setMonochromeFetcher(nullptr);
    EXPECT_EQ(ECS::monochromeFetcher()(), mono);
    ECS::setSoftMaskReindicater([](const std::shared_ptr<engine::Shader>& s) { return s; });
    EXPECT_EQ(ECS::softMaskReindicater()(multiply), multiply);
    ECS::setSoftMaskReindicater(nullptr);
    engine::Shader::resetRegistry();
}

} // namespace
