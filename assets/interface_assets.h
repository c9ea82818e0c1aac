#pragma once

// The asset entry points of group "AssetsInvoke", all served by one implementation object,
// NativeImplement::AssetsInvoke::InterfaceAssets. Assets are named by handles (see
// assets/assets_invoke.h for how a handle is resolved; an unknown handle asks the native module
// once). Outputs are written only when the call succeeds; a null output is not wanted.
//
// Registered by the launcher with
//   auto assets = objects.ensure<NativeImplement::AssetsInvoke::InterfaceAssets>();
//   InterfaceRegister::ExpAssetFetch::RegisterInterfaceInvoke(assets);
//   InterfaceRegister::ExpAssetModify::RegisterInterfaceInvoke(assets);

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <memory>
#include <span>
#include <string_view>

namespace InterfaceRegister {

// Queries; neither writes the last-error slot.
//   GetAssetDimensionOfSprite            a sprite's (or a texture's whole-texture sprite's) size in
//                                        texture pixels; false without a sprite.
//   GetAssetParameterOfMixerGroupForAudio the current value of an exposed parameter of the group's
//                                        mixer; false without group, mixer or parameter.
struct ExpAssetFetch : EntryFamily<ExpAssetFetch> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual NativeBool GetAssetDimensionOfSprite(StrZeroTrmt assetSprite, TypeRef<float> xSizeOut,
                                                     TypeRef<float> ySizeOut) = 0;
        virtual NativeBool GetAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup, StrZeroTrmt parameterKey,
                                                                 TypeRef<float> valueOut) = 0;
    };

    static constexpr std::string_view group = "AssetsInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(GetAssetDimensionOfSprite),
            NH_ENTRY(GetAssetParameterOfMixerGroupForAudio),
        };
        return table;
    }
};

// Changes of the exposed parameters of the mixer behind a group (the parameters are the mixer's:
// two groups of one mixer share them); each answers what the mixer answers, false without group,
// mixer or parameter. Neither writes the last-error slot.
struct ExpAssetModify : EntryFamily<ExpAssetModify> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual NativeBool ClearAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup,
                                                                   StrZeroTrmt parameterKey) = 0;
        virtual NativeBool ModifyAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup,
                                                                    StrZeroTrmt parameterKey, float value) = 0;
    };

    static constexpr std::string_view group = "AssetsInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(ClearAssetParameterOfMixerGroupForAudio),
            NH_ENTRY(ModifyAssetParameterOfMixerGroupForAudio),
        };
        return table;
    }
};

} // namespace InterfaceRegister

namespace NativeImplement::AssetsInvoke {

class InterfaceAssets final : public InterfaceRegister::ExpAssetFetch::Implement,
                              public InterfaceRegister::ExpAssetModify::Implement {
public:
    using NativeBool = InterfaceRegister::NativeBool;
    using StrZeroTrmt = InterfaceRegister::StrZeroTrmt;
    template <class T>
    using TypeRef = InterfaceRegister::TypeRef<T>;

    // ExpAssetFetch
    NativeBool GetAssetDimensionOfSprite(StrZeroTrmt assetSprite, TypeRef<float> xSizeOut,
                                         TypeRef<float> ySizeOut) override;
    NativeBool GetAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup, StrZeroTrmt parameterKey,
                                                     TypeRef<float> valueOut) override;

    // ExpAssetModify
    NativeBool ClearAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup, StrZeroTrmt parameterKey) override;
    NativeBool ModifyAssetParameterOfMixerGroupForAudio(StrZeroTrmt assetMixerGroup, StrZeroTrmt parameterKey,
                                                        float value) override;
};

} // namespace NativeImplement::AssetsInvoke
