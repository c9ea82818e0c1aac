/*
 * Builds the child nodes of composite widgets in layers: a child is created, then given its
 * anchors and offsets, then entered in the widget's part registry. Each layer calls the one below
 * it, and a refused anchoring throws, which skips the steps after it.
 */
#include "entry/widgets/widget_create_parts.h"

#include "host/failure_report.h"
#include "objects/nv_grope_root.h"

namespace NativeImplement::ObjectsInvoke::WidgetParts {

void registerPart(engine::Node& widget, Config::NodeGropePattern pattern, engine::Node& part) {
    NvGropeRoot::Ensure(widget).Append(pattern, &part);
}

void anchorPart(engine::Node& part, engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 offsetMin,
                engine::Vector2 offsetMax) {
    // A refusal has to throw, because the builders above return a node reference and have no
    // result that could carry it.
    if (!NativeWidgetMethod::adjustAnchorNative(&part, anchorMin, anchorMax, offsetMin, offsetMax))
        throw InterfaceRegisterUtility::SilentException("Widget Part Not Anchored:" + part.name());
}

engine::Node& anchoredPart(engine::Node& under, const char* name, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                           engine::Vector2 offsetMin, engine::Vector2 offsetMax) {
    engine::Node& part = addPart(under, name);
    anchorPart(part, anchorMin, anchorMax, offsetMin, offsetMax);
    return part;
}

engine::Node& buildPart(engine::Node& widget, engine::Node& under, const char* name, Config::NodeGropePattern pattern,
                        engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 offsetMin,
                        engine::Vector2 offsetMax) {
    engine::Node& part = anchoredPart(under, name, anchorMin, anchorMax, offsetMin, offsetMax);
    // Comes last, so a part whose anchoring threw is not registered. The registry is widget's even
    // when under is a deeper node.
    registerPart(widget, pattern, part);
    return part;
}

} // namespace NativeImplement::ObjectsInvoke::WidgetParts
