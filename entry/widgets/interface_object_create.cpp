/*
 * Creates canvases, labels, buttons, empty nodes, prefab copies and one-shot sounds for callers of
 * the native interface. Most methods pass a build step to a shared routine that works with name,
 * handle and reconcile mode; the step adds components, adjusts them and returns false to report
 * failure. CreateBundleObject runs the same stages by hand because its node comes from a prefab.
 * Node-creating methods return a handle buffer, with StrBuff::Zero for failure, while the sound
 * method returns only success or failure and yields no handle.
 */
#include "entry/widgets/interface_object_create.h"

#include "entry/widgets/widget_create_parts.h"
#include "assets/assets_invoke.h"
#include "assets/native_asset_manager.h"
#include "host/interface_register_utility.h"
#include "objects/native_widget_method.h"
#include "objects/objects_invoke.h"
#include "objects/widget_create.h"
#include "objects/widget_event_table.h"
#include "platform/engine/audio.h"
#include "platform/engine/button.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/color.h"
#include "platform/engine/image.h"
#include "platform/engine/text.h"

#include <string>

namespace NativeImplement::ObjectsInvoke {

namespace NWM = NativeWidgetMethod;
using namespace WidgetParts;
using Config::NodeGropePattern;
using engine::Node;
using engine::Vector2;
using InterfaceRegisterUtility::NativeText;
using InterfaceRegisterUtility::ToText;

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateRootCanvas(StrZeroTrmt expectHandle, StrZeroTrmt name,
                                                                   int32_t reconcileMode, FloatPoint2D resolution,
                                                                   NativeBool isOverlay, int32_t canvasScaleMode,
                                                                   FloatPoint2D pivot, int32_t sortingOrder) {
    // The old error is cleared before the first check, so an error found after this call cannot be
    // left over from an earlier one.
    NativeAssetManager::setLastError(std::nullopt);
    // Tested before any node exists, so this failure leaves nothing behind that would have to be
    // removed.
    if (engine::Camera::main() == nullptr) {
        NativeAssetManager::setLastError("CreateRootCanvas: Lost Main Camera");
        return StrBuff::Zero;
    }
    const NativeText nameText = ToText(name);
    const NativeText handleText = ToText(expectHandle);
    return buildWidgetCreate(nameText, handleText, reconcileMode, [&](Node& node) {
        // The canvas is configured first; if that fails, the step ends before a mount is built.
        if (!NWM::adjustForCanvasScreenSpace(node.addComponent<engine::Canvas>(), bool(isOverlay),
                                             resolution.toVector2(),
                                             static_cast<Config::CanvasScaleMatchMode>(canvasScaleMode), sortingOrder))
            return false;
        // The pivot is applied to the node that buildMount returns, not to the canvas node itself.
        return NWM::adjustPivotNative(&buildMount(node), pivot.toVector2());
    });
}

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateImageLable(
    StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern, StrZeroTrmt expectHandle,
    FloatVector3D localPosition, StrZeroTrmt name, int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
    StrZeroTrmt assetSprite, uint32_t color32, StrZeroTrmt assetMaterial, int32_t imageTypeMode,
    NativeBool preserveAspect, NativeBool fillSliceCenter, int32_t filledOriginPattern, float filledAmount) {
    // The first step builds the widget on the node itself and the second its child parts. An image
    // label has none, hence kNoParts.
    return createUnderParent(
        parentStr, parentMatch, gropePattern, expectHandle, localPosition, name, reconcileMode, size, pivot,
        [&](Node& node) {
            engine::Image* image = node.addComponent<engine::Image>();
            auto sprite = AssetsInvoke::prepareSpriteAsset(ToText(assetSprite));
            auto material = AssetsInvoke::prepareUnityAsset<engine::Material>(ToText(assetMaterial));
            // The fill amount is applied last, after image type and fill origin are in place, and
            // is skipped when the basic settings fail, because && stops at the first false.
            return NWM::adjustForImageBasic(image, std::move(sprite), colorOf(color32), std::move(material),
                                            static_cast<Config::ImageTypeMode>(imageTypeMode), bool(preserveAspect),
                                            bool(fillSliceCenter), filledOriginPattern) &&
                   NWM::adjustForImageFillAmount(image, filledAmount);
        },
        kNoParts);
}

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateTextLable(
    StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern, StrZeroTrmt expectHandle,
    FloatVector3D localPosition, StrZeroTrmt name, int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
    StrZeroTrmt assetFont, int32_t fontStyle, int32_t fontSize, StrZeroTrmt text, uint32_t color32, float lineSpacing,
    int32_t alignment, int32_t wrapMode, NativeBool enableRichMode, int32_t sizeFitShrinkOffset) {
    return createUnderParent(
        parentStr, parentMatch, gropePattern, expectHandle, localPosition, name, reconcileMode, size, pivot,
        [&](Node& node) {
            engine::Text* label = node.addComponent<engine::Text>();
            auto font = AssetsInvoke::prepareUnityAsset<engine::Font>(ToText(assetFont));
            const NativeText content = ToText(text);
            // Font and colour, arrangement, then content: the first false ends the chain and fails
            // the step. A text that ToText reports as absent is passed on as nullopt, which keeps
            // it distinct from a text that is present but empty.
            return NWM::adjustForTextBasic(label, std::move(font), fontStyle, fontSize, colorOf(color32), lineSpacing) &&
                   NWM::adjustForTextArrangement(label, alignment, static_cast<Config::LayoutWrapMode>(wrapMode),
                                                 sizeFitShrinkOffset) &&
                   NWM::adjustForTextContent(label, content ? std::optional<std::string>(*content) : std::nullopt,
                                             bool(enableRichMode));
        },
        kNoParts);
}

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateImageButton(
    StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern, StrZeroTrmt expectHandle,
    FloatVector3D localPosition, StrZeroTrmt name, int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
    NativeBool /*interactable*/, StrZeroTrmt assetSprite, uint32_t color32, int32_t imageTypeMode,
    FloatPoint2D textAnchorMin, FloatPoint2D textAnchorMax, StrZeroTrmt clickMessageCode, intptr_t clickContextPtr) {
    return createUnderParent(
        parentStr, parentMatch, gropePattern, expectHandle, localPosition, name, reconcileMode, size, pivot,
        [&](Node& node) {
            // The button and its image sit on the same node. The image is added only once the
            // button has been adjusted, and the transition is set last because it needs the
            // finished image as its target.
            engine::Button* button = node.addComponent<engine::Button>();
            if (!NWM::adjustForButtonBasic(button))
                return false;
            engine::Image* image = node.addComponent<engine::Image>();
            auto sprite = AssetsInvoke::prepareSpriteAsset(ToText(assetSprite));
            // What the interface does not offer is fixed here: no material, aspect ratio not
            // preserved, slice centre filled and fill origin 0.
            return NWM::adjustForImageBasic(image, std::move(sprite), colorOf(color32), nullptr,
                                            static_cast<Config::ImageTypeMode>(imageTypeMode), false, true, 0) &&
                   NWM::adjustForSelectableTransition(button, 1, image);
        },
        [&](Node& node) {
            // The caption is a part of its own, marked as MainText so that it can be found by that
            // pattern. Its anchors come from the caller, so the caption can cover just a section
            // of the button, for example its right half with (0.5, 0) and (1, 1).
            Node& text = buildPart(node, "<Text>", NodeGropePattern::MainText, textAnchorMin.toVector2(),
                                   textAnchorMax.toVector2());
            // Only a bare Text is added, since this method receives neither font nor content for
            // it.
            text.addComponent<engine::Text>();
            buildMount(node);
            // The click binding comes last, and its result decides whether the parts step
            // succeeds.
            return bindEvent(node, Config::WidgetEventType::ButtonClick, clickMessageCode, clickContextPtr);
        });
}

namespace {

// Tells "no parent wanted" from "parent not found", as locateParent gives null for both. The null
// test must come first, because the second test reads the first character.
bool isEmptyKey(InterfaceRegister::StrZeroTrmt key) { return key.ptr == nullptr || key.ptr[0] == '\0'; }

Node* locateParent(InterfaceRegister::StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern) {
    return prepareObjectLocate(parentStr, static_cast<Config::NodeStringMatchMode>(parentMatch),
                               static_cast<NodeGropePattern>(gropePattern));
}

} // namespace

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateEmptyObject(StrZeroTrmt parentStr, int32_t parentMatch,
                                                                    int32_t gropePattern, StrZeroTrmt expectHandle,
                                                                    FloatVector3D position, StrZeroTrmt name,
                                                                    int32_t reconcileMode, FloatVector3D rotation,
                                                                    FloatVector3D scale, NativeBool isRectTransform,
                                                                    FloatPoint2D rectSize, FloatPoint2D rectPivot) {
    Node* parent = locateParent(parentStr, parentMatch, gropePattern);
    // Three outcomes: a located parent is used, an empty key without a parent creates the node at
    // the top level, and a key that matches nothing fails before any node is made. Without this
    // test, a mistyped parent would put the node at the top level unnoticed.
    if (parent == nullptr && !isEmptyKey(parentStr))
        return StrBuff::Zero;
    const NativeText nameText = ToText(name);
    const NativeText handleText = ToText(expectHandle);
    return buildWidgetCreate(nameText, handleText, reconcileMode, [&](Node& node) {
        const bool global = parent == nullptr;
        // The parent must be set before the transform is adjusted, since position, rotation and
        // scale are then meant relative to it.
        if (!global)
            node.setParent(parent, engine::WorldPositionStays::No);
        // The one flag is passed three times, so position, rotation and scale are either all
        // global or all local; they are never mixed.
        NWM::adjustTransformNative(&node, position.toVector3(), global, rotation.toVector3(), global,
                                   scale.toVector3(), global);
        if (!isRectTransform)
            return true;
        // Needed only for rectangles. The position is handed over again with the size, after the
        // pivot has been set.
        return NWM::adjustPivotNative(&node, rectPivot.toVector2()) &&
               NWM::adjustSizeNative(&node, position.toVector3(), rectSize.toVector2());
    });
}

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateBundleObject(StrZeroTrmt parentStr, int32_t parentMatch,
                                                                     int32_t gropePattern, StrZeroTrmt expectHandle,
                                                                     FloatVector3D position, StrZeroTrmt name,
                                                                     int32_t reconcileMode, StrZeroTrmt assetPrefab,
                                                                     FloatVector3D rotation, FloatVector3D scale,
                                                                     NativeBool activeOnCreated) {
    Node* parent = locateParent(parentStr, parentMatch, gropePattern);
    if (parent == nullptr && !isEmptyKey(parentStr))
        return StrBuff::Zero;
    const auto prefab = AssetsInvoke::prepareUnityAsset<engine::Node>(ToText(assetPrefab));
    // An unknown prefab is refused before the name and handle are checked, so the reconcile mode
    // has not been acted on at this point.
    if (prefab == nullptr)
        return StrBuff::Zero;
    const NativeText nameText = ToText(name);
    const NativeText handleText = ToText(expectHandle);
    WidgetCreateResultFunction result = nullptr;
    // Besides checking, this call fills in result, the function that later produces the returned
    // handle; it must not be used unless the check has passed.
    if (!checkBeforeWidgetCreate(nameText, handleText, reconcileMode, result))
        return StrBuff::Zero;
    // The copy takes over the inactive state, so it stays inactive while its handle, name and
    // transform are still being set.
    prefab->setActive(false);
    Node& instance = Node::instantiate(*prefab, parent, engine::WorldPositionStays::No);
    // Covers the new instance until release is called, so leaving early, for instance through an
    // exception, does not leave a half-built node behind.
    CreatedNodeGuard guard(instance);
    // A copied prefab may bring along a handle registered for its source. It has to go before
    // result gives the instance its own.
    clearWidgetRegisteredHandle(&instance);
    instance.setName(std::string(*nameText));
    const StrBuff out = result(&instance, handleText);
    const bool global = parent == nullptr;
    NWM::adjustTransformNative(&instance, position.toVector3(), global, rotation.toVector3(), global,
                               scale.toVector3(), global);
    // Activation waits until the handle and transform are final, so the object first appears in
    // its right place. With the flag false, the caller receives an inactive object.
    if (activeOnCreated)
        instance.setActive(true);
    // Must stay the last step before the return: anything that can fail belongs above it, under
    // the guard.
    guard.release();
    return out;
}

InterfaceRegister::NativeBool InterfaceObjectCreate::CreateOneShotAudio(StrZeroTrmt parentStr, int32_t parentMatch,
                                                                        int32_t gropePattern, StrZeroTrmt /*expectHandle*/,
                                                                        FloatVector3D position, StrZeroTrmt assetAudio,
                                                                        float volume) {
    Node* parent = locateParent(parentStr, parentMatch, gropePattern);
    if (parent == nullptr && !isEmptyKey(parentStr))
        return false;
    // The sound needs a world position, so a local one is converted through the parent. With an
    // unrotated, unscaled parent at (10, 0, 0), a position of (1, 2, 0) becomes (11, 2, 0);
    // without a parent it is used unchanged. The point is computed once, so the sound does not
    // follow a parent that moves later.
    const engine::Vector3 point =
        parent != nullptr ? parent->transform().transformPoint(position.toVector3()) : position.toVector3();
    auto clip = AssetsInvoke::prepareUnityAsset<engine::AudioClip>(ToText(assetAudio));
    if (clip == nullptr)
        return false;
    // The created source is tested for null and then let go; a caller gets no handle with which to
    // stop or move the sound.
    return engine::AudioSource::playClipAtPoint(std::move(clip), point, volume) != nullptr;
}

} // namespace NativeImplement::ObjectsInvoke
