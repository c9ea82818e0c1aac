#pragma once

// NvObjectIndex: the handle of a scene node, and the one process-wide table from handle texts to
// nodes.
//
// The native module never holds node pointers; it names a node by a text handle. A handle is
// either imposed (the expected handle a create call passes, specifyHandleCode) or issued by the
// host on first need (ensureHandleCode), as the default handle "[u]Go" followed by the node's
// signed instance number. The index component that carries the handle is added to a node when the
// node first takes part in this; every handle-returning operation of the host goes through
// ensureHandleCode, every handle lookup through findRegisteredHandle.
//
// Rules the table keeps:
//   - a key maps to at most one node, and a node is registered under at most its own handle;
//   - a node keeps the first handle it gets until it is detached (detachRegisteredHandle);
//   - a key beginning with "[u]" is only ever held by the node whose default handle it is;
//   - an entry leaves the table when its index is torn down (with its node, or alone), whether or
//     not the node ever woke; an index is torn down before its node is freed, so every entry in
//     the table names a live node;
//   - a handle is a run-time registration: a clone made by Node::instantiate gets an index with
//     no handle.
//
// Lookups take the key as a view and cost one hash probe; they build no string. Main thread only;
// nothing here is locked, throws, or writes the last-error slot: refusals are null or false.
//
// Each index also has a tracing status that groups nodes into trunks (nodes the native module
// created, or parentless ones) and the affiliated nodes below them; serachBeAffiliatedTrunk and
// affiliatedChildren walk that grouping.

#include "platform/engine/component.h"
#include "platform/engine/node.h"
#include "platform/engine/transform.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {
class Graphic;
}

class NvObjectIndex final : public engine::Component {
    ENGINE_OBJECT(NvObjectIndex)
public:
    enum class TracingStatus : int32_t { Defaulted = 0, Trunk = 1, Affiliated = 2, BrokenAffiliation = 3 };

    class AffiliatedEnumerator;
    class AffiliatedErgodic;

    ~NvObjectIndex() override;

    // Handles.

    // The default handle of the node: "[u]Go" and its instance number in decimal (signed);
    // nothing for a null node. Registers nothing.
    static std::optional<std::string> caculateHandleCode(const engine::Node* node);
    // Imposes keyname as the node's handle. Refused (null) for a missing node or a null key; then
    // the node gets an index when it has none (so a refusal below still leaves one, without a
    // handle); refused when that index already has a handle (even one equal to the key), when the
    // key begins with "[u]" and is not the node's default handle, or when the table holds the key
    // for another live node. Otherwise the index stores the key, the table maps it to the node, and
    // the index is returned. An empty key is an ordinary key.
    static NvObjectIndex* specifyHandleCode(engine::Node* node, std::optional<std::string_view> keyname);
    // The node's handle, issuing the default handle when it has none; the table entry is written
    // again unless this index wrote it and nothing removed it since (only the index's end and a
    // detach remove it, so a lost entry is still repaired). Nothing for a missing node, or when the node
    // refuses a new index. The view points into the index: copy it to keep it past a detach or
    // the node's end.
    static std::optional<std::string_view> ensureHandleCode(engine::Node* node);
    // The live node registered under the key; null for a null or unknown key.
    static engine::Node* findRegisteredHandle(std::optional<std::string_view> keyname);
    // The fast form for a key as the native module passes it: the live node registered under the
    // text when the text is a plain-ASCII key of up to 16 bytes, byte for byte (such a text reads
    // the same decoded or not). Null says only that this form did not find it (a longer, empty or
    // non-ASCII text, an unknown key); the caller then looks up as usual. Never null text.
    static engine::Node* findPlainHandle(const char* text);
    // The same, for the transform of the node found, kept in the table beside the node: a move or
    // a read by handle reaches the transform without reading the node.
    static engine::Transform* findPlainHandleTransform(const char* text);
    // The same, for the node's first graphic (engine::Node::getComponent<engine::Graphic>), kept
    // in the table once found while no object is destroyed: a colour change by handle reaches the
    // graphic without reading the node. Null also for a node without a graphic.
    static engine::Graphic* findPlainHandleGraphic(const char* text);
    // When a live node is registered under the key: the entry is removed, that node's index loses
    // its handle (it can get a new one), true. Otherwise false and nothing changes.
    static bool detachRegisteredHandle(std::optional<std::string_view> keyname);

    const std::optional<std::string>& handleCode() const { return m_handleCode; }

    // The node's index (its first), or null when it has none. Kept in the node's cached-component
    // slot, which only this class fills, so a repeated lookup walks no components.
    static NvObjectIndex* of(engine::Node& node);

    // The node's first T, as engine::Node::getComponent<T> gives it, remembered by the node's index
    // (the one in its cached-component slot) for the next ask. Components are only ever appended
    // to a node or destroyed, so the first T stays the first while no object is destroyed
    // (engine::Object::destroyedCount()). One class is remembered at a time; a node without an
    // index in that slot, or without a T, is searched every time, and so are the transform's
    // classes and their bases (a transform's class changes with its rect flag).
    template <class T>
    [[gnu::always_inline]] static T* firstComponent(engine::Node& node);

    // Tracing.

    // The first read resolves Defaulted once and stores it: Affiliated when the node has a parent
    // then, else Trunk. Writing stores the value as given.
    TracingStatus tracingStatus();
    void setTracingStatus(TracingStatus status) { m_tracingStatus = status; }
    // The trunk the node belongs to: from the node up through its parents, nodes without an index
    // passed over, the first index whose resolved status is not Affiliated stops the walk and gives
    // its node when that status is Trunk or seenAffiliatedRootAsTrunk is set (else null); a walk
    // that passes the top gives the topmost node when seenAffiliatedRootAsTrunk is set (else null).
    // Null for a missing node. Every caller in the host passes true.
    static engine::Node* serachBeAffiliatedTrunk(engine::Node* node, bool seenAffiliatedRootAsTrunk);
    // The affiliated descendants of this index's node (see AffiliatedEnumerator).
    AffiliatedErgodic affiliatedChildren();

    // Number of entries in the table.
    static size_t registeredCount();

private:
    // The key as the node's handle unless the table holds it for another live node (then null).
    static NvObjectIndex* imposeHandle(engine::Node& node, NvObjectIndex& index, std::string_view key);

    // firstComponent's search, remembered in the node's index when it has one.
    template <class T>
    [[gnu::noinline]] static T* findAndRemember(engine::Node& node, NvObjectIndex* index);

    // What firstComponent remembers: the class (by its staticType function), the component, and
    // the destroyed count when it was found.
    struct Remembered {
        const engine::Type& (*type)() = nullptr;
        engine::Component* component = nullptr;
        uint64_t at = 0;
    };
    Remembered m_remembered;
    std::optional<std::string> m_handleCode;
    // The table holds this index's entry, written by this index.
    bool m_entryWritten = false;
    TracingStatus m_tracingStatus = TracingStatus::Defaulted;
};

template <class T>
T* NvObjectIndex::firstComponent(engine::Node& node) {
    constexpr bool kRememberable = std::is_base_of_v<engine::Component, T> &&
                                   !std::is_base_of_v<T, engine::RectTransform> &&
                                   !std::is_base_of_v<engine::Transform, T>;
    if constexpr (!kRememberable) {
        return node.getComponent<T>();
    } else {
        auto* index = static_cast<NvObjectIndex*>(node.cachedComponent());
        if (index != nullptr && index->m_remembered.type == &T::staticType &&
            index->m_remembered.at == engine::Object::destroyedCount())
            return static_cast<T*>(index->m_remembered.component);
        return findAndRemember<T>(node, index);
    }
}

template <class T>
T* NvObjectIndex::findAndRemember(engine::Node& node, NvObjectIndex* index) {
    T* found = node.getComponent<T>();
    if (index != nullptr && found != nullptr)
        index->m_remembered = {&T::staticType, found, engine::Object::destroyedCount()};
    return found;
}

// The cursor of the affiliated walk: depth first, pre-order, children in sibling order, without
// recursion. A child whose index resolves to a status other than Affiliated is skipped together
// with its subtree; a child without an index, or an Affiliated one, is yielded (resolving a
// Defaulted child stores Affiliated). The start node is never yielded. The walk holds weak
// references: it ends when the start node or the current node is gone, and it steps by sibling
// index, so a hierarchy changed during the walk gives a defined, if different, walk.
class NvObjectIndex::AffiliatedEnumerator {
public:
    explicit AffiliatedEnumerator(NvObjectIndex* parent);

    // Steps to the next node; false when the walk has ended.
    bool moveNext();
    // The node last stepped to; the start node before the first step and after reset.
    engine::Node* current() const { return m_current.get(); }
    // Makes the start node current again.
    void reset();
    void dispose() {}

private:
    engine::WeakRef<NvObjectIndex> m_parent;
    engine::WeakRef<engine::Node> m_current;
    int m_nextChild = 0;
    bool m_ended = false;
};

// The sequence of the affiliated walk below an index, usable in a range-for.
class NvObjectIndex::AffiliatedErgodic {
public:
    explicit AffiliatedErgodic(NvObjectIndex* parent) : m_parent(parent) {}

    AffiliatedEnumerator getEnumerator() const { return AffiliatedEnumerator(m_parent.get()); }

    class Iterator {
    public:
        using value_type = engine::Node*;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        explicit Iterator(AffiliatedEnumerator cursor) : m_cursor(cursor) { step(); }
        engine::Node* operator*() const { return m_cursor->current(); }
        Iterator& operator++() {
            step();
            return *this;
        }
        void operator++(int) { step(); }
        bool operator==(std::default_sentinel_t) const { return !m_cursor; }

    private:
        void step() {
            if (m_cursor && !m_cursor->moveNext())
                m_cursor.reset();
        }
        std::optional<AffiliatedEnumerator> m_cursor;
    };
    Iterator begin() const { return Iterator(getEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

private:
    engine::WeakRef<NvObjectIndex> m_parent;
};
