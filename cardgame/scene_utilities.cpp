/*
 * Holds small independent behaviours for card templates: mixer routing, pointer relaying, a
 * private material and a mobile font size. The two audio classes meet in one process-wide map,
 * which the first initializer to wake fills and each modifier reads as it wakes. A modifier that
 * wakes earlier gets no group and does not retry by itself, so the initializer has to wake first.
 * The copyTo methods carry template fields alone, so a clone looks up its own audio source and
 * makes its own material.
 */
#include "cardgame/scene_utilities.h"

#include "platform/engine/audio.h"
#include "platform/engine/material.h"
#include "platform/engine/node.h"
#include "platform/engine/reflection.h"
#include "platform/engine/renderer.h"
#include "platform/engine/sprite.h"
#include "platform/engine/text.h"
#include "platform/engine/texture.h"

#include <optional>

ENGINE_DEFINE_TYPE(AudioMixerInitializer, {.fullName = "AudioMixerInitializer", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(AudioMixerGroupModifier,
                   {.fullName = "AudioMixerGroupModifier", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(MouseInteractListener, {.fullName = "MouseInteractListener", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(RendererMaterialModifier,
                   {.fullName = "RendererMaterialModifier", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(TextModifierForPlatforms,
                   {.fullName = "TextModifierForPlatforms", .base = &engine::Behaviour::staticType})

ENGINE_DEFINE_RECORD(AudioMixerInitializer::AudioMixerRef, "AudioMixerInitializer.AudioMixerRef",
                     [](engine::RecordTable<AudioMixerInitializer::AudioMixerRef>& t) {
                         t.field("key", &AudioMixerInitializer::AudioMixerRef::key)
                             .field("value", &AudioMixerInitializer::AudioMixerRef::value);
                     })

void AudioMixerInitializer::registerMembers(engine::MemberTable<AudioMixerInitializer>& table) {
    table.field("audioMixerRefs", &AudioMixerInitializer::audioMixerRefs);
}
ENGINE_DEFINE_MEMBERS(AudioMixerInitializer)

void AudioMixerGroupModifier::registerMembers(engine::MemberTable<AudioMixerGroupModifier>& table) {
    table.field("audioMixerGroupKey", &AudioMixerGroupModifier::audioMixerGroupKey)
        .method("ChangeAudioMixerGroupByKey", &AudioMixerGroupModifier::ChangeAudioMixerGroupByKey);
}
ENGINE_DEFINE_MEMBERS(AudioMixerGroupModifier)

void RendererMaterialModifier::registerMembers(engine::MemberTable<RendererMaterialModifier>& table) {
    table.field("sourceSprite", &RendererMaterialModifier::sourceSprite)
        .method("ModifyMainTextureFromSprite", &RendererMaterialModifier::ModifyMainTextureFromSprite);
}
ENGINE_DEFINE_MEMBERS(RendererMaterialModifier)

// AudioMixerInitializer.

namespace {
using GroupMap = std::map<std::string, engine::WeakRef<engine::AudioMixerGroup>, std::less<>>;
// The optional tells "not filled yet" from "filled with nothing": an initializer with an empty
// list still claims the map, and hasMap then returns true.
std::optional<GroupMap>& groupMap() {
    static std::optional<GroupMap> s_map;
    return s_map;
}
} // namespace

std::shared_ptr<engine::AudioMixerGroup> AudioMixerInitializer::GetAudioMixerGroup(const std::string& key) {
    const auto& map = groupMap();
    if (!map)
        return nullptr;
    auto it = map->find(key);
    if (it == map->end())
        return nullptr;
    // The group's own handle is its mixer's: a group whose mixer is gone routes nowhere.
    const engine::AudioMixerGroup* group = it->second.get();
    const engine::AudioMixer* mixer = group != nullptr ? group->audioMixer() : nullptr;
    if (mixer == nullptr)
        return nullptr;
    // The weak entry yields a plain pointer, but callers need shared ownership. The mixer's own
    // list holds the shared pointer, so it is found there by address; a group its mixer no longer
    // lists gives null.
    for (const auto& own : mixer->groups())
        if (own.get() == group)
            return own;
    return nullptr;
}

bool AudioMixerInitializer::hasMap() { return groupMap().has_value(); }
// Sources that were already routed are not touched; the next initializer to wake fills the map
// again.
void AudioMixerInitializer::resetForTesting() { groupMap().reset(); }

void AudioMixerInitializer::awake() {
    // Later initializers are ignored whole, not merged: if the first lists "sfx" and a second
    // lists "music", "music" stays unknown.
    if (groupMap())
        return;
    GroupMap& map = groupMap().emplace();
    // For a key listed twice, the last entry wins.
    for (const AudioMixerRef& ref : audioMixerRefs)
        map[ref.key] = ref.value;
}

// The remap is not used, so the clone's entries refer to the same groups as the original's.
void AudioMixerInitializer::copyTo(engine::Component& clone, const CloneMap&) const {
    static_cast<AudioMixerInitializer&>(clone).audioMixerRefs = audioMixerRefs;
}

// AudioMixerGroupModifier.

void AudioMixerGroupModifier::ChangeAudioMixerGroupByKey(const std::string& key) {
    engine::AudioSource* source = mAudioSource.get();
    if (key.empty() || source == nullptr)
        return;
    // The result is passed on even when null, so an unknown key, or a call before the map is
    // filled, replaces whatever group the source had. An empty key, by contrast, leaves the
    // routing alone.
    source->setOutputAudioMixerGroup(AudioMixerInitializer::GetAudioMixerGroup(key));
}

void AudioMixerGroupModifier::awake() {
    // The source must be found before the call below, which does nothing without it. For the same
    // reason a change requested before awake has no effect.
    mAudioSource = node().getComponent<engine::AudioSource>();
    ChangeAudioMixerGroupByKey(audioMixerGroupKey);
}

void AudioMixerGroupModifier::copyTo(engine::Component& clone, const CloneMap&) const {
    static_cast<AudioMixerGroupModifier&>(clone).audioMixerGroupKey = audioMixerGroupKey;
}

// MouseInteractListener.

void MouseInteractListener::AddListener(Action action, MouseEventType eventType) {
    // Calling an empty std::function throws, so one is dropped here rather than failing later in
    // raise.
    if (!action)
        return;
    switch (eventType) {
    case MouseEventType::Enter: mouseEnterAction.push_back(std::move(action)); break;
    case MouseEventType::Down: mouseDownAction.push_back(std::move(action)); break;
    case MouseEventType::Up: mouseUpAction.push_back(std::move(action)); break;
    case MouseEventType::Exit: mouseExitAction.push_back(std::move(action)); break;
    }
}

void MouseInteractListener::raise(const std::vector<Action>& actions) {
    if (actions.empty())
        return;
    // A subscriber may destroy this listener along with its node, so the loop works on locals and
    // touches no member. Once the node is gone the remaining subscribers are skipped; one added
    // during the loop is first called at the next event.
    engine::WeakRef<engine::Node> self(node());
    const std::vector<Action> snapshot = actions; // a subscriber may subscribe or destroy the node
    for (const Action& action : snapshot) {
        engine::Node* n = self.get();
        if (n == nullptr)
            return;
        action(*n);
    }
}

// RendererMaterialModifier.

void RendererMaterialModifier::ModifyMainTextureFromSprite() {
    engine::SpriteRenderer* source = sourceSprite.get();
    auto* renderer = node().getComponent<engine::Renderer>();
    if (source == nullptr || renderer == nullptr)
        return;
    // True on the first call and whenever something else has since replaced the renderer's
    // material. Otherwise the material made earlier is reused and only its texture changes.
    if (m_made == nullptr || renderer->sharedMaterial() != m_made) {
        std::shared_ptr<engine::Material> shared = renderer->sharedMaterial();
        // Working on a copy keeps the new texture away from other renderers that share the
        // original material.
        std::shared_ptr<engine::Material> own =
            shared ? engine::Material::copyOf(*shared) : engine::Material::create(nullptr);
        // The renderer no longer uses the earlier material, as the condition above established, so
        // it can go without leaving the renderer pointing at it.
        if (m_made != nullptr)
            engine::Object::destroyImmediate(m_made.get());
        m_made = own;
        renderer->setSharedMaterial(own);
    }
    // A source without a sprite clears the texture, whereas a missing source returned above and
    // changed nothing.
    const auto& sprite = source->sprite();
    m_made->setTexture(engine::Material::kMainTex, sprite ? std::shared_ptr<engine::Texture>(sprite->texture()) : nullptr);
}

void RendererMaterialModifier::onDestroy() {
    if (m_made == nullptr)
        return;
    engine::Object::destroyImmediate(m_made.get());
    m_made.reset();
}

// m_made is left out on purpose of ownership: if both components held it, the first to be
// destroyed would take the other's material with it.
void RendererMaterialModifier::copyTo(engine::Component& clone, const CloneMap& remap) const {
    static_cast<RendererMaterialModifier&>(clone).sourceSprite = remap.mapAs(sourceSprite.get());
}

// TextModifierForPlatforms.

void TextModifierForPlatforms::start() {
    engine::Text* target = text.get();
    if (target == nullptr)
        return;
    for (const PlatformMap& entry : modifiers) {
        if (entry.platform != Platform::Mobile)
            continue;
        target->setFontSize(entry.fontSize);
        // The upper limit for automatic resizing follows the font size, so text that fits itself
        // to its box is held to the same value.
        target->setResizeTextMaxSize(entry.fontSize);
        return;
    }
}

void TextModifierForPlatforms::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& to = static_cast<TextModifierForPlatforms&>(clone);
    to.text = remap.mapAs(text.get());
    to.modifiers = modifiers;
}
