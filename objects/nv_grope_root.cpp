#include "objects/nv_grope_root.h"

#include "util/unity_extend_utility_nodes.h"

using Config::NodeGropePattern;

NvGropeRoot& NvGropeRoot::Ensure(engine::Node& root) { return UnityExtendUtility::EnsureComponent<NvGropeRoot>(root); }

bool NvGropeRoot::Append(NodeGropePattern gropePattern, engine::Node* target) {
    if (!isAlive())
        return false;
    if (gropePattern == NodeGropePattern::Self)
        return target == &node();
    m_gropeList[gropePattern].emplace_back(target);
    return true;
}

NvGropeRoot::NodeList NvGropeRoot::gropeObjects(NodeGropePattern gropePattern) const {
    if (gropePattern == NodeGropePattern::Self)
        return {};
    auto it = m_gropeList.find(gropePattern);
    return it == m_gropeList.end() ? NodeList{} : it->second;
}

engine::Node* NvGropeRoot::gropeObject(NodeGropePattern gropePattern) const {
    auto it = m_gropeList.find(gropePattern);
    if (it != m_gropeList.end() && !it->second.empty())
        return it->second.front().get();
    return gropePattern == NodeGropePattern::MountTrunk ? &node() : nullptr;
}

ENGINE_DEFINE_TYPE(NvGropeRoot, {.fullName = "NvGropeRoot", .base = &engine::Component::staticType})
