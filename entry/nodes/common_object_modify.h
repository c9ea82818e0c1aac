/*
 * Declares the calls that change existing scene nodes as one abstract interface, together with the
 * table that publishes them by name. A call enters through a table entry and is passed to the
 * object held in the family's static pointer, so that pointer has to be set before the first call
 * arrives. The signatures are the contract with the native side: the order, type and wrapping of
 * each argument matter as much as the names. Some slots take their settings through TypeFetcher
 * and others as plain values, and the two forms are not interchangeable for a caller.
 */
#pragma once

// The common modify family: the entry points through which the native module changes scene nodes
// outside the UI layer, "NativeInterface.ObjectsInvoke." + name, in slot order:
//    0 ModifyNodeParent          (keyStr, keyMatch: the node itself, no grope pattern)
//    1 ModifyNodeSiblingIndex ... 8 ModifyNodeScale      hierarchy, life, messages, transform
//    9 ModifySpriteRendererBasic
//   10 ModifyAudioSourceBasic ... 14 ModifyAudioSourcePlayOneShot
//   15 ModifyConstraintActive, 16 ModifyConstraintSource
//   17 ModifyAnimatorBasic ... 20 ModifyAnimatorPlayStateInFixedTime
//   21 ModifyRendererGeneral, 22 ModifySortingGroupOfRenderingBasic
//   23 ModifyTextMeshBasic, 24 ModifyTextMeshContent
// Every slot but 0 begins with the locator keyStr, keyMatch, gropePattern, and answers true when
// the change was made, false (the zero value) otherwise. Registered by the launcher in its row
// with the modify object (NativeImplement::ObjectsInvoke::InterfaceObjectModify), which also
// serves the canvas modify family.

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <cstdint>
#include <string_view>

namespace NativeImplement::ObjectsInvoke {
// The name alone is enough for the shared_ptr member below. The full class can only follow at the
// end, since its header needs this one first; the include guard ends that circle.
class InterfaceObjectModify;
}

namespace InterfaceRegister {

// A new slot needs three matching changes: a pure virtual in Implement, a row in entries() and an
// override in the implementation type. The base takes the struct itself as its template argument,
// which gives each family its own instantiation.
struct ExpCommonObjectModify : EntryFamily<ExpCommonObjectModify> {
    class Implement {
    public:
        virtual ~Implement() = default;
        // The third argument is the parent's key, where the other slots have gropePattern, so code
        // that handles the slots uniformly must treat this one apart. Only the parent has a full
        // three-part locator. The sibling index travels in the same call, so moving and ordering
        // need no second call to ModifyNodeSiblingIndex.
        virtual NativeBool ModifyNodeParent(StrZeroTrmt keyStr, int32_t keyMatch, StrZeroTrmt parentStr,
                                            int32_t parentMatch, int32_t parentGropePattern,
                                            NativeBool worldPositionStays, int32_t siblingIndex) = 0;
        virtual NativeBool ModifyNodeSiblingIndex(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                  int32_t siblingIndex) = 0;
        // The flag changes what the locator stands for: the node to delete, or the node whose
        // children are deleted.
        virtual NativeBool ModifyNodeDelete(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                            NativeBool deleteChildrenOnly) = 0;
        virtual NativeBool ModifyNodeRemoveComponent(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                     StrZeroTrmt componentCode) = 0;
        virtual NativeBool ModifyNodeActiveStatus(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                  NativeBool isSelfActive) = 0;
        // The function name and its arguments use different text types: the arguments come as a
        // StrBuff, the type the query families use for their answers.
        virtual NativeBool ModifyNodeSendMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                 StrZeroTrmt functionName, StrBuff functionArguments,
                                                 int32_t sendOptions) = 0;
        // Position, rotation and scale are separate slots, each with its own space flag, matching
        // the three flags of FetchNodeTransform. A value read in one space has to be written back
        // in the same one: under an unrotated, unscaled parent at x = 10, a child at local x = 1
        // reads as 11 in world space, and writing 11 as local would place it at 21.
        virtual NativeBool ModifyNodePosition(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                              FloatVector3D position, NativeBool positionIsGlobal) = 0;
        // The rotation is three numbers, not a quaternion, the same shape that FetchNodeTransform
        // hands out.
        virtual NativeBool ModifyNodeRotation(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                              FloatVector3D rotation, NativeBool rotationIsGlobal) = 0;
        virtual NativeBool ModifyNodeScale(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                           FloatVector3D scale, NativeBool scaleIsGlobal) = 0;
        // The settings follow the order of FetchSpriteRendererGeneral, with assetMaterial inserted
        // after the colour. The material has no counterpart there, so it can be set here but not
        // read back through that query. The autoGenerate flag is the fourth argument in all five
        // slots that have it.
        virtual NativeBool ModifySpriteRendererBasic(
            StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
            TypeFetcher<StrZeroTrmt> assetSprite, TypeFetcher<uint32_t> color32, TypeFetcher<StrZeroTrmt> assetMaterial,
            TypeFetcher<int32_t> orderInLayer, TypeFetcher<NativeBool> isFlipX, TypeFetcher<NativeBool> isFlipY,
            TypeFetcher<int32_t> drawMode, TypeFetcher<FloatPoint2D> modeSize, TypeFetcher<int32_t> tileMode,
            TypeFetcher<float> adaptiveModeThreshold, TypeFetcher<int32_t> maskInteraction,
            TypeFetcher<int32_t> spriteSortPoint) = 0;
        // The fifteen values that FetchAudioSourceGeneral reads at once are written through three
        // slots: three here, four in the base setting and eight in the advance setting.
        virtual NativeBool ModifyAudioSourceBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                  NativeBool autoGenerate, TypeFetcher<StrZeroTrmt> assetAudio,
                                                  TypeFetcher<float> timePosition, TypeFetcher<NativeBool> isLoop) = 0;
        // All four settings are plain values, so a caller changing one must supply the others too.
        // To bring the volume from 1.0 to 0.5 on a source with pitch 1.2, it passes 1.2 again,
        // which it can get from FetchAudioSourceGeneral.
        virtual NativeBool ModifyAudioSourceBaseSetting(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                        NativeBool isMute, NativeBool bypassEffects, float volume,
                                                        float pitch) = 0;
        // Plain values again, so the eight settings go together. The four floats before and after
        // rolloffMode convert silently if they are swapped, so their order needs care.
        virtual NativeBool ModifyAudioSourceAdvanceSetting(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                           StrZeroTrmt assetMixerGroup, float spatialBlend,
                                                           float dopplerLevel, float spread, int32_t rolloffMode,
                                                           float minDistance, float maxDistance, int32_t priority) = 0;
        // Two adjacent flags of one type: the compiler does not notice if they are exchanged.
        virtual NativeBool ModifyAudioSourcePlayActivity(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                         NativeBool isPause, NativeBool isActive) = 0;
        // The clip comes with the call, and the source is an existing one found by the locator;
        // CreateOneShotAudio takes a position instead.
        virtual NativeBool ModifyAudioSourcePlayOneShot(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                        StrZeroTrmt assetAudio, float volumeScale) = 0;
        virtual NativeBool ModifyConstraintActive(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                  NativeBool constraintActive, NativeBool locked) = 0;
        // One source and its weight per call, so a list of sources takes several calls. The source
        // is given by a handle alone, without the match and grope values of a locator.
        virtual NativeBool ModifyConstraintSource(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                  NativeBool appendOrReset, StrZeroTrmt sourceHandle,
                                                  float sourceWeight) = 0;
        virtual NativeBool ModifyAnimatorBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                               NativeBool autoGenerate, TypeFetcher<StrZeroTrmt> assetController,
                                               TypeFetcher<NativeBool> applyRootMotion, TypeFetcher<int32_t> updateMode,
                                               TypeFetcher<int32_t> cullingMode,
                                               TypeFetcher<NativeBool> keepStateOnDisable) = 0;
        // One slot serves both directions, chosen by setOrClear.
        virtual NativeBool ModifyAnimatorSetTrigger(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                    StrZeroTrmt triggerName, NativeBool setOrClear) = 0;
        // The value is an int32_t; this family has no slot for a float animator parameter.
        virtual NativeBool ModifyAnimatorSetValue(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                  StrZeroTrmt keyName, int32_t value) = 0;
        virtual NativeBool ModifyAnimatorPlayStateInFixedTime(StrZeroTrmt keyStr, int32_t keyMatch,
                                                              int32_t gropePattern, TypeFetcher<StrZeroTrmt> stateName,
                                                              TypeFetcher<int32_t> stateLayer,
                                                              TypeFetcher<float> fixedTime) = 0;
        // The materials come as one array inside a single TypeFetcher, so the list is handed over
        // as a whole and not material by material.
        virtual NativeBool ModifyRendererGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                 TypeFetcher<ArrayBuff<StrZeroTrmt>> assetMaterials,
                                                 TypeFetcher<int32_t> rendererPriority,
                                                 TypeFetcher<int32_t> motionVectorGenerationMode,
                                                 TypeFetcher<NativeBool> allowOcclusionWhenDynamic) = 0;
        virtual NativeBool ModifySortingGroupOfRenderingBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                              int32_t gropePattern, NativeBool autoGenerate,
                                                              TypeFetcher<StrZeroTrmt> sortingLayerName,
                                                              TypeFetcher<int32_t> sortingOrder) = 0;
        virtual NativeBool ModifyTextMeshBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                               NativeBool autoGenerate, TypeFetcher<StrZeroTrmt> assetFont,
                                               TypeFetcher<int32_t> fontStyle, TypeFetcher<int32_t> fontSize,
                                               TypeFetcher<int32_t> alignment, TypeFetcher<uint32_t> color32,
                                               TypeFetcher<float> lineSpacing,
                                               TypeFetcher<NativeBool> enableRichMode) = 0;
        // The text is a plain argument while the rich mode is wrapped. The mode is also in
        // ModifyTextMeshBasic; having it here lets text and mode change in one call.
        virtual NativeBool ModifyTextMeshContent(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                 StrZeroTrmt text, TypeFetcher<NativeBool> enableRichMode) = 0;
    };

    // The create and detail families use the same group, so an entry name here must differ from
    // theirs or the two full names would be equal.
    static constexpr std::string_view group = "ObjectsInvoke";
    // The family's one implementation type, called directly by its entry points.
    static inline std::shared_ptr<NativeImplement::ObjectsInvoke::InterfaceObjectModify> s_implement;

    // The table is a function-local static, built once on the first call, so the returned span
    // stays valid after the return.
    static std::span<const Entry> entries() {
        // The row order is the slot order, 0 to 24: ModifyNodeScale is the ninth row and so slot
        // 8. Inserting a row in the middle would shift each slot after it.
        static const Entry table[] = {
            NH_ENTRY(ModifyNodeParent),
            NH_ENTRY(ModifyNodeSiblingIndex),
            NH_ENTRY(ModifyNodeDelete),
            NH_ENTRY(ModifyNodeRemoveComponent),
            NH_ENTRY(ModifyNodeActiveStatus),
            NH_ENTRY(ModifyNodeSendMessage),
            NH_ENTRY(ModifyNodePosition),
            NH_ENTRY(ModifyNodeRotation),
            NH_ENTRY(ModifyNodeScale),
            NH_ENTRY(ModifySpriteRendererBasic),
            NH_ENTRY(ModifyAudioSourceBasic),
            NH_ENTRY(ModifyAudioSourceBaseSetting),
            NH_ENTRY(ModifyAudioSourceAdvanceSetting),
            NH_ENTRY(ModifyAudioSourcePlayActivity),
            NH_ENTRY(ModifyAudioSourcePlayOneShot),
            NH_ENTRY(ModifyConstraintActive),
            NH_ENTRY(ModifyConstraintSource),
            NH_ENTRY(ModifyAnimatorBasic),
            NH_ENTRY(ModifyAnimatorSetTrigger),
            NH_ENTRY(ModifyAnimatorSetValue),
            NH_ENTRY(ModifyAnimatorPlayStateInFixedTime),
            NH_ENTRY(ModifyRendererGeneral),
            NH_ENTRY(ModifySortingGroupOfRenderingBasic),
            NH_ENTRY(ModifyTextMeshBasic),
            NH_ENTRY(ModifyTextMeshContent),
        };
        return table;
    }
};

} // namespace InterfaceRegister

// The implementation type, complete wherever the table is (it includes this header first).
#include "entry/widgets/interface_object_modify.h"
