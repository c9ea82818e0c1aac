// The bundle fixtures (bundle_fixture.h) are defined here, then the loading cases.
#include "tests/platform/engine/bundle_fixture.h"
#include "platform/engine/bundle_class.h"

namespace bundletest {

using engine::bundleRef;
using nlohmann::json;

// Each type names its base, and loading goes by that chain: a request for Stats also finds a
// BossStats.
ENGINE_DEFINE_TYPE(Stats, {.fullName = "bundletest.Stats", .base = &engine::ScriptableAsset::staticType})
ENGINE_DEFINE_TYPE(BossStats, {.fullName = "bundletest.BossStats", .base = &Stats::staticType})
ENGINE_DEFINE_TYPE(Marker, {.fullName = "bundletest.Marker", .base = &engine::Behaviour::staticType})

void Stats::registerMembers(engine::MemberTable<Stats>& table) {
    // Each string is the key under which a bundle object's data gives the member its value:
    // {"count", 3} ends up in Stats::count.
    table.field("count", &Stats::count)
        .field("speed", &Stats::speed)
        .field("label", &Stats::label)
        .field("partner", &Stats::partner)
        .field("texture", &Stats::texture)
        .field("tint", &Stats::tint);
}
ENGINE_DEFINE_MEMBERS(Stats)

void BossStats::registerMembers(engine::MemberTable<BossStats>& table) { table.field("rage", &BossStats::rage); }
ENGINE_DEFINE_MEMBERS(BossStats)

void Marker::registerMembers(engine::MemberTable<Marker>& table) {
    table.field("value", &Marker::value).field("sprite", &Marker::sprite);
}
ENGINE_DEFINE_MEMBERS(Marker)

engine::BundleBuilder sampleBuilder(std::string name) {
    // Starts from the shared sample assets and adds a node with a child, two stats objects and a
    // boss. An object goes to the entry opened last, so the order of these calls decides what each
    // path loads.
    engine::BundleBuilder b(std::move(name));
    // References inside a bundle go by number, so the ids of the sample texture and sprite are
    // needed to point at them.
    const nh::test::SampleIds ids = nh::test::addSampleAssets(b);
    const uint64_t tex = ids.texture;
    const uint64_t left = ids.leftSprite;
    b.entry("Assets/hero");
    b.object("engine.Node", "hero",
             {{"layer", 5},
              {"tag", "Player"},
              {"components", {{{"class", "bundletest.Marker"}, {"fields", {{"value", 7}, {"sprite", bundleRef(left)}}}}}},
              {"children", {{{"name", "arm"}, {"active", false}}}}});
    b.entry("Assets/stats");
    // The two stats objects refer to each other, so this one has to name 9 before that object is
    // added. Giving both their ids by hand makes that possible.
    b.objectWithId(8, "bundletest.Stats", "a",
                   {{"count", 3}, {"speed", 1.5}, {"label", "first"}, {"partner", bundleRef(9)}, {"texture", bundleRef(tex)},
                    {"tint", {1, 2, 3, 250}}});
    b.objectWithId(9, "bundletest.Stats", "b", {{"count", 4}, {"partner", bundleRef(8)}});
    b.entry("Assets/boss");
    b.object("bundletest.BossStats", "boss", {{"rage", 99}, {"count", 1}});
    return b;
}

// A class whose reader asks for the payload one past its last.
class PastTheLastPayload : public engine::ScriptableAsset {
    ENGINE_OBJECT(PastTheLastPayload)
};
ENGINE_DEFINE_TYPE(PastTheLastPayload,
                   {.fullName = "bundletest.PastTheLastPayload", .base = &engine::ScriptableAsset::staticType})

class PastTheLastPayloadReader final : public engine::BundleClass {
public:
    // Accepts any record, so that the load gets as far as make, where the bad request is.
    void check(const engine::BundleObjectRecord&, const engine::BundleContents&) const override {}
    // Payload indexes start at 0, so the size is one past the last: for an object with one payload
    // this asks for index 1, and the load is expected to fail there.
    std::shared_ptr<engine::Object> make(const engine::BundleObjectRecord& object,
                                         engine::BundleLinker& linker) const override {
        (void)linker.payload(object, object.payloads.size());
        // Reached only if the payload call returns. The load would then succeed and the test would
        // report it.
        return std::make_shared<PastTheLastPayload>();
    }
};

} // namespace bundletest

#include "platform/engine/application.h"
#include "platform/engine/asset_pool.h"
#include "platform/engine/font.h"
#include "platform/engine/material.h"
#include "platform/engine/routine.h"
#include "platform/engine/shader.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using namespace bundletest;
using enginetest::EngineTest;

// Builds each bundle in memory and loads it from those bytes, so a case can vary a single object
// or field and keep the rest small.
class AssetBundleTest : public EngineTest {
protected:
    // A failed load is reported here but still returns null, and callers use the result without a
    // check of their own. The name matters: a second bundle with the name of a loaded one is
    // refused.
    std::shared_ptr<AssetBundle> loadSample(std::string name = "sample") {
        auto bundle = AssetBundle::loadFromMemory(sampleBuilder(std::move(name)).build());
        EXPECT_NE(bundle, nullptr);
        return bundle;
    }
    // Requests count frames, not seconds, so the number of steps is what matters to them and not
    // the 0.1 s.
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            Engine::step(0.1f);
    }
    // The built bundle loads, but its entry at path does not: one error naming the cause, and
    // nothing left in the asset pool.
    template <class T>
    static void expectEntryLoadFails(const BundleBuilder& b, const char* path, const char* cause) {
        auto bundle = AssetBundle::loadFromMemory(b.build());
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(bundle, nullptr);
        // Starts after the bundle has loaded, so the error counted below comes from loading the
        // entry.
        LogCapture log;
        EXPECT_EQ(bundle->loadAsset<T>(path), nullptr);
        EXPECT_EQ(log.count(LogLevel::Error, cause), 1u);
        EXPECT_EQ(AssetPool::count(), 0u);
    }
};

// Compares what comes out with what sampleBuilder put in. References are compared by address,
// because everything that points at the texture or at the left sprite must share the one object
// and not hold an equal copy.
TEST_F(AssetBundleTest, EachClassRoundTripsItsFieldsAndReferences) {
    auto bundle = loadSample();
    EXPECT_EQ(bundle->name(), "sample");
    // The paths come back in the order in which the entries were added, the shared sample assets
    // first.
    EXPECT_EQ(bundle->getAllAssetNames(),
              (std::vector<std::string>{"Assets/tex.png", "Assets/sprites", "Assets/font", "Assets/shader",
                                        "Assets/glow.mat", "Assets/hero", "Assets/stats", "Assets/boss"}));

    auto tex = bundle->loadAsset<Texture2D>("Assets/tex.png");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->name(), "tex");
    EXPECT_EQ(tex->width(), 4);
    EXPECT_EQ(tex->height(), 2);
    // The pixel at (3, 1) holds its own x and y in red and green, so swapped axes or rows in the
    // wrong order would show.
    EXPECT_EQ(tex->getPixel32(3, 1), (Color32{3, 1, 7, 255}));
    EXPECT_EQ(tex->wrapMode(), TextureWrapMode::Clamp);
    EXPECT_FALSE(tex->hasMipChain());

    // The entry holds two sprites; a plain load gives the first.
    auto left = bundle->loadAsset<Sprite>("Assets/sprites");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->name(), "left");
    EXPECT_EQ(left->texture(), tex);
    EXPECT_EQ(left->rect(), (Rect{0, 0, 2, 2}));
    EXPECT_EQ(left->normalizedPivot(), (Vector2{0, 0}));
    EXPECT_EQ(left->pixelsPerUnit(), 50.0f);
    EXPECT_EQ(left->meshType(), SpriteMeshType::Tight);

    auto font = bundle->loadAsset<Font>("Assets/font");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->name(), "Serif");
    EXPECT_EQ(font->fontSize(), 18);
    EXPECT_TRUE(font->dynamic());
    EXPECT_EQ(font->fontNames(), (std::vector<std::string>{"Serif", "Arial"}));

    auto material = bundle->loadAsset<Material>("Assets/glow.mat");
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->shader(), nullptr);
    // The shader was first made because the material refers to it. Loading it by its own path has
    // to find that same object.
    EXPECT_EQ(material->shader(), bundle->loadAsset<Shader>("Assets/shader"));
    EXPECT_EQ(material->shader()->name(), "Custom/Glow");
    EXPECT_EQ(material->shader()->passCount(), 2);
    EXPECT_EQ(material->renderQueue(), 2000);
    EXPECT_EQ(material->color(), (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(material->getFloat("_Glow"), 0.25f);
    EXPECT_EQ(material->getVector("_Offset"), (Vector4{1, 2, 3, 4}));
    EXPECT_EQ(material->mainTexture(), tex);

    auto hero = bundle->loadAsset<Node>("Assets/hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->isTemplate());
    EXPECT_EQ(hero->layer(), 5);
    EXPECT_EQ(hero->tag(), "Player");
    auto* marker = hero->getComponent<Marker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->value, 7);
    EXPECT_EQ(marker->sprite.get(), left.get());
    ASSERT_EQ(hero->childCount(), 1);
    EXPECT_EQ(hero->child(0).name(), "arm");
    EXPECT_FALSE(hero->child(0).activeSelf());

    auto a = bundle->loadAsset<Stats>("Assets/stats");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->count, 3);
    EXPECT_EQ(a->speed, 1.5f);
    EXPECT_EQ(a->label, "first");
    EXPECT_EQ(a->texture.get(), tex.get());
    EXPECT_EQ(a->tint, (Color32{1, 2, 3, 250}));
    // The test reaches b only through a's reference. The cast gives null if the partner is of
    // another class, and the ASSERT stops the test before it is used.
    auto* b = dynamic_cast<Stats*>(a->partner.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), "b");
    EXPECT_EQ(b->partner.get(), a.get()); // the cycle is linked both ways
}

// Takes the same size of image through three payload formats, and checks on each a setting that
// the bundle gives as a plain number or flag.
TEST_F(AssetBundleTest, TexturePayloadsOfEachFormatDecodeOnFirstLoad) {
    auto source = Texture2D::create(8, 4, TextureFormat::RGBA32, false);
    // A single flat colour keeps the loss from the JPEG encoding small.
    source->fill({200, 100, 50, 255});
    BundleBuilder b("formats");
    b.entry("png");
    // Neither the PNG nor the JPEG object states a size, as the encoded data carries it. The raw
    // one has to, because bare pixels do not.
    b.object("engine.Texture2D", "png", {{"format", "png"}, {"readable", false}}, {source->encodeToPNG()});
    b.entry("jpeg");
    b.object("engine.Texture2D", "jpeg", {{"format", "jpeg"}, {"filterMode", 0}}, {source->encodeToJPG(95)});
    b.entry("raw");
    b.object("engine.Texture2D", "raw", {{"format", "raw"}, {"width", 8}, {"height", 4}, {"wrapMode", 2}},
             {rawBytes(8, 4)});
    auto bundle = AssetBundle::loadFromMemory(b.build());
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(AssetPool::count(), 0u); // nothing is decoded before its first load

    auto png = bundle->loadAsset<Texture2D>("png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->width(), 8);
    EXPECT_FALSE(png->isReadable());
    auto jpeg = bundle->loadAsset<Texture2D>("jpeg");
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->height(), 4);
    EXPECT_EQ(jpeg->filterMode(), FilterMode::Point);
    // JPEG is lossy, so red may be up to 6 away from the 200 that went in.
    EXPECT_NEAR(jpeg->getPixel32(3, 2).r, 200, 6);
    auto raw = bundle->loadAsset<Texture2D>("raw");
    ASSERT_NE(raw, nullptr);
    // (7, 3) is the far corner of an 8 by 4 image, so both the row length and the number of rows
    // have to be right.
    EXPECT_EQ(raw->getPixel32(7, 3), (Color32{7, 3, 7, 255}));
    EXPECT_EQ(raw->wrapMode(), TextureWrapMode::Mirror);
    // The bundle says nothing of mip levels for this texture, and it then has them.
    EXPECT_TRUE(raw->hasMipChain());
}

TEST_F(AssetBundleTest, EntriesLoadByBaseClassWithSubAssetsAndAll) {
    auto bundle = loadSample();
    EXPECT_EQ(bundle->loadAsset("Assets/boss", Stats::staticType())->name(), "boss");
    // Asked for by a class two levels up, the object still has its own type. The name here is the
    // short one, without the "bundletest." in front.
    EXPECT_EQ(bundle->loadAsset("Assets/boss", ScriptableAsset::staticType())->type().name(), "BossStats");
    EXPECT_EQ(bundle->loadAsset("Assets/tex.png", Texture::staticType())->name(), "tex");
    // The path exists, but a texture is not a sprite, so the result is null and not an object of
    // the wrong class.
    EXPECT_EQ(bundle->loadAsset("Assets/tex.png", Sprite::staticType()), nullptr);
    EXPECT_EQ(bundle->loadAsset("Assets/missing", Object::staticType()), nullptr);
    EXPECT_EQ(bundle->loadAsset("assets/tex.png", Object::staticType()), nullptr); // paths are case-sensitive

    auto sprites = bundle->loadAssetWithSubAssets("Assets/sprites", Sprite::staticType());
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->name(), "left");
    EXPECT_EQ(sprites[1]->name(), "right");
    // The list holds base pointers. The cast is valid because only sprites were asked for.
    EXPECT_EQ(static_cast<Sprite&>(*sprites[1]).border(), (Vector4{1, 0, 0, 1}));

    auto stats = bundle->loadAllAssets(Stats::staticType());
    std::vector<std::string> names;
    for (auto& s : stats)
        names.push_back(s->name());
    // In the order they were added. The boss is included because its class derives from Stats.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "boss"}));
    // The texture, two sprites, font, shader, material, hero, a, b and boss make ten. The child
    // node arm is part of hero and is not counted by itself.
    EXPECT_EQ(bundle->loadAllAssets(Object::staticType()).size(), 10u);
}

TEST_F(AssetBundleTest, ASecondLoadGivesTheSameObject) {
    auto bundle = loadSample();
    auto first = bundle->loadAsset<Sprite>("Assets/sprites");
    EXPECT_EQ(bundle->loadAsset<Sprite>("Assets/sprites"), first);
    EXPECT_EQ(bundle->loadAssetWithSubAssets("Assets/sprites", Sprite::staticType()).front(), first);
    // The texture was made together with the sprite, so loading it by path must not decode it a
    // second time.
    EXPECT_EQ(bundle->loadAsset<Texture2D>("Assets/tex.png"), first->texture());
    EXPECT_EQ(bundle->loadAsset<Node>("Assets/hero"), bundle->loadAsset<Node>("Assets/hero"));
}

TEST_F(AssetBundleTest, NodeTemplatesNeverWakeAndInstantiateIntoTheScene) {
    // The counter is static and outlives a test, so it is set to 0 before any marker is made.
    Marker::s_awakes = 0;
    auto bundle = loadSample();
    auto hero = bundle->loadAsset<Node>("Assets/hero");
    ASSERT_NE(hero, nullptr);
    // Gives an awake that was wrongly queued a frame in which to run before the count is read.
    step();
    EXPECT_EQ(Marker::s_awakes, 0);
    EXPECT_FALSE(hero->activeInHierarchy());
    // The node's own flag is still on, so it is not a cleared flag that keeps the template out of
    // the scene. That is why the copy below is active straight away.
    EXPECT_TRUE(hero->activeSelf());
    EXPECT_EQ(Node::find("hero"), nullptr);
    EXPECT_TRUE(Node::allLoaded().empty());

    // The marker of the copy wakes inside this call; no step is needed.
    Node& copy = Node::instantiate(*hero);
    EXPECT_FALSE(copy.isTemplate());
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_EQ(Marker::s_awakes, 1);
    EXPECT_EQ(Node::find("hero(Clone)"), &copy);
}

// Loads the same bytes twice, first while the bundle they depend on is absent and then while it is
// loaded.
TEST_F(AssetBundleTest, ReferencesOutsideResolveAgainstLoadedBundles) {
    BundleBuilder b("menu");
    b.dependsOn("sample");
    b.entry("Assets/menu");
    // The boss is asked for as bundletest.Stats, its base class, which is enough for the reference
    // to resolve.
    b.object("bundletest.Stats", "menu",
             {{"texture", bundleOutsideRef("sample", "Assets/tex.png", "engine.Texture2D")},
              {"partner", bundleOutsideRef("sample", "Assets/boss", "bundletest.Stats")}});
    const std::vector<uint8_t> menuBytes = b.build();

    {
        LogCapture log;
        auto menu = AssetBundle::loadFromMemory(menuBytes);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->dependencies(), (std::vector<std::string>{"sample"}));
        // A reference that finds no target does not fail the load. The object is made with a null
        // in that place and a warning names the path and the bundle.
        auto stats = menu->loadAsset<Stats>("Assets/menu");
        ASSERT_NE(stats, nullptr);
        EXPECT_EQ(stats->texture.get(), nullptr);
        EXPECT_EQ(stats->partner.get(), nullptr);
        EXPECT_EQ(log.count(LogLevel::Warning, "'Assets/tex.png' of bundle 'sample' is not resolved"), 1u);
        // Frees the name "menu", which the second load below needs.
        menu->unload(true);
    }

    // Has to be loaded before the menu entry is, so that both references find their targets.
    auto sample = loadSample();
    auto menu = AssetBundle::loadFromMemory(menuBytes);
    auto stats = menu->loadAsset<Stats>("Assets/menu");
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->texture.get(), sample->loadAsset<Texture2D>("Assets/tex.png").get());
    EXPECT_EQ(stats->partner.get(), sample->loadAsset<Stats>("Assets/boss").get());
}

TEST_F(AssetBundleTest, UnloadWithObjectsDestroysThemWithoutLeavesThemDetached) {
    for (bool withObjects : {true, false}) {
        SCOPED_TRACE(withObjects ? "with objects" : "without objects");
        auto bundle = loadSample();
        auto sprite = bundle->loadAsset<Sprite>("Assets/sprites");
        // A WeakRef follows whether the engine has destroyed the object, not the reference count:
        // sprite still holds a shared pointer here, yet the ref is null after an unload with
        // objects.
        WeakRef<Sprite> spriteRef(sprite.get());
        WeakRef<Node> heroRef(bundle->loadAsset<Node>("Assets/hero").get());
        WeakRef<AssetBundle> bundleRef(bundle.get());
        bundle->unload(withObjects);
        EXPECT_FALSE(bundle->isLoaded());
        // Null in both rounds, although the local bundle pointer keeps the memory alive.
        EXPECT_EQ(bundleRef.get(), nullptr);
        EXPECT_TRUE(AssetBundle::allLoadedAssetBundles().empty());
        EXPECT_EQ(spriteRef.get() != nullptr, !withObjects);
        EXPECT_EQ(heroRef.get() != nullptr, !withObjects);
        // An unloaded bundle may still be asked, but it gives nothing, even for an object that
        // lives on.
        EXPECT_EQ(bundle->loadAsset<Sprite>("Assets/sprites"), nullptr);
        if (!withObjects) {
            // Detached: a new load of the bundle makes new objects.
            auto again = loadSample();
            // The old sprite is still held, so its address cannot have been used again for the new
            // one.
            EXPECT_NE(again->loadAsset<Sprite>("Assets/sprites"), sprite);
            again->unload(true);
            // The detached template no longer belongs to a bundle, so no unload would remove it.
            Object::destroyImmediate(heroRef.get());
        }
    }
}

// Keeps one sprite by a shared pointer and one boss by a flag, and watches the rest through weak
// refs, which do not hold them. The sweep has to tell these apart.
TEST_F(AssetBundleTest, TheSweepFreesOnlyWhatNothingElseHolds) {
    auto bundle = loadSample();
    auto sprite = bundle->loadAsset<Sprite>("Assets/sprites"); // holds its texture
    WeakRef<Font> font(bundle->loadAsset<Font>("Assets/font").get());
    WeakRef<Material> material(bundle->loadAsset<Material>("Assets/glow.mat").get());
    WeakRef<Shader> shader(bundle->loadAsset<Shader>("Assets/shader").get());
    WeakRef<Node> hero(bundle->loadAsset<Node>("Assets/hero").get());
    auto pinned = bundle->loadAsset<Stats>("Assets/boss");
    pinned->setHideFlags(HideFlags::DontUnloadUnusedAsset);
    // Dropped before the sweep, so that only the flag can be what keeps the boss alive.
    pinned.reset();
    // The boss still exists, so this second load gives a ref to the flagged object and not to a
    // new one.
    WeakRef<Stats> boss(bundle->loadAsset<Stats>("Assets/boss").get());

    // Compared with the value from before, so the check does not depend on earlier sweeps.
    const int before = Application::unloadUnusedAssetsCount();
    Application::unloadUnusedAssets();
    EXPECT_EQ(Application::unloadUnusedAssetsCount(), before + 1);
    EXPECT_EQ(font.get(), nullptr);
    EXPECT_EQ(material.get(), nullptr); // which held the shader and the texture: freed too
    EXPECT_EQ(shader.get(), nullptr);
    EXPECT_EQ(hero.get(), nullptr);
    EXPECT_NE(boss.get(), nullptr);
    EXPECT_TRUE(sprite->isAlive());
    // The texture outlives the material because the sprite, which the test holds, refers to it as
    // well.
    EXPECT_TRUE(sprite->texture()->isAlive());
    EXPECT_TRUE(AssetPool::contains(sprite->texture().get()));
    // A swept entry is made again on its next load.
    EXPECT_NE(bundle->loadAsset<Font>("Assets/font"), nullptr);
}

TEST_F(AssetBundleTest, ANameOfALoadedBundleIsNotLoadedAgain) {
    auto first = loadSample();
    LogCapture log;
    EXPECT_EQ(AssetBundle::loadFromMemory(sampleBuilder().build()), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error, "a bundle named 'sample' is already loaded"), 1u);
    // Unnamed bundles never clash; a renamed bundle frees its old name.
    EXPECT_NE(AssetBundle::loadFromMemory(sampleBuilder("").build()), nullptr);
    EXPECT_NE(AssetBundle::loadFromMemory(sampleBuilder("").build()), nullptr);
    EXPECT_EQ(AssetBundle::findLoaded(""), nullptr) << "no name finds no bundle";
    // From here "sample" is free again while the bundle itself stays loaded.
    first->setName("old");
    EXPECT_EQ(AssetBundle::findLoaded("old"), first);
    EXPECT_NE(AssetBundle::loadFromMemory(sampleBuilder().build()), nullptr);
    // The renamed first bundle, two without a name and the new "sample".
    EXPECT_EQ(AssetBundle::allLoadedAssetBundles().size(), 4u);
}

// Runs the same sequence for several waiting times: one request for a bundle, then requests for
// entries inside it. Each round unloads at its end, because the next loads a bundle of the same
// name.
TEST_F(AssetBundleTest, RequestsCompleteAfterTheirFrames) {
    for (int frames : {1, 2, 5}) {
        SCOPED_TRACE(frames);
        AsyncOperation::setFramesToComplete(frames);
        auto request = AssetBundle::loadFromMemoryAsync(sampleBuilder().build());
        ASSERT_NE(request, nullptr);
        // Lower than any progress a request reports, so the first comparison in the loop passes.
        float last = -1;
        // Checks first and steps afterwards. With frames = 2 the request must be unfinished after
        // 0 and after 1 step, and the second step completes it. Progress may stand still but not
        // fall, and it reaches 1 only at the end.
        for (int i = 0; i < frames; ++i) {
            EXPECT_FALSE(request->isDone());
            EXPECT_LT(request->progress(), 1.0f);
            EXPECT_GE(request->progress(), last);
            EXPECT_EQ(request->assetBundle(), nullptr);
            last = request->progress();
            step();
        }
        ASSERT_TRUE(request->isDone());
        EXPECT_EQ(request->progress(), 1.0f);
        ASSERT_NE(request->assetBundle(), nullptr);

        auto entry = request->assetBundle()->loadAssetWithSubAssetsAsync("Assets/sprites", Sprite::staticType());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->asset(), nullptr);
        step(frames);
        ASSERT_TRUE(entry->isDone());
        ASSERT_EQ(entry->allAssets().size(), 2u);
        // asset() is the first of the sub-assets, and the same object that a direct load gives.
        EXPECT_EQ(entry->asset(), request->assetBundle()->loadAsset<Sprite>("Assets/sprites"));

        auto all = request->assetBundle()->loadAllAssetsAsync(Stats::staticType());
        step(frames);
        EXPECT_EQ(all->allAssets().size(), 3u);
        request->assetBundle()->unload(true);
    }
}

// A fault is fixed when a request starts. empty and stuck keep theirs although the setting is back
// to None before the first frame is stepped.
TEST_F(AssetBundleTest, RequestFaultHooks) {
    const std::vector<uint8_t> bytes = sampleBuilder().build();
    AsyncOperation::setFault(RequestFault::ThrowOnStart);
    // With this fault the call throws; with the next one it returns null. A caller has to be ready
    // for both.
    EXPECT_THROW(AssetBundle::loadFromMemoryAsync(bytes), RequestStartError);
    AsyncOperation::setFault(RequestFault::NoRequest);
    EXPECT_EQ(AssetBundle::loadFromMemoryAsync(bytes), nullptr);

    AsyncOperation::setFault(RequestFault::FinishEmpty);
    auto empty = AssetBundle::loadFromMemoryAsync(bytes);
    AsyncOperation::setFault(RequestFault::NeverFinish);
    auto stuck = AssetBundle::loadFromMemoryAsync(bytes);
    AsyncOperation::setFault(RequestFault::None);
    // Far more frames than a normal request takes in these cases, so one that is still waiting
    // will not finish.
    step(20);
    EXPECT_TRUE(empty->isDone());
    EXPECT_EQ(empty->assetBundle(), nullptr);
    EXPECT_FALSE(stuck->isDone());
    EXPECT_LT(stuck->progress(), 1.0f);
    EXPECT_TRUE(AssetBundle::allLoadedAssetBundles().empty());
    // The name was not taken by either.
    EXPECT_NE(AssetBundle::loadFromMemory(bytes), nullptr);
}

TEST_F(AssetBundleTest, EntryRequestsHonourTheFaultsAndAnUnloadedBundle) {
    auto bundle = loadSample();
    AsyncOperation::setFault(RequestFault::NoRequest);
    EXPECT_EQ(bundle->loadAssetAsync("Assets/font", Font::staticType()), nullptr);
    AsyncOperation::setFault(RequestFault::ThrowOnStart);
    EXPECT_THROW(bundle->loadAssetWithSubAssetsAsync("Assets/font", Font::staticType()), RequestStartError);
    AsyncOperation::setFault(RequestFault::FinishEmpty);
    auto empty = bundle->loadAssetAsync("Assets/font", Font::staticType());
    AsyncOperation::setFault(RequestFault::NeverFinish);
    auto stuck = bundle->loadAllAssetsAsync(Object::staticType());
    AsyncOperation::setFault(RequestFault::None);
    // Starts without a fault, but its bundle is unloaded before it completes. It must still
    // finish, with no asset, so that nobody waits on it for ever.
    auto orphaned = bundle->loadAssetAsync("Assets/font", Font::staticType());
    bundle->unload(false);
    step(4);
    EXPECT_TRUE(empty->isDone());
    EXPECT_EQ(empty->asset(), nullptr);
    EXPECT_FALSE(stuck->isDone());
    EXPECT_TRUE(orphaned->isDone());
    EXPECT_EQ(orphaned->asset(), nullptr);
    // Only stuck is left waiting; the empty and the orphaned request have both completed.
    EXPECT_EQ(AsyncOperation::pendingCount(), 1u);
}

TEST_F(AssetBundleTest, AFailedRequestFinishesWithoutABundle) {
    LogCapture log;
    auto request = AssetBundle::loadFromMemoryAsync(BundleMutator(sampleBuilder().build()).withVersion(9));
    step(2);
    // A failed load is done as well, so isDone alone does not tell success. The bundle has to be
    // checked.
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->assetBundle(), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error, "format version 9 is not supported"), 1u);
}

TEST_F(AssetBundleTest, ARequestCopiesTheBytes) {
    std::vector<uint8_t> bytes = sampleBuilder().build();
    auto request = AssetBundle::loadFromMemoryAsync(bytes);
    // Overwrites the caller's buffer while the request is pending. A request that only pointed at
    // it would read zeros and give no bundle.
    std::fill(bytes.begin(), bytes.end(), uint8_t{0});
    step(2);
    EXPECT_NE(request->assetBundle(), nullptr);
}

TEST_F(AssetBundleTest, ARoutineWaitingOnARequestResumesInTheFrameItCompletes) {
    Node& node = Node::create("waiter");
    auto* idle = node.addComponent<enginetest::Idle>();
    auto request = AssetBundle::loadFromMemoryAsync(sampleBuilder().build());
    int64_t resumedAt = -1;
    std::shared_ptr<AssetBundle> seen;
    // The lambda captures nothing, because captures live in the lambda object and not in the
    // coroutine's frame. The request is passed by value and stays in the frame; at and out are
    // references, so the locals behind them must outlive the routine.
    auto wait = [](std::shared_ptr<AssetBundleCreateRequest> r, int64_t& at,
                   std::shared_ptr<AssetBundle>& out) -> Routine {
        co_await r;
        at = Time::frameCount();
        out = r->assetBundle();
    };
    idle->startRoutine(wait(request, resumedAt, seen));
    // One frame more than the request needs, so resuming a frame late would show as 3 and not 2.
    step(3);
    EXPECT_EQ(resumedAt, 2);
    EXPECT_NE(seen, nullptr);
}

TEST_F(AssetBundleTest, AFailedEntryLoadLeavesNothingBehind) {
    BundleBuilder b("broken");
    b.entry("Assets/bad.png");
    // Four bytes are shorter than the signature that starts every PNG, so decoding has to fail.
    b.object("engine.Texture2D", "bad", {{"format", "png"}}, {{1, 2, 3, 4}});
    b.entry("Assets/user");
    // Id 1 is the texture above. The failure thus lies in a referenced object and not in the one
    // asked for, and neither may stay in the pool.
    b.object("bundletest.Stats", "user", {{"texture", bundleRef(1)}});
    expectEntryLoadFails<Stats>(b, "Assets/user", "cannot be decoded");
}

TEST_F(AssetBundleTest, AWrapModeNumberOutsideTheRangeIsIgnoredWithAWarning) {
    BundleBuilder b;
    b.entry("t");
    b.object("engine.Texture2D", "t", {{"format", "raw"}, {"width", 1}, {"height", 1}, {"wrapMode", 4}},
             {rawBytes(1, 1)});
    LogCapture log;
    auto t = AssetBundle::loadFromMemory(b.build())->loadAsset<Texture2D>("t");
    ASSERT_NE(t, nullptr);
    // Only the mode is dropped, leaving Repeat. The texture still loads and its pixel is right.
    EXPECT_EQ(t->wrapMode(), TextureWrapMode::Repeat);
    EXPECT_EQ(log.count(LogLevel::Warning, "wrap mode 4"), 1u);
    EXPECT_EQ(t->getPixel32(0, 0), (Color32{0, 0, 7, 255}));
}

} // namespace

namespace {

// A sprite whose texture comes through an outside reference: the sprite at the path of the bundle
// named (the texture being a sprite fails the load, but only once it is made).
std::vector<uint8_t> spriteThrough(const std::string& name, const std::string& target) {
    // spriteThrough("a", "b") builds bundle a, whose sprite takes its texture from "Assets/s" of
    // bundle b. With the same name twice the sprite refers to itself.
    BundleBuilder b(name);
    b.entry("Assets/s");
    b.object("engine.Sprite", "s",
             {{"texture", bundleOutsideRef(target, "Assets/s", "engine.Sprite")}, {"rect", {0, 0, 1, 1}}});
    return b.build();
}

// Bundles that refer to themselves, directly or through another loaded bundle, fail their load
// through every load path with the defined error, leave nothing loaded, and the engine goes on.
TEST_F(AssetBundleTest, ABundleThatRefersBackToAnObjectBeingMadeFailsItsLoad) {
    struct Row {
        const char* what;
        std::vector<std::vector<uint8_t>> bundles; // the first is loaded from
    };
    // The same loop with another class, so the check is not tied to sprites.
    BundleBuilder mixer("mixer");
    mixer.entry("Assets/group");
    mixer.object("engine.Audio.AudioMixerGroup", "group",
                 {{"mixer", bundleOutsideRef("mixer", "Assets/group", "engine.Audio.AudioMixerGroup")}});
    const Row rows[] = {
        {"a sprite whose texture is itself", {spriteThrough("self", "self")}},
        {"a mixer group whose mixer is itself", {mixer.build()}},
        {"two bundles referring to each other", {spriteThrough("a", "b"), spriteThrough("b", "a")}},
    };
    using Load = std::function<bool(AssetBundle&, const std::string& path)>;
    // Every loader answers only whether something was loaded, so one pair of checks serves all
    // four.
    const std::pair<const char*, Load> loads[] = {
        {"loadAsset", [](AssetBundle& b, const std::string& path) { return b.loadAsset(path, Object::staticType()) != nullptr; }},
        {"loadAssetWithSubAssets",
         [](AssetBundle& b, const std::string& path) { return !b.loadAssetWithSubAssets(path, Object::staticType()).empty(); }},
        {"loadAllAssets", [](AssetBundle& b, const std::string&) { return !b.loadAllAssets(Object::staticType()).empty(); }},
        {"loadAssetAsync",
         [](AssetBundle& b, const std::string& path) {
             // The request needs frames to complete. step is static, which lets the lambda call it
             // without capturing the test.
             auto request = b.loadAssetAsync(path, Object::staticType());
             step(3);
             return request->isDone() && request->asset() != nullptr;
         }},
    };
    for (const Row& row : rows) {
        for (const auto& [how, load] : loads) {
            SCOPED_TRACE(testing::Message() << row.what << ", " << how);
            std::vector<std::shared_ptr<AssetBundle>> bundles;
            // All bundles of the row are loaded before any entry is. With b missing, a's reference
            // would simply be unresolved and there would be no loop.
            for (const auto& bytes : row.bundles)
                bundles.push_back(AssetBundle::loadFromMemory(bytes));
            ASSERT_NE(bundles.front(), nullptr);
            // Each of these bundles has one entry, "Assets/s" or "Assets/group".
            const std::string path = bundles.front()->getAllAssetNames().front();
            LogCapture log;
            EXPECT_FALSE(load(*bundles.front(), path));
            EXPECT_EQ(log.count(LogLevel::Error, "needs itself to be made"), 1u);
            // The loop gives one error in total: the loads around the one that failed do not
            // report it again.
            EXPECT_EQ(log.count(LogLevel::Error), 1u);
            EXPECT_EQ(AssetPool::count(), 0u);
            // Nothing is left marked as being made: the same load fails the same way again.
            EXPECT_FALSE(load(*bundles.front(), path));
            // The capture is still the same one, so the second failure makes two.
            EXPECT_EQ(log.count(LogLevel::Error, "needs itself to be made"), 2u);
            // Frees the names for the next loader, which loads the same bundles again.
            AssetBundle::unloadAllAssetBundles(true);
        }
    }
    // The engine goes on.
    auto sample = loadSample();
    EXPECT_NE(sample->loadAsset<Sprite>("Assets/sprites"), nullptr);
}

// A chain of bundles, each referring to the next, deeper than the nesting bound ends the same way.
TEST_F(AssetBundleTest, NestedLoadsDeeperThanTheBoundFailTheWholeChain) {
    // The chain runs from c0 to c39, and the last one points at c40, which is not loaded. The
    // number has to stay above the nesting bound, or the chain would end at that gap without
    // reaching it.
    constexpr int kBundles = 40;
    for (int i = 0; i < kBundles; ++i)
        ASSERT_NE(AssetBundle::loadFromMemory(spriteThrough("c" + std::to_string(i), "c" + std::to_string(i + 1))),
                  nullptr);
    LogCapture log;
    EXPECT_EQ(AssetBundle::findLoaded("c0")->loadAsset<Sprite>("Assets/s"), nullptr);
    // One message for the whole chain, although every load on the way down fails with it.
    EXPECT_EQ(log.count(LogLevel::Error, "nested loads"), 1u);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_EQ(AssetPool::count(), 0u);
}

TEST_F(AssetBundleTest, AReaderAskingForAPayloadPastTheLastFailsTheLoad) {
    // Has to come before the entry is loaded, since this reader is what makes the object.
    registerBundleClass(PastTheLastPayload::staticType(), std::make_shared<PastTheLastPayloadReader>());
    BundleBuilder b("probe");
    b.entry("Assets/probe");
    // One payload of three bytes: its only index is 0, so the reader asks for 1.
    b.object("bundletest.PastTheLastPayload", "probe", json::object(), {{1, 2, 3}});
    expectEntryLoadFails<PastTheLastPayload>(b, "Assets/probe", "has no payload 1");
}

} // namespace
