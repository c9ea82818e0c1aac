/*
 * Keeps one flat list of pattern and weak node pairs: Append adds at its end and both lookups scan
 * from the front, so registration order decides their results.
 */
#include "objects/nv_grope_root.h"

#include "util/unity_extend_utility_nodes.h"

using Config::NodeGropePattern;

NvGropeRoot& NvGropeRoot::Ensure(engine::Node& root) { return UnityExtendUtility::EnsureComponent<NvGropeRoot>(root); }

bool NvGropeRoot::Append(NodeGropePattern gropePattern, engine::Node* target) {
    if (!isAlive())
        return false;
    if (gropePattern == NodeGropePattern::Self)
        return target == &node();
    // The first registration makes room for four, so the second to fourth reallocate nothing.
    if (m_entries.empty())
        m_entries.reserve(4);
    m_entries.push_back({gropePattern, target});
    return true;
}

NvGropeRoot::NodeList NvGropeRoot::gropeObjects(NodeGropePattern gropePattern) const {
    NodeList out;
    if (gropePattern == NodeGropePattern::Self)
        return out;
    for (const Entry& entry : m_entries)
        if (entry.pattern == gropePattern)
            out.push_back(entry.node);
    return out;
}

engine::Node* NvGropeRoot::gropeObject(NodeGropePattern gropePattern) const {
    // A destroyed first match still ends the walk: no later node is tried, nor the MountTrunk
    // fallback.
    for (const Entry& entry : m_entries)
        if (entry.pattern == gropePattern)
            return entry.node.get();
    // Self gets null here, since Append stores no entry for it.
    return gropePattern == NodeGropePattern::MountTrunk ? &node() : nullptr;
}

ENGINE_DEFINE_TYPE(NvGropeRoot, {.fullName = "NvGropeRoot", .base = &engine::Component::staticType})
