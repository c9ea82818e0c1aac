/*
 * Resolves index names to nodes through a map derived from an ordered entry list. The list is the
 * source of truth and the map is disposable: both setters drop it, and lookups and name listing go
 * through mapCache, which rebuilds it when it is absent.
 */
#include "objects/groper_of_game_object.h"

#include <algorithm>

void GroperOfGameObject::setGropeEntries(std::vector<GropeEntry> entries) {
    m_gropeEntries = std::move(entries);
    setDirty();
}

void GroperOfGameObject::setDefaultTarget(engine::Node* target) {
    m_defaultTarget = target;
    setDirty();
}

GroperOfGameObject::MapCache& GroperOfGameObject::mapCache() {
    if (!m_mapCache) {
        MapCache& map = m_mapCache.emplace();
        for (const GropeEntry& entry : m_gropeEntries)
            map.insert_or_assign(entry.indexName, entry.target);
    }
    return *m_mapCache;
}

bool GroperOfGameObject::tryFindByIndexName(std::string_view indexName, engine::Node*& result) {
    MapCache& map = mapCache();
    if (auto it = map.find(indexName); it != map.end()) {
        // A name that is present but whose target is gone gives null and true; the default target
        // does not step in for it.
        result = it->second.get();
        return true;
    }
    result = m_defaultTarget.get();
    return false;
}

engine::Node* GroperOfGameObject::findByIndexName(std::string_view indexName) {
    engine::Node* result = nullptr;
    tryFindByIndexName(indexName, result);
    return result;
}

std::vector<std::string> GroperOfGameObject::listIndexNames() {
    const MapCache& map = mapCache();
    std::vector<std::string> names;
    // The map has one key per distinct name, so its size is the number of names returned.
    names.reserve(map.size());
    for (const GropeEntry& entry : m_gropeEntries)
        if (std::find(names.begin(), names.end(), entry.indexName) == names.end())
            names.push_back(entry.indexName);
    return names;
}

void GroperOfGameObject::setDirty() { m_mapCache.reset(); }

void GroperOfGameObject::copyTo(engine::Component& clone, const CloneMap& remap) const {
    // The cast is unchecked, so the clone must be of this same type.
    auto& target = static_cast<GroperOfGameObject&>(clone);
    target.m_gropeEntries.clear();
    target.m_gropeEntries.reserve(m_gropeEntries.size());
    for (const GropeEntry& entry : m_gropeEntries)
        target.m_gropeEntries.push_back({entry.indexName, remap.mapAs(entry.target.get())});
    target.m_defaultTarget = remap.mapAs(m_defaultTarget.get());
    // A map built before the copy would still lead to the old targets.
    target.m_mapCache.reset();
}

ENGINE_DEFINE_TYPE(GroperOfGameObject, {.fullName = "GroperOfGameObject", .base = &engine::Behaviour::staticType})
