/*
 * Connects components to their node and controls how they are removed. Names are read from and
 * written to the node, so renaming one component renames the node and all its components. Both
 * destroyNow versions ask refuseRemoval first and end in Node::removeComponent; the Behaviour one
 * runs the shutdown callbacks in between.
 */
#include "platform/engine/component.h"

#include "platform/engine/detail/engine_state.h"
#include "platform/engine/node.h"

#include <fmt/format.h>

namespace engine {

ENGINE_DEFINE_TYPE(Component, {.fullName = "engine.Component", .base = &Object::staticType, .flags = TypeFlags::Abstract})
ENGINE_DEFINE_TYPE(Behaviour, {.fullName = "engine.Behaviour", .base = &Component::staticType, .flags = TypeFlags::Abstract})

Transform& Component::transform() const { return m_node->transform(); }
const std::string& Component::name() const { return m_node->name(); }
void Component::setName(std::string name) { m_node->setName(std::move(name)); }

void Component::copyTo(Component& clone, const CloneMap& remap) const {
    (void)clone;
    (void)remap;
}

bool Component::refuseRemoval() const {
    if (this == m_node->m_transform) {
        Log::error(fmt::format("the transform of '{0}' cannot be removed; destroy the node instead", m_node->name()),
                   this);
        return true;
    }
    // A component that another component of the node requires stays.
    for (Component* other : m_node->m_components) {
        if (other == this)
            continue;
        // Only requirements that this component itself satisfies matter. The count below includes
        // this component: with two providers on the node one may go, with one the removal is
        // refused.
        for (const Type* required : other->type().requiredComponents()) {
            if (!required->isAssignableFrom(type()))
                continue;
            int providers = 0;
            for (Component* c : m_node->m_components)
                if (required->isAssignableFrom(c->type()))
                    ++providers;
            if (providers <= 1) {
                Log::error(fmt::format("can not remove {0} from '{1}' because {2} depends on it", type().name(),
                                       m_node->name(), other->type().name()),
                           this);
                return true;
            }
        }
    }
    return false;
}

void Component::destroyNow() {
    if (m_node->m_destroying)
        return; // the node's destruction frees its components
    if (refuseRemoval()) {
        // The component stays attached, so its pending destroy request is withdrawn.
        detail::Lifecycle::clearDestroyRequested(*this);
        return;
    }
    m_node->removeComponent(*this);
}

void Behaviour::setEnabled(bool enabled) {
    // Setting the current value again does not trigger a refresh.
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (isAlive())
        detail::Lifecycle::refresh(*this);
}

void Behaviour::destroyNow() {
    if (m_destroying || node().m_destroying)
        return; // already under way, or the node's destruction runs the callbacks
    if (refuseRemoval()) {
        detail::Lifecycle::clearDestroyRequested(*this);
        return;
    }
    // Set before any callback runs, so a callback that destroys this behaviour again returns at
    // the top.
    m_destroying = true;
    // The callbacks run user code that may free this object, so the weak reference is tested
    // before members are touched, and again after onDestroy.
    WeakRef<Behaviour> self(*this);
    detail::Lifecycle::refresh(*this);
    if (self && m_awoken)
        detail::guarded(*this, [&] { onDestroy(); });
    if (self)
        node().removeComponent(*this);
}

} // namespace engine
