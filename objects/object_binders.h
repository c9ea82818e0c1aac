#pragma once

// The out-value binders for things the native module names by handle: an asset (the handle from
// the asset registry, issued when the asset has none) and a component (the handle of its node,
// issued when the node has none). They join the binders of host/native_utility.h and follow the
// same collector rules; as there, a null slot still computes (and so issues) the handle.
//
//   auto sprite = NativeUtility::asset<engine::Sprite>(collector, assetSpriteOut);
//   sprite.binded = renderer.sprite();

#include "assets/native_asset_manager.h"
#include "assets/native_assets.h"
#include "host/native_utility.h"
#include "objects/nv_object_index.h"

#include <memory>

namespace NativeUtility {

// The asset's handle in a host buffer; StrBuff::Zero for a null or gone asset, no live registry or
// a handle that could not be attached.
template <class T>
class ObjectAssetHandleStrBuffBinder final : public ValueRefBinder {
public:
    ObjectAssetHandleStrBuffBinder(ValueRefBindCollector& owner, TypeRef<StrBuff> slot)
        : ValueRefBinder(owner), m_slot(slot) {}
    void commit() override {
        StrBuff text = StrBuff::Zero;
        NativeAssets* assets = NativeAssetManager::Assets();
        if (binded != nullptr && assets != nullptr)
            if (std::optional<std::string> handle = assets->ensureHandle(binded))
                text = InterfaceRegisterUtility::mallocBuff(*handle);
        InterfaceRegisterUtility::writePtr(m_slot, text);
    }

    std::shared_ptr<T> binded;

private:
    TypeRef<StrBuff> m_slot;
};

// The handle of the component's node in a host buffer; StrBuff::Zero for a null or gone component.
template <class T>
class ObjectComponentHandleStrBuffBinder final : public ValueRefBinder {
public:
    ObjectComponentHandleStrBuffBinder(ValueRefBindCollector& owner, TypeRef<StrBuff> slot)
        : ValueRefBinder(owner), m_slot(slot) {}
    void commit() override {
        StrBuff text = StrBuff::Zero;
        if (!engine::Object::isMissing(binded))
            if (std::optional<std::string_view> handle = NvObjectIndex::ensureHandleCode(&binded->node()))
                text = InterfaceRegisterUtility::mallocBuff(*handle);
        InterfaceRegisterUtility::writePtr(m_slot, text);
    }

    T* binded = nullptr;

private:
    TypeRef<StrBuff> m_slot;
};

template <class T>
ObjectAssetHandleStrBuffBinder<T> asset(ValueRefBindCollector& owner, TypeRef<StrBuff> o) {
    return ObjectAssetHandleStrBuffBinder<T>(owner, o);
}
template <class T>
ObjectComponentHandleStrBuffBinder<T> comp(ValueRefBindCollector& owner, TypeRef<StrBuff> o) {
    return ObjectComponentHandleStrBuffBinder<T>(owner, o);
}

} // namespace NativeUtility
