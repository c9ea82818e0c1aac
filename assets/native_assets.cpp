/*
 * Links handles and objects in both directions: m_handleCache leads from a handle to its object,
 * and the object's entry in m_registeredCache lists the handles back. attachHandleCode writes both
 * sides, while detachHandleCode and tryClearAllHandlesBy undo both, so a change to one side has to
 * care for the other. Gone objects are noticed late, when a lookup or a pruning pass finds that a
 * weak reference reads null. Source signs live in a separate strong table, and removing a sign can
 * also take the object's entry and handles with it.
 */
#include "assets/native_assets.h"

#include "assets/heuristic_invoke.h"
#include "assets/native_asset_manager.h"
#include "components/core/sprite_frames.h"
#include "platform/engine/animator.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/audio.h"
#include "platform/engine/font.h"
#include "platform/engine/material.h"
#include "platform/engine/node.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/shader.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "platform/engine/timeline.h"
#include "platform/engine/timeline_track.h"
#include "util/unity_reflection_utility.h"

#include <algorithm>

namespace {

// The default handle tags, tested top to bottom: an exact row matches the class itself, a derived
// row any class derived from it (or the class itself).
struct TagRow {
    // A getter is stored instead of the type itself; it is called only when defaultHandleTag walks
    // the rows.
    engine::TypeGetter type;
    bool derived;
    std::string_view tag;
};
// Order matters where a class has two rows. RuntimeAnimatorController itself stops at "Arc", and a
// class derived from it passes on to "Anc"; with the derived row first, "Arc" would never be
// given. "Amg" and "Amx" work the same way. A class derived from one that has just an exact row,
// such as Material, matches nothing here and gets the bracketed name.
const TagRow kTagRows[] = {
    {&engine::Node::staticType, false, "Go"},
    {&engine::Font::staticType, false, "Fnt"},
    {&engine::Texture2D::staticType, false, "Tex"},
    {&engine::RenderTexture::staticType, false, "RdTx"},
    {&engine::Texture::staticType, false, "RwTx"},
    {&engine::Sprite::staticType, false, "Spt"},
    {&engine::AudioClip::staticType, false, "Aud"},
    {&engine::Shader::staticType, false, "Sdr"},
    {&engine::Material::staticType, false, "Mtrl"},
    {&SpriteFrames::staticType, false, "FrSps"},
    {&engine::RuntimeAnimatorController::staticType, false, "Arc"},
    {&engine::RuntimeAnimatorController::staticType, true, "Anc"},
    {&engine::AudioMixerGroup::staticType, false, "Amg"},
    {&engine::AudioMixerGroup::staticType, true, "Amx"},
    {&engine::AudioMixer::staticType, false, "Mix"},
    {&engine::AnimationPlayableAsset::staticType, false, "TaAni"},
    {&engine::AudioPlayableAsset::staticType, false, "TaAud"},
    {&engine::ControlPlayableAsset::staticType, false, "TaCtr"},
    {&engine::SignalAsset::staticType, false, "TaSig"},
    {&engine::TimelineAsset::staticType, false, "TaTl"},
    {&engine::ActivationTrack::staticType, false, "TtAct"},
    {&engine::AnimationTrack::staticType, false, "TtAni"},
    {&engine::AudioTrack::staticType, false, "TtAud"},
    {&engine::ControlTrack::staticType, false, "TtCtr"},
    {&engine::GroupTrack::staticType, false, "TtGrp"},
    {&engine::MarkerTrack::staticType, false, "TtMak"},
    {&engine::SignalTrack::staticType, false, "TtSig"},
    {&engine::PlayableTrack::staticType, false, "TtPly"},
};

} // namespace

// Handles.

NativeAssets::ObjectPtr NativeAssets::findHandled(std::string_view handleCode) {
    auto it = m_handleCache.find(handleCode);
    if (it == m_handleCache.end())
        return nullptr;
    // Only the handle side is dropped for a gone object. Its entry in m_registeredCache stays
    // until a pruning pass, or until a new object with the same instance number takes its place.
    ObjectPtr target = it->second.lock();
    if (!target)
        m_handleCache.erase(it);
    return target;
}

NativeAssets::ObjectPtr NativeAssets::findHeuristicHandled(std::string& modifiableHandle,
                                                           const engine::Type& type) {
    // A live object of the wrong class counts as a miss too, so the module can be asked about a
    // handle that does exist.
    if (ObjectPtr found = findHandled(modifiableHandle); found && isKindOf(*found, type))
        return found;
    if (!forceHeuristicHandled(modifiableHandle))
        return nullptr;
    // The handle now holds the module's replacement, and the caller keeps that text even when this
    // second lookup finds nothing.
    return findHandled(modifiableHandle);
}

bool NativeAssets::forceHeuristicHandled(std::string& modifiableHandle) {
    std::optional<std::string> answer =
        NativeInterface::HeuristicInvoke::OnExpectUnresolvableAssetHandle(modifiableHandle);
    if (!answer || answer->empty())
        return false;
    modifiableHandle = std::move(*answer);
    return true;
}

bool NativeAssets::attachHandleCode(const ObjectPtr& target, std::string_view keyname) {
    // A handle already in the table is settled first. With a live holder the answer is just
    // whether it is the same object, so attaching twice succeeds and changes nothing. With a gone
    // holder the name is free and the old row leaves.
    if (auto it = m_handleCache.find(keyname); it != m_handleCache.end()) {
        if (ObjectPtr holder = it->second.lock())
            return holder == target;
        m_handleCache.erase(it);
    }
    RegisteredAsset* registered = ensureRegistered(target);
    if (registered == nullptr)
        return false;
    // Keeps a host handle tied to the object whose number it carries. For a Texture2D with
    // instance number 42 only "[u]Tex42" passes, and "[u]Tex43" is refused. A bundle has no
    // default handle, and nothing compares unequal to any text, so every "[u]" handle is refused
    // for it.
    if (keyname.starts_with(NativeAssetManager::objectHandlePrefix()) &&
        caculateDefaultHandleCodeForAsset(target.get()) != keyname)
        return false;
    std::string key(keyname);
    m_handleCache.insert_or_assign(key, WeakAsset(target));
    std::vector<std::string>& handles = registered->probableHandles;
    if (std::find(handles.begin(), handles.end(), key) == handles.end())
        handles.push_back(std::move(key));
    return true;
}

void NativeAssets::detachHandleCode(std::string_view keyname) {
    auto it = m_handleCache.find(keyname);
    if (it == m_handleCache.end())
        return;
    // Locked before the erase, which destroys the weak reference. A gone holder needs no further
    // work here, as its entry is left to the pruning.
    ObjectPtr holder = it->second.lock();
    m_handleCache.erase(it);
    if (!holder)
        return;
    if (auto entry = m_registeredCache.find(holder->instanceId()); entry != m_registeredCache.end())
        std::erase(entry->second.probableHandles, keyname);
}

std::optional<std::string> NativeAssets::ensureHandle(const ObjectPtr& target) {
    RegisteredAsset* registered = ensureRegistered(target);
    if (registered == nullptr)
        return std::nullopt;
    // The oldest handle wins: an object attached as "hero" and later as "[u]Tex42" keeps answering
    // "hero". Once "hero" is detached, the next one moves to the front.
    if (!registered->probableHandles.empty())
        return registered->probableHandles.front();
    // A bundle ends here with nothing, although ensureRegistered has already given it an entry.
    std::optional<std::string> handle = caculateDefaultHandleCodeForAsset(target.get());
    if (!handle || !attachHandleCode(target, *handle))
        return std::nullopt;
    return handle;
}

std::optional<std::vector<std::string>>
NativeAssets::listAppointedHandles(const engine::Object* target) const {
    const RegisteredAsset* registered = findRegistered(target);
    if (registered == nullptr)
        return std::nullopt;
    return registered->probableHandles;
}

// Entries.

const NativeAssets::RegisteredAsset* NativeAssets::findRegistered(const engine::Object* target) const {
    if (engine::Object::isMissing(target))
        return nullptr;
    // The number alone does not prove identity, since the entry may stem from a gone object, so
    // the stored object is compared as well.
    auto it = m_registeredCache.find(target->instanceId());
    if (it == m_registeredCache.end() || it->second.content.lock().get() != target)
        return nullptr;
    return &it->second;
}

NativeAssets::RegisteredAsset* NativeAssets::ensureRegistered(const ObjectPtr& target) {
    if (engine::Object::isMissing(target.get()))
        return nullptr;
    auto it = m_registeredCache.find(target->instanceId());
    // A gone object's entry under this number is replaced. Its handles leave the table first,
    // because the assignment below overwrites the list that names them.
    if (it == m_registeredCache.end() || it->second.content.isGone()) {
        if (it != m_registeredCache.end())
            tryClearAllHandlesBy(&it->second);
        RegisteredAsset fresh;
        fresh.content = WeakAsset(target);
        it = m_registeredCache.insert_or_assign(target->instanceId(), std::move(fresh)).first;
    }
    // Gives null when another live object holds the number, so that a caller never attaches
    // handles to a foreign entry. The pointer survives later inserts, as unordered_map does not
    // move its elements, but not the erasure of this entry.
    return it->second.content.lock() == target ? &it->second : nullptr;
}

bool NativeAssets::removeRegistered(const engine::Object* target) {
    if (engine::Object::isMissing(target))
        return false;
    auto it = m_registeredCache.find(target->instanceId());
    if (it == m_registeredCache.end())
        return false;
    // Handles go before the entry, whose list is the record of what to remove.
    tryClearAllHandlesBy(&it->second);
    m_registeredCache.erase(it);
    return true;
}

void NativeAssets::tryClearAllHandlesBy(RegisteredAsset* registered) {
    if (registered == nullptr)
        return;
    // Walk a copy: attaching may touch the entry's own list.
    const std::vector<std::string> handles = std::move(registered->probableHandles);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly.
    registered->probableHandles.clear();
    // Null for a gone object; a live holder found below then never equals it and keeps its handle.
    const ObjectPtr content = registered->content.lock();
    for (const std::string& handle : handles) {
        auto it = m_handleCache.find(handle);
        if (it == m_handleCache.end())
            continue;
        // The handle still names the object, or is free: it leaves; another live holder keeps it.
        const ObjectPtr holder = it->second.lock();
        if (!holder || holder == content)
            m_handleCache.erase(it);
    }
}

// Signs.

NativeAssets::ObjectPtr NativeAssets::findBySourceSign(std::string_view sourceSign) const {
    // There is no liveness test. The strong pointer can outlast the engine's destruction of its
    // object, so a result that is not null does not prove that the object is alive.
    auto it = m_souringAssets.find(sourceSign);
    return it == m_souringAssets.end() ? nullptr : it->second;
}

NativeAssets::ObjectPtr NativeAssets::findBySourceSign(std::string_view sourceSign,
                                                       std::optional<std::string>& outHandleCode) {
    ObjectPtr found = findBySourceSign(sourceSign);
    // This can attach a default handle, so looking up a sign may add to the other tables. For an
    // object the engine has destroyed the handle is nothing, while the object is still returned.
    outHandleCode = found ? ensureHandle(found) : std::nullopt;
    return found;
}

NativeAssets::ObjectPtr NativeAssets::replaceSourced(const std::string& sourceSign, const ObjectPtr& target) {
    if (engine::Object::isMissing(target.get()))
        return removeSourced(sourceSign, true);
    ObjectPtr displaced;
    if (auto it = m_souringAssets.find(sourceSign); it != m_souringAssets.end()) {
        // Must come before the removal, which would strip the same object of its entry and
        // handles.
        if (it->second == target)
            return nullptr;
        displaced = removeSourced(sourceSign, true);
    }
    m_souringAssets.insert_or_assign(sourceSign, target);
    return displaced;
}

NativeAssets::ObjectPtr NativeAssets::removeSourced(std::string_view sourceSign, bool alsoRemoveHandles) {
    auto it = m_souringAssets.find(sourceSign);
    if (it == m_souringAssets.end())
        return nullptr;
    // Moved out before the erase, so the object stays held for removeRegistered and for the
    // caller.
    ObjectPtr removed = std::move(it->second);
    m_souringAssets.erase(it);
    // The entry belongs to the object and not to the sign: an object cached under two signs loses
    // its handles with the first removal, while the other sign still finds it.
    if (alsoRemoveHandles && removed)
        removeRegistered(removed.get());
    return removed;
}

// Clearing.

void NativeAssets::clearAllMaintained() {
    // Both sides of the handle links go together, so no handle needs to be cleared one by one.
    m_souringAssets.clear();
    m_handleCache.clear();
    m_registeredCache.clear();
}

void NativeAssets::clearAllMaintained(const std::set<const engine::Object*>* reservedObjects) {
    if (reservedObjects == nullptr || reservedObjects->empty()) {
        clearAllMaintained();
        return;
    }
    // After the pruning only cached assets are measured against the set. A live object registered
    // by handle alone keeps its entry and handles.
    clearAllMissed();
    // Signs are collected first, since removeSourced erases from the map being walked.
    // clearAllMissed works in the same two steps.
    std::vector<std::string> dropped;
    for (const auto& [sign, object] : m_souringAssets)
        if (engine::Object::isMissing(object.get()) || !reservedObjects->contains(object.get()))
            dropped.push_back(sign);
    for (const std::string& sign : dropped)
        removeSourced(sign, true);
}

void NativeAssets::clearAllMissed() {
    // Signs go first: this releases strong pointers, and the two later passes, which test weak
    // references, then see whatever that frees.
    std::vector<std::string> signs;
    for (const auto& [sign, object] : m_souringAssets)
        if (engine::Object::isMissing(object.get()))
            signs.push_back(sign);
    for (const std::string& sign : signs)
        m_souringAssets.erase(sign);

    std::vector<int32_t> entries;
    for (const auto& [instance, registered] : m_registeredCache)
        if (registered.content.isGone())
            entries.push_back(instance);
    for (int32_t instance : entries) {
        auto it = m_registeredCache.find(instance);
        tryClearAllHandlesBy(&it->second);
        m_registeredCache.erase(it);
    }

    // Takes the gone handles that the entries above did not lead to.
    std::vector<std::string> handles;
    for (const auto& [handle, reference] : m_handleCache)
        if (reference.isGone())
            handles.push_back(handle);
    for (const std::string& handle : handles)
        m_handleCache.erase(handle);
}

// Objects.

bool NativeAssets::isKindOf(const engine::Object& object, const engine::Type& type) {
    return UnityReflectionUtility::isExtendedFrom(&object.type(), &type);
}

std::optional<std::string> NativeAssets::defaultHandleTag(const engine::Type& type) {
    // Tested before the rows, because a bundle would otherwise fall through to the bracketed name
    // and get a handle.
    if (&type == &engine::AssetBundle::staticType())
        return std::nullopt;
    for (const TagRow& row : kTagRows) {
        const engine::Type& rowType = row.type();
        if (&type == &rowType || (row.derived && UnityReflectionUtility::isExtendedFrom(&type, &rowType)))
            return std::string(row.tag);
    }
    // A class named Foo without a row gives "[Foo]", and with instance number 7 the full handle is
    // "[u][Foo]7".
    return "[" + type.name() + "]";
}

std::optional<std::string> NativeAssets::caculateDefaultHandleCodeForAsset(const engine::Object* target) {
    if (engine::Object::isMissing(target))
        return std::nullopt;
    std::optional<std::string> tag = defaultHandleTag(target->type());
    if (!tag)
        return std::nullopt;
    // The instance number is signed and its minus is kept: -12 on a Texture2D gives "[u]Tex-12".
    return std::string(NativeAssetManager::objectHandlePrefix()) + *tag +
           std::to_string(target->instanceId());
}

bool NativeAssets::getInstanceSerial(const engine::Object* target, int32_t& outInstanceID) {
    if (engine::Object::isMissing(target)) {
        // Zeroed so the caller does not read an old value; the returned bool tells success from
        // failure.
        outInstanceID = 0;
        return false;
    }
    outInstanceID = target->instanceId();
    return true;
}

std::optional<std::string> NativeAssets::getInstanceName(const engine::Object* target) {
    if (engine::Object::isMissing(target))
        return std::nullopt;
    return target->name();
}
