/*
 * Keeps one process-wide list of layer names and turns a name into its index there. setLayers
 * replaces the whole list, so an index taken earlier may belong to another layer afterwards.
 */
#include "platform/engine/sorting_layer.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<std::string>& list() {
    static auto* s_layers = new std::vector<std::string>{"Default"}; // lives for the process
    return *s_layers;
}
} // namespace

const std::vector<std::string>& SortingLayer::layers() {
    return list();
}

void SortingLayer::setLayers(std::vector<std::string> names) {
    std::vector<std::string> unique;
    for (std::string& name : names)
        if (std::find(unique.begin(), unique.end(), name) == unique.end())
            unique.push_back(std::move(name));
    if (std::find(unique.begin(), unique.end(), "Default") == unique.end())
        unique.insert(unique.begin(), "Default");
    list() = std::move(unique);
}

// With {"UI", "Default", "Top"}, "Top" gives 2 and an unlisted name gives 1, the place of
// "Default", not 0.
int SortingLayer::getLayerValueFromName(std::string_view name) {
    const auto& layers = list();
    auto it = std::find(layers.begin(), layers.end(), name);
    if (it == layers.end())
        it = std::find(layers.begin(), layers.end(), "Default");
    return static_cast<int>(it - layers.begin());
}

} // namespace engine
