#pragma once

// The extended common detail family: queries of the program's own components on a located node,
// "NativeInterface.ObjectsInvoke." + name, in slot order; each begins with the locator keyStr,
// keyMatch, gropePattern (a node not found raises the silent failure "can not find pattern of {0}"):
//    0 FetchComponentList                      the node's components of the shortcut's class or a
//                                              derived one, each named by the shortcut of its exact
//                                              class or "<unshortcuted>(<full class name>)"; Zero
//                                              for a null shortcut or one naming no class
//    1 FetchComponentCount                     how many FetchComponentList names; false (nothing
//                                              written, nothing reported) without a class
//    2 FetchGroperIndexKeyList                 the index names of the node's GroperOfGameObject,
//                                              each once, in first-entry order
//    3 FetchModelerCommon                      the model host's asset handle (Zero unless the asset
//                                              registry holds the asset) and its two flip flags
//    4 FetchCameraBindingTextureAsFileContent  a pixel rectangle of the camera's picture as a JPEG
//                                              (format <= 0) or PNG (format > 0) file
//    5 FetchDigitalShifterGeneral              base value, factor mode, factor value
//    6 FetchDigitalShifterResult               the shifter's result
// A required component that the node lacks raises the silent failure "can not get component {0}"
// ("can not get interface IModelController" for the model host). Out-values are written together,
// only on true. Served by NativeImplement::ObjectsInvoke::InterfaceExtendedObject.

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <cstdint>
#include <string_view>

namespace InterfaceRegister {

struct ExpExtendedCommonObjectDetail : EntryFamily<ExpExtendedCommonObjectDetail> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual StrBuff FetchComponentList(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                           StrZeroTrmt shortcutType) = 0;
        virtual NativeBool FetchComponentCount(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                               StrZeroTrmt shortcutType, TypeRef<int32_t> countOut) = 0;
        virtual StrBuff FetchGroperIndexKeyList(StrZeroTrmt keyStr, int32_t keyMatch,
                                                int32_t gropePattern) = 0;
        virtual NativeBool FetchModelerCommon(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                              TypeRef<StrBuff> modelAssetHandleOut,
                                              TypeRef<NativeBool> isFlipXOut,
                                              TypeRef<NativeBool> isFlipYOut) = 0;
        virtual NativeBool FetchCameraBindingTextureAsFileContent(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                  int32_t gropePattern, FloatPoint2D uvStart,
                                                                  FloatPoint2D uvSize, int32_t contentFormat,
                                                                  TypeRef<StrBuff> contentDataOut) = 0;
        virtual NativeBool FetchDigitalShifterGeneral(StrZeroTrmt keyStr, int32_t keyMatch,
                                                      int32_t gropePattern, TypeRef<double> baseValueOut,
                                                      TypeRef<int32_t> factorModeOut,
                                                      TypeRef<double> factorValueOut) = 0;
        virtual NativeBool FetchDigitalShifterResult(StrZeroTrmt keyStr, int32_t keyMatch,
                                                     int32_t gropePattern, TypeRef<double> resultOut) = 0;
    };

    static constexpr std::string_view group = "ObjectsInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(FetchComponentList),
            NH_ENTRY(FetchComponentCount),
            NH_ENTRY(FetchGroperIndexKeyList),
            NH_ENTRY(FetchModelerCommon),
            NH_ENTRY(FetchCameraBindingTextureAsFileContent),
            NH_ENTRY(FetchDigitalShifterGeneral),
            NH_ENTRY(FetchDigitalShifterResult),
        };
        return table;
    }
};

} // namespace InterfaceRegister
