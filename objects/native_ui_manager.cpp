/*
 * Answers name lookups in three stages, cheapest first: one remembered node, a map of weak
 * references, then a scene search whose result feeds both. The two caches compare the node's
 * present name with the wanted one, so a rename needs no notice. The per-frame update bounds the
 * map.
 */
#include "objects/native_ui_manager.h"

#include "platform/engine/engine.h"
#include "util/unity_extend_utility_nodes.h"

#include <algorithm>
#include <vector>

const NativeUIManager::TouchedGameObject NativeUIManager::TouchedGameObject::none{};

bool NativeUIManager::InitialInstance() {
    // The weak reference reads as null once the manager is destroyed, so a later call can create
    // another.
    if (s_instance)
        return false;
    s_instance = &UnityExtendUtility::ensurePersistentRoot<NativeUIManager>(std::string(GameObjectKey));
    return true;
}

engine::Node* NativeUIManager::findObject(std::string_view name) {
    NativeUIManager* manager = s_instance.get();
    return manager != nullptr ? manager->find(name) : nullptr;
}

engine::Node* NativeUIManager::find(std::string_view name) {
    if (engine::Node* last = m_lastLinked.get(); last != nullptr && last->name() == name)
        return last;
    const auto now = static_cast<float>(engine::Time::unscaledTime());
    auto it = m_nameLinks.find(name);
    if (it != m_nameLinks.end()) {
        engine::Node* cached = it->second.gameObject();
        if (cached != nullptr && cached->name() == name) {
            m_lastLinked = cached;
            it->second.updateTime = now;
            return cached;
        }
        // Erased before the search, because a search that finds nothing returns early and would
        // leave the stale entry behind.
        m_nameLinks.erase(it);
    }
    engine::Node* found = engine::Node::find(name);
    if (found == nullptr)
        return nullptr;
    m_lastLinked = found;
    m_nameLinks.insert_or_assign(std::string(name), TouchedGameObject{now, found});
    return found;
}

void NativeUIManager::update() { trim(); }

// The earliest touched names go, found with one partial ordering rather than a scan per removal.
void NativeUIManager::trim() {
    if (m_nameLinks.size() <= kTrimAbove)
        return;
    using Iterator = decltype(m_nameLinks)::iterator;
    std::vector<Iterator> entries;
    entries.reserve(m_nameLinks.size());
    for (auto it = m_nameLinks.begin(); it != m_nameLinks.end(); ++it)
        entries.push_back(it);
    // With 65 names, 65 - 32 = 33 go. The subtraction cannot wrap while kTrimTo is not above
    // kTrimAbove.
    const size_t removed = entries.size() - kTrimTo;
    std::nth_element(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(removed), entries.end(),
                     [](Iterator a, Iterator b) { return a->second.updateTime < b->second.updateTime; });
    // Relies on the map keeping its other iterators valid when one entry is erased.
    for (size_t i = 0; i < removed; ++i)
        m_nameLinks.erase(entries[i]);
    // Repeated last hits do not renew the touch time, so the entry of the last hit may be among
    // those just removed.
    m_lastLinked = nullptr;
}

ENGINE_DEFINE_TYPE(NativeUIManager, {.fullName = "NativeUIManager",
                                     .base = &NativeImplement::NativeManageBehaviour::staticType})
