#pragma once

// engine::Component: a part attached to a node (the node owns it; hold a WeakRef elsewhere).
// engine::Behaviour: a component with an enabled flag and lifecycle callbacks.
//
// Callbacks (override any of them, as public or protected members; the class must use
// ENGINE_OBJECT so the engine learns which per-frame callbacks it overrides):
//   awake              once, the first time the node is active in the hierarchy (enabled or not)
//   onEnable           each time the behaviour becomes active and enabled
//   start              once, before the first update, in the frame after it became enabled
//   update, lateUpdate every frame while active and enabled (after start)
//   onGUI              every frame, in the render phase
//   onDisable          each time it stops being active and enabled (also before destruction)
//   onDestroy          once, when destroyed, if awake ran
//   onApplicationQuit, onApplicationFocus, onApplicationPause   while active and enabled
// Hooks on events of the node, on every behaviour of a node active in the hierarchy, enabled or not,
// in component order:
//   onDidApplyAnimationProperties   animation has written values into the node's components
//                                   (Node::announceAnimatedProperties)
//   onRectTransformDimensionsChange the node's rectangle changed size, through its own settings or
//                                   a parent's (once per change, on every node whose size changed)
// Editor hooks that no frame runs (only tools and tests call them): onEditorReset (the inspector's
// reset) and onEditorValidate (after an edit in the inspector).
// A failure thrown by a callback is logged (LogLevel::Exception, the behaviour as context) and
// the frame goes on. The frame order is in engine.h.
//
// The getComponent helpers on Component forward to the node; they are defined in node.h.

#include "platform/engine/detail/scene_memory.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

#include <cstdint>
#include <vector>

namespace engine {

class Node;
class Transform;

enum class IncludeInactive { No, Yes };

class Component : public Object, public detail::SceneMemory {
    ENGINE_OBJECT(Component)
public:
    // The node this component is attached to (always set while the component is alive).
    Node& node() const { return *m_node; }
    Transform& transform() const;
    const std::string& name() const override;
    void setName(std::string name) override;

    // Shortcuts to the node (node.h).
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(IncludeInactive includeInactive = IncludeInactive::No) const;
    template <class T>
    T* getComponentInParent(IncludeInactive includeInactive = IncludeInactive::No) const;

    // Copies this component's settings into a fresh clone made by Node::instantiate; references to
    // objects inside the copied tree can be mapped with remap. The default copies nothing.
    class CloneMap;
    virtual void copyTo(Component& clone, const CloneMap& remap) const;

    // This component as a behaviour, or null: a flag read, where a cast would walk the classes.
    Behaviour* asBehaviour();

protected:
    Component() = default;
    void destroyNow() override;
    // Logs and answers true when this component may not be removed (the transform, or a
    // component another one requires).
    bool refuseRemoval() const;

private:
    friend struct detail::Lifecycle;
    friend class Node;
    friend class Behaviour;
    Node* m_node = nullptr;
    bool m_isBehaviour = false;
};

// Maps objects of an instantiated original to their clones.
class Component::CloneMap {
public:
    virtual ~CloneMap() = default;
    // The clone of original when it lies in the copied tree, else original itself.
    virtual Object* map(Object* original) const = 0;
    template <class T>
    T* mapAs(T* original) const {
        return original ? dynamic_cast<T*>(map(original)) : nullptr;
    }
};

class Behaviour : public Component {
    ENGINE_OBJECT(Behaviour)
public:
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Enabled, and its node active in the hierarchy (false once destruction has begun).
    bool isActiveAndEnabled() const { return m_running; }

    // Lifecycle callbacks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onGUI() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}
    virtual void onApplicationFocus(bool hasFocus) { (void)hasFocus; }
    virtual void onApplicationPause(bool paused) { (void)paused; }

    // Hooks on events of the node (see the header comment).
    virtual void onDidApplyAnimationProperties() {}
    virtual void onRectTransformDimensionsChange() {}
    // Editor hooks.
    virtual void onEditorReset() {}
    virtual void onEditorValidate() {}

    // Routines (see routine.h). An empty handle when the node is inactive or the behaviour destroyed
    // (logged as an error).
    RoutineHandle startRoutine(Routine routine);
    // Stops one of this behaviour's routines; a handle of an ended routine or of another behaviour's
    // routine does nothing.
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

protected:
    Behaviour() { m_isBehaviour = true; }
    void destroyNow() override;

private:
    friend struct detail::Lifecycle;
    friend class Node;
    static constexpr int kListCount = 6;

    bool m_enabled = true;
    bool m_awoken = false;
    bool m_running = false; // active and enabled, onEnable ran
    bool m_started = false;
    bool m_startQueued = false;
    bool m_destroying = false;
    uint32_t m_callbackMask = 0;
    uint32_t m_routineCount = 0; // routines started and not yet freed
    int32_t m_listIndex[kListCount] = {-1, -1, -1, -1, -1, -1};
};

inline Behaviour* Component::asBehaviour() { return m_isBehaviour ? static_cast<Behaviour*>(this) : nullptr; }

} // namespace engine
