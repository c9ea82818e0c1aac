#pragma once

// Small components of the card-game templates.
//   AudioMixerInitializer    registers mixer groups under keys, once per process (the first
//                            initializer that wakes fills the map); groups are held weakly, so a
//                            gone group routes to no group
//   AudioMixerGroupModifier  routes its node's audio source to the group of a key when it wakes
//   MouseInteractListener    relays its collider's pointer enter, press, release and exit to
//                            subscribers, with its node
//   RendererMaterialModifier gives its renderer a material of its own showing a sprite renderer's
//                            texture, and destroys that material (only that one) with itself
//   TextModifierForPlatforms sets a text's font size from the first Mobile entry when it starts

#include "platform/engine/component.h"
#include "platform/engine/record.h"
#include "platform/engine/physics2d.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioMixerGroup;
class AudioSource;
class Material;
class Node;
class SpriteRenderer;
class Text;
template <class C>
class MemberTable;
} // namespace engine

class AudioMixerInitializer final : public engine::Behaviour {
    ENGINE_OBJECT(AudioMixerInitializer)
public:
    static void registerMembers(engine::MemberTable<AudioMixerInitializer>& table);
    struct AudioMixerRef {
        std::string key;
        engine::WeakRef<engine::AudioMixerGroup> value; // its mixer holds it
    };
    std::vector<AudioMixerRef> audioMixerRefs; // template

    // The group of key; null without a map, for an unknown key or a group that is gone.
    static std::shared_ptr<engine::AudioMixerGroup> GetAudioMixerGroup(const std::string& key);
    // Whether an initializer has filled the map.
    static bool hasMap();
    // Back to no map (tests).
    static void resetForTesting();

    void awake() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;
};
ENGINE_DECLARE_RECORD(AudioMixerInitializer::AudioMixerRef)

class AudioMixerGroupModifier final : public engine::Behaviour {
    ENGINE_OBJECT(AudioMixerGroupModifier)
public:
    static void registerMembers(engine::MemberTable<AudioMixerGroupModifier>& table);
    std::string audioMixerGroupKey; // template

    // Nothing for an empty key or without an audio source; else routes the source to the key's
    // group (no group for an unknown key).
    void ChangeAudioMixerGroupByKey(const std::string& key);

    void awake() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    engine::WeakRef<engine::AudioSource> mAudioSource;
};

class MouseInteractListener final : public engine::Behaviour, public engine::ColliderPointerHandler {
    ENGINE_OBJECT(MouseInteractListener)
public:
    enum class MouseEventType : int32_t { Enter = 0, Down = 1, Up = 2, Exit = 3 };
    using Action = std::function<void(engine::Node& node)>;

    // Adds a subscriber to the event type; any other type does nothing.
    void AddListener(Action action, MouseEventType eventType);

    void onPointerEnter() override { raise(mouseEnterAction); }
    void onPointerDown() override { raise(mouseDownAction); }
    void onPointerUp() override { raise(mouseUpAction); }
    void onPointerExit() override { raise(mouseExitAction); }

private:
    void raise(const std::vector<Action>& actions);
    std::vector<Action> mouseEnterAction, mouseDownAction, mouseUpAction, mouseExitAction;
};

class RendererMaterialModifier final : public engine::Behaviour {
    ENGINE_OBJECT(RendererMaterialModifier)
public:
    static void registerMembers(engine::MemberTable<RendererMaterialModifier>& table);
    engine::WeakRef<engine::SpriteRenderer> sourceSprite; // template

    void ModifyMainTextureFromSprite();
    void onDestroy() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    std::shared_ptr<engine::Material> m_made; // the material this component made
};

class TextModifierForPlatforms final : public engine::Behaviour {
    ENGINE_OBJECT(TextModifierForPlatforms)
public:
    enum class Platform : int32_t { Mobile = 0 };
    struct PlatformMap {
        Platform platform = Platform::Mobile;
        int32_t fontSize = 0;
    };
    engine::WeakRef<engine::Text> text;  // template
    std::vector<PlatformMap> modifiers;  // template

    void start() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;
};
