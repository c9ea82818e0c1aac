#pragma once

// The card-table scene's registry and its small scene-wide parts.
//   ManagerContainer   the single registry of a card-table scene: the managers, the desk plane,
//                      the templates, the health bar and the control bar. Held weakly: a container
//                      whose node is gone reads as absent, so a newly loaded scene's is accepted.
//   ResourceReference  the templates of a hand card, the dragged card, a table card and a hover card
//   GroperHierarchy    named parts of one node template ("UIRoot", "RenderRoot", ...)
//   HealthBar          the health bar on a screen-space canvas; its world positions are pixels

#include "platform/engine/component.h"
#include "platform/engine/record.h"
#include "platform/engine/ray.h"
#include "platform/engine/vector.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Node;
class Transform;
template <class C>
class MemberTable;
} // namespace engine

class PlayManager;
class HandCardManager;
class DragCardReceiver;
class ControlScrollManager;
class ControlBarFollower;
class ResourceReference;
class HealthBar;

class ManagerContainer final : public engine::Behaviour {
    ENGINE_OBJECT(ManagerContainer)
public:
    static void registerMembers(engine::MemberTable<ManagerContainer>& table);

    // The single container; null when none woke or its node is gone.
    static ManagerContainer* Instance();

    // Template.
    engine::Vector3 tablePosition;
    engine::WeakRef<PlayManager> _playManager;
    engine::WeakRef<HandCardManager> _handCardManager;
    engine::WeakRef<DragCardReceiver> _dragCardReceiver;
    engine::WeakRef<engine::AudioSource> _audioSource;
    // Run time.
    engine::Plane _deskPlane;
    engine::WeakRef<ResourceReference> _resourceReference;
    engine::WeakRef<HealthBar> healthBar;
    engine::WeakRef<ControlScrollManager> scrollManager; // may be missing

    engine::AudioSource* AudioSourceInstance() const;
    const engine::Plane& DeskPlane() const { return _deskPlane; }
    ResourceReference* Resources() const;
    // The table row as what follows the control bar; null without one.
    ControlBarFollower* barFollower() const;

    // Fails with "More than one ManagerContainer" while another container exists (it is kept).
    void awake() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;
};

class ResourceReference final : public engine::Behaviour {
    ENGINE_OBJECT(ResourceReference)
public:
    static void registerMembers(engine::MemberTable<ResourceReference>& table);
    engine::WeakRef<engine::Node> handCardRoot;
    engine::WeakRef<engine::Node> dragCardRoot;
    engine::WeakRef<engine::Node> tableCardRoot;
    engine::WeakRef<engine::Node> hoverCardRootPrefab;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;
};

class GroperHierarchy final : public engine::Behaviour {
    ENGINE_OBJECT(GroperHierarchy)
public:
    static void registerMembers(engine::MemberTable<GroperHierarchy>& table);

    struct IndexTransformPair {
        std::string name;
        engine::WeakRef<engine::Transform> target;
    };
    std::vector<IndexTransformPair> indexes; // template

    // The mapped part; null for an unknown name (or a part that is gone).
    engine::Transform* GetTarget(const std::string& name) const;
    // GetTarget, failing with std::runtime_error naming the part when it is missing.
    engine::Transform& RequireTarget(const std::string& name) const;
    void AddTarget(std::string name, engine::Transform* target);
    // The part of that name of the nearest GroperHierarchy from node up to its root that has one;
    // std::runtime_error naming node and part when none has.
    static engine::Transform& PartOf(const engine::Node& node, const std::string& name);

    void awake() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    std::map<std::string, engine::WeakRef<engine::Transform>, std::less<>> m_map;
};
ENGINE_DECLARE_RECORD(GroperHierarchy::IndexTransformPair)

class HealthBar final : public engine::Behaviour {
    ENGINE_OBJECT(HealthBar)
public:
    // The world position of (left edge of the rectangle + half the sprite's width, 0, 0) of the
    // bar's rectangle; std::runtime_error without an image and sprite.
    engine::Vector3 GetLastSlotPosition() const;
    void start() override;
};
