#pragma once

// A scene of count root nodes "node0", "node1", ..., each with its default handle, and the
// baseline the handle benchmarks measure against: a bare std::unordered_map from those handle
// texts to the nodes.

#include "objects/nv_object_index.h"
#include "platform/engine/node.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace nh::bench {

struct IndexedNodes {
    std::vector<std::string> keys;
    std::unordered_map<std::string, engine::Node*> map;

    explicit IndexedNodes(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Node& node = engine::Node::create("node" + std::to_string(i));
            keys.emplace_back(*NvObjectIndex::ensureHandleCode(&node));
            map.emplace(keys.back(), &node);
        }
    }
};

} // namespace nh::bench
