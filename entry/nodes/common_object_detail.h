#pragma once

// The common detail family: the queries by which the native module finds scene nodes and reads
// their state, "NativeInterface.ObjectsInvoke." + name, in slot order:
//    0 FindObjectByGrope             the part the grope pattern names (never the node as fallback)
//    1 GetObjectAffiliatedTrunk      the node's trunk
//    2 FindObjectInNameOfPrefab      a named affiliated part of a trunk
//    3 GetNodeParent                 the parent
//    4 GetNodeChildren               the children (an empty key with Self: the scene's roots)
//    5 GetNodeComponentTypes         the short class names of the node's components
//    6 FetchMainCamera               the main camera's node
//    7 FetchNodeBaseStatus           name, active flags, sibling index, static flag, layer, tag
//    8 FetchNodePositionTransformed  a point carried from one node's space into another's
//    9 FetchNodeTransform            position, rotation, scale, each local or world
//   10 FetchSpriteRendererGeneral    the settings of the node's sprite renderer
//   11 FetchAudioSourceGeneral       the settings of the node's audio source
// Slots 0 to 6 answer a node handle or a list of texts (StrBuff::Zero for nothing); 7 to 11 a
// flag, their out-values written only on true. Registered by the launcher in its row with the
// fetch object (NativeImplement::ObjectsInvoke::InterfaceObjectFetch).

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <cstdint>
#include <string_view>

namespace NativeImplement::ObjectsInvoke {
class InterfaceObjectFetch;
}

namespace InterfaceRegister {

struct ExpCommonObjectDetail : EntryFamily<ExpCommonObjectDetail> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual StrBuff FindObjectByGrope(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern) = 0;
        virtual StrBuff GetObjectAffiliatedTrunk(StrZeroTrmt keyStr, int32_t keyMatch) = 0;
        virtual StrBuff FindObjectInNameOfPrefab(StrZeroTrmt prefabStr, int32_t prefabMatch,
                                                 StrZeroTrmt objectName) = 0;
        virtual StrBuff GetNodeParent(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern) = 0;
        virtual StrBuff GetNodeChildren(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern) = 0;
        virtual StrBuff GetNodeComponentTypes(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern) = 0;
        virtual StrBuff FetchMainCamera() = 0;
        virtual NativeBool FetchNodeBaseStatus(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                               TypeRef<StrBuff> objectNameOut, TypeRef<NativeBool> isSelfActiveOut,
                                               TypeRef<NativeBool> isSelfAndParentsActiveOut,
                                               TypeRef<int32_t> siblingIndexOut, TypeRef<NativeBool> isStaticOut,
                                               TypeRef<int32_t> layerOut, TypeRef<StrBuff> tagOut) = 0;
        virtual NativeBool FetchNodePositionTransformed(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                        FloatVector3D localPosition, StrZeroTrmt referkeyStr,
                                                        int32_t referkeyMatch, int32_t referGropePattern,
                                                        TypeRef<FloatVector3D> positionOut) = 0;
        virtual NativeBool FetchNodeTransform(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                              TypeRef<FloatVector3D> positionOut, NativeBool positionIsGlobal,
                                              TypeRef<FloatVector3D> rotationOut, NativeBool rotationIsGlobal,
                                              TypeRef<FloatVector3D> scaleOut, NativeBool scaleIsGlobal) = 0;
        virtual NativeBool FetchSpriteRendererGeneral(
            StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeRef<StrBuff> assetSpriteOut,
            TypeRef<uint32_t> color32Out, TypeRef<int32_t> orderInLayerOut, TypeRef<NativeBool> isFlipXOut,
            TypeRef<NativeBool> isFlipYOut, TypeRef<int32_t> drawModeOut, TypeRef<FloatPoint2D> modeSizeOut,
            TypeRef<int32_t> tileModeOut, TypeRef<float> adaptiveModeThresholdOut, TypeRef<int32_t> maskInteractionOut,
            TypeRef<int32_t> spriteSortPointOut) = 0;
        virtual NativeBool FetchAudioSourceGeneral(
            StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeRef<StrBuff> assetAudioOut,
            TypeRef<float> timePositionOut, TypeRef<NativeBool> isMuteOut, TypeRef<NativeBool> bypassEffectsOut,
            TypeRef<NativeBool> isLoopOut, TypeRef<float> volumeOut, TypeRef<float> pitchOut,
            TypeRef<StrBuff> assetMixerGroupOut, TypeRef<float> spatialBlendOut, TypeRef<float> dopplerLevelOut,
            TypeRef<float> spreadOut, TypeRef<int32_t> rolloffModeOut, TypeRef<float> minDistanceOut,
            TypeRef<float> maxDistanceOut, TypeRef<int32_t> priorityOut) = 0;
    };

    static constexpr std::string_view group = "ObjectsInvoke";
    // The family's one implementation type, called directly by its entry points.
    static inline std::shared_ptr<NativeImplement::ObjectsInvoke::InterfaceObjectFetch> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(FindObjectByGrope),
            NH_ENTRY(GetObjectAffiliatedTrunk),
            NH_ENTRY(FindObjectInNameOfPrefab),
            NH_ENTRY(GetNodeParent),
            NH_ENTRY(GetNodeChildren),
            NH_ENTRY(GetNodeComponentTypes),
            NH_ENTRY(FetchMainCamera),
            NH_ENTRY(FetchNodeBaseStatus),
            NH_ENTRY(FetchNodePositionTransformed),
            NH_ENTRY(FetchNodeTransform),
            NH_ENTRY(FetchSpriteRendererGeneral),
            NH_ENTRY(FetchAudioSourceGeneral),
        };
        return table;
    }
};

} // namespace InterfaceRegister

// The implementation type, complete wherever the table is (it includes this header first).
#include "entry/widgets/interface_object_fetch.h"
