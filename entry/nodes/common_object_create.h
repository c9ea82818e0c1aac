#pragma once

// The common creation family: the entry points through which the native module puts new things
// into the scene outside the UI, "NativeInterface.ObjectsInvoke." + name, in slot order:
//    0 CreateEmptyObject    an empty node, optionally with a rectangle; its handle
//    1 CreateBundleObject   an instance of a node template; its handle
//    2 CreateOneShotAudio   a sound clip played once at a point; whether it started
// A parent key that finds nothing answers the zero value with the locator's text in the last-error
// slot; an empty one means the top of the scene (world values). Registered by the launcher in its
// row with the creation object (NativeImplement::ObjectsInvoke::InterfaceObjectCreate).

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <cstdint>
#include <string_view>

namespace NativeImplement::ObjectsInvoke {
class InterfaceObjectCreate;
}

namespace InterfaceRegister {

struct ExpCommonObjectCreate : EntryFamily<ExpCommonObjectCreate> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual StrBuff CreateEmptyObject(StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern,
                                          StrZeroTrmt expectHandle, FloatVector3D position, StrZeroTrmt name,
                                          int32_t reconcileMode, FloatVector3D rotation, FloatVector3D scale,
                                          NativeBool isRectTransform, FloatPoint2D rectSize,
                                          FloatPoint2D rectPivot) = 0;
        virtual StrBuff CreateBundleObject(StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern,
                                           StrZeroTrmt expectHandle, FloatVector3D position, StrZeroTrmt name,
                                           int32_t reconcileMode, StrZeroTrmt assetPrefab, FloatVector3D rotation,
                                           FloatVector3D scale, NativeBool activeOnCreated) = 0;
        virtual NativeBool CreateOneShotAudio(StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern,
                                              StrZeroTrmt expectHandle, FloatVector3D position, StrZeroTrmt assetAudio,
                                              float volume) = 0;
    };

    static constexpr std::string_view group = "ObjectsInvoke";
    // The family's one implementation type, called directly by its entry points.
    static inline std::shared_ptr<NativeImplement::ObjectsInvoke::InterfaceObjectCreate> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(CreateEmptyObject),
            NH_ENTRY(CreateBundleObject),
            NH_ENTRY(CreateOneShotAudio),
        };
        return table;
    }
};

} // namespace InterfaceRegister

// The implementation type, complete wherever the table is (it includes this header first).
#include "entry/widgets/interface_object_create.h"
