#include "entry/widgets/interface_object_create.h"

#include "assets/assets_invoke.h"
#include "assets/native_asset_manager.h"
#include "host/interface_register_utility.h"
#include "objects/native_widget_method.h"
#include "objects/nv_grope_root.h"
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

#include <fmt/format.h>

#include <stdexcept>
#include <string>

namespace NativeImplement::ObjectsInvoke {

namespace NWM = NativeWidgetMethod;
using Config::NodeGropePattern;
using engine::Node;
using engine::Vector2;
using InterfaceRegisterUtility::ToStringView;

namespace {

engine::Color colorOf(uint32_t color32) { return engine::Color32::fromPacked(color32).toColor(); }

// A fixed part of a widget: a child keeping its local values, stretched or anchored as given, and
// registered under the pattern in the widget's part registry.
Node& buildPart(Node& widget, const char* name, NodeGropePattern pattern, Vector2 anchorMin, Vector2 anchorMax) {
    Node& part = Node::create(name, &widget);
    NWM::adjustAnchorNative(&part, anchorMin, anchorMax, Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f));
    NvGropeRoot::Ensure(widget).Append(pattern, &part);
    return part;
}

// The common start and end of a widget under a parent: components(node) between the attach and
// the pivot and size, parts(node) after them. Either answering false ends the creation.
template <class Components, class Parts>
InterfaceRegister::StrBuff createUnderParent(InterfaceRegister::StrZeroTrmt parentStr, int32_t parentMatch,
                                             int32_t gropePattern, InterfaceRegister::StrZeroTrmt expectHandle,
                                             InterfaceRegister::FloatVector3D localPosition,
                                             InterfaceRegister::StrZeroTrmt name, int32_t reconcileMode,
                                             InterfaceRegister::FloatPoint2D size, InterfaceRegister::FloatPoint2D pivot,
                                             Components&& components, Parts&& parts) {
    Node* parent = prepareObjectLocate(parentStr, static_cast<Config::NodeStringMatchMode>(parentMatch),
                                       static_cast<NodeGropePattern>(gropePattern));
    if (parent == nullptr)
        return InterfaceRegister::StrBuff::Zero;
    std::string nameStorage, handleStorage;
    const KeyText nameText = ToStringView(name, nameStorage);
    const KeyText handleText = ToStringView(expectHandle, handleStorage);
    return buildWidgetCreate(nameText, handleText, reconcileMode, [&](Node& node) {
        node.setParent(parent, engine::WorldPositionStays::No);
        return components(node) && NWM::adjustPivotNative(&node, pivot.toVector2()) &&
               NWM::adjustSizeNative(&node, localPosition.toVector3(), size.toVector2()) && parts(node);
    });
}

constexpr auto kNoParts = [](Node&) { return true; };

[[noreturn]] void throwNotBuilt(std::string_view operation) {
    throw std::runtime_error(fmt::format("InterfaceObjectCreate.{0}: this widget is not built by this host", operation));
}

} // namespace

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateRootCanvas(StrZeroTrmt expectHandle, StrZeroTrmt name,
                                                                   int32_t reconcileMode, FloatPoint2D resolution,
                                                                   NativeBool isOverlay, int32_t canvasScaleMode,
                                                                   FloatPoint2D pivot, int32_t sortingOrder) {
    NativeAssetManager::setLastError(std::nullopt);
    if (engine::Camera::main() == nullptr) {
        NativeAssetManager::setLastError("CreateRootCanvas: Lost Main Camera");
        return StrBuff::Zero;
    }
    std::string nameStorage, handleStorage;
    const KeyText nameText = ToStringView(name, nameStorage);
    const KeyText handleText = ToStringView(expectHandle, handleStorage);
    return buildWidgetCreate(nameText, handleText, reconcileMode, [&](Node& node) {
        if (!NWM::adjustForCanvasScreenSpace(node.addComponent<engine::Canvas>(), bool(isOverlay),
                                             resolution.toVector2(),
                                             static_cast<Config::CanvasScaleMatchMode>(canvasScaleMode), sortingOrder))
            return false;
        Node& mount = buildPart(node, "<Mount>", NodeGropePattern::MountTrunk, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f));
        return NWM::adjustPivotNative(&mount, pivot.toVector2());
    });
}

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateImageLable(
    StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern, StrZeroTrmt expectHandle,
    FloatVector3D localPosition, StrZeroTrmt name, int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
    StrZeroTrmt assetSprite, uint32_t color32, StrZeroTrmt assetMaterial, int32_t imageTypeMode,
    NativeBool preserveAspect, NativeBool fillSliceCenter, int32_t filledOriginPattern, float filledAmount) {
    return createUnderParent(
        parentStr, parentMatch, gropePattern, expectHandle, localPosition, name, reconcileMode, size, pivot,
        [&](Node& node) {
            engine::Image* image = node.addComponent<engine::Image>();
            std::string spriteStorage, materialStorage;
            auto sprite = AssetsInvoke::prepareSpriteAsset(ToStringView(assetSprite, spriteStorage));
            auto material = AssetsInvoke::prepareUnityAsset<engine::Material>(ToStringView(assetMaterial, materialStorage));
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
            std::string fontStorage, textStorage;
            auto font = AssetsInvoke::prepareUnityAsset<engine::Font>(ToStringView(assetFont, fontStorage));
            const KeyText content = ToStringView(text, textStorage);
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
            engine::Button* button = node.addComponent<engine::Button>();
            if (!NWM::adjustForButtonBasic(button))
                return false;
            engine::Image* image = node.addComponent<engine::Image>();
            std::string spriteStorage;
            auto sprite = AssetsInvoke::prepareSpriteAsset(ToStringView(assetSprite, spriteStorage));
            return NWM::adjustForImageBasic(image, std::move(sprite), colorOf(color32), nullptr,
                                            static_cast<Config::ImageTypeMode>(imageTypeMode), false, true, 0) &&
                   NWM::adjustForSelectableTransition(button, 1, image);
        },
        [&](Node& node) {
            Node& text = buildPart(node, "<Text>", NodeGropePattern::MainText, textAnchorMin.toVector2(),
                                   textAnchorMax.toVector2());
            text.addComponent<engine::Text>();
            buildPart(node, "<Mount>", NodeGropePattern::MountTrunk, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f));
            std::string codeStorage;
            return NativeWidgetMethod::adjustWidgetEventHandlerAppend(node, Config::WidgetEventType::ButtonClick,
                                                                      ToStringView(clickMessageCode, codeStorage),
                                                                      clickContextPtr);
        });
}

namespace {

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
    if (parent == nullptr && !isEmptyKey(parentStr))
        return StrBuff::Zero;
    std::string nameStorage, handleStorage;
    const KeyText nameText = ToStringView(name, nameStorage);
    const KeyText handleText = ToStringView(expectHandle, handleStorage);
    return buildWidgetCreate(nameText, handleText, reconcileMode, [&](Node& node) {
        const bool global = parent == nullptr;
        if (!global)
            node.setParent(parent, engine::WorldPositionStays::No);
        NWM::adjustTransformNative(&node, position.toVector3(), global, rotation.toVector3(), global,
                                   scale.toVector3(), global);
        if (!isRectTransform)
            return true;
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
    std::string prefabStorage, nameStorage, handleStorage;
    const auto prefab = AssetsInvoke::prepareUnityAsset<engine::Node>(ToStringView(assetPrefab, prefabStorage));
    if (prefab == nullptr)
        return StrBuff::Zero;
    const KeyText nameText = ToStringView(name, nameStorage);
    const KeyText handleText = ToStringView(expectHandle, handleStorage);
    WidgetCreateResultFunction result = nullptr;
    if (!checkBeforeWidgetCreate(nameText, handleText, reconcileMode, result))
        return StrBuff::Zero;
    prefab->setActive(false);
    Node& instance = Node::instantiate(*prefab, parent, engine::WorldPositionStays::No);
    CreatedNodeGuard guard(instance);
    clearWidgetRegisteredHandle(&instance);
    instance.setName(std::string(*nameText));
    const StrBuff out = result(&instance, handleText);
    const bool global = parent == nullptr;
    NWM::adjustTransformNative(&instance, position.toVector3(), global, rotation.toVector3(), global,
                               scale.toVector3(), global);
    if (activeOnCreated)
        instance.setActive(true);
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
    const engine::Vector3 point =
        parent != nullptr ? parent->transform().transformPoint(position.toVector3()) : position.toVector3();
    std::string clipStorage;
    auto clip = AssetsInvoke::prepareUnityAsset<engine::AudioClip>(ToStringView(assetAudio, clipStorage));
    if (clip == nullptr)
        return false;
    return engine::AudioSource::playClipAtPoint(std::move(clip), point, volume) != nullptr;
}

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateMountToggle(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt,
                                                                    FloatVector3D, StrZeroTrmt, int32_t, FloatPoint2D,
                                                                    FloatPoint2D, int32_t, NativeBool, StrZeroTrmt,
                                                                    FloatPoint2D, FloatPoint2D, StrZeroTrmt,
                                                                    StrZeroTrmt, FloatPoint2D, FloatPoint2D,
                                                                    StrZeroTrmt, intptr_t) {
    throwNotBuilt("CreateMountToggle");
}

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateMountSlider(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt,
                                                                    FloatVector3D, StrZeroTrmt, int32_t, FloatPoint2D,
                                                                    FloatPoint2D, NativeBool, float, float, NativeBool,
                                                                    float, int32_t, StrZeroTrmt, FloatPoint2D,
                                                                    FloatPoint2D, FloatPoint2D, StrZeroTrmt,
                                                                    FloatPoint2D, StrZeroTrmt, FloatPoint2D,
                                                                    StrZeroTrmt, intptr_t) {
    throwNotBuilt("CreateMountSlider");
}

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateImageScrollbar(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt,
                                                                       FloatVector3D, StrZeroTrmt, int32_t,
                                                                       FloatPoint2D, FloatPoint2D, float, float,
                                                                       int32_t, int32_t, StrZeroTrmt, int32_t,
                                                                       FloatPoint2D, FloatPoint2D, StrZeroTrmt,
                                                                       StrZeroTrmt, intptr_t) {
    throwNotBuilt("CreateImageScrollbar");
}

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateImageScrollRect(
    StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t, FloatPoint2D, FloatPoint2D,
    FloatPoint2D, int16_t, NativeBool, NativeBool, float, float, float, StrZeroTrmt, uint32_t, int32_t, NativeBool,
    FloatPoint2D, StrZeroTrmt, StrZeroTrmt, float, int32_t, float, StrZeroTrmt, StrZeroTrmt, float, int32_t, float,
    StrZeroTrmt, intptr_t, StrZeroTrmt, intptr_t) {
    throwNotBuilt("CreateImageScrollRect");
}

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateImageInputField(
    StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t, FloatPoint2D, FloatPoint2D,
    StrZeroTrmt, NativeBool, int32_t, int32_t, int32_t, int32_t, int32_t, float, int32_t, NativeBool, uint32_t,
    uint32_t, NativeBool, StrZeroTrmt, uint32_t, int32_t, FloatPoint2D, FloatPoint2D, StrZeroTrmt, int32_t, int32_t,
    uint32_t, int32_t, StrZeroTrmt, StrZeroTrmt, int32_t, int32_t, uint32_t, int32_t, StrZeroTrmt, intptr_t,
    StrZeroTrmt, intptr_t) {
    throwNotBuilt("CreateImageInputField");
}

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateImageAxisLayoutGroup(StrZeroTrmt, int32_t, int32_t,
                                                                             StrZeroTrmt, FloatVector3D, StrZeroTrmt,
                                                                             int32_t, FloatPoint2D, FloatPoint2D,
                                                                             StrZeroTrmt, uint32_t, int32_t, float,
                                                                             float, float, float, float, int32_t,
                                                                             int32_t, NativeBool, NativeBool) {
    throwNotBuilt("CreateImageAxisLayoutGroup");
}

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateImageGridLayoutGroup(
    StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t, FloatPoint2D, FloatPoint2D,
    StrZeroTrmt, uint32_t, int32_t, float, float, float, float, FloatPoint2D, FloatPoint2D, int32_t, int32_t, int32_t,
    int32_t, int32_t) {
    throwNotBuilt("CreateImageGridLayoutGroup");
}

} // namespace NativeImplement::ObjectsInvoke
