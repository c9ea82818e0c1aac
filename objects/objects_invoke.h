#pragma once

// NativeImplement::ObjectsInvoke: locating the node an object operation acts on, the custom grope
// table, and the component-or-error helpers. Nearly every fetch and modify operation starts with
// throwOrPrepareObjectLocate and then takes its component with throwErrorOrGetComponent.
//
// A locator is three values: a key (a handle, or a node name), a match mode
// (Config::NodeStringMatchMode: WidgetName (1) for a name, every other value for a handle) and a
// grope pattern (Config::NodeGropePattern: which part of the located node is meant).
//
//   key                         matchObjectLocate
//   null, empty                 nothing
//   mode 1, contains "/"        nothing (even when a node has exactly that name)
//   mode 1                      NativeUIManager::findObject (the widget-name cache)
//   any other mode              NvObjectIndex::findRegisteredHandle (the handle table)
//
// The part search on the located node N for pattern P (tryGropeNodeByPattern):
//   1. P = Self (0): N.
//   2. P mapped by the custom grope table (never Self) and N carries a GroperOfGameObject: the
//      entry of that index name when present and alive; otherwise N's default target is kept as
//      the fallback and the search goes on.
//   3. N carries an NvGropeRoot: its first part under P (N itself for MountTrunk with none
//      registered), when alive.
//   4. Otherwise it fails; the out value holds the fallback of step 2, or null.
//
//                      key finds no node        part found     part search fails
//   prepareObjectLocate  null, last error set     the part       fallback when set, else N
//   exactObjectLocate    false, null, error set   true, part     false, fallback or null
// The last error is "Widget Not Found {0}:{1}" (pattern member name or number, key, empty for a
// null key); a failed part search writes nothing. throwOrPrepareObjectLocate raises the silent
// failure "can not find pattern of {0}" (descriptGropePattern) where prepareObjectLocate gives
// null.
//
// Keys arrive as views; the forms taking a StrZeroTrmt read the native text in place (decoding
// only ill-formed UTF-8), and find a short plain-ASCII handle byte for byte before that
// (NvObjectIndex::findPlainHandle), with the same results. Locating by handle or by a repeated name allocates nothing. Main thread
// only, like the tables it reads.

#include "host/failure_report.h"
#include "host/interface_register.h"
#include "objects/node_grope_pattern.h"
#include "objects/nv_object_index.h"
#include "platform/engine/node.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace NativeImplement::ObjectsInvoke {

using KeyText = std::optional<std::string_view>;

// Locating.

// True when the text contains no "/" (a null text contains none).
bool validateWidgetName(KeyText source);
engine::Node* matchObjectLocate(KeyText objectStr, Config::NodeStringMatchMode objectMatch);
engine::Node* prepareObjectLocate(KeyText objectStr, Config::NodeStringMatchMode objectMatch,
                                  Config::NodeGropePattern gropePattern);
bool exactObjectLocate(KeyText objectStr, Config::NodeStringMatchMode objectMatch,
                       Config::NodeGropePattern gropePattern, engine::Node*& result);
engine::Node& throwOrPrepareObjectLocate(KeyText objectStr, Config::NodeStringMatchMode objectMatch,
                                         Config::NodeGropePattern gropePattern);

// The same, for a key as the native module passes it.
engine::Node* prepareObjectLocate(InterfaceRegister::StrZeroTrmt objectStr, Config::NodeStringMatchMode objectMatch,
                                  Config::NodeGropePattern gropePattern);
bool exactObjectLocate(InterfaceRegister::StrZeroTrmt objectStr, Config::NodeStringMatchMode objectMatch,
                       Config::NodeGropePattern gropePattern, engine::Node*& result);
engine::Node& throwOrPrepareObjectLocate(InterfaceRegister::StrZeroTrmt objectStr,
                                         Config::NodeStringMatchMode objectMatch,
                                         Config::NodeGropePattern gropePattern);

// The match mode and the part pattern as the native module passes them (numbers), and the strict
// locator of an entry point's key, match and pattern arguments.
inline Config::NodeStringMatchMode matchOf(int32_t match) { return static_cast<Config::NodeStringMatchMode>(match); }
inline Config::NodeGropePattern patternOf(int32_t pattern) { return static_cast<Config::NodeGropePattern>(pattern); }
// The node itself by a plain handle (NvObjectIndex::findPlainHandle), the path of nearly every
// call, is found without a further call.
inline bool isPlainSelfLocator(InterfaceRegister::StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern) {
    return patternOf(gropePattern) == Config::NodeGropePattern::Self && !Config::isWidgetName(matchOf(keyMatch)) &&
           keyStr.ptr != nullptr;
}
inline engine::Node& locate(InterfaceRegister::StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern) {
    if (isPlainSelfLocator(keyStr, keyMatch, gropePattern))
        if (engine::Node* node = NvObjectIndex::findPlainHandle(keyStr.ptr))
            return *node;
    return throwOrPrepareObjectLocate(keyStr, matchOf(keyMatch), patternOf(gropePattern));
}
// The transform of the live node a plain handle names itself, from the handle table
// (NvObjectIndex::findPlainHandleTransform); null for any other locator, or when that form finds
// nothing.
inline engine::Transform* plainHandleTransform(InterfaceRegister::StrZeroTrmt keyStr, int32_t keyMatch,
                                               int32_t gropePattern) {
    return isPlainSelfLocator(keyStr, keyMatch, gropePattern) ? NvObjectIndex::findPlainHandleTransform(keyStr.ptr)
                                                              : nullptr;
}
// locate(...).transform(), the transform of a node found by a plain handle read without the node.
inline engine::Transform& locateTransform(InterfaceRegister::StrZeroTrmt keyStr, int32_t keyMatch,
                                          int32_t gropePattern) {
    if (engine::Transform* transform = plainHandleTransform(keyStr, keyMatch, gropePattern))
        return *transform;
    return throwOrPrepareObjectLocate(keyStr, matchOf(keyMatch), patternOf(gropePattern)).transform();
}

// The part search on a located node (see above); a missing target finds nothing.
bool tryGropeNodeByPattern(engine::Node* target, Config::NodeGropePattern gropePattern, engine::Node*& result);
// The part; with allowDefaulted, the fallback of a failed search when set, else target itself.
engine::Node* gropeNodeByPattern(engine::Node* target, Config::NodeGropePattern gropePattern, bool allowDefaulted);

// The custom grope table.

// The index name the table maps the pattern to; null when unmapped. The pointer is valid until
// the table changes.
bool tryGetStringGropePattern(Config::NodeGropePattern gropePattern, const std::string*& groperIndexName);
// Empties the table; true.
bool clearCustomGropeKeys();
// A non-null index key (empty included) sets the pattern's entry; null removes it; true.
bool setCustomGropeKey(Config::NodeGropePattern gropePattern, KeyText indexKey);

// Failure texts.

// "index name:\"{name}\"" when the table maps the pattern, else "id:{member name or number})".
std::string descriptGropePattern(Config::NodeGropePattern gropePattern);
// Raises the silent failure "can not find pattern of {0}" with that description.
[[noreturn]] void throwForGropePattern(Config::NodeGropePattern gropePattern);

// Component helpers. {0} in the texts is the short class name of T (no namespace).

namespace detail {
struct NoInitial {
    template <class T>
    void operator()(T&) const {}
};
void setMissingComponentError(const engine::Type& type);
[[noreturn]] void throwMissingComponent(const engine::Type& type);
[[noreturn]] void throwMissingInterface(const engine::Type& type);
} // namespace detail

// The first T of the node registered under the handle (never a name); null for a null or
// unknown handle or a node without T. Writes nothing.
template <class T>
T* findRegisteredHandleFirstComponent(KeyText nvHandle);
// The node's first T; when it has none (or the node is missing), "Object Has No Component: {0}"
// goes to the last-error slot and the result is null.
template <class T>
T* getFromComponentOrError(engine::Node* gameObject);
// With forceCreate: an existing T at once; else a new T is added, and initialFunction runs on it
// when the add succeeded. Then, as without forceCreate, getFromComponentOrError.
template <class T, class Initial = detail::NoInitial>
T* getComponentOrError(engine::Node* gameObject, bool forceCreate, Initial&& initialFunction = {});
// getComponentOrError, raising the silent failure "can not get component {0}" when it gives null.
// Operations pass their autoGenerate argument as forceCreate.
template <class T, class Initial = detail::NoInitial>
T& throwErrorOrGetComponent(engine::Node* gameObject, bool forceCreate, Initial&& initialFunction = {});
// The node's first component implementing interface T; else the last error as above and the
// silent failure "can not get interface {0}".
template <class T>
T& throwErrorOrGetInterface(engine::Node* gameObject);
// The node's T components, or with recursionChildren those of the node and its active
// descendants, depth first. Empty for a missing node.
template <class T>
std::vector<T*> listComponents(engine::Node* gameObject, bool recursionChildren);

// Templates.

engine::Node* findRegisteredNode(KeyText nvHandle);

template <class T>
T* findRegisteredHandleFirstComponent(KeyText nvHandle) {
    engine::Node* node = findRegisteredNode(nvHandle);
    return node != nullptr ? node->getComponent<T>() : nullptr;
}

template <class T>
T* getFromComponentOrError(engine::Node* gameObject) {
    T* found = engine::Object::isMissing(gameObject) ? nullptr : gameObject->getComponent<T>();
    if (found == nullptr)
        detail::setMissingComponentError(T::staticType());
    return found;
}

template <class T, class Initial>
T* getComponentOrError(engine::Node* gameObject, bool forceCreate, Initial&& initialFunction) {
    if (forceCreate && !engine::Object::isMissing(gameObject)) {
        if (T* existing = gameObject->getComponent<T>())
            return existing;
        T* added = gameObject->addComponent<T>();
        if (!engine::Object::isMissing(added))
            initialFunction(*added);
    }
    return getFromComponentOrError<T>(gameObject);
}

template <class T, class Initial>
T& throwErrorOrGetComponent(engine::Node* gameObject, bool forceCreate, Initial&& initialFunction) {
    T* found = getComponentOrError<T>(gameObject, forceCreate, std::forward<Initial>(initialFunction));
    if (found == nullptr)
        detail::throwMissingComponent(T::staticType());
    return *found;
}

template <class T>
T& throwErrorOrGetInterface(engine::Node* gameObject) {
    T* found = getFromComponentOrError<T>(gameObject);
    if (found == nullptr)
        detail::throwMissingInterface(T::staticType());
    return *found;
}

template <class T>
std::vector<T*> listComponents(engine::Node* gameObject, bool recursionChildren) {
    if (engine::Object::isMissing(gameObject))
        return {};
    return recursionChildren ? gameObject->getComponentsInChildren<T>(engine::IncludeInactive::No)
                             : gameObject->getComponents<T>();
}

} // namespace NativeImplement::ObjectsInvoke
