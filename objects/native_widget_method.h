#pragma once

// NativeWidgetMethod's adjusters and readers: the settings of UI widgets in the form in which the
// native module expresses them (its units, the host's enumerations below, the engine's numbering
// for everything else), and back.
//
// Adjusters (adjust...) work on the component or node their caller found and answer true when
// done. They locate nothing and catch nothing: none where a component is required raises the
// engine's missing-object failure (MissingObjectError), which travels up to the entry point.
// adjustForSwitchableValue and adjustForScrollableValue accept none and answer false. No range is
// checked: an engine number outside the engine's numbering, or a NaN or infinite quantity, is
// stored as given (the engine defines how each control treats it) and read back as stored.
//
// Readers (fetch...) take the component, possibly none, and one out-value per setting. Each reads
// inside one guard: a failure is reported as the last error "(" + reader + ")" + type + ":" +
// message (with the trace switch, also in full on the overlay and in the log) and the reader
// answers false; the out-values are then unspecified. The restore... converters raise nothing.
//
// Main thread only.

#include "platform/engine/color.h"
#include "platform/engine/vector.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Camera;
class Canvas;
class Button;
class ContentSizeFitter;
class Font;
class Graphic;
class GridLayoutGroup;
class HorizontalOrVerticalLayoutGroup;
class ILayoutElement;
class Image;
class InputField;
class LayoutElement;
class LayoutGroup;
class Material;
class MemberInfo;
class Node;
class RectTransform;
class ScrollRect;
class Scrollbar;
class Selectable;
class Slider;
class Sprite;
class Text;
class Toggle;
class ToggleGroup;
struct RectOffset;
} // namespace engine

namespace Config {

// The scaling of a root canvas: scale mode, screen match mode and match value.
enum class CanvasScaleMatchMode : int32_t {
    Expand = 0,
    Shrink = 1,
    MatchWidth = 2,
    MatchHeight = 3,
    ConstantPixelSize = 4,
    ConstantPhysicalSize = 5,
    RatioMatchWidthOrHeight = 6,
};

// The fill style of an image: image type, fill method and clockwise flag.
enum class ImageTypeMode : int32_t {
    Simple = 0,
    StretchedSlice = 1,
    TiledSlice = 2,
    FilledHorizontal = 3,
    FilledVertical = 4,
    filledClockwise90 = 5,
    filledAnticlockwise90 = 6,
    filledClockwise180 = 7,
    filledAnticlockwise180 = 8,
    filledClockwise360 = 9,
    filledAnticlockwise360 = 10,
};

// The wrapping of a text through its two overflows.
enum class LayoutWrapMode : int32_t {
    Default = 0,
    SingleLine = 1,
    MultiLine = 2,
    ClippedMultiLine = 3,
};

} // namespace Config

namespace NativeWidgetMethod {

// Two vectors are equal when their squared distance is below this (the float just below 1e-10).
inline constexpr float kVectorEqualSqr = 9.99999944e-11f;

// Rectangles and transforms.

// Size and local position in native units: both anchors at the parent's centre, so that the size
// delta is the size. A negative component (0 is a size) first lets a graphic take its native size,
// then takes the rectangle's current extent. Each setting is written only when it differs.
bool adjustSizeNative(engine::Node* o, engine::Vector3 localPostion, engine::Vector2 size);
bool adjustPivotNative(engine::Node* o, engine::Vector2 pivot);
// Minimum anchor, maximum anchor, lower-left offset, upper-right offset: in this order, always.
bool adjustAnchorNative(engine::Node* o, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                        engine::Vector2 offsetMin, engine::Vector2 offsetMax);
// Rotations in degrees; a global scale goes through localScaleForGlobal (objects/node_scale.h):
// divided per axis by the parent's lossy scale, an axis where that is 0 keeping its local scale.
bool adjustTransformNative(engine::Node* o, engine::Vector3 position, bool positionIsGlobal,
                           engine::Vector3 rotation, bool rotationIsGlobal, engine::Vector3 scale,
                           bool scaleIsGlobal);

// Canvases. Scale mode, screen match mode and match value use the engine's CanvasScaler numbering.

bool adjustForCanvasScreenSpace(engine::Canvas* mainCanvas, bool isOverlay, engine::Vector2 resolution,
                                Config::CanvasScaleMatchMode canvasScaleMode, int32_t sortingOrder);
// Overwrites the settings the mode sets; the others stay as they came.
void fitCanvasScaleMatchModeToParams(Config::CanvasScaleMatchMode typeMode, int32_t& scaleMode,
                                     int32_t& screenMatchMode, float& matchWidthOrHeight);
bool adjustForCanvasBinding(engine::Canvas* mainCanvas, engine::Camera* worldCamera);

// Images.

bool adjustForImageBasic(engine::Image* mainImage, std::shared_ptr<engine::Sprite> sprite, engine::Color baseColor,
                         std::shared_ptr<engine::Material> material, Config::ImageTypeMode imageModeType,
                         bool preserveAspect, bool fillSliceCenter, int32_t fillOrigin);
// Always writes type, fill method and clockwise flag (the current ones where the mode keeps them).
bool adjustForImageType(engine::Image* mainImage, Config::ImageTypeMode imageModeType);
bool adjustForImageFillAmount(engine::Image* mainImage, float fillAmount);

// Texts.

// Null font: the default font (the current one when named "Arial", else the system's "Arial" 12).
bool adjustForTextBasic(engine::Text* mainText, std::shared_ptr<engine::Font> font, int32_t fontStyle,
                        int32_t fontSize, engine::Color fontColor, float lineSpacing);
// Moves the best-fit range so that its maximum is fontSize, keeping its width.
bool adjustForTextFontFitShrinkOffsetToFontSize(engine::Text* mainText, int32_t fontSize);
bool adjustForTextArrangement(engine::Text* mainText, int32_t alignment, Config::LayoutWrapMode wrapMode,
                              int32_t sizeFitShrinkOffset);
// Null text: the empty text.
bool adjustForTextContent(engine::Text* mainText, const std::optional<std::string>& text, bool enableRichMode);
// The horizontal alignment (0 left, 1 centre, 2 right) of a text anchor's column; 1 outside 0-8.
int32_t fitTextAnchorToAlignment(int32_t anchor);

// Graphics.

// Written also when nothing changes.
bool adjustForGraphicColor(engine::Graphic* mainGraphic, engine::Color color, bool useAlpha, bool useRGB);
// The colour adjustForGraphicColor writes over current: color's red, green and blue with useRGB,
// its alpha with useAlpha, the rest as current.
inline engine::Color adjustedGraphicColor(engine::Color current, engine::Color color, bool useAlpha, bool useRGB) {
    engine::Color next = current;
    if (useRGB)
        next.r = color.r, next.g = color.g, next.b = color.b;
    if (useAlpha)
        next.a = color.a;
    return next;
}
// The engine's cross-fade towards color * sourceMultiplier (alpha included), unscaled time.
bool adjustForGraphicCrossColor(engine::Graphic* mainGraphic, float sourceMultiplier, engine::Color color,
                                float duration, bool useAlpha, bool useRGB);

// Selectables and buttons.

bool adjustForSelectableEnable(engine::Selectable* mainSelectable, bool isEnable);
bool adjustForSelectableTransition(engine::Selectable* mainSelectable, int32_t transition, engine::Image* mainImage);
bool adjustForButtonBasic(engine::Button* mainButton);

// Toggles.

bool adjustForToggleBasic(engine::Toggle* mainToggle, int32_t toggleTransition);
// Check mark: the toggle's own graphic. Uncheck mark: the target of the one push handler bound to
// ValueChangedForUnckeckGrapic on the node's ToggleValueChange listener (a second binding
// replaces the target). forceRefresh first shows both marks at once for the current state.
bool adjustForToggleBinding(engine::Toggle* mainToggle, engine::Graphic* checkMark, engine::Graphic* uncheckMark,
                            bool forceRefresh);
// The push action: the graphic's alpha goes to 1 - value at once; nothing for none.
void ValueChangedForUnckeckGrapic(engine::Graphic* graphic, double value);
// The reflected form of ValueChangedForUnckeckGrapic that the push handlers are bound to.
const engine::MemberInfo* uncheckGraphicPushMethod();
bool adjustForToggleMutual(engine::Toggle* mainToggle, engine::ToggleGroup* toggleGroup);
bool adjustForToggleGroup(engine::ToggleGroup* mainGroup, bool allowSwitchOff);
// A toggle: sets its state and answers true; anything else, none included: false, no change.
bool adjustForSwitchableValue(engine::Selectable* mainSelectable, bool onOff);

// Sliders and scrollbars.

bool adjustForSliderBasic(engine::Slider* mainSlider, float minValue, float maxValue, bool isWholeNumbers,
                          int32_t directionMode);
bool adjustForSliderBinding(engine::Slider* mainSlider, engine::RectTransform* fillRect,
                            engine::RectTransform* handleRect, bool forceRefresh);
bool adjustForScrollbarBasic(engine::Scrollbar* mainScrollbar, float handleSizeRate, int32_t directionMode,
                             int32_t numberOfSteps);
bool adjustForScrollbarBinding(engine::Scrollbar* mainScrollbar, engine::RectTransform* handleRect, bool forceRefresh);
// A slider's or a scrollbar's value; false, no change, for anything else and for none.
bool adjustForScrollableValue(engine::Selectable* mainSelectable, float value);

// Scroll views and masks. Inertia keep k: inertia on with deceleration rate 1/k; 0 (also -0): off, rate 0.

bool adjustForScrollRectBasic(engine::ScrollRect* mainScrollRect, int32_t movementType, bool horizontal,
                              bool vertical, float elasticity, float inertiaKeep, float scrollSensitivity);
bool adjustForScrollRectInertiaKeep(engine::ScrollRect* mainScrollRect, float inertiaKeep);
bool adjustForScrollRectBinding(engine::ScrollRect* mainScrollRect, engine::RectTransform* contentRect,
                                engine::RectTransform* viewportRect, int32_t horizontalVisibility,
                                engine::Scrollbar* horizontalBar, float horizontalSpacing,
                                int32_t verticalVisibility, engine::Scrollbar* verticalBar, float verticalSpacing,
                                bool forceRefresh);
bool adjustForScrollRectValue(engine::ScrollRect* mainScrollRect, engine::Vector2 value);
// With enableMask: a stencil mask (one) showing its graphic or not; without: the mask destroyed
// at the end of the frame.
bool adjustForHardMask(engine::Node* mainObject, bool enableMask, bool showMaskGraphic);

// Input fields.

bool adjustForInputFieldBasic(engine::InputField* mainInputField, int32_t characterLimit, int32_t lineType,
                              int32_t inputType, int32_t keyboardType, int32_t characterValidation,
                              float caretBlinkRate, int32_t caretWidth, bool caretUseCustomColor,
                              engine::Color customCaretColor, engine::Color selectionColor,
                              bool shouldHideMobileInput);
// The engine's content type of the four settings; the first matching step wins.
int32_t fitInputFieldContentType(int32_t lineType, int32_t inputType, int32_t keyboardType,
                                 int32_t characterValidation);
bool adjustForInputFieldContent(engine::InputField* mainInputField, const std::optional<std::string>& text);
bool adjustForInputFieldBinding(engine::InputField* mainInputField, engine::Text* displayText,
                                engine::Graphic* placeHolderGraphic, bool forceRefresh);
bool adjustForInputableReadOnly(engine::InputField* mainInputField, bool isReadOnly);

// Layouts.

bool adjustForAxisLayoutGroupBasic(engine::HorizontalOrVerticalLayoutGroup* mainAxisLayoutGroup, float spacing,
                                   bool forceExpandWidth, bool forceExpandHeight);
// The padding is a value here: the group takes the record's four numbers (none: all 0).
bool adjustForLayoutGroupCommon(engine::LayoutGroup* mainLayoutGroup, const engine::RectOffset* padding,
                                int32_t childAlignment);
bool adjustForGridLayoutGroupBasic(engine::GridLayoutGroup* mainGridLayoutGroup, engine::Vector2 cellSize,
                                   engine::Vector2 spacing, int32_t startCorner, int32_t startAxis,
                                   int32_t constraint, int32_t constraintCount);
// Per asked axis, horizontal first: the layout input, then the children's layout.
bool adjustForLayoutGroupRefreshNow(engine::LayoutGroup* mainLayoutGroup, bool refreshHorizontal,
                                    bool refreshVertical);
// Per axis whose fit mode is not 0, horizontal first: the rectangle's size along the current
// anchors becomes the element's preferred size (2) or minimum size (other non-zero modes).
bool adjustForLayoutElementFitSize(engine::ILayoutElement* mainLayoutElement, engine::RectTransform* targetTransform,
                                   int32_t horizontalFit, int32_t verticalFit);

// Restoring converters.

Config::ImageTypeMode restoreImageTypeModeFromParams(int32_t imageType, int32_t fillMethod, bool fillClockwise);
// Overwrites the four settings by the content type; decimal number (3), custom (9) and unknown
// content types leave them as they came.
void restoreInputFieldContentType(int32_t contentType, int32_t& lineType, int32_t& inputType, int32_t& keyboardType,
                                  int32_t& characterValidation);
// Horizontal group: axis 0, true. Otherwise axis 1; true only for a vertical group.
bool restoreAxisTypeFromLayoutGroup(const engine::LayoutGroup* layoutGroup, int32_t& axisType);

// Readers.

bool fetchWidgetSizeNative(engine::Node* o, engine::Vector2& localPostion, engine::Vector2& size,
                           engine::Vector2& pivot);
bool fetchWidgetAnchorNative(engine::Node* o, engine::Vector2& anchorMin, engine::Vector2& anchorMax,
                             engine::Vector2& offsetMin, engine::Vector2& offsetMax);
bool fetchWidgetBaseStatus(engine::Node* o, std::string& name, bool& activeSelf, bool& isStatic, int32_t& layer,
                           std::string& tag);
// A global rotation reads as Euler angles in degrees, each in [0, 360).
bool fetchWidgetTransformNative(engine::Node* o, engine::Vector3& position, bool positionIsGlobal,
                                engine::Vector3& rotation, bool rotationIsGlobal, engine::Vector3& scale,
                                bool scaleIsGlobal);
bool fetchForImageBasic(engine::Image* mainImage, std::shared_ptr<engine::Sprite>& sprite, engine::Color& baseColor,
                        std::shared_ptr<engine::Material>& material, int32_t& imageTypeMode, bool& preserveAspect,
                        bool& fillSliceCenter, int32_t& fillOrigin, float& fillAmount);
bool fetchForTextBasic(engine::Text* mainText, std::shared_ptr<engine::Font>& assetFont, int32_t& fontStyle,
                       int32_t& fontSize, engine::Color& fontColor, float& lineSpacing);
// Wrap mode from the two overflows; shrink offset max - min with best fit on, else 0.
bool fetchForTextArrangement(engine::Text* mainText, int32_t& alignment, int32_t& wrapMode,
                             int32_t& sizeFitShrinkOffset);
bool fetchForTextContent(engine::Text* mainText, std::string& text, bool& enableRichMode);
bool fetchForToggleBasic(engine::Toggle* mainToggle, bool& isOnOff, int32_t& toggleTransition);
// Creates nothing; the uncheck mark is none for a toggle never bound.
bool fetchForToggleBinding(engine::Toggle* mainToggle, engine::Graphic*& checkMark, engine::Graphic*& uncheckMark,
                           engine::ToggleGroup*& toggleGroup);
bool fetchForToggleGroup(engine::ToggleGroup* mainGroup, bool& allowSwitchOff);
// The first active toggle that is on; none when none is.
bool fetchForToggleMutual(engine::ToggleGroup* mainGroup, engine::Toggle*& selectedToggle);
// A slider's or a scrollbar's value; 0 and false, with no report, for anything else and for none.
bool fetchForScrollableValue(engine::Selectable* mainSelectable, float& currentValue);
bool fetchForSliderBasic(engine::Slider* mainSlider, float& minValue, float& maxValue, bool& isWholeNumbers,
                         float& currentValue, int32_t& directionMode);
bool fetchForSliderBinding(engine::Slider* mainSlider, engine::RectTransform*& fillRect,
                           engine::RectTransform*& handleRect);
bool fetchForScrollbarBasic(engine::Scrollbar* mainScrollbar, float& handleSizeRate, float& currentValue,
                            int32_t& directionMode, int32_t& numberOfSteps);
bool fetchForScrollbarBinding(engine::Scrollbar* mainScrollbar, engine::RectTransform*& handleRect);
// Inertia keep: 0 with inertia off or rate 0, else 1 / rate.
bool fetchForScrollRectBasic(engine::ScrollRect* mainScrollRect, engine::Vector2& currentValue, int32_t& movementType,
                             bool& horizontal, bool& vertical, float& elasticity, float& inertiaKeep,
                             float& scrollSensitivity);
bool fetchForScrollRectBinding(engine::ScrollRect* mainScrollRect, engine::RectTransform*& contentRect,
                               engine::RectTransform*& viewportRect, int32_t& horizontalVisibility,
                               engine::Scrollbar*& horizontalBar, float& horizontalSpacing,
                               int32_t& verticalVisibility, engine::Scrollbar*& verticalBar,
                               float& verticalSpacing);
// The four content settings as the field's content type gives them (see restoreInputFieldContentType).
bool fetchForInputFieldBasic(engine::InputField* mainInputField, bool& isReadOnly, int32_t& characterLimit,
                             int32_t& lineType, int32_t& inputType, int32_t& keyboardType,
                             int32_t& characterValidation, float& caretBlinkRate, int32_t& caretWidth,
                             bool& caretUseCustomColor, engine::Color& customCaretColor,
                             engine::Color& selectionColor, bool& shouldHideMobileInput);
bool fetchForInputFieldContent(engine::InputField* mainInputField, std::string& currentText);
bool fetchForInputFieldBinding(engine::InputField* mainInputField, engine::Text*& displayText,
                               engine::Graphic*& placeHolderGraphic);
bool fetchForAxisLayoutGroupBasic(engine::HorizontalOrVerticalLayoutGroup* mainAxisLayoutGroup, float& spacing,
                                  bool& forceExpandWidth, bool& forceExpandHeight);
bool fetchForLayoutGroupCommon(engine::LayoutGroup* mainLayoutGroup, engine::RectOffset& padding,
                               int32_t& childAlignment);
bool fetchForGridLayoutGroupBasic(engine::GridLayoutGroup* mainGridLayoutGroup, engine::Vector2& cellSize,
                                  engine::Vector2& spacing, int32_t& startCorner, int32_t& startAxis,
                                  int32_t& constraint, int32_t& constraintCount);
bool fetchForLayoutElementBasic(engine::LayoutElement* mainLayoutElement, float& minWidth, float& minHeight,
                                float& preferredWidth, float& preferredHeight, float& flexibleWidth,
                                float& flexibleHeight, bool& ignoreLayout, int32_t& layoutPriority);
bool fetchForContentSizeFitterBasic(engine::ContentSizeFitter* mainContentSizeFitter, int32_t& horizontalFit,
                                    int32_t& verticalFit);

} // namespace NativeWidgetMethod
