#pragma once

// NativeImplement::ObjectsInvoke::InterfaceObjectCreate: the one stateless object behind the
// creation entry points. Every creator follows the creation frame of objects/widget_create.h:
// locate the parent, check name and expected handle, build (a step answering false or raising a
// failure destroys the new node with its parts and bindings), then issue the handle.
//
// Widgets need a parent (an empty key finds none). Their common start attaches the new node under
// the parent keeping its local values; their common end sets the pivot, then the size and local
// position (anchored at the parent's centre). An asset handle that resolves to nothing is no
// failure (the text label then shows the default font). `interactable` of the button is received
// and not applied: a new button is interactable as the engine makes it.
//
// Button parts (registered in its NvGropeRoot, in this order):
//   "<Text>"   a text with its initial settings, anchors textAnchorMin-textAnchorMax  MainText
//   "<Mount>"  an empty rectangle stretched over the button                           MountTrunk
// Root canvas: clears the last-error slot, needs a main camera ("CreateRootCanvas: Lost Main
// Camera", also for an overlay), sits at the top of the scene, and has a "<Mount>" stretched over
// it with the given pivot (MountTrunk).

#include "entry/nodes/common_object_create.h"
#include "entry/widgets/canvas_object_create.h"

namespace NativeImplement::ObjectsInvoke {

class InterfaceObjectCreate final : public InterfaceRegister::ExpCanvasObjectCreate::Implement,
                                    public InterfaceRegister::ExpCommonObjectCreate::Implement,
                                    public InterfaceRegister::BoundaryTypes {
public:
    StrBuff CreateRootCanvas(StrZeroTrmt expectHandle, StrZeroTrmt name, int32_t reconcileMode, FloatPoint2D resolution,
                             NativeBool isOverlay, int32_t canvasScaleMode, FloatPoint2D pivot,
                             int32_t sortingOrder) override;
    StrBuff CreateImageLable(StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern, StrZeroTrmt expectHandle,
                             FloatVector3D localPosition, StrZeroTrmt name, int32_t reconcileMode, FloatPoint2D size,
                             FloatPoint2D pivot, StrZeroTrmt assetSprite, uint32_t color32, StrZeroTrmt assetMaterial,
                             int32_t imageTypeMode, NativeBool preserveAspect, NativeBool fillSliceCenter,
                             int32_t filledOriginPattern, float filledAmount) override;
    StrBuff CreateTextLable(StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern, StrZeroTrmt expectHandle,
                            FloatVector3D localPosition, StrZeroTrmt name, int32_t reconcileMode, FloatPoint2D size,
                            FloatPoint2D pivot, StrZeroTrmt assetFont, int32_t fontStyle, int32_t fontSize,
                            StrZeroTrmt text, uint32_t color32, float lineSpacing, int32_t alignment, int32_t wrapMode,
                            NativeBool enableRichMode, int32_t sizeFitShrinkOffset) override;
    StrBuff CreateImageButton(StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern,
                              StrZeroTrmt expectHandle, FloatVector3D localPosition, StrZeroTrmt name,
                              int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot, NativeBool interactable,
                              StrZeroTrmt assetSprite, uint32_t color32, int32_t imageTypeMode,
                              FloatPoint2D textAnchorMin, FloatPoint2D textAnchorMax, StrZeroTrmt clickMessageCode,
                              intptr_t clickContextPtr) override;

    // Node creators (the common creation family).
    // An empty parent key places the node at the top of the scene with world values (and leaves the
    // locator's "Widget Not Found" text in the last-error slot); a key that finds nothing answers
    // Zero. With isRectTransform the node gets a rectangle: pivot, then size and local position.
    StrBuff CreateEmptyObject(StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern,
                              StrZeroTrmt expectHandle, FloatVector3D position, StrZeroTrmt name,
                              int32_t reconcileMode, FloatVector3D rotation, FloatVector3D scale,
                              NativeBool isRectTransform, FloatPoint2D rectSize, FloatPoint2D rectPivot) override;
    // An instance of the node template the asset handle names, under the parent or at the top. The
    // template is deactivated (and stays so), so the instance starts inactive; its handle is issued
    // before its transform is set; it is activated when activeOnCreated.
    StrBuff CreateBundleObject(StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern,
                               StrZeroTrmt expectHandle, FloatVector3D position, StrZeroTrmt name,
                               int32_t reconcileMode, StrZeroTrmt assetPrefab, FloatVector3D rotation,
                               FloatVector3D scale, NativeBool activeOnCreated) override;
    // Plays the sound clip once at the point (local to the parent when there is one); true when it
    // started. False for a non-empty parent key that finds nothing and for a clip that resolves to
    // nothing. expectHandle is not used: the sound gets no node of the host's.
    NativeBool CreateOneShotAudio(StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern,
                                  StrZeroTrmt expectHandle, FloatVector3D position, StrZeroTrmt assetAudio,
                                  float volume) override;

    // Toggles, sliders and scrollbars (interface_object_create_selectables.cpp), scroll views and
    // input fields (interface_object_create_scroll.cpp), layout panels
    // (interface_object_create_layout.cpp); their parts are described there.
    StrBuff CreateMountToggle(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t,
                              FloatPoint2D, FloatPoint2D, int32_t, NativeBool, StrZeroTrmt, FloatPoint2D, FloatPoint2D,
                              StrZeroTrmt, StrZeroTrmt, FloatPoint2D, FloatPoint2D, StrZeroTrmt, intptr_t) override;
    StrBuff CreateMountSlider(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t,
                              FloatPoint2D, FloatPoint2D, NativeBool, float, float, NativeBool, float, int32_t,
                              StrZeroTrmt, FloatPoint2D, FloatPoint2D, FloatPoint2D, StrZeroTrmt, FloatPoint2D,
                              StrZeroTrmt, FloatPoint2D, StrZeroTrmt, intptr_t) override;
    StrBuff CreateImageScrollbar(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t,
                                 FloatPoint2D, FloatPoint2D, float, float, int32_t, int32_t, StrZeroTrmt, int32_t,
                                 FloatPoint2D, FloatPoint2D, StrZeroTrmt, StrZeroTrmt, intptr_t) override;
    StrBuff CreateImageScrollRect(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t,
                                  FloatPoint2D, FloatPoint2D, FloatPoint2D, int16_t, NativeBool, NativeBool, float,
                                  float, float, StrZeroTrmt, uint32_t, int32_t, NativeBool, FloatPoint2D, StrZeroTrmt,
                                  StrZeroTrmt, float, int32_t, float, StrZeroTrmt, StrZeroTrmt, float, int32_t, float,
                                  StrZeroTrmt, intptr_t, StrZeroTrmt, intptr_t) override;
    StrBuff CreateImageInputField(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t,
                                  FloatPoint2D, FloatPoint2D, StrZeroTrmt, NativeBool, int32_t, int32_t, int32_t,
                                  int32_t, int32_t, float, int32_t, NativeBool, uint32_t, uint32_t, NativeBool,
                                  StrZeroTrmt, uint32_t, int32_t, FloatPoint2D, FloatPoint2D, StrZeroTrmt, int32_t,
                                  int32_t, uint32_t, int32_t, StrZeroTrmt, StrZeroTrmt, int32_t, int32_t, uint32_t,
                                  int32_t, StrZeroTrmt, intptr_t, StrZeroTrmt, intptr_t) override;
    StrBuff CreateImageAxisLayoutGroup(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t,
                                       FloatPoint2D, FloatPoint2D, StrZeroTrmt, uint32_t, int32_t, float, float, float,
                                       float, float, int32_t, int32_t, NativeBool, NativeBool) override;
    StrBuff CreateImageGridLayoutGroup(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t,
                                       FloatPoint2D, FloatPoint2D, StrZeroTrmt, uint32_t, int32_t, float, float, float,
                                       float, FloatPoint2D, FloatPoint2D, int32_t, int32_t, int32_t, int32_t,
                                       int32_t) override;
};

} // namespace NativeImplement::ObjectsInvoke
