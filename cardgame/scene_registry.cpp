/*
 * Gives a card-table scene one lookup point for its shared objects, and finds named parts of a
 * node template. ManagerContainer publishes itself through a process-wide weak reference as it
 * wakes; the health bar adds itself later, from its start, so the container must have woken by
 * then. GroperHierarchy turns its template list into a name map on waking, and the lookups read
 * that map, not the list. The copyTo methods carry template fields alone, leaving run-time state
 * for the clone to build itself.
 */
#include "cardgame/scene_registry.h"

#include "cardgame/control_scroll_manager.h"
#include "cardgame/drag_card_receiver.h"
#include "cardgame/game_flow.h"
#include "cardgame/hand_cards.h"

#include "platform/engine/audio.h"
#include "platform/engine/image.h"
#include "platform/engine/node.h"
#include "platform/engine/reflection.h"
#include "platform/engine/sprite.h"
#include "platform/engine/transform.h"

#include <fmt/format.h>

#include <stdexcept>

ENGINE_DEFINE_TYPE(ManagerContainer, {.fullName = "ManagerContainer", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(ResourceReference, {.fullName = "ResourceReference", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(GroperHierarchy, {.fullName = "GroperHierarchy", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(HealthBar, {.fullName = "HealthBar", .base = &engine::Behaviour::staticType})

void ManagerContainer::registerMembers(engine::MemberTable<ManagerContainer>& table) {
    table.field("tablePosition", &ManagerContainer::tablePosition)
        .field("_playManager", &ManagerContainer::_playManager)
        .field("_handCardManager", &ManagerContainer::_handCardManager)
        .field("_dragCardReceiver", &ManagerContainer::_dragCardReceiver)
        .field("_audioSource", &ManagerContainer::_audioSource);
}
ENGINE_DEFINE_MEMBERS(ManagerContainer)

void ResourceReference::registerMembers(engine::MemberTable<ResourceReference>& table) {
    table.field("handCardRoot", &ResourceReference::handCardRoot)
        .field("dragCardRoot", &ResourceReference::dragCardRoot)
        .field("tableCardRoot", &ResourceReference::tableCardRoot)
        .field("hoverCardRootPrefab", &ResourceReference::hoverCardRootPrefab);
}
ENGINE_DEFINE_MEMBERS(ResourceReference)

ENGINE_DEFINE_RECORD(GroperHierarchy::IndexTransformPair, "GroperHierarchy.IndexTransformPair",
                     [](engine::RecordTable<GroperHierarchy::IndexTransformPair>& t) {
                         t.field("name", &GroperHierarchy::IndexTransformPair::name)
                             .field("target", &GroperHierarchy::IndexTransformPair::target);
                     })

void GroperHierarchy::registerMembers(engine::MemberTable<GroperHierarchy>& table) {
    table.field("indexes", &GroperHierarchy::indexes).method("AddTarget", &GroperHierarchy::AddTarget);
}
ENGINE_DEFINE_MEMBERS(GroperHierarchy)

namespace {
// A function-local static is built on first use, so callers do not depend on the order in which
// source files initialise their statics.
engine::WeakRef<ManagerContainer>& containerRef() {
    static engine::WeakRef<ManagerContainer> s_container;
    return s_container;
}
} // namespace

// ManagerContainer.

ManagerContainer* ManagerContainer::Instance() { return containerRef().get(); }

engine::AudioSource* ManagerContainer::AudioSourceInstance() const { return _audioSource.get(); }
ResourceReference* ManagerContainer::Resources() const { return _resourceReference.get(); }
// Converts the receiver to its ControlBarFollower base, which needs the full class from
// drag_card_receiver.h; the registry's header only declares both names.
ControlBarFollower* ManagerContainer::barFollower() const { return _dragCardReceiver.get(); }

void ManagerContainer::awake() {
    // The check comes before any write, so a refused container leaves the registered one
    // untouched. Waking the same container again passes.
    ManagerContainer* existing = containerRef().get();
    if (existing != nullptr && existing != this)
        throw std::logic_error("More than one ManagerContainer");
    containerRef() = engine::WeakRef<ManagerContainer>(this);
    // Computed once: changing tablePosition afterwards does not move the plane by itself.
    _deskPlane = engine::Plane({0, 0, -1}, tablePosition);
    // The lookup covers the container's own node, so the ResourceReference must sit there;
    // otherwise Resources() gives null.
    _resourceReference = node().getComponent<ResourceReference>();
}

// A clone that wakes while the original is still registered fails in awake.
void ManagerContainer::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& to = static_cast<ManagerContainer&>(clone);
    to.tablePosition = tablePosition;
    to._audioSource = remap.mapAs(_audioSource.get());
    to._dragCardReceiver = remap.mapAs(_dragCardReceiver.get());
    to._playManager = remap.mapAs(_playManager.get());
    to._handCardManager = remap.mapAs(_handCardManager.get());
}

void ResourceReference::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& to = static_cast<ResourceReference&>(clone);
    to.handCardRoot = remap.mapAs(handCardRoot.get());
    to.dragCardRoot = remap.mapAs(dragCardRoot.get());
    to.tableCardRoot = remap.mapAs(tableCardRoot.get());
    to.hoverCardRootPrefab = remap.mapAs(hoverCardRootPrefab.get());
}

// GroperHierarchy.

engine::Transform* GroperHierarchy::GetTarget(const std::string& name) const {
    // The map is empty until awake or AddTarget has run, so an earlier lookup finds nothing even
    // when the template lists the name.
    auto it = m_map.find(name);
    return it == m_map.end() ? nullptr : it->second.get();
}

engine::Transform& GroperHierarchy::RequireTarget(const std::string& name) const {
    engine::Transform* target = GetTarget(name);
    if (target == nullptr)
        throw std::runtime_error(fmt::format("'{0}' has no part named \"{1}\"", node().name(), name));
    return *target;
}

engine::Transform& GroperHierarchy::PartOf(const engine::Node& node, const std::string& name) {
    // A hierarchy that lacks the name does not end the search. If a card's root maps "UIRoot" and
    // a child's own hierarchy does not, asking from the child still reaches the root's part.
    for (const engine::Transform* t = &node.transform(); t != nullptr; t = t->parent())
        if (auto* groper = t->node().getComponent<GroperHierarchy>())
            if (engine::Transform* part = groper->GetTarget(name))
                return *part;
    throw std::runtime_error(fmt::format("'{0}' has no part named \"{1}\"", node.name(), name));
}

void GroperHierarchy::AddTarget(std::string name, engine::Transform* target) {
    // The map takes a copy of the name before the list moves it away; swapping the lines would
    // store the part under a moved-from key. The list entry is what lets a clone inherit the part.
    m_map[name] = target;
    indexes.push_back({std::move(name), target});
}

void GroperHierarchy::awake() {
    // Later entries win: with "A" listed for x and then for y, the map ends with y, the same
    // result as two AddTarget calls.
    for (const IndexTransformPair& pair : indexes)
        m_map[pair.name] = pair.target;
}

void GroperHierarchy::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& to = static_cast<GroperHierarchy&>(clone);
    to.indexes.clear();
    for (const IndexTransformPair& pair : indexes)
        to.indexes.push_back({pair.name, remap.mapAs(pair.target.get())});
}

// HealthBar.

engine::Vector3 HealthBar::GetLastSlotPosition() const {
    auto* rect = node().getComponent<engine::RectTransform>();
    auto* image = node().getComponent<engine::Image>();
    if (rect == nullptr || image == nullptr || image->sprite() == nullptr)
        throw std::runtime_error(fmt::format("the health bar '{0}' has no image with a sprite", node().name()));
    // The offset is taken in the bar's local space and then turned into a world position: with a
    // left edge at -200 and a sprite 40 wide, the local x is -180.
    return rect->transformPoint({rect->rect().xMin() + image->sprite()->rect().width * 0.5f, 0, 0});
}

void HealthBar::start() {
    // Tried once: a bar that starts without a container stays unrecorded, and a second bar
    // replaces the first.
    if (ManagerContainer* container = ManagerContainer::Instance())
        container->healthBar = this;
}
