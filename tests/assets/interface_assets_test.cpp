// The asset query and mixer parameter entry points, called by their registered names: sprite sizes
// by sprite or texture handle, and the exposed parameters of the mixer behind a mixer group.

#include "assets/interface_assets.h"

#include "assets/native_asset_manager.h"
#include "assets/native_assets.h"
#include "platform/engine/audio.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "tests/assets/assets_host.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using nh::test::AssetsHost;
using nh::test::FakeResolver;
using Question = FakeResolver::Question;

// The fetch family and the modify family are both needed, as the tests read mixer parameters as
// well as set and clear them.
std::vector<Launcher::FamilyRegistration> assetRows() {
    std::vector<Launcher::FamilyRegistration> rows = nh::test::heuristicRows();
    rows.push_back(nh::test::assetsRow<InterfaceRegister::ExpAssetFetch>("ExpAssetFetch"));
    rows.push_back(nh::test::assetsRow<InterfaceRegister::ExpAssetModify>("ExpAssetModify"));
    return rows;
}

// Sets up one mixer with the exposed parameter "Volume" at -3 and two of its groups, reachable by
// the handles "music" and "effects". The static helpers call the entry points with those handles
// as the native side would.
class InterfaceAssetsTest : public ::testing::TestWithParam<nh::test::ServicesHost::Binding> {
protected:
    // The host comes first because the resolver's callbacks are exported to its game. The resolver
    // is a shared instance, so it is reset before use and again in the destructor.
    InterfaceAssetsTest() : host(assetRows(), nullptr, GetParam()) {
        FakeResolver& resolver = FakeResolver::instance();
        resolver.reset();
        resolver.exportCallbacks(host.game());
        mixer = engine::AudioMixer::create("Master");
        mixer->exposeParameter("Volume", -3.0f);
        music = mixer->addGroup("Music");
        effects = mixer->addGroup("Effects");
        // Attaching a handle code lets an entry point find the object by this text.
        assets().attachHandleCode(music, "music");
        assets().attachHandleCode(effects, "effects");
    }
    ~InterfaceAssetsTest() override { FakeResolver::instance().reset(); }

    static NativeAssets& assets() { return *NativeAssetManager::Assets(); }
    // x and y are passed as raw references that the entry point writes through; either may be
    // null, as one test below does with x.
    static bool sizeOf(const char* handle, float* x, float* y) {
        return AssetsHost::call<NhBool(NhStrZeroTrmt, NhTypeRef, NhTypeRef)>(
                   "AssetsInvoke", "GetAssetDimensionOfSprite", NhStrZeroTrmt{handle}, NhTypeRef{x}, NhTypeRef{y}) != 0;
    }
    // The bool is the entry point's own answer, and out is written through a reference, so a
    // refused call can be told from a value that happens to match.
    static bool get(const char* group, const char* key, float* out) {
        return AssetsHost::call<NhBool(NhStrZeroTrmt, NhStrZeroTrmt, NhTypeRef)>(
                   "AssetsInvoke", "GetAssetParameterOfMixerGroupForAudio", NhStrZeroTrmt{group}, NhStrZeroTrmt{key},
                   NhTypeRef{out}) != 0;
    }
    static bool set(const char* group, const char* key, float value) {
        return AssetsHost::call<NhBool(NhStrZeroTrmt, NhStrZeroTrmt, float)>(
                   "AssetsInvoke", "ModifyAssetParameterOfMixerGroupForAudio", NhStrZeroTrmt{group},
                   NhStrZeroTrmt{key}, value) != 0;
    }
    static bool clear(const char* group, const char* key) {
        return AssetsHost::call<NhBool(NhStrZeroTrmt, NhStrZeroTrmt)>(
                   "AssetsInvoke", "ClearAssetParameterOfMixerGroupForAudio", NhStrZeroTrmt{group},
                   NhStrZeroTrmt{key}) != 0;
    }

    // Declared first, so it is built before the mixer and groups and destroyed after them.
    nh::test::ServicesHost host;
    std::shared_ptr<engine::AudioMixer> mixer;
    std::shared_ptr<engine::AudioMixerGroup> music, effects;
};

TEST_P(InterfaceAssetsTest, SpriteSizeBySpriteOrTextureHandle) {
    auto texture = engine::Texture2D::create(256, 128);
    assets().attachHandleCode(texture, "wide");
    // Cuts a 40 by 30 rectangle out of the 256 by 128 texture. The size reported for "cut" must be
    // that of the rectangle, not of the texture, and the 100 pixels per unit must not scale it.
    auto sprite = engine::Sprite::create(texture, engine::Rect{0, 0, 40, 30}, engine::Vector2(0.5f, 0.5f), 100.0f);
    assets().attachHandleCode(sprite, "cut");

    // Starts at -1, which no size can be, so the checks prove that both values were written.
    float x = -1, y = -1;
    EXPECT_TRUE(sizeOf("wide", &x, &y));
    EXPECT_EQ(x, 256.0f);
    EXPECT_EQ(y, 128.0f);
    // The whole-texture sprite is cached: a second call finds the same one.
    const size_t asked = FakeResolver::instance().count(Question::AssetHandle);
    x = y = -1;
    // A null x is accepted and y is still written.
    EXPECT_TRUE(sizeOf("wide", nullptr, &y));
    EXPECT_EQ(y, 128.0f);
    // The count of handle questions has not moved, so the second call was answered without asking
    // the resolver again.
    EXPECT_EQ(FakeResolver::instance().count(Question::AssetHandle), asked);

    EXPECT_TRUE(sizeOf("cut", &x, &y));
    EXPECT_EQ(x, 40.0f);
    EXPECT_EQ(y, 30.0f);

    // A marker in the error slot: the refused calls below must leave it as it is, since a handle
    // that leads to no sprite is reported by the answer alone.
    NativeAssetManager::setLastError("kept");
    // The value 7 matches neither size used here, so any write by a refused call would show.
    x = y = 7;
    EXPECT_FALSE(sizeOf("nobody", &x, &y));
    EXPECT_FALSE(sizeOf(nullptr, &x, &y));
    EXPECT_FALSE(sizeOf("music", &x, &y)) << "a mixer group is no sprite";
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(y, 7.0f);
    // The group is attached under "music", yet as it is not of a usable type the resolver is still
    // asked for that handle before the call answers false.
    EXPECT_EQ(FakeResolver::instance().asked(Question::AssetHandle).back(), "music");
    EXPECT_EQ(NativeAssetManager::lastError(), "kept");
}

// The value belongs to the mixer, not to the group: -20 set through "music" is read through
// "effects", and clearing it through "effects" brings -3 back for "music".
TEST_P(InterfaceAssetsTest, TwoGroupsOfOneMixerShareItsParameters) {
    float value = 9;
    EXPECT_TRUE(get("music", "Volume", &value));
    EXPECT_EQ(value, -3.0f);
    EXPECT_TRUE(set("music", "Volume", -20.0f));
    EXPECT_TRUE(get("effects", "Volume", &value));
    EXPECT_EQ(value, -20.0f);
    EXPECT_TRUE(clear("effects", "Volume"));
    EXPECT_TRUE(get("music", "Volume", &value));
    EXPECT_EQ(value, -3.0f) << "cleared: the mixer's own value again";
    // With a null output the call still answers whether the parameter can be read.
    EXPECT_TRUE(get("music", "Volume", nullptr));

    // A non-finite value is the mixer's to take or refuse; the call stays defined.
    const bool tookNaN = set("music", "Volume", std::nanf(""));
    // Compares the entry point's answer with the mixer's own for the same value, without fixing
    // which it is. It stands last because NaN may now be the parameter's value.
    EXPECT_EQ(mixer->setFloat("Volume", std::nanf("")), tookNaN);
}

TEST_P(InterfaceAssetsTest, UnknownGroupsAndParametersAnswerFalseAndWriteNothing) {
    struct Row {
        const char* group;
        const char* key;
    };
    // The mixer is a temporary, freed at the end of this statement. The group does not keep it
    // alive, which leaves a group with a valid handle but no mixer behind it.
    auto lone = std::make_shared<engine::AudioMixerGroup>("Lone", *engine::AudioMixer::create("Gone"));
    assets().attachHandleCode(lone, "lone");
    ASSERT_EQ(lone->audioMixer(), nullptr) << "its mixer is gone";
    // In order: a group without a mixer, a parameter that is not exposed, a null key, an unknown
    // handle and a null handle.
    const Row rows[] = {{"lone", "Volume"}, {"music", "Pitch"}, {"music", nullptr}, {"nobody", "Volume"}, {nullptr, "Volume"}};
    NativeAssetManager::setLastError("kept");
    for (const Row& row : rows) {
        // Null names are replaced by the text "null", since building a std::string from a null
        // pointer is undefined.
        SCOPED_TRACE(std::string(row.group ? row.group : "null") + "/" + (row.key ? row.key : "null"));
        float value = 5;
        EXPECT_FALSE(get(row.group, row.key, &value));
        // The 5 put in beforehand must survive, so a refused read does not write a default such as
        // 0.
        EXPECT_EQ(value, 5.0f);
        EXPECT_FALSE(set(row.group, row.key, 1.0f));
        EXPECT_FALSE(clear(row.group, row.key));
    }
    float value = 0;
    // "Volume" was named in several refused set and clear calls, so the mixer's -3 is read again
    // at the end.
    EXPECT_TRUE(get("music", "Volume", &value));
    EXPECT_EQ(value, -3.0f) << "the refused calls changed nothing";
    EXPECT_EQ(NativeAssetManager::lastError(), "kept");
}

INSTANTIATE_TEST_SUITE_P(Bindings, InterfaceAssetsTest, nh::test::kAssetsBindings, nh::test::bindingName);

} // namespace
