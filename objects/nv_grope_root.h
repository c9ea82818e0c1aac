#pragma once

// NvGropeRoot: the part registry of a composite widget, a component on the widget's root node.
// The widget creators register each fixed sub-part ("<Mount>", "<Text>", ...) under its grope
// pattern; a locator with that pattern on the root then reaches the part (objects/objects_invoke.h).
//
// A pattern maps to the nodes registered under it, in registration order; the same node may be
// registered several times and under several patterns, and nothing is ever removed: the registry
// goes away with its root. Entries are weak: a registered part destroyed since reads as null and
// counts as missing. The registry is run-time state: a clone made by Node::instantiate starts with
// an empty one. Main thread only.

#include "objects/node_grope_pattern.h"
#include "platform/engine/component.h"
#include "platform/engine/node.h"

#include <vector>

class NvGropeRoot final : public engine::Component {
    ENGINE_OBJECT(NvGropeRoot)
public:
    using NodeList = std::vector<engine::WeakRef<engine::Node>>;

    // The node's registry, added when missing; throws std::logic_error when the node refuses it.
    static NvGropeRoot& Ensure(engine::Node& root);

    // Registers target (null allowed) under the pattern; true. For Self (0) stores nothing and
    // answers whether target is the registry's own node. False once the registry is destroyed.
    bool Append(Config::NodeGropePattern gropePattern, engine::Node* target);
    // A copy of the pattern's list; empty for Self or a pattern with nothing registered.
    NodeList gropeObjects(Config::NodeGropePattern gropePattern) const;
    // The first node registered under the pattern, null when it is destroyed (or was null). With
    // nothing registered: the registry's own node for MountTrunk, else null.
    engine::Node* gropeObject(Config::NodeGropePattern gropePattern) const;

private:
    // Every registration in order; a widget has a handful, so a pattern's nodes are found by a walk.
    struct Entry {
        Config::NodeGropePattern pattern;
        engine::WeakRef<engine::Node> node;
    };
    std::vector<Entry> m_entries;
};
