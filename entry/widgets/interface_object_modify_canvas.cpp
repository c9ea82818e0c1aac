// The canvas modify family, slots 0 to 16: rectangles, canvases, raycasters, scalers, canvas
// groups, images, texts and graphics.

#include "entry/widgets/interface_object_modify.h"

#include "assets/assets_invoke.h"
#include "entry/widgets/widget_operation.h"
#include "objects/native_widget_method.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphic.h"
#include "platform/engine/image.h"
#include "platform/engine/material.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"

namespace NativeImplement::ObjectsInvoke {

namespace NWM = NativeWidgetMethod;
using namespace WidgetOperation;
using engine::Node;

namespace {

// The asset behind an optional asset handle: nothing when the handle is not given; a given null
// or unknown handle resolves to none.
template <class Resolve>
void givenAsset(InterfaceRegister::TypeFetcher<InterfaceRegister::StrZeroTrmt> input, Resolve&& resolve) {
    // The TextArgument is local to this lambda, so resolve has to finish with the text before it
    // returns. The callers below do: each turns the handle into an asset and stores that asset
    // within the same call.
    whenGiven(input, [&](InterfaceRegister::StrZeroTrmt handle) {
        TextArgument text(handle);
        resolve(text);
    });
}

} // namespace

// Rectangles.

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyRectSize(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                    int32_t gropePattern, float width, float heigth) {
    // The node is kept in a reference because it is needed twice, as the target and as the source
    // of its current local position. Passing that position back means the caller supplies only a
    // size: 200 and 50 arrive as Vector2(200, 50) next to the position the node already has.
    Node& node = locate(keyStr, keyMatch, gropePattern);
    return NWM::adjustSizeNative(&node, node.transform().localPosition(), engine::Vector2(width, heigth));
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyRectPivot(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                     int32_t gropePattern, FloatPoint2D pivot) {
    // The pivot is not optional, so both components are passed on at each call, and the caller
    // gets the helper's own result, not a fixed true.
    return NWM::adjustPivotNative(&locate(keyStr, keyMatch, gropePattern), pivot.toVector2());
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyRectAnchor(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                      int32_t gropePattern, FloatPoint2D anchorMin,
                                                                      FloatPoint2D anchorMax, FloatPoint2D offsetMin,
                                                                      FloatPoint2D offsetMax) {
    // All four points are required. To move just one anchor or offset, a caller must repeat the
    // current values of the other three, since nothing here reads them from the node.
    return NWM::adjustAnchorNative(&locate(keyStr, keyMatch, gropePattern), anchorMin.toVector2(),
                                   anchorMax.toVector2(), offsetMin.toVector2(), offsetMax.toVector2());
}

// Canvases.

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyCanvasBasic(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
    TypeFetcher<int32_t> canvasRenderMode, TypeFetcher<NativeBool> pixelPerfect, TypeFetcher<NativeBool> overrideSorting,
    TypeFetcher<int32_t> sortingOrder, TypeFetcher<int32_t> targetDisplay) {
    // The five settings below are independent options: one that is not given keeps the value the
    // canvas already has.
    engine::Canvas& canvas = strict<engine::Canvas>(locate(keyStr, keyMatch, gropePattern), autoGenerate);
    whenGiven(canvasRenderMode, [&](int32_t v) { canvas.setRenderMode(as<engine::RenderMode>(v)); });
    whenGiven(pixelPerfect, [&](NativeBool v) { canvas.setPixelPerfect(v); });
    // The override flag goes in ahead of the sorting order, so when both are given the order is
    // written to a canvas that already carries its new flag.
    whenGiven(overrideSorting, [&](NativeBool v) { canvas.setOverrideSorting(v); });
    whenGiven(sortingOrder, [&](int32_t v) { canvas.setSortingOrder(v); });
    whenGiven(targetDisplay, [&](int32_t v) { canvas.setTargetDisplay(v); });
    // Reaching this line counts as success even if no option was given, so true does not tell the
    // caller that anything changed.
    return true;
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyCanvasBinding(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                         int32_t gropePattern,
                                                                         StrZeroTrmt worldCameraHandle) {
    // Two separate lookups feed the helper: the canvas comes from the located node, the camera
    // from a handle of its own. Unlike ModifyCanvasBasic, this takes no autoGenerate choice and
    // reports what the helper returns.
    Node& node = locate(keyStr, keyMatch, gropePattern);
    return NWM::adjustForCanvasBinding(plain<engine::Canvas>(node), referenced<engine::Camera>(worldCameraHandle));
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyGraphicRaycasterBasic(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
    TypeFetcher<NativeBool> ignoreReversedGraphics) {
    // The component is fetched before the option is looked at, so a call without
    // ignoreReversedGraphics still performs the strict lookup with the caller's autoGenerate
    // choice.
    auto& raycaster = strict<engine::GraphicRaycaster>(locate(keyStr, keyMatch, gropePattern), autoGenerate);
    whenGiven(ignoreReversedGraphics, [&](NativeBool v) { raycaster.setIgnoreReversedGraphics(v); });
    return true;
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyCanvasScalerBasic(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
    TypeFetcher<float> referencePixelsPerUnit, TypeFetcher<int32_t> canvasScaleMatchMode,
    TypeFetcher<float> pixelScaleFactor, TypeFetcher<FloatPoint2D> resolution, TypeFetcher<float> matchWidthOrHeightRatio,
    TypeFetcher<int32_t> physicalUnit, TypeFetcher<float> fallbackScreenDPI, TypeFetcher<float> defaultSpriteDPI) {
    using Scaler = engine::CanvasScaler;
    Scaler& scaler = strict<Scaler>(locate(keyStr, keyMatch, gropePattern), autoGenerate);
    whenGiven(referencePixelsPerUnit, [&](float v) { scaler.setReferencePixelsPerUnit(v); });
    // This must stay ahead of the scale match mode. With a ratio of 0.3 and a mode both given, 0.3
    // is stored here, read back below as the starting match, and the fitted value is what remains.
    // In the opposite order the raw ratio would overwrite the fitted one.
    whenGiven(matchWidthOrHeightRatio, [&](float v) { scaler.setMatchWidthOrHeight(v); });
    whenGiven(canvasScaleMatchMode, [&](int32_t mode) {
        // The three locals start from the scaler's present state and are written back after the
        // helper has run, so whatever it leaves untouched keeps its old value. The two enums
        // travel as int32_t for the helper and are converted back afterwards.
        int32_t scaleMode = static_cast<int32_t>(scaler.uiScaleMode());
        int32_t screenMatchMode = static_cast<int32_t>(scaler.screenMatchMode());
        float match = scaler.matchWidthOrHeight();
        NWM::fitCanvasScaleMatchModeToParams(as<Config::CanvasScaleMatchMode>(mode), scaleMode, screenMatchMode, match);
        scaler.setUiScaleMode(as<Scaler::ScaleMode>(scaleMode));
        scaler.setScreenMatchMode(as<Scaler::ScreenMatchMode>(screenMatchMode));
        scaler.setMatchWidthOrHeight(match);
    });
    // In Unity's scaler the scale factor, the reference resolution and the physical unit with its
    // DPI values each belong to a different scale mode. They are stored here whatever the mode is,
    // so a value can be set before its mode becomes active.
    whenGiven(pixelScaleFactor, [&](float v) { scaler.setScaleFactor(v); });
    whenGiven(resolution, [&](FloatPoint2D v) { scaler.setReferenceResolution(v.toVector2()); });
    whenGiven(physicalUnit, [&](int32_t v) { scaler.setPhysicalUnit(as<Scaler::Unit>(v)); });
    whenGiven(fallbackScreenDPI, [&](float v) { scaler.setFallbackScreenDPI(v); });
    whenGiven(defaultSpriteDPI, [&](float v) { scaler.setDefaultSpriteDPI(v); });
    return true;
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyCanvasGroupBasic(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate, TypeFetcher<float> alpha,
    TypeFetcher<NativeBool> interactable, TypeFetcher<NativeBool> blocksRaycasts,
    TypeFetcher<NativeBool> ignoreParentGroups) {
    // As with the other Basic methods, options that are not given leave the group as it was. The
    // alpha float goes to the setter as received; Unity's scale runs from 0, invisible, to 1,
    // opaque.
    auto& group = strict<engine::CanvasGroup>(locate(keyStr, keyMatch, gropePattern), autoGenerate);
    whenGiven(alpha, [&](float v) { group.setAlpha(v); });
    whenGiven(interactable, [&](NativeBool v) { group.setInteractable(v); });
    whenGiven(blocksRaycasts, [&](NativeBool v) { group.setBlocksRaycasts(v); });
    whenGiven(ignoreParentGroups, [&](NativeBool v) { group.setIgnoreParentGroups(v); });
    return true;
}

// Images.

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyImageBasic(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
    TypeFetcher<StrZeroTrmt> assetSprite, TypeFetcher<uint32_t> color32, TypeFetcher<StrZeroTrmt> assetMaterial,
    TypeFetcher<int32_t> imageTypeMode, TypeFetcher<NativeBool> preserveAspect, TypeFetcher<NativeBool> fillSliceCenter,
    TypeFetcher<int32_t> filledOriginPattern) {
    engine::Image& image = strict<engine::Image>(locate(keyStr, keyMatch, gropePattern), autoGenerate);
    // Leaving the sprite out and passing a null handle differ: the first keeps the current sprite,
    // the second still calls setSprite with the outcome of resolving no handle.
    givenAsset(assetSprite, [&](KeyText handle) { image.setSprite(AssetsInvoke::prepareSpriteAsset(handle)); });
    whenGiven(color32, [&](uint32_t v) { image.setColor(colorOf(v)); });
    givenAsset(assetMaterial, [&](KeyText handle) {
        image.setMaterial(AssetsInvoke::prepareUnityAsset<engine::Material>(handle));
    });
    whenGiven(fillSliceCenter, [&](NativeBool v) { image.setFillCenter(v); });
    whenGiven(preserveAspect, [&](NativeBool v) { image.setPreserveAspect(v); });
    // The origin stays a plain integer because its meaning in Unity depends on the fill method: 0
    // is the left edge for a horizontal fill but the bottom edge for a vertical one.
    whenGiven(filledOriginPattern, [&](int32_t v) { image.setFillOrigin(v); });
    // The type mode comes last so that the helper works on an image that already has its new
    // sprite, material and fill settings from this call.
    whenGiven(imageTypeMode, [&](int32_t v) { NWM::adjustForImageType(&image, as<Config::ImageTypeMode>(v)); });
    return true;
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyImageFillAmount(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                           int32_t gropePattern, float filledAmount) {
    // The amount has a method of its own, apart from ModifyImageBasic, so a changing fill can be
    // updated without passing the other image options. The result is the helper's.
    return NWM::adjustForImageFillAmount(plain<engine::Image>(locate(keyStr, keyMatch, gropePattern)), filledAmount);
}

// Texts.

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyTextBasic(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
    TypeFetcher<StrZeroTrmt> assetFont, TypeFetcher<int32_t> fontStyle, TypeFetcher<int32_t> fontSize,
    TypeFetcher<uint32_t> color32, TypeFetcher<float> lineSpacing, TypeFetcher<NativeBool> enableRichMode) {
    engine::Text& text = strict<engine::Text>(locate(keyStr, keyMatch, gropePattern), autoGenerate);
    // The resolver also receives the label's present font, read before setFont replaces it.
    givenAsset(assetFont, [&](KeyText handle) { text.setFont(AssetsInvoke::prepareFontAsset(handle, text.font())); });
    whenGiven(color32, [&](uint32_t v) { text.setColor(colorOf(v)); });
    whenGiven(fontStyle, [&](int32_t v) { text.setFontStyle(as<engine::FontStyle>(v)); });
    whenGiven(fontSize, [&](int32_t v) {
        // The size has to be stored before the helper runs, because the helper is given the value
        // read back from the label, not v. With 24 passed in, the label is set first and its own
        // fontSize() then drives the shrink offset adjustment.
        text.setFontSize(v);
        NWM::adjustForTextFontFitShrinkOffsetToFontSize(&text, text.fontSize());
    });
    whenGiven(lineSpacing, [&](float v) { text.setLineSpacing(v); });
    whenGiven(enableRichMode, [&](NativeBool v) { text.setSupportRichText(v); });
    return true;
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyTextArrangement(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                           int32_t gropePattern, int32_t alignment,
                                                                           int32_t wrapMode,
                                                                           int32_t sizeFitShrinkOffset) {
    // All three values are required and go to the helper in one call. Only the wrap mode is
    // converted to an enum here; the alignment is passed on as the raw integer.
    return NWM::adjustForTextArrangement(plain<engine::Text>(locate(keyStr, keyMatch, gropePattern)), alignment,
                                         as<Config::LayoutWrapMode>(wrapMode), sizeFitShrinkOffset);
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyTextContent(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                       int32_t gropePattern, StrZeroTrmt text,
                                                                       TypeFetcher<NativeBool> enableRichMode) {
    // The false stands where the Basic methods pass autoGenerate, so the caller has no such choice
    // here.
    engine::Text& label = strict<engine::Text>(locate(keyStr, keyMatch, gropePattern), false);
    TextArgument content(text);
    // The text is not an optional setting: when the argument holds none, the label is set to an
    // empty string and its old content is lost. Only the rich text flag below can be left out to
    // keep its current value.
    label.setText(content ? std::string(*content) : std::string());
    whenGiven(enableRichMode, [&](NativeBool v) { label.setSupportRichText(v); });
    return true;
}

// Graphics.

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyGraphicMaterial(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                           int32_t gropePattern,
                                                                           StrZeroTrmt assetMaterial) {
    // Graphic is the common base of Image and Text in Unity, so this one method serves both kinds
    // of widget.
    engine::Graphic& graphic = strict<engine::Graphic>(locate(keyStr, keyMatch, gropePattern), false);
    TextArgument handle(assetMaterial);
    // There is no given check as in ModifyImageBasic: each call replaces the material with
    // whatever the handle resolves to, including when the handle is null.
    graphic.setMaterial(AssetsInvoke::prepareUnityAsset<engine::Material>(handle));
    return true;
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyGraphicCrossColor(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                             int32_t gropePattern,
                                                                             float sourceMultiplier, uint32_t color32,
                                                                             float durationTime, NativeBool useAlpha,
                                                                             NativeBool useRGB) {
    // The packed colour is unpacked by the same colorOf used for images and texts, so one colour
    // value means the same in all three. The two flags reach the helper as separate choices, alpha
    // before RGB.
    return NWM::adjustForGraphicCrossColor(plain<engine::Graphic>(locate(keyStr, keyMatch, gropePattern)),
                                           sourceMultiplier, colorOf(color32), durationTime, useAlpha, useRGB);
}

InterfaceRegister::NativeBool InterfaceObjectModify::ModifyGraphicRaycastSwitch(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                                int32_t gropePattern,
                                                                                NativeBool raycastTarget) {
    // The flag is required and written at each call, so the same value may be sent repeatedly with
    // the same end state.
    strict<engine::Graphic>(locate(keyStr, keyMatch, gropePattern), false).setRaycastTarget(raycastTarget);
    return true;
}

} // namespace NativeImplement::ObjectsInvoke
