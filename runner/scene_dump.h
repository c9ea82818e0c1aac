#pragma once

// The runner's views of the scene at the end of a run: the node tree as text, and the same as JSON
// with what a test reads of rectangles and widgets; and the screen rectangle of a node.

#include "platform/engine/rect.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Node;
} // namespace engine

namespace SceneDump {

// Prints every loaded scene's tree: per node its name, handle ("-" for none), world position and
// components (an image with the name of its sprite).
void printScene();

// Writes every loaded scene as JSON to path; false (with a message on stderr) when it cannot be
// written. Per node: "name", "handle" (null for none), "active" (the node's own flag), "components"
// (class names), "position" (world), "children"; an image adds "sprite" (null for none); a rectangle
// adds "rect" with "anchorMin", "anchorMax", "pivot", "size" and "screenRect" ({"x", "y", "width",
// "height"} in screen pixels from the bottom left); a widget adds "widget" with "interactable"
// (selectables), "text" (a text or an input field), "isOn" (a toggle) and "value" (a slider or a
// scrollbar).
bool writeSceneJson(const std::string& path, int64_t frames);

// The smallest screen rectangle (pixels from the bottom left) that holds the node's rectangle as
// its canvas shows it (through the canvas's camera, or as it is for an overlay canvas; a rectangle
// outside any canvas through the main camera); nothing for a node without a rectangle.
std::optional<engine::Rect> screenRect(const engine::Node& node);

// The node of a handle (the host's handle table), or null.
engine::Node* nodeOfHandle(std::string_view handle);

} // namespace SceneDump
