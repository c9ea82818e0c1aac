/*
 * Turns the loaded scenes into text on stdout or a JSON file, and maps a node's rectangle to
 * screen pixels. Both outputs walk each scene from its roots, depth first, and share the lookups
 * of a node's handle and sprite, so they agree on what a node carries. The JSON walk also takes
 * each rectangle through the screen projection, which first settles the camera that the node's
 * canvas is seen through. Nothing here keeps state between calls: each call reads the scene as it
 * stands.
 */
#include "runner/scene_dump.h"

#include "objects/nv_object_index.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/image.h"
#include "platform/engine/input_field.h"
#include "platform/engine/node.h"
#include "platform/engine/scene.h"
#include "platform/engine/scrollbar.h"
#include "platform/engine/selectable.h"
#include "platform/engine/slider.h"
#include "platform/engine/sprite.h"
#include "platform/engine/text.h"
#include "platform/engine/toggle.h"
#include "platform/engine/transform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace SceneDump {
namespace {

using nlohmann::json;

// A node without the index component and one whose index has no code both give nothing; the text
// then shows "-" and the JSON null.
std::optional<std::string> handleOf(const engine::Node& node) {
    if (const auto* index = node.getComponent<NvObjectIndex>(); index != nullptr && index->handleCode())
        return *index->handleCode();
    return std::nullopt;
}

// Empty both for a component that is no image and for an image without a sprite. A caller that
// must tell the two apart has to check the type itself, as nodeJson does.
std::string spriteName(const engine::Component& component) {
    const auto* image = dynamic_cast<const engine::Image*>(&component);
    return image != nullptr && image->sprite() ? image->sprite()->name() : std::string();
}

// Prints the node before its children, each level two spaces deeper: a root (depth 0) is indented
// by 2, its grandchild (depth 2) by 6.
void printNode(const engine::Node& node, int depth) {
    std::string components;
    for (const engine::Component* component : node.components()) {
        if (!components.empty())
            components += ", ";
        components += component->type().name();
        // An image names its sprite, so that a sprite from a bundle can be seen on it.
        if (const std::string sprite = spriteName(*component); !sprite.empty())
            components += "(" + sprite + ")";
    }
    const engine::Vector3 p = node.transform().position();
    // The temporary strings behind these c_str() calls live until the whole printf call ends, so
    // the pointers stay valid while it prints.
    std::printf("%s%s [%s] at %g,%g,%g: %s\n", std::string(static_cast<size_t>(2 * depth + 2), ' ').c_str(),
                node.name().c_str(), handleOf(node).value_or("-").c_str(), p.x, p.y, p.z, components.c_str());
    for (const engine::Node* child : node.children())
        printNode(*child, depth + 1);
}

json pair(engine::Vector2 v) { return json::array({v.x, v.y}); }

// Looks for each widget type on its own, so one node can fill several keys. Where two types share
// a key the later one wins: an input field's text replaces that of a text on the same node, and a
// scrollbar's value that of a slider. A node with no widget gives an empty object, which nodeJson
// leaves out.
json widgetJson(const engine::Node& node) {
    json widget = json::object();
    if (const auto* selectable = node.getComponent<engine::Selectable>())
        widget["interactable"] = selectable->interactable();
    if (const auto* text = node.getComponent<engine::Text>())
        widget["text"] = text->text();
    if (const auto* field = node.getComponent<engine::InputField>())
        widget["text"] = field->text();
    if (const auto* toggle = node.getComponent<engine::Toggle>())
        widget["isOn"] = toggle->isOn();
    if (const auto* slider = node.getComponent<engine::Slider>())
        widget["value"] = slider->value();
    if (const auto* scrollbar = node.getComponent<engine::Scrollbar>())
        widget["value"] = scrollbar->value();
    return widget;
}

json nodeJson(const engine::Node& node) {
    json out;
    out["name"] = node.name();
    const std::optional<std::string> handle = handleOf(node);
    out["handle"] = handle ? json(*handle) : json(nullptr);
    out["active"] = node.activeSelf();
    json components = json::array();
    for (const engine::Component* component : node.components()) {
        components.push_back(component->type().name());
        // The cast, not the name, decides whether the key exists: an image without a sprite writes
        // null, a node without an image has no "sprite" at all. With several images on one node
        // the last one's sprite stays.
        if (dynamic_cast<const engine::Image*>(component) != nullptr) {
            const std::string sprite = spriteName(*component);
            out["sprite"] = sprite.empty() ? json(nullptr) : json(sprite);
        }
    }
    out["components"] = std::move(components);
    const engine::Vector3 p = node.transform().position();
    out["position"] = json::array({p.x, p.y, p.z});
    if (const auto* rect = node.getComponent<engine::RectTransform>()) {
        const engine::Rect local = rect->rect();
        // screenRect gives nothing only for a node without a RectTransform, which was ruled out
        // just above, so the empty rectangle is a mere fallback.
        const engine::Rect screen = screenRect(node).value_or(engine::Rect());
        out["rect"] = {{"anchorMin", pair(rect->anchorMin())},
                       {"anchorMax", pair(rect->anchorMax())},
                       {"pivot", pair(rect->pivot())},
                       {"size", json::array({local.width, local.height})},
                       {"screenRect",
                        {{"x", screen.x}, {"y", screen.y}, {"width", screen.width}, {"height", screen.height}}}};
    }
    if (json widget = widgetJson(node); !widget.empty())
        out["widget"] = std::move(widget);
    json children = json::array();
    for (const engine::Node* child : node.children())
        children.push_back(nodeJson(*child));
    out["children"] = std::move(children);
    return out;
}

// Picks the camera for worldToScreenPoint; null stands for an overlay, whose corners are taken
// without a camera. The order matters: overlay mode is tested before the canvas's own camera, so a
// camera left set on an overlay canvas is ignored. A canvas in neither screen mode and without a
// camera falls through to the main one.
const engine::Camera* cameraOf(const engine::Node& node) {
    // Inactive canvases count too, so a node in a hidden window is still measured by its own
    // canvas and not by the main camera.
    const engine::Canvas* canvas = node.getComponentInParent<engine::Canvas>(engine::IncludeInactive::Yes);
    if (canvas != nullptr && canvas->rootCanvas() != nullptr)
        canvas = canvas->rootCanvas();
    if (canvas != nullptr && canvas->renderMode() == engine::RenderMode::ScreenSpaceOverlay)
        return nullptr;
    if (canvas != nullptr && canvas->worldCamera() != nullptr)
        return canvas->worldCamera();
    if (canvas != nullptr && canvas->renderMode() == engine::RenderMode::ScreenSpaceCamera)
        return nullptr; // a camera canvas without its camera draws as an overlay
    return engine::Camera::main();
}

} // namespace

void printScene() {
    for (const engine::Scene* scene : engine::SceneManager::loadedScenes()) {
        std::printf("--- scene %s ---\n", scene->name().c_str());
        for (const engine::Node* root : scene->roots())
            printNode(*root, 0);
    }
    // The run guards end the process with _exit, which does not flush stdio, so text left in the
    // buffer would be lost.
    std::fflush(stdout);
}

bool writeSceneJson(const std::string& path, int64_t frames) {
    json scenes = json::array();
    for (const engine::Scene* scene : engine::SceneManager::loadedScenes()) {
        json nodes = json::array();
        for (const engine::Node* root : scene->roots())
            nodes.push_back(nodeJson(*root));
        scenes.push_back({{"name", scene->name()}, {"nodes", std::move(nodes)}});
    }
    const json document = {{"frames", frames}, {"scenes", std::move(scenes)}};
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Names and texts may hold bytes that are not valid UTF-8. The default handler would throw on
    // them; this one writes a replacement character and keeps the rest of the dump.
    out << document.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
    // Closing before the test flushes the last bytes, so a full disk shows up as a failure here. A
    // file that could not be opened has already set the same state, and the one test below covers
    // both.
    out.close();
    if (!out) {
        std::fprintf(stderr, "nativehost: cannot write the scene to %s\n", path.c_str());
        return false;
    }
    return true;
}

// Projects the four world corners and takes the bounds. Corners landing at (10,20), (10,50),
// (60,50) and (60,20) give x 10 to 60 and y 20 to 50; a rotated rectangle gets the upright box
// around it.
std::optional<engine::Rect> screenRect(const engine::Node& node) {
    const auto* rect = node.getComponent<engine::RectTransform>();
    if (rect == nullptr)
        return std::nullopt;
    const engine::Camera* camera = cameraOf(node);
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool first = true;
    for (const engine::Vector3& corner : rect->worldCorners()) {
        const engine::Vector2 p = engine::RectTransformUtility::worldToScreenPoint(camera, corner);
        // The first corner sets all four bounds. Starting from the zeros instead would pull the
        // screen's origin into the rectangle.
        xMin = first ? p.x : std::min(xMin, p.x);
        yMin = first ? p.y : std::min(yMin, p.y);
        xMax = first ? p.x : std::max(xMax, p.x);
        yMax = first ? p.y : std::max(yMax, p.y);
        first = false;
    }
    return engine::Rect::minMaxRect(xMin, yMin, xMax, yMax);
}

engine::Node* nodeOfHandle(std::string_view handle) { return NvObjectIndex::findRegisteredHandle(handle); }

} // namespace SceneDump
