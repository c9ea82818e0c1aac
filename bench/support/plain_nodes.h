#pragma once

// What a module could keep without the host, the lean side of the by-handle benchmarks: plain node
// records in a bare std::unordered_map from the same handle texts.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace nh::bench {

struct PlainNode {
    float position[3]{};
    float rotation[4]{0, 0, 0, 1};
    float scale[3]{1, 1, 1};
    uint8_t color[4]{255, 255, 255, 255};
};

struct PlainNodes {
    std::vector<PlainNode> nodes;
    std::unordered_map<std::string, PlainNode*> table;

    explicit PlainNodes(const std::vector<std::string>& keys) : nodes(keys.size()) {
        for (size_t i = 0; i < keys.size(); ++i)
            table.emplace(keys[i], &nodes[i]);
    }
    PlainNode& find(const std::string& key) { return *table.find(key)->second; }
};

} // namespace nh::bench
