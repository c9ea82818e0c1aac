/*
 * Turns a text key and a part pattern into a scene node. The key is looked up first, as a widget
 * name or as a registered handle depending on the match mode; the pattern then picks the node
 * itself or a part of it. The prepare functions settle for a default when the part is not found,
 * the exact and try functions report that as false, and the throwing ones raise an exception when
 * no node comes back. A process-wide table of custom patterns feeds the part search and the
 * failure texts, so changing it affects later searches and messages alike.
 */
#include "objects/objects_invoke.h"

#include "assets/native_asset_manager.h"
#include "host/interface_register_utility.h"
#include "objects/groper_of_game_object.h"
#include "objects/native_ui_manager.h"
#include "objects/nv_grope_root.h"
#include "objects/nv_object_index.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace NativeImplement::ObjectsInvoke {
namespace {

using Config::NodeGropePattern;
using Config::NodeStringMatchMode;

// The custom grope table: pattern number to index name, process-wide, changed only through the
// two custom-key operations.
std::unordered_map<NodeGropePattern, std::string>& s_widgetExtraGropeDict() {
    // Built on the first call, so code that runs during static initialisation can use the table
    // too.
    static std::unordered_map<NodeGropePattern, std::string> s_dict;
    return s_dict;
}

// "Widget Not Found {pattern}:{key}", joined by hand in the slot's own storage: it is written on
// every creation under the scene root (an empty parent key), so it costs no formatting, no
// allocation once the slot has held a text as long, and no write when the slot holds it already.
void setNotFoundError(KeyText objectStr, NodeGropePattern gropePattern) {
    constexpr std::string_view kPrefix = "Widget Not Found ";
    // Twelve characters hold any int32_t: the longest, -2147483648, takes eleven. to_chars adds no
    // terminating zero, so the view's length comes from the returned end pointer.
    char number[12];
    std::string_view pattern;
    if (const std::optional<std::string_view> member = Config::memberName(gropePattern))
        pattern = *member;
    else
        pattern = std::string_view(
            number, size_t(std::to_chars(number, std::end(number), static_cast<int32_t>(gropePattern)).ptr - number));
    // A null key and an empty one give the same text, ending at the colon.
    const std::string_view key = objectStr.value_or(std::string_view());
    // For a pattern without a member name and numbered 250, and the key btn, this is 17 + 3 + 1 +
    // 3 = 24.
    const size_t size = kPrefix.size() + pattern.size() + 1 + key.size();
    // The equal length is tested first: it keeps the substr and the index below in range, and it
    // makes prefix, pattern, colon and key cover the whole held text, so a match of all four means
    // the texts are identical.
    if (const std::optional<std::string>& held = NativeAssetManager::lastError(); held && held->size() == size) {
        const std::string_view text = *held;
        if (text.starts_with(kPrefix) && text.substr(kPrefix.size(), pattern.size()) == pattern &&
            text[kPrefix.size() + pattern.size()] == ':' && text.ends_with(key))
            return;
    }
    std::string& text = NativeAssetManager::rewriteLastError();
    // The copies below fill exactly this many characters, so nothing of an older text remains.
    text.resize(size);
    char* out = std::copy(kPrefix.begin(), kPrefix.end(), text.data());
    out = std::copy(pattern.begin(), pattern.end(), out);
    *out++ = ':';
    std::copy(key.begin(), key.end(), out);
}

// The part search; fallback receives the named-part table's default target when step 2 met one.
bool searchPart(engine::Node& target, NodeGropePattern gropePattern, engine::Node*& result) {
    result = nullptr;
    if (gropePattern == NodeGropePattern::Self) {
        result = &target;
        return true;
    }
    const std::string* indexName = nullptr;
    if (tryGetStringGropePattern(gropePattern, indexName)) {
        if (auto* groper = target.getComponent<GroperOfGameObject>()) {
            engine::Node* named = nullptr;
            // An index name that is found but holds a null node counts as not found, and the
            // search goes on.
            if (groper->tryFindByIndexName(*indexName, named) && named != nullptr) {
                result = named;
                return true;
            }
            // Only noted, not returned: a part found by NvGropeRoot below still replaces it. If
            // none is, the function returns false with this node left in result, which
            // gropeNodeByPattern may then use.
            result = groper->defaultTarget();
        }
    }
    // Asked with the pattern itself, whether or not the pattern has a custom index name.
    if (auto* root = target.getComponent<NvGropeRoot>()) {
        if (engine::Node* part = root->gropeObject(gropePattern)) {
            result = part;
            return true;
        }
    }
    return false;
}

} // namespace

// Locating.

bool validateWidgetName(KeyText source) { return !source || source->find('/') == std::string_view::npos; }

engine::Node* matchObjectLocate(KeyText objectStr, NodeStringMatchMode objectMatch) {
    if (!objectStr || objectStr->empty())
        return nullptr;
    // A widget name containing a slash is refused without a search; handle keys are not held to
    // that rule.
    if (Config::isWidgetName(objectMatch))
        return validateWidgetName(objectStr) ? NativeUIManager::findObject(*objectStr) : nullptr;
    return NvObjectIndex::findRegisteredHandle(objectStr);
}

namespace {

// prepareObjectLocate once the key found its node.
engine::Node* preparePart(engine::Node* node, NodeGropePattern gropePattern) {
    if (gropePattern == NodeGropePattern::Self) // what the part search gives, without the search
        return engine::Object::isMissing(node) ? nullptr : node;
    // With defaults allowed, a node that is not missing gives a non-null answer: the part, else
    // the default target, else the node itself.
    return gropeNodeByPattern(node, gropePattern, true);
}

// A handle key as the native module passes it, found byte for byte without reading it into a
// text first (see NvObjectIndex::findPlainHandle); null when that form does not find it, and the
// key is then read and looked up as usual, which gives the same node when there is one.
engine::Node* matchPlainHandle(InterfaceRegister::StrZeroTrmt objectStr, NodeStringMatchMode objectMatch) {
    if (objectStr.ptr == nullptr || Config::isWidgetName(objectMatch))
        return nullptr;
    return NvObjectIndex::findPlainHandle(objectStr.ptr);
}

} // namespace

// Null means that the key found no node or that the node is missing, not that the part was absent.
// The not-found text is written only in the first case.
engine::Node* prepareObjectLocate(KeyText objectStr, NodeStringMatchMode objectMatch, NodeGropePattern gropePattern) {
    engine::Node* node = matchObjectLocate(objectStr, objectMatch);
    if (node == nullptr) {
        setNotFoundError(objectStr, gropePattern);
        return nullptr;
    }
    return preparePart(node, gropePattern);
}

// Test the returned bool, not result: when the part is not found, result may still hold the
// default target.
bool exactObjectLocate(KeyText objectStr, NodeStringMatchMode objectMatch, NodeGropePattern gropePattern,
                       engine::Node*& result) {
    engine::Node* node = matchObjectLocate(objectStr, objectMatch);
    if (node == nullptr) {
        setNotFoundError(objectStr, gropePattern);
        result = nullptr;
        return false;
    }
    return tryGropeNodeByPattern(node, gropePattern, result);
}

// Throws only where prepareObjectLocate gives null, so an absent part on a live node does not
// throw. The exception names the pattern but not the key.
engine::Node& throwOrPrepareObjectLocate(KeyText objectStr, NodeStringMatchMode objectMatch,
                                         NodeGropePattern gropePattern) {
    engine::Node* node = prepareObjectLocate(objectStr, objectMatch, gropePattern);
    if (node == nullptr)
        throwForGropePattern(gropePattern);
    return *node;
}

engine::Node* prepareObjectLocate(InterfaceRegister::StrZeroTrmt objectStr, NodeStringMatchMode objectMatch,
                                  NodeGropePattern gropePattern) {
    if (engine::Node* node = matchPlainHandle(objectStr, objectMatch))
        return preparePart(node, gropePattern);
    // The not-found text can only be written on this path, since the plain look-up above fails
    // silently.
    return prepareObjectLocate(InterfaceRegisterUtility::ToText(objectStr), objectMatch, gropePattern);
}

bool exactObjectLocate(InterfaceRegister::StrZeroTrmt objectStr, NodeStringMatchMode objectMatch,
                       NodeGropePattern gropePattern, engine::Node*& result) {
    if (engine::Node* node = matchPlainHandle(objectStr, objectMatch))
        return tryGropeNodeByPattern(node, gropePattern, result);
    return exactObjectLocate(InterfaceRegisterUtility::ToText(objectStr), objectMatch, gropePattern,
                             result);
}

engine::Node& throwOrPrepareObjectLocate(InterfaceRegister::StrZeroTrmt objectStr, NodeStringMatchMode objectMatch,
                                         NodeGropePattern gropePattern) {
    engine::Node* node = prepareObjectLocate(objectStr, objectMatch, gropePattern);
    if (node == nullptr)
        throwForGropePattern(gropePattern);
    return *node;
}

bool tryGropeNodeByPattern(engine::Node* target, NodeGropePattern gropePattern, engine::Node*& result) {
    if (engine::Object::isMissing(target)) {
        result = nullptr;
        return false;
    }
    return searchPart(*target, gropePattern, result);
}

engine::Node* gropeNodeByPattern(engine::Node* target, NodeGropePattern gropePattern, bool allowDefaulted) {
    engine::Node* result = nullptr;
    if (tryGropeNodeByPattern(target, gropePattern, result))
        return result;
    // Checked again because the failed search may have been due to a missing target, which must
    // not be handed back as its own default. Without allowDefaulted the default target in result
    // is dropped as well.
    if (!allowDefaulted || engine::Object::isMissing(target))
        return nullptr;
    return result != nullptr ? result : target;
}

// The custom grope table.

bool tryGetStringGropePattern(NodeGropePattern gropePattern, const std::string*& groperIndexName) {
    // The pointer handed out refers to the table's own string. Adding other patterns does not move
    // it, but it dangles once this entry is erased or the table is cleared.
    auto& dict = s_widgetExtraGropeDict();
    auto it = dict.find(gropePattern);
    groperIndexName = it == dict.end() ? nullptr : &it->second;
    return groperIndexName != nullptr;
}

bool clearCustomGropeKeys() {
    s_widgetExtraGropeDict().clear();
    return true;
}

// A null key removes the entry, after which searchPart skips GroperOfGameObject for this pattern,
// its default target included. An empty key is stored and still counts as a custom name.
bool setCustomGropeKey(NodeGropePattern gropePattern, KeyText indexKey) {
    auto& dict = s_widgetExtraGropeDict();
    if (indexKey)
        dict.insert_or_assign(gropePattern, std::string(*indexKey));
    else
        dict.erase(gropePattern);
    return true;
}

// Failure texts.

std::string descriptGropePattern(NodeGropePattern gropePattern) {
    // The custom name is preferred to the member name, in line with searchPart, which tries it
    // first.
    const std::string* indexName = nullptr;
    if (tryGetStringGropePattern(gropePattern, indexName))
        return fmt::format("index name:\"{0}\"", *indexName);
    return fmt::format("id:{0})", Config::memberNameOrNumber(gropePattern));
}

// Never returns normally; the callers rely on that when they dereference the node right after
// their null check.
void throwForGropePattern(NodeGropePattern gropePattern) {
    throw InterfaceRegisterUtility::SilentException(
        fmt::format("can not find pattern of {0}", descriptGropePattern(gropePattern)));
}

// Component helpers.

engine::Node* findRegisteredNode(KeyText nvHandle) { return NvObjectIndex::findRegisteredHandle(nvHandle); }

namespace detail {

// Records the failure and returns, for callers that carry on without the component; the two
// functions below throw instead.
void setMissingComponentError(const engine::Type& type) {
    NativeAssetManager::setLastError(fmt::format("Object Has No Component: {0}", type.name()));
}

void throwMissingComponent(const engine::Type& type) {
    throw InterfaceRegisterUtility::SilentException(fmt::format("can not get component {0}", type.name()));
}

void throwMissingInterface(const engine::Type& type) {
    throw InterfaceRegisterUtility::SilentException(fmt::format("can not get interface {0}", type.name()));
}

} // namespace detail

} // namespace NativeImplement::ObjectsInvoke
