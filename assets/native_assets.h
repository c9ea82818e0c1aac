#pragma once

// NativeAssets: the asset handle registry. The native module names every asset by a text handle;
// the registry maps handles to loaded engine objects, remembers which handles each object answers
// to, and caches the assets created or loaded on the module's request under their source signs.
// There is one, owned by the asset manager (NativeAssetManager::Assets).
//
// Tables:
//   m_souringAssets    source sign -> object, strong: a cached object stays loaded while its sign
//                      is listed.
//   m_handleCache      handle -> weak reference; never keeps an object alive.
//   m_registeredCache  instance number -> RegisteredAsset (weak content, the handles attached to
//                      it in the order they were added).
// An object is gone when the engine destroyed it or its last holder let it go; its weak references
// read null from then on, and a handle of a gone object is free. Entries of gone objects are found
// free on the next lookup or pruned by clearAllMissed, clearAllMaintained and removeRegistered.
//
// A handle names at most one object; an object may answer to several. A handle the host issues is
// "[u]" + a type tag + the instance number (caculateDefaultHandleCodeForAsset); a "[u]" text is
// attached only as the target's own default handle. No operation fails: a gone object, an unknown
// handle or sign gives false or nothing, and a refused handle changes nothing. findHeuristicHandled
// may ask the native module (it may re-enter the registry through entry points). Main thread only.

#include "platform/engine/object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "util/text_key_map.h"

namespace engine {
class Type;
}

class NativeAssets {
public:
    using ObjectPtr = std::shared_ptr<engine::Object>;

    // A weak reference to an asset: null once the object is destroyed or no one holds it.
    class WeakAsset {
    public:
        WeakAsset() = default;
        explicit WeakAsset(const ObjectPtr& target) : m_target(target) {}
        ObjectPtr lock() const {
            ObjectPtr target = m_target.lock();
            return target && target->isAlive() ? target : nullptr;
        }
        bool isGone() const { return lock() == nullptr; }

    private:
        std::weak_ptr<engine::Object> m_target;
    };

    struct RegisteredAsset {
        WeakAsset content;
        // In the order added; each handle once.
        std::vector<std::string> probableHandles;
    };

    // Handles.
    // The live object the handle names; nothing for an unknown or free handle (a free one is
    // removed on the way).
    ObjectPtr findHandled(std::string_view handleCode);
    // The object when it is live and of class type (or derived); otherwise the native module is
    // asked once for a replacement, which replaces modifiableHandle, and what it names is returned
    // without a further class test. An empty answer gives nothing and leaves the handle as it was.
    ObjectPtr findHeuristicHandled(std::string& modifiableHandle, const engine::Type& type);
    // True when the native module gave a non-empty replacement, written into modifiableHandle.
    static bool forceHeuristicHandled(std::string& modifiableHandle);
    // True when afterwards the handle names the target: a handle another live object holds is
    // refused; a "[u]" handle is accepted only as the target's own default handle.
    bool attachHandleCode(const ObjectPtr& target, std::string_view keyname);
    // Removes the handle from the table and from its live object's handles.
    void detachHandleCode(std::string_view keyname);
    // The first handle attached to the target, else its default handle, attached now; nothing for a
    // gone target or one without a default handle (bundles).
    std::optional<std::string> ensureHandle(const ObjectPtr& target);
    // The target's handles in the order added; nothing when it has no entry.
    std::optional<std::vector<std::string>> listAppointedHandles(const engine::Object* target) const;

    // Entries.
    bool isRegistered(const engine::Object* target) const { return findRegistered(target) != nullptr; }
    // The entry of a live target whose content is that same object.
    const RegisteredAsset* findRegistered(const engine::Object* target) const;
    // The entry, made when missing or when the old entry's object is gone; null for a gone target.
    RegisteredAsset* ensureRegistered(const ObjectPtr& target);
    // False for a gone or unregistered target; else clears its handles and drops the entry.
    bool removeRegistered(const engine::Object* target);
    // Every handle of the entry that still names its object, or is free, leaves the handle table; a
    // handle another live object took meanwhile stays with it. The entry's handles are emptied.
    void tryClearAllHandlesBy(RegisteredAsset* registered);

    // Signs.
    ObjectPtr findBySourceSign(std::string_view sourceSign) const;
    // The same; outHandleCode receives ensureHandle of the object, or nothing.
    ObjectPtr findBySourceSign(std::string_view sourceSign, std::optional<std::string>& outHandleCode);
    // Caches target under the sign and returns the object it displaced (nothing when the sign was
    // new or named target already). A displaced object loses its entry and handles; a gone target
    // removes the sign.
    ObjectPtr replaceSourced(const std::string& sourceSign, const ObjectPtr& target);
    // Removes the sign; with alsoRemoveHandles also the entry of its object.
    ObjectPtr removeSourced(std::string_view sourceSign, bool alsoRemoveHandles);

    // Clearing.
    void clearAllMaintained();
    // Keeps only the cached assets in the set (nothing or an empty set: empties every table).
    void clearAllMaintained(const std::set<const engine::Object*>* reservedObjects);
    // Prunes signs, entries and handles of gone objects.
    void clearAllMissed();

    // Sizes, for tests.
    size_t sourcedCount() const { return m_souringAssets.size(); }
    size_t handleCount() const { return m_handleCache.size(); }
    size_t registeredCount() const { return m_registeredCache.size(); }

    // Objects.
    // The object's class is type or derived from it.
    static bool isKindOf(const engine::Object& object, const engine::Type& type);
    // "[u]" + tag + instance number (see the .cpp's table); nothing for a gone object and a bundle.
    static std::optional<std::string> caculateDefaultHandleCodeForAsset(const engine::Object* target);
    // The tag of a class, or "[" + short name + "]" for a class without one; nothing for bundles.
    static std::optional<std::string> defaultHandleTag(const engine::Type& type);
    static bool getInstanceSerial(const engine::Object* target, int32_t& outInstanceID);
    static std::optional<std::string> getInstanceName(const engine::Object* target);

private:
    SystemUtility::TextKeyMap<ObjectPtr> m_souringAssets;
    SystemUtility::TextKeyMap<WeakAsset> m_handleCache;
    std::unordered_map<int32_t, RegisteredAsset> m_registeredCache;
};
