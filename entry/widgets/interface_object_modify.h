#pragma once

// NativeImplement::ObjectsInvoke::InterfaceObjectModify: the one stateless object behind the node
// and widget modify operations. Every operation locates its node strictly (a key that finds
// nothing raises the silent failure "can not find pattern of {0}", and the entry point answers
// false) and answers true once done.
//
// The host's manager nodes (roots carrying a NativeManageBehaviour) are refused by the operations
// that would delete, deactivate, move or strip them (objects/manager_nodes.h): false, the refusal
// naming the node in the last-error slot, nothing changed.
//
// Each group of operations lives in its own source file; the hierarchy, activity, message and
// transform operations in entry/nodes/interface_object_modify_nodes.cpp, the node-component
// operations in entry/nodes/interface_object_modify_components.cpp.

#include "entry/nodes/common_object_modify.h"
#include "host/interface_register.h"

#include <cstdint>

namespace NativeImplement::ObjectsInvoke {

class InterfaceObjectModify : public InterfaceRegister::ExpCommonObjectModify::Implement {
public:
    using StrBuff = InterfaceRegister::StrBuff;
    using StrZeroTrmt = InterfaceRegister::StrZeroTrmt;
    using FloatPoint2D = InterfaceRegister::FloatPoint2D;
    using FloatVector3D = InterfaceRegister::FloatVector3D;
    using NativeBool = InterfaceRegister::NativeBool;
    template <class T>
    using TypeFetcher = InterfaceRegister::TypeFetcher<T>;
    template <class T>
    using ArrayBuff = InterfaceRegister::ArrayBuff<T>;

    // Common modify family, slots 0 to 8.

    // The new parent is located softly first (an empty key with Self: the scene root; any other
    // miss the silent failure), then the node strictly; the node gets its handle before a move
    // under itself or a descendant is refused ("Attempt moving parent to child", false). An
    // Affiliated node that leaves its trunk becomes BrokenAffiliation (Trunk when it was a root).
    // A negative sibling index makes it the last sibling.
    NativeBool ModifyNodeParent(StrZeroTrmt keyStr, int32_t keyMatch, StrZeroTrmt parentStr,
                                int32_t parentMatch, int32_t parentGropePattern,
                                NativeBool worldPositionStays, int32_t siblingIndex) override;
    NativeBool ModifyNodeSiblingIndex(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                      int32_t siblingIndex) override;
    // Names emptied, then destroyed at the end of the frame; children from the last to the first.
    NativeBool ModifyNodeDelete(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                NativeBool deleteChildrenOnly) override;
    // Every component of that exact short class name; the transform and the host's own records
    // (handle index, part registry, event listener) are kept with a warning.
    NativeBool ModifyNodeRemoveComponent(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                         StrZeroTrmt componentCode) override;
    NativeBool ModifyNodeActiveStatus(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                      NativeBool isSelfActive) override;
    // The buffer split at its 0 bytes is the one argument; sendOptions 1: no receiver required,
    // any other value: one required.
    NativeBool ModifyNodeSendMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                     StrZeroTrmt functionName, StrBuff functionArguments,
                                     int32_t sendOptions) override;
    NativeBool ModifyNodePosition(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                  FloatVector3D position, NativeBool positionIsGlobal) override;
    NativeBool ModifyNodeRotation(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                  FloatVector3D rotation, NativeBool rotationIsGlobal) override;
    // A global scale is turned local per axis by the parent's world scale; an axis where that is 0
    // keeps its local scale.
    NativeBool ModifyNodeScale(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                               FloatVector3D scale, NativeBool scaleIsGlobal) override;

    // ---- Node components (interface_object_modify_components.cpp) ----
    // Sprite renderers, audio sources, constraints, animators, renderers, sorting groups and text
    // meshes of a node located strictly (keyStr, keyMatch, gropePattern; a miss raises the silent
    // failure "can not find pattern of {0}"). With autoGenerate the component is added when
    // missing; a component still missing puts "Object Has No Component: {0}" into the last-error
    // slot and raises the silent failure "can not get component {0}". A null optional input leaves
    // its setting; the given ones are applied one by one in the order of the parameters (text
    // meshes: font, colour, style, size, alignment, line spacing, rich text). A given text that is
    // itself null is a null handle; a handle that resolves to nothing empties its setting. Colours
    // are 0xRRGGBBAA; engine enumerations pass as given. True once node and component are found.
    NativeBool ModifySpriteRendererBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                         NativeBool autoGenerate, TypeFetcher<StrZeroTrmt> assetSprite,
                                         TypeFetcher<uint32_t> color32,
                                         TypeFetcher<StrZeroTrmt> assetMaterial,
                                         TypeFetcher<int32_t> orderInLayer, TypeFetcher<NativeBool> isFlipX,
                                         TypeFetcher<NativeBool> isFlipY, TypeFetcher<int32_t> drawMode,
                                         TypeFetcher<FloatPoint2D> modeSize, TypeFetcher<int32_t> tileMode,
                                         TypeFetcher<float> adaptiveModeThreshold,
                                         TypeFetcher<int32_t> maskInteraction,
                                         TypeFetcher<int32_t> spriteSortPoint) override;
    // Play-on-wake goes off first, also when nothing else is given.
    NativeBool ModifyAudioSourceBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                      NativeBool autoGenerate, TypeFetcher<StrZeroTrmt> assetAudio,
                                      TypeFetcher<float> timePosition,
                                      TypeFetcher<NativeBool> isLoop) override;
    // Play-on-wake goes off first.
    NativeBool ModifyAudioSourceBaseSetting(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                            NativeBool isMute, NativeBool bypassEffects, float volume,
                                            float pitch) override;
    // Play-on-wake is left as it is; an unresolved mixer group routes to the default output.
    NativeBool ModifyAudioSourceAdvanceSetting(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                               StrZeroTrmt assetMixerGroup, float spatialBlend,
                                               float dopplerLevel, float spread, int32_t rolloffMode,
                                               float minDistance, float maxDistance,
                                               int32_t priority) override;
    //   isPause isActive   action
    //   true    true       unpause (a stopped source stays stopped)
    //   true    false      pause
    //   false   true       play from the start
    //   false   false      stop
    NativeBool ModifyAudioSourcePlayActivity(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                             NativeBool isPause, NativeBool isActive) override;
    // False for a clip that does not resolve.
    NativeBool ModifyAudioSourcePlayOneShot(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                            StrZeroTrmt assetAudio, float volumeScale) override;
    // The constraint operations look for any engine constraint (engine::IConstraint) and fail
    // softly: false with "Object Has No Component: {0}" in the last-error slot, no report.
    NativeBool ModifyConstraintActive(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                      NativeBool constraintActive, NativeBool locked) override;
    // The node's own follow-a-source component (UnityExtendUtility::ITransformConstraintSource)
    // first: its source becomes the transform of the node registered under sourceHandle (none for
    // an unknown handle). Only without one, the engine constraint: an unknown handle leaves the
    // sources (append) or empties them (reset); a known one appends its transform with the weight
    // or makes it the only source. Handles are looked up in the handle table only, never as names.
    NativeBool ModifyConstraintSource(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                      NativeBool appendOrReset, StrZeroTrmt sourceHandle,
                                      float sourceWeight) override;
    NativeBool ModifyAnimatorBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                   NativeBool autoGenerate, TypeFetcher<StrZeroTrmt> assetController,
                                   TypeFetcher<NativeBool> applyRootMotion, TypeFetcher<int32_t> updateMode,
                                   TypeFetcher<int32_t> cullingMode,
                                   TypeFetcher<NativeBool> keepStateOnDisable) override;
    // Names go to the animator as given (a null one as the empty name); the animator decides.
    NativeBool ModifyAnimatorSetTrigger(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                        StrZeroTrmt triggerName, NativeBool setOrClear) override;
    NativeBool ModifyAnimatorSetValue(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                      StrZeroTrmt keyName, int32_t value) override;
    // The given layer, else every layer from 0 up; at fixedTime seconds, else 0; the named state,
    // else the layer's current state (hash 0).
    NativeBool ModifyAnimatorPlayStateInFixedTime(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                  TypeFetcher<StrZeroTrmt> stateName,
                                                  TypeFetcher<int32_t> stateLayer,
                                                  TypeFetcher<float> fixedTime) override;
    // A renderer of any kind, never added. The handle list replaces the whole material list (an
    // empty place for each handle that does not resolve); a list the reader refuses is a failure
    // with nothing after it applied.
    NativeBool ModifyRendererGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                     TypeFetcher<ArrayBuff<StrZeroTrmt>> assetMaterials,
                                     TypeFetcher<int32_t> rendererPriority,
                                     TypeFetcher<int32_t> motionVectorGenerationMode,
                                     TypeFetcher<NativeBool> allowOcclusionWhenDynamic) override;
    NativeBool ModifySortingGroupOfRenderingBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                  NativeBool autoGenerate,
                                                  TypeFetcher<StrZeroTrmt> sortingLayerName,
                                                  TypeFetcher<int32_t> sortingOrder) override;
    // Font through the font resolution (a miss keeps an "Arial" font, else the system "Arial" at
    // size 12); alignment: the column of a text anchor 0-8, centre outside; the text mesh's own
    // anchor stays.
    NativeBool ModifyTextMeshBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                   NativeBool autoGenerate, TypeFetcher<StrZeroTrmt> assetFont,
                                   TypeFetcher<int32_t> fontStyle, TypeFetcher<int32_t> fontSize,
                                   TypeFetcher<int32_t> alignment, TypeFetcher<uint32_t> color32,
                                   TypeFetcher<float> lineSpacing,
                                   TypeFetcher<NativeBool> enableRichMode) override;
    // A null text is the empty text.
    NativeBool ModifyTextMeshContent(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                     StrZeroTrmt text, TypeFetcher<NativeBool> enableRichMode) override;
    // ---- end of node components ----
};

} // namespace NativeImplement::ObjectsInvoke
