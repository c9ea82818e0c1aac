// Small components of the card-game templates: mixer routing by key, the pointer listener, the
// sprite-textured renderer and the per-platform font size.

#include "cardgame/scene_utilities.h"

#include "platform/engine/audio.h"
#include "platform/engine/boxed_value.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/material.h"
#include "platform/engine/node.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/raw_input.h"
#include "platform/engine/reflection.h"
#include "platform/engine/renderer.h"
#include "platform/engine/application.h"
#include "platform/engine/sprite.h"
#include "platform/engine/text.h"
#include "platform/engine/texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Node;

// Runs small scene components in a live engine and checks what they leave behind on other objects:
// the mixer group of an audio source, the events a listener relays, the material of a renderer and
// the font size of a text. The initializer keeps its key-to-group map in static state, so the
// fixture clears it around each test and shuts the engine down at the end. The helpers build a
// node inactive, fill in the component's fields and then activate it, because the components act
// on those fields as they wake.
class SceneUtilitiesTest : public ::testing::Test {
protected:
    // Cleared before as well as after a test: the first map wins, so one left over would make the
    // test's own initializer count for nothing.
    void SetUp() override { AudioMixerInitializer::resetForTesting(); }
    void TearDown() override {
        AudioMixerInitializer::resetForTesting();
        engine::Input::reset();
        engine::Engine::shutdown();
    }
    // An initializer that wakes with the given pairs.
    static void initializer(std::vector<AudioMixerInitializer::AudioMixerRef> refs) {
        Node& n = Node::create("mixers");
        // On an active node the component would wake inside addComponent, before its pairs were
        // assigned.
        n.setActive(false);
        n.addComponent<AudioMixerInitializer>()->audioMixerRefs = std::move(refs);
        n.setActive(true);
    }
    // Returns the source after activation, without stepping a frame, so the callers see the group
    // that waking alone has chosen.
    static engine::AudioSource& routed(const std::string& key) {
        Node& n = Node::create("sound");
        n.setActive(false);
        // Source, modifier and key are all in place before the node is activated; the modifier
        // needs both the source beside it and its key when it wakes.
        auto* source = n.addComponent<engine::AudioSource>();
        n.addComponent<AudioMixerGroupModifier>()->audioMixerGroupKey = key;
        n.setActive(true);
        return *source;
    }
};

TEST_F(SceneUtilitiesTest, MixerGroupsComeFromTheFirstInitializerAndGoneGroupsRouteNowhere) {
    auto mixer = engine::AudioMixer::create("Main");
    auto music = mixer->addGroup("Music");
    auto sfx = mixer->addGroup("Sfx");
    EXPECT_EQ(routed("music").outputAudioMixerGroup(), nullptr) << "before any initializer";
    // "music" is listed twice, first with sfx and then with music. The expectation below compares
    // with music, so a map that kept the first pair would fail.
    initializer({{"music", sfx.get()}, {"music", music.get()}, {"sfx", sfx.get()}});
    // This one would move "music" to sfx and add "voice". Checking both keys shows that the second
    // list is dropped whole, not merged for the keys that are new.
    initializer({{"music", sfx.get()}, {"voice", sfx.get()}}); // ignored: the map exists
    EXPECT_EQ(routed("music").outputAudioMixerGroup(), music) << "the later pair of a key wins";
    EXPECT_EQ(routed("voice").outputAudioMixerGroup(), nullptr);

    engine::AudioSource& source = routed("sfx");
    EXPECT_EQ(source.outputAudioMixerGroup(), sfx);
    auto* modifier = source.node().getComponent<AudioMixerGroupModifier>();
    modifier->ChangeAudioMixerGroupByKey("");
    EXPECT_EQ(source.outputAudioMixerGroup(), sfx) << "an empty key changes nothing";
    // Unlike the empty key, a key that is not in the map clears the route the source had.
    modifier->ChangeAudioMixerGroupByKey("unknown");
    EXPECT_EQ(source.outputAudioMixerGroup(), nullptr);
    // The lookup returns a list of matches, and a size of one also rules out a second overload
    // under the same name.
    const auto byName = engine::findMethods(AudioMixerGroupModifier::staticType(), "ChangeAudioMixerGroupByKey",
                                            engine::BindingFlags::AllInstance);
    ASSERT_EQ(byName.size(), 1u) << "the script runtime reaches it by its registered name";
    // The source has no group at this point, so finding sfx on it afterwards can only come from
    // this call. The argument is boxed as a std::string to match the text the method takes, not as
    // a pointer to a literal.
    byName[0]->invoke(engine::box(modifier), {engine::box(std::string("sfx"))});
    EXPECT_EQ(source.outputAudioMixerGroup(), sfx);

    // Destroys the engine object while the local handle still exists. The lookup must then give
    // null, not a group that is gone.
    engine::Object::destroyImmediate(music.get());
    EXPECT_EQ(AudioMixerInitializer::GetAudioMixerGroup("music"), nullptr) << "held weakly";
}

TEST_F(SceneUtilitiesTest, TheListenerRelaysOnlyTheSubscribedPointerEvents) {
    // With 800 by 600 pixels, the mouse at (400, 300) is the exact centre of the view, which the
    // camera at x 0 and y 0 places over the 2 by 2 box at the origin.
    engine::Screen::setResolution(800, 600, false);
    Node& cameraNode = Node::create("camera");
    cameraNode.setTag("MainCamera");
    cameraNode.transform().setPosition({0, 0, -10});
    cameraNode.addComponent<engine::Camera>();
    Node& box = Node::create("box");
    box.addComponent<engine::BoxCollider2D>()->setSize({2, 2});
    auto* listener = box.addComponent<MouseInteractListener>();
    std::vector<std::string> heard;
    listener->AddListener([&](Node& n) { heard.push_back("enter " + n.name()); },
                          MouseInteractListener::MouseEventType::Enter);
    listener->AddListener([&](Node& n) { heard.push_back("down " + n.name()); },
                          MouseInteractListener::MouseEventType::Down);
    // The cast value matches neither Enter nor Down. If the listener ran it for some other event,
    // "other" would turn up in the lists compared below.
    listener->AddListener([&](Node&) { heard.push_back("other"); },
                          static_cast<MouseInteractListener::MouseEventType>(7));
    // Position and button are set before the step, so a single frame sees both changes together.
    auto frame = [](engine::Vector2 at, bool held) {
        engine::Input::setMousePosition(at);
        engine::Input::setMouseButton(0, held);
        engine::Engine::step(0.02f);
    };
    frame({400, 300}, false);
    EXPECT_EQ(heard, (std::vector<std::string>{"enter box"}));
    // The pointer stays on the box, so holding the button adds "down" without a second "enter".
    // The release and the move to the corner that follow add nothing.
    frame({400, 300}, true);
    frame({400, 300}, false);
    frame({0, 0}, false);
    EXPECT_EQ(heard, (std::vector<std::string>{"enter box", "down box"})) << "no up or exit subscribers";
}

TEST_F(SceneUtilitiesTest, TheRendererMaterialShowsTheSpriteAndOnlyTheOwnMaterialIsDestroyed) {
    auto shared = engine::Material::create(nullptr);
    Node& spriteNode = Node::create("sprite");
    auto* sprite = spriteNode.addComponent<engine::SpriteRenderer>();
    auto texture = engine::Texture2D::create(4, 4);
    sprite->setSprite(engine::Sprite::create(texture, engine::Rect(0, 0, 4, 4), {0.5f, 0.5f}));

    Node& board = Node::create("board");
    auto* renderer = board.addComponent<engine::MeshRenderer>();
    renderer->setSharedMaterial(shared);
    auto* modifier = board.addComponent<RendererMaterialModifier>();
    modifier->sourceSprite = sprite;
    // The first call gives the renderer a material of its own, made from the shared one, and
    // writes the sprite's texture there. Writing to the shared material would change every
    // renderer that uses it.
    modifier->ModifyMainTextureFromSprite();
    std::shared_ptr<engine::Material> own = renderer->sharedMaterial();
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->mainTexture(), texture);
    EXPECT_EQ(shared->mainTexture(), nullptr);
    // Without a sprite the texture is cleared, so an old picture does not stay on the board.
    sprite->setSprite(nullptr);
    modifier->ModifyMainTextureFromSprite();
    EXPECT_EQ(renderer->sharedMaterial(), own) << "the own material is reused";
    EXPECT_EQ(own->mainTexture(), nullptr);
    // A material set from outside meanwhile: a new own copy of it, the old own one destroyed.
    renderer->setSharedMaterial(shared);
    modifier->ModifyMainTextureFromSprite();
    // The local variable still refers to the previous own material, which is how its destruction
    // can be seen; it is read again from the renderer right after.
    EXPECT_TRUE(engine::Object::isMissing(own.get()));
    own = renderer->sharedMaterial();
    ASSERT_NE(own, shared);
    EXPECT_FALSE(engine::Object::isMissing(own.get()));

    // Another run-time material shared by other renderers is left alone.
    Node& plain = Node::create("plain");
    auto* plainRenderer = plain.addComponent<engine::MeshRenderer>();
    plainRenderer->setSharedMaterial(shared);
    // This modifier is never asked to change the texture, so it owns no material, and destroying
    // its node must leave the shared one alive.
    plain.addComponent<RendererMaterialModifier>();
    engine::Object::destroyImmediate(&plain);
    EXPECT_FALSE(engine::Object::isMissing(shared.get()));
    // Here the modifier does own a copy, and that copy goes with the node.
    engine::Object::destroyImmediate(&board);
    EXPECT_TRUE(engine::Object::isMissing(own.get()));
}

TEST_F(SceneUtilitiesTest, TheFirstMobileEntrySetsTheFontSizes) {
    Node& n = Node::create("label");
    auto* text = n.addComponent<engine::Text>();
    // The default size is remembered instead of written as a number, so the test does not depend
    // on the engine's default.
    const int before = text->fontSize();
    auto* none = n.addComponent<TextModifierForPlatforms>();
    none->text = text;
    engine::Engine::step(0.02f);
    EXPECT_EQ(text->fontSize(), before) << "an empty table changes nothing";
    Node& other = Node::create("other");
    auto* modifier = other.addComponent<TextModifierForPlatforms>();
    modifier->text = text;
    // Two entries for the same platform: 30 comes first and is used, 40 is passed over. The
    // modifier on the first node points at the same text, but its table is empty, so it does not
    // compete.
    modifier->modifiers = {{TextModifierForPlatforms::Platform::Mobile, 30},
                           {TextModifierForPlatforms::Platform::Mobile, 40}};
    engine::Engine::step(0.02f);
    EXPECT_EQ(text->fontSize(), 30);
    // The upper limit for automatic resizing follows the font size, so both must be 30.
    EXPECT_EQ(text->resizeTextMaxSize(), 30);
}

} // namespace
