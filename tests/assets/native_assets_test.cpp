// The asset handle registry: attaching and refusing handles, default handles by type, the sign
// cache and its clears, and the one question of the heuristic lookup.

#include "assets/native_assets.h"

#include "assets/native_asset_manager.h"
#include "components/core/sprite_frames.h"
#include "models/core/model_data_asset.h"
#include "platform/engine/animator.h"
#include "platform/engine/application.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/audio.h"
#include "platform/engine/font.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/shader.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "platform/engine/timeline.h"
#include "platform/engine/timeline_track.h"
#include "tests/assets/assets_host.h"

#include <gtest/gtest.h>

namespace test_assets {
// A mixer group of a class of its own.
class DerivedMixerGroup : public engine::AudioMixerGroup {
    ENGINE_OBJECT(DerivedMixerGroup)
public:
    using AudioMixerGroup::AudioMixerGroup;
};
} // namespace test_assets
// Registered with AudioMixerGroup as its base, so an instance also counts as an AudioMixerGroup.
// The tag test expects "Amx" for this class and "Amg" for the base itself, which means a derived
// group must not simply fall into the base's row.
ENGINE_DEFINE_TYPE(test_assets::DerivedMixerGroup,
                   {.fullName = "TestAssets.DerivedMixerGroup", .base = &engine::AudioMixerGroup::staticType})

namespace {

using nh::test::AssetsHost;
using nh::test::FakeResolver;
using ObjectPtr = NativeAssets::ObjectPtr;

// Dereferences the optional unchecked, so it needs a live object whose type has a default tag. A
// destroyed object or an asset bundle has no default handle and must not be passed here.
std::string defaultOf(const ObjectPtr& o) {
    return *NativeAssets::caculateDefaultHandleCodeForAsset(o.get());
}

// Expects a type's own row to win over the row of its base class. A type without a row falls back
// to its short name in brackets, and the asset bundle gets no tag at all.
TEST(NativeAssetsTags, RowsTopToBottom) {
    struct Row {
        const engine::Type& type;
        // std::nullopt stands for a type that gets no default handle, which differs from the
        // bracketed fallback.
        std::optional<std::string> tag;
    };
    const Row rows[] = {
        {engine::Node::staticType(), "Go"},
        {engine::Font::staticType(), "Fnt"},
        {engine::Texture2D::staticType(), "Tex"},
        {engine::RenderTexture::staticType(), "RdTx"},
        {engine::Texture::staticType(), "RwTx"},
        {engine::Sprite::staticType(), "Spt"},
        {engine::AudioClip::staticType(), "Aud"},
        {engine::Shader::staticType(), "Sdr"},
        {engine::Material::staticType(), "Mtrl"},
        {SpriteFrames::staticType(), "FrSps"},
        {engine::RuntimeAnimatorController::staticType(), "Arc"},
        {engine::AnimatorOverrideController::staticType(), "Anc"},
        {engine::AudioMixerGroup::staticType(), "Amg"},
        {test_assets::DerivedMixerGroup::staticType(), "Amx"},
        {engine::AudioMixer::staticType(), "Mix"},
        {engine::AnimationPlayableAsset::staticType(), "TaAni"},
        {engine::AudioPlayableAsset::staticType(), "TaAud"},
        {engine::ControlPlayableAsset::staticType(), "TaCtr"},
        {engine::SignalAsset::staticType(), "TaSig"},
        {engine::TimelineAsset::staticType(), "TaTl"},
        {engine::ActivationTrack::staticType(), "TtAct"},
        {engine::AnimationTrack::staticType(), "TtAni"},
        {engine::AudioTrack::staticType(), "TtAud"},
        {engine::ControlTrack::staticType(), "TtCtr"},
        {engine::GroupTrack::staticType(), "TtGrp"},
        {engine::MarkerTrack::staticType(), "TtMak"},
        {engine::SignalTrack::staticType(), "TtSig"},
        {engine::PlayableTrack::staticType(), "TtPly"},
        // Without a row: the short name in brackets.
        {engine::Mesh::staticType(), "[Mesh]"},
        {engine::TrackAsset::staticType(), "[TrackAsset]"},
        {engine::PlayableAsset::staticType(), "[PlayableAsset]"},
        {TextureModelDataAsset::staticType(), "[TextureModelDataAsset]"},
        {engine::AssetBundle::staticType(), std::nullopt},
    };
    for (const Row& row : rows) {
        // The rows share one expectation, so the trace is what tells which type failed.
        SCOPED_TRACE(row.type.fullName());
        EXPECT_EQ(NativeAssets::defaultHandleTag(row.type), row.tag);
    }
}

// A default handle is "[u]", then the type's tag, then the instance number. A mesh with number 12
// gives "[u][Mesh]12", a 2D texture with number 12 gives "[u]Tex12". The number keeps two objects
// of one type apart.
TEST(NativeAssetsTags, DefaultHandlesCarryTheInstanceNumber) {
    auto mesh = engine::Mesh::create();
    auto textureA = engine::Texture2D::create(2, 2);
    auto textureB = engine::Texture2D::create(2, 2);
    EXPECT_EQ(defaultOf(mesh), "[u][Mesh]" + std::to_string(mesh->instanceId()));
    EXPECT_EQ(defaultOf(textureA), "[u]Tex" + std::to_string(textureA->instanceId()));
    EXPECT_NE(defaultOf(textureA), defaultOf(textureB));
    // Starts at a value that shows whether the call below really wrote the number.
    int32_t instance = 7;
    EXPECT_TRUE(NativeAssets::getInstanceSerial(textureA.get(), instance));
    EXPECT_EQ(instance, textureA->instanceId());
    textureA->setName("paper");
    EXPECT_EQ(NativeAssets::getInstanceName(textureA.get()), "paper");
    // The shared pointer still holds the memory, so get() stays non-null while the engine object
    // is destroyed. The calls below must tell that state from a live object.
    engine::Object::destroyImmediate(textureA.get());
    EXPECT_EQ(NativeAssets::caculateDefaultHandleCodeForAsset(textureA.get()), std::nullopt);
    EXPECT_FALSE(NativeAssets::getInstanceSerial(textureA.get(), instance));
    // A failed query resets the output to 0; the number read earlier does not survive in it.
    EXPECT_EQ(instance, 0);
    EXPECT_EQ(NativeAssets::getInstanceName(nullptr), std::nullopt);
}

// Runs the rows in order against one registry, because later rows depend on earlier ones: "icon"
// can be refused for the second texture only after the first row gave it to the first.
TEST(NativeAssetsHandles, AttachAndRefuse) {
    NativeAssets assets;
    ObjectPtr texture = engine::Texture2D::create(2, 2);
    ObjectPtr other = engine::Texture2D::create(2, 2);
    ObjectPtr holder = engine::Mesh::create();
    struct Row {
        const char* name;
        ObjectPtr target;
        std::string handle;
        bool attached;
    };
    {
        // Plain text is accepted unless another live object holds it, and attaching it again to
        // its holder succeeds. Text that starts with "[u]" is reserved: it is accepted only when
        // it equals the target's own default. So a texture may take its own "[u]Tex" handle, but
        // not the other texture's, not "[u]Go-5" and not the bare "[u]".
        const Row rows[] = {
            {"a plain text", texture, "icon", true},
            {"the same again", texture, "icon", true},
            {"held by another live object", other, "icon", false},
            {"its own default", texture, defaultOf(texture), true},
            {"another object's default", texture, defaultOf(other), false},
            {"a node's default form", texture, "[u]Go-5", false},
            {"a bare prefix", texture, "[u]", false},
            {"another text", holder, "mesh", true},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(assets.attachHandleCode(row.target, row.handle), row.attached);
        }
    } // the rows hold their targets
    EXPECT_EQ(assets.findHandled("icon"), texture);
    EXPECT_EQ(assets.findHandled(defaultOf(texture)), texture);
    // The refused attach must leave nothing behind, neither for the texture that asked nor for the
    // object the text describes.
    EXPECT_EQ(assets.findHandled(defaultOf(other)), nullptr);
    // Several handles, the first one attached first; no default attached on top.
    EXPECT_EQ(assets.ensureHandle(texture), "icon");
    EXPECT_EQ(assets.ensureHandle(holder), "mesh");
    // The list holds just "mesh", which proves that ensureHandle returned the existing handle
    // without adding a default one.
    EXPECT_EQ(assets.listAppointedHandles(holder.get()), std::vector<std::string>{"mesh"});
    // An object without an accepted handle gives no list at all, not an empty one.
    EXPECT_EQ(assets.listAppointedHandles(other.get()), std::nullopt);
    // With no handle yet, ensureHandle attaches the default and returns it. The list after the
    // detach further down still contains it.
    EXPECT_EQ(assets.ensureHandle(other), defaultOf(other));

    // Once the holder is gone (its last holder let go: the unused-asset sweep frees it), the
    // handle is free for another object.
    texture.reset();
    // The sweep can free the texture only because the registry does not keep it alive. The reset
    // above must come first, or the test's own pointer would hold it.
    engine::Application::unloadUnusedAssets();
    EXPECT_EQ(assets.findHandled("icon"), nullptr);
    // The object already carries its default handle, so from here it has two.
    EXPECT_TRUE(assets.attachHandleCode(other, "icon"));
    // A destroyed object: its handles read null, it takes none.
    engine::Object::destroyImmediate(holder.get());
    EXPECT_EQ(assets.findHandled("mesh"), nullptr);
    // The pointer is non-null but its object is destroyed; that is refused even though "mesh" now
    // reads as free.
    EXPECT_FALSE(assets.attachHandleCode(holder, "mesh"));
    EXPECT_EQ(assets.ensureHandle(holder), std::nullopt);

    assets.detachHandleCode("icon");
    EXPECT_EQ(assets.findHandled("icon"), nullptr);
    // Detaching removes that one text and leaves the object's other handle in place.
    EXPECT_EQ(assets.listAppointedHandles(other.get()), std::vector<std::string>{defaultOf(other)});
    // An unknown text is accepted silently; the test passes as long as the call returns.
    assets.detachHandleCode("unknown");
}

// A sign maps a source to one object. replaceSourced returns the object it displaced, or null when
// there was none or when the same object is set again. A displaced object loses its registration
// and the handles it still holds.
TEST(NativeAssetsSigns, ReplaceAndClearKeepAThirdObjectsHandle) {
    NativeAssets assets;
    ObjectPtr first = engine::Texture2D::create(2, 2);
    ObjectPtr second = engine::Texture2D::create(2, 2);
    ObjectPtr third = engine::Mesh::create();
    EXPECT_EQ(assets.replaceSourced("Tex:<a>", first), nullptr);
    ASSERT_TRUE(assets.attachHandleCode(first, "shared"));
    ASSERT_TRUE(assets.attachHandleCode(first, "own"));
    // The same object again: nothing changes.
    EXPECT_EQ(assets.replaceSourced("Tex:<a>", first), nullptr);
    // Setting the same object again must not run the cleanup of a displaced one, which would have
    // dropped this handle.
    EXPECT_EQ(assets.findHandled("own"), first);

    // Meanwhile "shared" is freed and taken by a third object; a replacement drops only "own".
    assets.detachHandleCode("shared");
    ASSERT_TRUE(assets.attachHandleCode(third, "shared"));
    // Writes a stale entry straight into the handle list: "shared" now belongs to the third
    // object, yet the first one lists it. Cleanup that went by the list alone would take the
    // handle from its new holder.
    auto* entry = assets.ensureRegistered(first);
    entry->probableHandles.push_back("shared"); // as if it still listed it
    // Dropping the first object's handles has to check who holds each one now: "own" goes,
    // "shared" stays with the third object.
    EXPECT_EQ(assets.replaceSourced("Tex:<a>", second), first);
    EXPECT_EQ(assets.findHandled("own"), nullptr);
    EXPECT_EQ(assets.findHandled("shared"), third);
    EXPECT_FALSE(assets.isRegistered(first.get()));
    std::optional<std::string> handle;
    EXPECT_EQ(assets.findBySourceSign("Tex:<a>", handle), second);
    // No handle was attached to the second object by hand, so the lookup reports its default one.
    EXPECT_EQ(handle, defaultOf(second));

    // A gone target removes the sign.
    ObjectPtr gone = engine::Mesh::create();
    engine::Object::destroyImmediate(gone.get());
    // A destroyed target counts as no target: the call still returns the displaced object but
    // stores nothing in its place.
    EXPECT_EQ(assets.replaceSourced("Tex:<a>", gone), second);
    EXPECT_EQ(assets.findBySourceSign("Tex:<a>"), nullptr);
}

// Sets up three cases: an object under a sign that is reserved, one under a sign that is not, and
// one that has a handle but no sign.
TEST(NativeAssetsSigns, ClearsWithAndWithoutAReserve) {
    NativeAssets assets;
    ObjectPtr kept = engine::Texture2D::create(2, 2);
    ObjectPtr dropped = engine::Texture2D::create(2, 2);
    ObjectPtr third = engine::Mesh::create();
    assets.replaceSourced("keep", kept);
    assets.replaceSourced("drop", dropped);
    assets.attachHandleCode(kept, "k");
    assets.attachHandleCode(dropped, "d");
    assets.attachHandleCode(third, "t");
    // The reserve compares raw pointers, so its objects must stay alive while the set is used.
    const std::set<const engine::Object*> reserve{kept.get()};
    // Removes the signs of objects outside the reserve together with their handles.
    assets.clearAllMaintained(&reserve);
    EXPECT_EQ(assets.findBySourceSign("keep"), kept);
    EXPECT_EQ(assets.findHandled("k"), kept);
    EXPECT_EQ(assets.findBySourceSign("drop"), nullptr);
    EXPECT_EQ(assets.findHandled("d"), nullptr);
    EXPECT_EQ(assets.findHandled("t"), third); // not cached under a sign: untouched

    // Pruning: everything of gone objects leaves every table.
    third.reset();
    // Frees the mesh; its handle "t" still sits in the table until the pruning call below.
    engine::Application::unloadUnusedAssets();
    assets.clearAllMissed();
    // Just "k" is left: "d" went with the clear and "t" with the pruning.
    EXPECT_EQ(assets.handleCount(), 1u);
    // The dropped texture is still alive through the local pointer, but its registration ended
    // with the clear, so one entry remains.
    EXPECT_EQ(assets.registeredCount(), 1u);

    const std::set<const engine::Object*> empty;
    assets.clearAllMaintained(&empty);
    // Counts cannot be negative, so a sum of 0 shows that the three tables are empty.
    EXPECT_EQ(assets.sourcedCount() + assets.handleCount() + assets.registeredCount(), 0u);
}

// Looks a handle up in the registry first and asks the resolver at most once, when the handle is
// unknown or its object has the wrong class.
TEST(NativeAssetsHeuristic, OneQuestionAndTheHandleKeptOnAnEmptyAnswer) {
    // Declared first, so the host is destroyed after the assets that the test creates.
    AssetsHost host;
    NativeAssets& assets = *NativeAssetManager::Assets();
    ObjectPtr material = engine::Material::create(std::make_shared<engine::Shader>("S", 1, true));
    ObjectPtr clip = engine::AudioClip::create("c", 1.0f);
    assets.attachHandleCode(material, "mat");
    assets.attachHandleCode(clip, "clip");
    FakeResolver& resolver = AssetsHost::resolver();

    std::string handle = "mat";
    EXPECT_EQ(assets.findHeuristicHandled(handle, engine::Material::staticType()), material);
    // A base class is satisfied by a derived object, so this lookup also needs no question.
    EXPECT_EQ(assets.findHeuristicHandled(handle, engine::Object::staticType()), material);
    EXPECT_EQ(resolver.count(FakeResolver::Question::AssetHandle), 0u);

    // Another class: one question; an empty answer leaves the text.
    EXPECT_EQ(assets.findHeuristicHandled(handle, engine::AudioClip::staticType()), nullptr);
    EXPECT_EQ(handle, "mat");
    EXPECT_EQ(resolver.asked(FakeResolver::Question::AssetHandle), std::vector<std::string>{"mat"});

    // A replacement is looked up without a second class test.
    resolver.handles["unknown"] = "clip";
    resolver.handles["wrong"] = "mat";
    handle = "unknown";
    EXPECT_EQ(assets.findHeuristicHandled(handle, engine::AudioClip::staticType()), clip);
    // The caller's text is rewritten to the replacement, so its next lookup finds the object
    // directly.
    EXPECT_EQ(handle, "clip");
    handle = "wrong";
    // Asked for an audio clip, the call returns a material, because the replacement "mat" is not
    // tested against the class. A caller that needs the class must check the result itself.
    EXPECT_EQ(assets.findHeuristicHandled(handle, engine::AudioClip::staticType()), material);
    // One question each for "mat", "unknown" and "wrong"; a replacement does not lead to a second
    // one.
    EXPECT_EQ(resolver.count(FakeResolver::Question::AssetHandle), 3u);
}

} // namespace
