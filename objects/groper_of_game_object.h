#pragma once

// GroperOfGameObject: the named-part table of a node template, a component configured in the
// template (the host never adds it). The native module maps a grope pattern to an index name
// (the custom grope table, objects/objects_invoke.h); a locator with that pattern on a node
// carrying this table reaches the entry of that name, or the table's default target.
//
// The lookup map is built on first use from the entries in order (a later entry of the same name
// wins) and kept until setDirty; the configuration setters below stand for the editor's reset and
// validation and drop it too. Targets are weak: one destroyed since reads as null. A clone made by
// Node::instantiate copies the entries and the default target, with targets inside the copied
// tree mapped to their copies. Main thread only.

#include "platform/engine/component.h"
#include "platform/engine/node.h"
#include "util/text_key_map.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GroperOfGameObject final : public engine::Behaviour {
    ENGINE_OBJECT(GroperOfGameObject)
public:
    struct GropeEntry {
        std::string indexName;
        engine::WeakRef<engine::Node> target;
    };

    // Configuration (the template's settings).
    const std::vector<GropeEntry>& gropeEntries() const { return m_gropeEntries; }
    void setGropeEntries(std::vector<GropeEntry> entries);
    engine::Node* defaultTarget() const { return m_defaultTarget.get(); }
    void setDefaultTarget(engine::Node* target);

    // Lookup.
    // True with the entry's target (null when destroyed) when the name is in the table; else false
    // with the default target (null when none).
    bool tryFindByIndexName(std::string_view indexName, engine::Node*& result);
    // The entry's target, or the default target when the name is absent.
    engine::Node* findByIndexName(std::string_view indexName);
    // Every index name of the table, once each, in the order of first appearance.
    std::vector<std::string> listIndexNames();
    // Drops the lookup map; the next lookup builds it again from the entries.
    void setDirty();

    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    using MapCache = SystemUtility::TextKeyMap<engine::WeakRef<engine::Node>>;
    MapCache& mapCache();

    std::vector<GropeEntry> m_gropeEntries;
    engine::WeakRef<engine::Node> m_defaultTarget;
    std::optional<MapCache> m_mapCache;
};
