#pragma once

// The pieces the widget creators of InterfaceObjectCreate share: the common start and end of a
// widget under a parent, and the fixed parts of composite widgets. Internal to entry/widgets.
// Main thread only.

#include "assets/assets_invoke.h"
#include "host/interface_register.h"
#include "host/interface_register_utility.h"
#include "objects/native_widget_method.h"
#include "objects/node_grope_pattern.h"
#include "objects/objects_invoke.h"
#include "objects/widget_create.h"
#include "objects/widget_event_table.h"
#include "platform/engine/color.h"
#include "platform/engine/node.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {
class Image;
class Sprite;
} // namespace engine

namespace NativeImplement::ObjectsInvoke::WidgetParts {

using InterfaceRegisterUtility::colorOf;

// The sprite a handle names; null for a null handle and one that resolves to nothing.
inline std::shared_ptr<engine::Sprite> spriteOf(InterfaceRegister::StrZeroTrmt handle) {
    return AssetsInvoke::prepareSpriteAsset(InterfaceRegisterUtility::ToText(handle));
}

inline const engine::Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);

inline engine::RectTransform* rectOf(engine::Node& node) { return node.transform().asRectTransform(); }

// Appends the message code (null binds nothing) and context to the widget's event of the type;
// false when the widget has no such event.
inline bool bindEvent(engine::Node& widget, Config::WidgetEventType type, InterfaceRegister::StrZeroTrmt code,
                      intptr_t context) {
    return NativeWidgetMethod::adjustWidgetEventHandlerAppend(
        widget, type, InterfaceRegisterUtility::ToText(code), context);
}

// A new child of under, named name, keeping its local values; no rectangle yet.
inline engine::Node& addPart(engine::Node& under, const char* name) { return engine::Node::create(name, &under); }
// Registers part in widget's part registry under the pattern.
void registerPart(engine::Node& widget, Config::NodeGropePattern pattern, engine::Node& part);
// Sets part's anchors and both offsets. The adjuster's refusal is raised as a silent failure: it
// ends the creation as a step answering false does.
void anchorPart(engine::Node& part, engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 offsetMin,
                engine::Vector2 offsetMax);
// A child of under with the anchors and both offsets.
engine::Node& anchoredPart(engine::Node& under, const char* name, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                           engine::Vector2 offsetMin, engine::Vector2 offsetMax);
// The same, registered under the pattern in widget's part registry.
engine::Node& buildPart(engine::Node& widget, engine::Node& under, const char* name, Config::NodeGropePattern pattern,
                        engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 offsetMin,
                        engine::Vector2 offsetMax);
// A part directly under widget, stretched or anchored as given, both offsets 0.
inline engine::Node& buildPart(engine::Node& widget, const char* name, Config::NodeGropePattern pattern,
                               engine::Vector2 anchorMin, engine::Vector2 anchorMax) {
    return buildPart(widget, widget, name, pattern, anchorMin, anchorMax, engine::Vector2(0.0f, 0.0f),
                     engine::Vector2(0.0f, 0.0f));
}
// "<Mount>": stretched over the widget, registered under MountTrunk.
inline engine::Node& buildMount(engine::Node& widget) {
    return buildPart(widget, "<Mount>", Config::NodeGropePattern::MountTrunk, engine::Vector2(0.0f, 0.0f),
                     engine::Vector2(1.0f, 1.0f));
}
// An image with the sprite, colour and type; no material, preserve-aspect off, fill-centre on,
// fill origin 0.
inline bool adjustPlainImage(engine::Image* image, std::shared_ptr<engine::Sprite> sprite, engine::Color color,
                             Config::ImageTypeMode type) {
    return NativeWidgetMethod::adjustForImageBasic(image, std::move(sprite), color, nullptr, type, false, true, 0);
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
    namespace NWM = NativeWidgetMethod;
    engine::Node* parent = prepareObjectLocate(parentStr, static_cast<Config::NodeStringMatchMode>(parentMatch),
                                               static_cast<Config::NodeGropePattern>(gropePattern));
    if (parent == nullptr)
        return InterfaceRegister::StrBuff::Zero;
    const InterfaceRegisterUtility::NativeText nameText = InterfaceRegisterUtility::ToText(name);
    const InterfaceRegisterUtility::NativeText handleText = InterfaceRegisterUtility::ToText(expectHandle);
    return buildWidgetCreate(nameText, handleText, reconcileMode, [&](engine::Node& node) {
        node.setParent(parent, engine::WorldPositionStays::No);
        return components(node) && NWM::adjustPivotNative(&node, pivot.toVector2()) &&
               NWM::adjustSizeNative(&node, localPosition.toVector3(), size.toVector2()) && parts(node);
    });
}

inline constexpr auto kNoParts = [](engine::Node&) { return true; };

} // namespace NativeImplement::ObjectsInvoke::WidgetParts
