#pragma once

// NativeUIManager: the widget-name cache, a manager component on the persistent root node
// "NativeUIManager". Locators with match mode WidgetName ask it for a node by name
// (findObject) instead of searching the scene each time.
//
// The cache holds weak references only, so it never keeps a node alive; an entry whose node is
// gone, or no longer carries the name, is dropped when it is met and the scene is searched again.
// A cached node is returned whatever its activity (only the scene search finds active nodes
// alone). The last hit answers a repeated name with one comparison and without renewing its touch
// time. Each frame, a cache holding more than 64 names is trimmed to the 32 most recently touched
// (equal times in no fixed order), and the last hit is cleared. Main thread only.

#include "host/native_manage_behaviour.h"
#include "platform/engine/node.h"
#include "util/text_key_map.h"

#include <string>
#include <string_view>

class NativeUIManager : public NativeImplement::NativeManageBehaviour {
    ENGINE_OBJECT(NativeUIManager)
public:
    static constexpr std::string_view GameObjectKey = "NativeUIManager";
    static constexpr size_t kTrimAbove = 64;
    static constexpr size_t kTrimTo = 32;

    // One cached name: the node and the unscaled time of its last touch, in seconds.
    struct TouchedGameObject {
        float updateTime = 0;
        engine::WeakRef<engine::Node> reference;
        // The node while it is alive, else null.
        engine::Node* gameObject() const { return reference.get(); }
        static const TouchedGameObject none;
    };

    // Creates the manager unless a live one exists (the persistent root sequence); true when it
    // created one.
    static bool InitialInstance();
    static NativeUIManager* getInstance() { return s_instance.get(); }

    // The node of that name: the last hit, a cached entry, or the first active node of that name in
    // the scene (then cached). Null when nothing is found, and for every name while no manager
    // exists.
    static engine::Node* findObject(std::string_view name);

    // Cached names (for diagnostics and tests).
    size_t cachedCount() const { return m_nameLinks.size(); }
    bool isCached(std::string_view name) const { return m_nameLinks.find(name) != m_nameLinks.end(); }
    engine::Node* lastLinked() const { return m_lastLinked.get(); }

    // The per-frame trim.
    void update() override;

private:
    engine::Node* find(std::string_view name);
    void trim();

    engine::WeakRef<engine::Node> m_lastLinked;
    SystemUtility::TextKeyMap<TouchedGameObject> m_nameLinks;

    static inline engine::WeakRef<NativeUIManager> s_instance;
};
