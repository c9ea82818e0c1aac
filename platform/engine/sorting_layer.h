#pragma once

// engine::SortingLayer: the project's sorting layers, in drawing order (a later layer draws over
// an earlier one). Renderers and canvases name their layer; the value of a name is its place in
// this list, and a name that is not in it counts as "Default". The list starts as {"Default"}.
// Main thread only.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayer {
public:
    static const std::vector<std::string>& layers();
    // A list without "Default" gets it at the front; repeated names keep their first place.
    static void setLayers(std::vector<std::string> names);
    static int getLayerValueFromName(std::string_view name);
};

} // namespace engine
