// Handle resolution through a scripted resolver, cache-or-create and cache-or-start by sign.

#include "assets/assets_invoke.h"

#include "platform/engine/application.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/font.h"
#include "platform/engine/material.h"
#include "platform/engine/shader.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "tests/assets/assets_host.h"

#include <gtest/gtest.h>

namespace {

using nh::test::AssetsHost;
using nh::test::FakeResolver;
using Question = FakeResolver::Question;
namespace AI = NativeImplement::AssetsInvoke;
using ObjectPtr = AI::ObjectPtr;

// Resolves assets by handle and creates or loads them by source sign, against a live host whose
// resolver answers from a script. A handle is first looked up among the registered assets; only
// when that gives no fitting object is the resolver asked, and the handle it answers is looked up
// in turn. By sign, a recorded asset is returned, otherwise a maker runs at once or a numbered
// course is started that finishes as the engine steps. Question and maker counts show which path
// was taken.
class AssetsInvokeTest : public ::testing::Test {
protected:
    NativeAssets& assets() { return *NativeAssetManager::Assets(); }
    FakeResolver& resolver() { return AssetsHost::resolver(); }
    // The host's constructor resets the resolver, so the count starts at zero in each test.
    size_t questions() { return resolver().count(Question::AssetHandle); }
    template <class T>
    std::shared_ptr<T> registered(std::shared_ptr<T> o, const std::string& handle) {
        // Attaching can be refused, for example when another object holds the handle, so a faulty
        // set-up shows here. Returning the object lets the member initialisers below use this.
        EXPECT_TRUE(assets().attachHandleCode(o, handle));
        return o;
    }

    // Must stay the first member: the initialisers of the two assets below call assets(), which
    // needs the manager this host makes, and members are destroyed in reverse, so the host
    // outlives them.
    AssetsHost host;
    std::shared_ptr<engine::Texture2D> texture = registered(engine::Texture2D::create(64, 32), "tex");
    std::shared_ptr<engine::Material> material =
        registered(engine::Material::create(std::make_shared<engine::Shader>("S", 1, true)), "mat");
};

TEST_F(AssetsInvokeTest, SpritesFromSpritesAndWholeTextures) {
    auto sprite = registered(engine::Sprite::create(texture, engine::Rect(0, 0, 8, 8), {0.5f, 0.5f}), "spt");
    // A handle of a live sprite gives that very sprite, without a whole-texture copy being made.
    EXPECT_EQ(AI::prepareSpriteAsset("spt"), sprite);
    EXPECT_EQ(AI::prepareSpriteAsset(std::nullopt), nullptr);
    EXPECT_EQ(questions(), 0u);

    // A texture handle: one whole-texture sprite, found again; its sign carries the handle.
    std::shared_ptr<engine::Sprite> whole = AI::prepareSpriteAsset("tex");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->texture(), texture);
    EXPECT_EQ(whole->rect(), engine::Rect(0, 0, 64, 32));
    EXPECT_EQ(whole->normalizedPivot(), engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(AI::prepareSpriteAsset("tex"), whole);
    // The sign is built from the handle "tex" and the full 64 by 32 area; with no border there is
    // no border part.
    EXPECT_EQ(assets().findBySourceSign("Spt:[tex:tex]{0,0,64,32}"), whole);
    EXPECT_TRUE(assets().ensureHandle(whole)->starts_with("[u]Spt"));
    // A second handle of the same texture: a second sprite.
    ASSERT_TRUE(assets().attachHandleCode(texture, "tex2"));
    // The handle is part of the sign, so "tex2" gives a sign not yet recorded and a new sprite,
    // though the texture is the same.
    std::shared_ptr<engine::Sprite> other = AI::prepareSpriteAsset("tex2");
    EXPECT_NE(other, whole);
    EXPECT_EQ(other->texture(), texture);
    EXPECT_EQ(questions(), 0u);

    // Neither: one question; the replacement is looked up again.
    EXPECT_EQ(AI::prepareSpriteAsset("mat"), nullptr);
    resolver().handles["missing"] = "spt";
    EXPECT_EQ(AI::prepareSpriteAsset("missing"), sprite);
    resolver().handles["late"] = "tex";
    // The answer "tex" goes through the same texture path as a direct request, so it ends at the
    // sprite already recorded for it.
    EXPECT_EQ(AI::prepareSpriteAsset("late"), whole);
    // "mat" is on the list although it names a live asset: being neither sprite nor texture, it is
    // asked about like an unknown handle.
    EXPECT_EQ(resolver().asked(Question::AssetHandle), (std::vector<std::string>{"mat", "missing", "late"}));
}

TEST_F(AssetsInvokeTest, CommonResolutionAsksOnceAndChecksTheClass) {
    // A null answer leaves the resolver unscripted for that row; questions is the expected
    // increase, not a total.
    struct Row {
        const char* name;
        std::optional<std::string> handle;
        std::optional<std::string> answer;
        ObjectPtr expected;
        size_t questions;
    };
    auto clip = registered(engine::AudioClip::create("c", 1.0f), "clip");
    const Row rows[] = {
        {"a live clip", "clip", std::nullopt, clip, 0},
        {"a null handle", std::nullopt, std::nullopt, nullptr, 0},
        {"a material asked as a clip, same handle back", "mat", "mat", nullptr, 1},
        {"unknown, empty answer", "nothing", "", nullptr, 1},
        {"unknown, answered with the clip", "nothing", "clip", clip, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The resolver's count runs on across rows, so only the difference belongs to this one.
        const size_t before = questions();
        // Two rows use the handle "nothing" with different answers, so a script left from an
        // earlier row would blur them.
        resolver().handles.clear();
        if (row.answer && row.handle)
            resolver().handles[*row.handle] = *row.answer;
        // In the "mat" row the answer is the same unfitting handle again; the lookup then gives
        // null after one question instead of asking on.
        EXPECT_EQ(AI::prepareUnityAsset<engine::AudioClip>(row.handle), row.expected);
        EXPECT_EQ(questions() - before, row.questions);
    }
    // Any class: the material itself.
    EXPECT_EQ(AI::prepareUnityAsset<engine::Object>("mat"), material);
    EXPECT_EQ(AI::prepareModelObjectAsset("mat"), nullptr);
    // A replacement of another class is returned by the common form but not taken as T.
    resolver().handles["x"] = "mat";
    // The class passed here decides whether to ask, not what may come back, so a caller of the
    // common form has to check the class of the result itself.
    EXPECT_EQ(AI::prepareCommonAsset("x", engine::AudioClip::staticType()), material);
    EXPECT_EQ(AI::prepareUnityAsset<engine::AudioClip>("x"), nullptr);
}

TEST_F(AssetsInvokeTest, FontsFallBackToArial) {
    auto font = registered(std::make_shared<engine::Font>("Serif", 20), "serif");
    EXPECT_EQ(AI::prepareFontAsset("serif", nullptr), font);

    auto arial = std::make_shared<engine::Font>("Arial", 30);
    // A current font named Arial is kept whatever its size, here 30, so repeated requests do not
    // make new fonts.
    EXPECT_EQ(AI::prepareFontAsset(std::nullopt, arial), arial);
    EXPECT_EQ(AI::prepareFontAsset("unknown", arial), arial);
    // A current font of another name and no current font at all both lead to a new Arial of size
    // 12.
    for (const std::shared_ptr<engine::Font>& current : {font, std::shared_ptr<engine::Font>()}) {
        std::shared_ptr<engine::Font> made = AI::prepareFontAsset(std::nullopt, current);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, current);
        EXPECT_EQ(made->name(), "Arial");
        EXPECT_EQ(made->fontSize(), 12);
        // The fallback gets neither a handle nor a recorded sign, so no later lookup can find it;
        // it lives only through the pointer returned.
        EXPECT_FALSE(assets().isRegistered(made.get()));
    }
    EXPECT_EQ(assets().sourcedCount(), 0u);
}

TEST_F(AssetsInvokeTest, OnlyRegisteredAssetsAreReported) {
    auto unregistered = engine::Material::create(std::make_shared<engine::Shader>("S", 1, true));
    EXPECT_EQ(AI::assetIfRegistered(unregistered), nullptr);
    EXPECT_EQ(AI::assetIfRegistered(material), material);
    engine::Object::destroyImmediate(material.get());
    // The pointer is still non-null after the object is destroyed, so a null test alone would not
    // tell that the asset is gone.
    EXPECT_EQ(AI::assetIfRegistered(material), nullptr);
    EXPECT_EQ(AI::assetIfRegistered(std::shared_ptr<engine::Material>()), nullptr);
}

TEST_F(AssetsInvokeTest, CacheOrCreateBySign) {
    // Counts the maker's runs, which is how a cache hit is told from a second creation.
    int made = 0;
    auto makeClip = [&]() -> ObjectPtr {
        ++made;
        return engine::AudioClip::create("c", 1.0f);
    };
    std::optional<std::string> handle;
    auto first = AI::CreateUnityNative<engine::AudioClip>("Aud:c", makeClip, std::nullopt, handle);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(handle, assets().ensureHandle(first));
    // Found again: nothing made; an accepted expected handle is attached, a refused one is not reported.
    EXPECT_EQ(AI::CreateUnityNative<engine::AudioClip>("Aud:c", makeClip, "voice", handle), first);
    EXPECT_EQ(handle, "voice");
    EXPECT_EQ(AI::CreateUnityNative<engine::AudioClip>("Aud:c", makeClip, "mat", handle), first);
    // "mat" already belongs to the material, so it cannot be attached. As the clip was found and
    // not made, the call falls back to the clip's own handle instead of throwing.
    EXPECT_EQ(handle, assets().ensureHandle(first));
    EXPECT_EQ(made, 1);

    // A new asset with a refused expected handle: the raised failure names both handles, and the
    // asset stays recorded.
    try {
        AI::CreateUnityNative<engine::AudioClip>("Aud:d", makeClip, "mat", handle);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        // The asset is recorded before the handle is attached, so after the exception the same
        // sign still finds it.
        const ObjectPtr recorded = assets().findBySourceSign("Aud:d");
        ASSERT_NE(recorded, nullptr);
        EXPECT_EQ(std::string(e.what()),
                  "Created Asset(" + *assets().ensureHandle(recorded) + ") Can't attach Expected Handle:mat");
    }

    // Failures go to the last-error slot; an earlier text stays for a missing object.
    NativeAssetManager::setLastError(std::nullopt);
    EXPECT_EQ(AI::CreateNativeBasic(
                  "Aud:none", engine::AudioClip::staticType(), [] { return nullptr; }, std::nullopt, handle),
              nullptr);
    EXPECT_EQ(NativeAssetManager::lastError(), "Can Not Create Or Load AudioClip As: Aud:none");
    NativeAssetManager::setLastError("earlier");
    AI::CreateNativeBasic(
        "Aud:none", engine::AudioClip::staticType(), [] { return nullptr; }, std::nullopt, handle);
    // A missing object writes its general text only into an empty slot, so a more exact reason
    // left there earlier is not lost.
    EXPECT_EQ(NativeAssetManager::lastError(), "earlier");
    EXPECT_EQ(AI::CreateNativeBasic(
                  "Aud:m", engine::AudioClip::staticType(), [&] { return ObjectPtr(material); }, std::nullopt,
                  handle),
              nullptr);
    // An object of the wrong class does replace the text: the slot still held "earlier" before
    // this call.
    EXPECT_EQ(NativeAssetManager::lastError(), "Dismatch Source AudioClip As: Aud:m");
    // Failed calls leave the output null, even though earlier calls had filled the same variable.
    EXPECT_EQ(handle, std::nullopt);

    // A sign naming a live object of another class is reloaded, replacing it and its handles.
    AI::CreateUnityNative<engine::Material>(
        "AniCon:x", [&] { return ObjectPtr(material); }, std::nullopt, handle);
    // The material recorded under this sign is no clip, so the maker runs and the clip takes over
    // the sign; the material loses its registration, the handle "mat" included.
    auto clip = AI::CreateUnityNative<engine::AudioClip>("AniCon:x", makeClip, std::nullopt, handle);
    EXPECT_EQ(assets().findBySourceSign("AniCon:x"), clip);
    EXPECT_FALSE(assets().isRegistered(material.get()));

    // A result is reported only with both an object and a non-empty handle; lacking either, its
    // length is 0.
    EXPECT_EQ(AI::resultNativeHandle(clip, std::string()).len, 0);
    EXPECT_EQ(AI::resultNativeHandle(nullptr, std::string("h")).len, 0);
    EXPECT_EQ(AI::resultNativeHandle(clip, std::string("h")).len, 1);
}

// The cell and the result are taken by value, because a coroutine keeps its own copies of such
// parameters and resumes long after the caller's arguments are gone.
NativeCoroutine::Routine loadAfterFrames(std::shared_ptr<AI::OutputCell> output, ObjectPtr result,
                                         int frames) {
    // With frames at 0 nothing is yielded, and the content is set on the first resume.
    for (int i = 0; i < frames; ++i)
        co_yield engine::NextFrame{};
    output->setContent(std::move(result));
}

TEST_F(AssetsInvokeTest, CacheOrStartNumbersCoursesAndRecordsBySign) {
    auto clip = engine::AudioClip::create("c", 1.0f);
    std::shared_ptr<LoadMaintain::LoadingCourse> course;
    auto loader = [&](int frames) {
        // The inner function copies clip and frames, since the outer call's frames is gone by the
        // time a course is started.
        return [clip, frames](std::shared_ptr<AI::OutputCell> output) {
            return loadAfterFrames(output, clip, frames);
        };
    };
    ASSERT_TRUE(AI::PendingUnityNative<engine::AudioClip>("Aud:async", loader(2), course));
    ASSERT_NE(course, nullptr);
    EXPECT_EQ(course->handle(), 1);
    EXPECT_TRUE(course->isWorking());
    // Four steps leave room for the two awaited frames as well as for starting and finishing the
    // course.
    for (int i = 0; i < 4; ++i)
        engine::Engine::step(0.1f);
    EXPECT_FALSE(course->isWorking());
    // Recorded under the sign without a handle; the synchronous request finds it.
    EXPECT_EQ(assets().findBySourceSign("Aud:async"), clip);
    std::optional<std::string> handle;
    // The maker can be null because the sign is found and the maker is not run; the clip gets its
    // handle only with this request.
    EXPECT_EQ(AI::CreateUnityNative<engine::AudioClip>("Aud:async", nullptr, std::nullopt, handle), clip);
    // Cached: true without a course; another class: false.
    EXPECT_TRUE(AI::PendingUnityNative<engine::AudioClip>("Aud:async", loader(1), course));
    EXPECT_EQ(course, nullptr);
    // Unlike the synchronous form, which reloads under the sign, a recorded asset of another class
    // makes this one refuse.
    EXPECT_FALSE(AI::PendingUnityNative<engine::Material>("Aud:async", loader(1), course));
    EXPECT_EQ(course, nullptr);
    // A routine that fails to load leaves the text.
    NativeAssetManager::setLastError(std::nullopt);
    ASSERT_TRUE(AI::PendingUnityNative<engine::AudioClip>(
        "Aud:none",
        [](std::shared_ptr<AI::OutputCell> output) { return loadAfterFrames(output, nullptr, 0); }, course));
    // The cached and the refused request in between used up no course number, so this is the
    // second.
    EXPECT_EQ(course->handle(), 2);
    engine::Engine::step(0.1f);
    engine::Engine::step(0.1f);
    EXPECT_FALSE(course->isWorking());
    EXPECT_EQ(NativeAssetManager::lastError(), "Can Not Create Or Load AudioClip As: Aud:none");
}

} // namespace
