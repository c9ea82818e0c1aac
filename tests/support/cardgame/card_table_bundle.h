/*
 * Composes nested JSON into one engine::BundleBuilder. The small helpers each return one JSON
 * value: component, child and node shape a template's tree, while part and indexes write the
 * references into it. tableBundle adds the mixer, the cards and the bar element first and the
 * table last, each under an entry path. Objects refer to one another by the fixed ids of the enum,
 * and to nodes inside a template by id and path, so a path has to follow the names given to child.
 */
#pragma once

// The card table as bundle templates: the mixer with its group "Sfx", the table node "CardTable" (its
// managers, the control bar under "ControlScrollRoot") and the card and bar-element templates, as
// bundle JSON, with entries under root ("Assets/CardTable", ...). tableExtra merges fields into the
// table's components by class; moreTableComponents are added to the table node.

#include "platform/engine/bundle_format.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cardtest {

using nlohmann::json;
using engine::bundleRef;

// Without fields the value is an empty object, so a bare component such as TableCard still has
// "fields" to merge into.
inline json component(const char* className, json fields = json::object()) {
    return json{{"class", className}, {"fields", std::move(fields)}};
}
// A JSON array (a braced list of one JSON value would copy it instead).
inline json list(std::vector<json> items) { return json(std::move(items)); }
// A named node below a template's root. Without children it still writes an empty array, so
// "children" is present at each level.
inline json child(const char* name, std::vector<json> components, std::vector<json> children = {}) {
    return json{{"name", name}, {"components", list(std::move(components))}, {"children", list(std::move(children))}};
}
// The root of a template. It carries no name of its own, because objectWithId takes the name
// separately.
inline json node(std::vector<json> components, std::vector<json> children) {
    return json{{"components", list(std::move(components))}, {"children", list(std::move(children))}};
}
// A reference to the node at a path below the template of id.
inline json part(uint64_t id, const char* path) { return json{{"ref", id}, {"node", path}}; }
// The fields of a GroperHierarchy: one name and target for each pair, in the order given. The
// pairs are taken by value so that the targets can be moved out.
inline json indexes(std::vector<std::pair<const char*, json>> parts) {
    json out = json::array();
    for (auto& [name, target] : parts)
        out.push_back(json{{"name", name}, {"target", std::move(target)}});
    return json{{"indexes", std::move(out)}};
}
// One arc of the hand, where only the height and depth of the centre vary: arc(-12, 0) gives the
// centre [0, -12, 0]. The numbers match those CardTableTest::SetUp sets in code.
inline json arc(float centreY, float centreZ) {
    return json{{"maxSpaceDegree", 10}, {"maxExpandDegree", 40}, {"center", {0, centreY, centreZ}}, {"radius", 8}};
}

// The ids count up from kMixer = 1 to kElement = 7. Being known beforehand, they let a template
// refer to itself while it is still being built, as the table does with bundleRef(kTable).
enum : uint64_t { kMixer = 1, kSfx, kTable, kTableCard, kHandCard, kDragCard, kElement };

// The mixer with its group "Sfx", and the card table with its three card templates.
inline engine::BundleBuilder tableBundle(json tableExtra = json::object(), std::vector<json> moreTableComponents = {},
                                         const std::string& root = "Assets/") {
    engine::BundleBuilder b("cardtable");
    // root is joined as it stands, so it needs its closing slash: "Assets/" gives
    // "Assets/Audio/Main.mixer".
    b.entry(root + "Audio/Main.mixer");
    // Mixer and group are tied both ways: the mixer lists the group by name, and the group points
    // back by id.
    b.objectWithId(kMixer, "engine.Audio.AudioMixer", "Main", {{"groups", {"Sfx"}}});
    b.objectWithId(kSfx, "engine.Audio.AudioMixerGroup", "Sfx", {{"mixer", bundleRef(kMixer)}});
    b.entry(root + "Cards/TableCard");
    // Each index path repeats the tree built below it: "UIRoot/Face/YearRoot" is the child
    // YearRoot of Face in UIRoot. Renaming or moving a child means changing its path too.
    b.objectWithId(kTableCard, "engine.Node", "TableCard",
                   node({component("GroperHierarchy", indexes({{"UIRoot", part(kTableCard, "UIRoot")},
                                                              {"Desc", part(kTableCard, "UIRoot/Face/Desc")},
                                                              {"YearRoot", part(kTableCard, "UIRoot/Face/YearRoot")}})),
                         component("TableCard")},
                        {child("UIRoot", {component("engine.Canvas")},
                               {child("Face", {component("engine.RectTransform"), component("TableCardUIController")},
                                      {child("Desc", {component("engine.UI.Text")}),
                                       child("YearRoot", {component("engine.RectTransform"), component("engine.CanvasGroup")})})})}));
    b.entry(root + "Cards/HandCard");
    // The index name need not be the node's name: "RenderRoot" leads to the node Body, and UIRoot
    // lies one level deeper than in the other cards.
    b.objectWithId(kHandCard, "engine.Node", "HandCard",
                   node({component("GroperHierarchy", indexes({{"RenderRoot", part(kHandCard, "Body")},
                                                              {"UIRoot", part(kHandCard, "Body/UIRoot")}})),
                         component("HandCard")},
                        {child("Body", {}, {child("UIRoot", {component("engine.Canvas")})})}));
    b.entry(root + "Cards/DragCard");
    b.objectWithId(kDragCard, "engine.Node", "DragCard",
                   node({component("GroperHierarchy", indexes({{"UIRoot", part(kDragCard, "UIRoot")}})),
                         component("DragCard"), component("DragCardRotator")},
                        {child("UIRoot", {component("engine.Canvas")},
                               {child("Face", {component("engine.RectTransform"), component("DragCardUIController")})})}));
    b.entry(root + "Bar/Element");
    b.objectWithId(kElement, "engine.Node", "Element",
                   node({component("engine.RectTransform"), component("engine.UI.Button")}, {}));
    // The four fields of ManagerContainer hold the same reference, since those components sit on
    // the table node itself. The key "sfx" must agree between AudioMixerInitializer, which pairs
    // it with the group, and AudioMixerGroupModifier, which uses it.
    std::vector<json> table = {
        component("engine.AudioSource"),
        component("AudioMixerInitializer",
                  {{"audioMixerRefs", json::array({json{{"key", "sfx"}, {"value", bundleRef(kSfx)}}})}}),
        component("AudioMixerGroupModifier", {{"audioMixerGroupKey", "sfx"}}),
        component("ManagerContainer", {{"_dragCardReceiver", bundleRef(kTable)},
                                       {"_handCardManager", bundleRef(kTable)},
                                       {"_playManager", bundleRef(kTable)},
                                       {"_audioSource", bundleRef(kTable)}}),
        component("DragCardReceiver", {{"receiverRange", {16, 3}}}),
        component("HandCardManager", {{"arcs", {{"backMax", 8}, {"back", arc(-12, 0)}, {"front", arc(-13, -0.5f)}}}}),
        component("PlayManager"),
        component("V2UController"),
        component("ResourceReference", {{"tableCardRoot", bundleRef(kTableCard)},
                                        {"handCardRoot", bundleRef(kHandCard)},
                                        {"dragCardRoot", bundleRef(kDragCard)}}),
        component("GroperHierarchy", indexes({{"ControlScrollRoot", part(kTable, "ControlScrollRoot")}})),
    };
    // Added before the merge, so tableExtra reaches these components as well.
    table.insert(table.end(), moreTableComponents.begin(), moreTableComponents.end());
    // Every component of a named class gets the fields; a class the table lacks is passed over
    // silently. The merge is shallow: giving HandCardManager new "arcs" replaces the whole value,
    // so backMax, back and front must all be supplied again.
    for (auto& [className, fields] : tableExtra.items())
        for (json& c : table)
            if (c["class"] == className)
                c["fields"].update(fields);
    b.entry(root + "CardTable");
    // The paths in ControlScrollManager start at the table's root, not at Bar where the component
    // sits, hence "ControlScrollRoot/Bar/Scroll" for a direct child of Bar. The canvas group
    // starts at alpha 0, as in the fixture built in code.
    b.objectWithId(kTable, "engine.Node", "CardTable",
                   node(std::move(table),
                        {child("ControlScrollRoot", {component("engine.Canvas"), component("engine.CanvasGroup", {{"alpha", 0}})},
                               {child("Bar",
                                      {component("engine.RectTransform"),
                                       component("ControlScrollManager",
                                                 {{"scrollRect", part(kTable, "ControlScrollRoot/Bar/Scroll")},
                                                  {"content", part(kTable, "ControlScrollRoot/Bar/Scroll/Content")},
                                                  {"handleDragger", part(kTable, "ControlScrollRoot/Bar/Handle")},
                                                  {"elementPrefab", bundleRef(kElement)}})},
                                      {child("Scroll", {component("engine.RectTransform"), component("engine.UI.ScrollRect")},
                                             {child("Content", {component("engine.RectTransform")})}),
                                       child("Handle", {component("engine.RectTransform"), component("DragListener")})})})}));
    return b;
}

} // namespace cardtest
