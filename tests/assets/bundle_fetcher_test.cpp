// Bundle-backed asset fetchers: the native module names the bundle of a path, the bundle loads
// over frames through the supplier pair, and a "path::sub-location" key serves the module's
// replacement for the loaded entry, asked once.

#include "assets/bundle_fetcher.h"

#include "assets/bundle_maintain.h"
#include "assets/extended_component_settings.h"
#include "assets/native_asset_manager.h"
#include "assets/native_assets.h"
#include "components/core/sprite_frames.h"
#include "host/launcher.h"
#include "models/core/model_data_asset.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/font.h"
#include "platform/engine/material.h"
#include "platform/engine/node.h"
#include "platform/engine/shader.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "tests/assets/assets_host.h"
#include "tests/assets/bundle_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using nh::test::AssetsHost;
using nh::test::FakeResolver;
using Question = FakeResolver::Question;
using ExtendedComponentSettings::AssetFetcher;

// Every test here starts with one bundle, ui.bundle, that holds two textures and depends on
// nothing. The location table is keyed by paths without the forced prefix, while the entries
// inside the bundle carry it, so a fetcher has to cut the prefix for the question and keep it for
// the entry.
class BundleFetcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        Launcher::setBundleEntryNameForcePrefix("Assets/ArtResources/");
        FakeResolver& resolver = AssetsHost::resolver();
        // Two-pixel texture entries, served in small blocks so that the load takes frames.
        engine::BundleBuilder builder("");
        for (const char* entry : {"ArtResources/ui/icon.png", "ArtResources/ui/atlas.png"}) {
            builder.entry(std::string("Assets/") + entry);
            // Raw pixels take 4 bytes each, so a 2 x 2 texture needs 2 * 2 * 4 = 16 bytes. The
            // object name lacks the leading Assets/ that the entry name has.
            builder.object("engine.Texture2D", entry, {{"format", "raw"}, {"width", 2}, {"height", 2}},
                           {std::vector<uint8_t>(16, 0x7f)});
        }
        resolver.files["ui.bundle"] = {.bytes = builder.build(), .blockSize = 64};
        // An empty list is still an answer; a load that gets no list at all ends with an error.
        resolver.dependences["ui.bundle"] = std::vector<std::string>{};
        for (const char* path : {"ui/icon.png", "ui/atlas.png::star", "::plain", "ui/atlas.png"})
            resolver.bundleLocations[path] = "ui.bundle";
    }
    // The prefix is static launcher state and would otherwise stay set for tests outside this
    // fixture.
    void TearDown() override { Launcher::setBundleEntryNameForcePrefix(""); }

    // Steps frames until the fetcher's progress leaves [0, 1) or the budget ends; the progress
    // values seen on the way.
    static std::vector<float> loadOver(AssetFetcher& fetcher, int frames = 60) {
        std::vector<float> seen;
        // The default 60 frames of 0.1 s move the clock by 6 s at most, well short of the 60 s
        // load limit, so a load seen here ends by frame steps and not by its deadline.
        for (int i = 0; i < frames; ++i) {
            const float p = fetcher.GetProgress();
            seen.push_back(p);
            // GetObject has to be polled on each round: a redirected fetcher stays at 0.95 until
            // GetObject asks the module, so waiting for progress 1 alone would use up the budget.
            // The progress is recorded before this check, so the value that ends the loop is the
            // last one returned.
            if (p < 0.0f || p >= 1.0f || (!seen.empty() && fetcher.GetObject() != nullptr))
                break;
            bundle_fixture::frame();
        }
        return seen;
    }
    size_t errors(const std::string& text) { return host.log().count(engine::LogLevel::Error, text); }

    AssetsHost host;
};

TEST_F(BundleFetcherTest, ThePrefixIsCutForTheQuestionAndKeptForTheEntry) {
    auto fetcher = BundleFetcher::createAssetFetcher<engine::Texture2D>("Assets/ArtResources/ui/icon.png");
    ASSERT_NE(fetcher, nullptr);
    EXPECT_EQ(AssetsHost::resolver().asked(Question::BundleLocation), std::vector<std::string>{"ui/icon.png"});
    // The key has no sub-location, so the bundle's own entry is served without the redirecting
    // wrapper.
    EXPECT_EQ(dynamic_cast<BundleFetcher::RedirectedBundleFetcher*>(fetcher.get()), nullptr);
    float deadline = 0.0f;
    // Creating the fetcher has already started the load, before any frame has run.
    ASSERT_TRUE(BundleMaintain::isStillLoading("ui.bundle", deadline));
    EXPECT_FLOAT_EQ(deadline, float(engine::Time::unscaledTime()) + 60.0f) << "a load of at most 60 seconds";
    const std::vector<float> seen = loadOver(*fetcher);
    EXPECT_GT(seen.size(), 2u) << "the bundle loads over stepped frames";
    auto texture = ExtendedComponentSettings::GetObject<engine::Texture2D>(fetcher.get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 2);
    EXPECT_GE(AssetsHost::resolver().count(Question::FileData), 1u);
    fetcher->Dispose();
}

TEST_F(BundleFetcherTest, ARedirectedKeyServesTheReplacementAskedOnce) {
    auto star = engine::Texture2D::create(3, 3);
    // The module answers with a handle code and not with an object, so the replacement has to be
    // registered under that code before the fetcher looks it up.
    NativeAssetManager::Assets()->attachHandleCode(star, "star-handle");
    AssetsHost::resolver().redirections["ui/atlas.png::star"] = "star-handle";

    auto fetcher = BundleFetcher::createAssetFetcher<engine::Texture2D>("Assets/ArtResources/ui/atlas.png::star");
    auto* redirected = dynamic_cast<BundleFetcher::RedirectedBundleFetcher*>(fetcher.get());
    ASSERT_NE(redirected, nullptr);
    // Three paths come from one key: the inner location loses the prefix, the native path also
    // loses everything from the "::" on, and the redirect path keeps the key whole.
    EXPECT_EQ(redirected->innerLocation(), "ui/atlas.png::star");
    EXPECT_EQ(redirected->nativePath(), "ui/atlas.png");
    EXPECT_EQ(redirected->redirectPath(), "Assets/ArtResources/ui/atlas.png::star");
    // The match is against the whole key, so neither the form without the prefix nor the one
    // without the sub-location counts.
    EXPECT_TRUE(fetcher->IsLocation("Assets/ArtResources/ui/atlas.png::star"));
    EXPECT_FALSE(fetcher->IsLocation("ui/atlas.png::star"));
    EXPECT_FALSE(fetcher->IsLocation("Assets/ArtResources/ui/atlas.png"));

    const std::vector<float> seen = loadOver(*fetcher);
    // The final sample is left out because it belongs to the round that ended the load. Before
    // that the base progress is scaled by 0.95, so even a finished base shows no more than 0.95.
    for (size_t i = 0; i + 1 < seen.size(); ++i)
        EXPECT_LE(seen[i], 0.95f) << i;
    ASSERT_EQ(fetcher->GetObject(), star) << ::testing::PrintToString(host.logged(engine::LogLevel::Error))
                                          << ::testing::PrintToString(seen);
    EXPECT_EQ(fetcher->GetProgress(), 1.0f);
    // Repeated reads return the kept replacement; the count of 1 below shows that they ask the
    // module nothing.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fetcher->GetObject(), star);
    const FakeResolver& resolver = AssetsHost::resolver();
    // The front() calls below need a recorded question, so a wrong count ends the test here.
    ASSERT_EQ(resolver.count(Question::Redirection), 1u);
    EXPECT_EQ(resolver.redirectionPaths.front(), std::make_pair(std::string("ui/atlas.png"), std::string("ui/atlas.png::star")));
    // The module was asked with the loaded atlas's handle.
    auto atlas = NativeAssetManager::Assets()->findHandled(resolver.asked(Question::Redirection).front());
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->name(), "ArtResources/ui/atlas.png");
}

// A progress-controlled base fetcher, to see the redirected progress exactly.
class SteppedFetcher final : public AssetFetcher {
public:
    float progress = 0.0f;
    std::shared_ptr<engine::Object> object;
    // Shared with the test, so the count can still be read if the owner destroys this fetcher on
    // Dispose.
    std::shared_ptr<int> disposed = std::make_shared<int>(0);
    bool IsLocation(std::string_view path) const override { return path == "base"; }
    // The object appears at full progress and not before, so a wrapper that asks too early gets
    // null.
    std::shared_ptr<engine::Object> GetObject() override { return progress >= 1.0f ? object : nullptr; }
    float GetProgress() override { return progress; }
    void Dispose() override { ++*disposed; }
};

// The first row leaves the redirection unanswered, the second answers with a code that no object
// is registered under. Both have to end in a lasting failure: null object, progress -1, one
// question and one error line, however often the caller polls.
TEST_F(BundleFetcherTest, RedirectedProgressAndFailuresStayForGood) {
    struct Row {
        const char* name;
        std::optional<std::string> answer; // nothing: no answer in the table
        const char* logText;
    };
    const Row rows[] = {
        {"empty answer", std::nullopt, "RedirectedBundleFetcher: Fetch Empty For:a.png::x"},
        {"unknown handle", "nobody", "RedirectedBundleFetcher: Missing Handle For:nobody"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AssetsHost::resolver().redirections.clear();
        if (row.answer)
            AssetsHost::resolver().redirections["a.png::x"] = *row.answer;
        auto base = std::make_unique<SteppedFetcher>();
        // Taken before the move. The wrapper owns the base from then on, so this pointer is not
        // used after Dispose.
        SteppedFetcher* stepped = base.get();
        const std::shared_ptr<int> disposed = stepped->disposed;
        // The base does deliver an object, so the failure comes from the module's answer and not
        // from the load.
        stepped->object = engine::Texture2D::create(1, 1);
        BundleFetcher::RedirectedBundleFetcher fetcher("a.png::x", "a.png", "a.png::x", std::move(base));
        stepped->progress = 0.5f;
        // The base progress is scaled: 0.5 * 0.95 = 0.475.
        EXPECT_FLOAT_EQ(fetcher.GetProgress(), 0.475f);
        EXPECT_EQ(fetcher.GetObject(), nullptr);
        stepped->progress = -0.5f;
        // A negative value marks a failure and passes through unscaled, so it does not become
        // -0.475.
        EXPECT_FLOAT_EQ(fetcher.GetProgress(), -0.5f);
        stepped->progress = 1.0f;
        // A finished base gives 1.0 * 0.95; the rest is withheld until the replacement has been
        // resolved.
        EXPECT_FLOAT_EQ(fetcher.GetProgress(), 0.95f);
        // Questions add up over the rows, so the check below compares with the count before this
        // row.
        const size_t before = AssetsHost::resolver().count(Question::Redirection);
        EXPECT_EQ(fetcher.GetObject(), nullptr);
        EXPECT_EQ(fetcher.GetObject(), nullptr);
        EXPECT_EQ(fetcher.GetProgress(), -1.0f);
        EXPECT_EQ(AssetsHost::resolver().count(Question::Redirection), before + 1);
        EXPECT_EQ(errors(row.logText), 1u);
        fetcher.Dispose();
        fetcher.Dispose();
        EXPECT_EQ(*disposed, 1) << "the base is disposed once";
    }
}

TEST_F(BundleFetcherTest, PlainKeysAndFailures) {
    // "::" at the start: a plain path, no redirection.
    auto plain = BundleFetcher::createAssetFetcher<engine::Texture2D>("::plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<BundleFetcher::RedirectedBundleFetcher*>(plain.get()), nullptr);
    EXPECT_TRUE(plain->IsLocation("::plain"));

    EXPECT_EQ(BundleFetcher::createAssetFetcher<engine::Texture2D>("Assets/ArtResources/"), nullptr);
    EXPECT_EQ(BundleFetcher::createAssetFetcher<engine::Texture2D>(""), nullptr);
    // The one question is that of "::plain"; a key that is nothing but the prefix leaves no path
    // to ask about.
    EXPECT_EQ(AssetsHost::resolver().count(Question::BundleLocation), 1u) << "an empty path asks nothing";

    // No answer and an empty answer alike: nothing, one error line, no load.
    AssetsHost::resolver().bundleLocations["blank.png"] = "";
    for (const char* path : {"unknown.png", "blank.png"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(BundleFetcher::createAssetFetcher<engine::Texture2D>(std::string("Assets/ArtResources/") + path),
                  nullptr);
        EXPECT_EQ(errors(std::string("Missing Unresolvable Bundle For: ") + path), 1u);
    }
    EXPECT_EQ(errors("Can't Create Fetcher In"), 0u);
}

// The launcher installs the twelve creators after the families, also when a family failed.
TEST(BundleFetcherStartupTest, TheTwelveCreatorsAreInstalledAfterAFailedRegistration) {
    std::vector<Launcher::FamilyRegistration> rows = nh::test::heuristicRows();
    rows.push_back({"Failing", [](Launcher::ImplementationObjects&) { throw std::runtime_error("broken"); }});
    nh::test::ServicesHost host(rows);
    FakeResolver& resolver = FakeResolver::instance();
    resolver.reset();
    resolver.exportCallbacks();
    const engine::TypeGetter types[] = {
        &engine::Object::staticType, &engine::Node::staticType, &engine::Sprite::staticType,
        &engine::Texture::staticType, &engine::Font::staticType, &SpriteFrames::staticType,
        &ModelDataAsset::staticType, &engine::RuntimeAnimatorController::staticType,
        &engine::AudioClip::staticType, &engine::AudioMixerGroup::staticType, &engine::Material::staticType,
        &engine::Shader::staticType,
    };
    const auto& strategy = ExtendedComponentSettings::GetDefaultAssetStrategy();
    // The failed registration closed the calls: each creator's question fails, which it logs.
    size_t asked = 0;
    for (engine::TypeGetter type : types) {
        SCOPED_TRACE(type().name());
        // Null alone would prove little, since a type without a creator could give it too. The
        // error line shows that a creator ran and looked for the bundle. The log keeps growing
        // over the loop, so the expected count rises by one with each type and ends at 12.
        EXPECT_EQ(strategy.fetcherForAsset(type(), "unknown/path"), nullptr);
        EXPECT_EQ(host.log().count(engine::LogLevel::Error, "Missing Unresolvable Bundle For: unknown/path"), ++asked);
    }
    // No fixture cleans up here, so the shared resolver and the static registrations are cleared
    // by hand; the throwing row would otherwise reach later tests.
    resolver.reset();
    Launcher::setFamilyRegistrations({});
}

} // namespace
