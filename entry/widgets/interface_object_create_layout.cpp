// Layout panels: a node with a layout group (a row for axis 0, a column for every other axis, or a
// grid) and an image of assetSprite in color32; no parts, no events. The paddings arrive left,
// bottom, right, top; each is truncated toward zero to a whole number (NaN gives 0, a value beyond
// the 32-bit range the nearest end of it) and stored as the record left, right, top, bottom.

#include "entry/widgets/interface_object_create.h"

#include "entry/widgets/widget_create_parts.h"
#include "platform/engine/image.h"
#include "platform/engine/layout_group.h"
#include "platform/engine/mathf.h"

namespace NativeImplement::ObjectsInvoke {

namespace NWM = NativeWidgetMethod;
using namespace WidgetParts;
using engine::Node;

namespace {

// The parameters follow the order in which the paddings arrive, while the record is filled by
// field name, so the two orders cannot be mixed up here. For example (1.9, -1.9, 3.0, 4.5) gives
// left 1, right 3, top 4 and bottom -1: a negative padding also moves toward zero, not down to -2.
engine::RectOffset paddingOf(float left, float bottom, float right, float top) {
    engine::RectOffset padding;
    padding.left = engine::checkedToInt32(left);
    padding.right = engine::checkedToInt32(right);
    padding.top = engine::checkedToInt32(top);
    padding.bottom = engine::checkedToInt32(bottom);
    return padding;
}

// Last step of both panel builds, run once the settings peculiar to the group kind are in. It
// takes the group by its base class, so a row, a column and a grid share it. The padding is a
// temporary of the caller that lives only until the caller's return expression ends.
bool adjustPanel(Node& node, engine::LayoutGroup* group, const engine::RectOffset& padding, int32_t childAlignment,
                 InterfaceRegister::StrZeroTrmt assetSprite, uint32_t color32, int32_t imageTypeMode) {
    // The && stops at the first false: when the group refuses its settings, no image is added, and
    // the false travels out through the build step, so the new node is destroyed.
    return NWM::adjustForLayoutGroupCommon(group, &padding, childAlignment) &&
           adjustPlainImage(node.addComponent<engine::Image>(), spriteOf(assetSprite), colorOf(color32),
                            static_cast<Config::ImageTypeMode>(imageTypeMode));
}

} // namespace

// Adds exactly one group to the node, chosen by layoutAxis, then applies the axis settings and the
// shared panel settings.
InterfaceRegister::StrBuff InterfaceObjectCreate::CreateImageAxisLayoutGroup(
    StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern, StrZeroTrmt expectHandle,
    FloatVector3D localPosition, StrZeroTrmt name, int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
    StrZeroTrmt assetSprite, uint32_t color32, int32_t imageTypeMode, float paddingLeft, float paddingBottom,
    float paddingRight, float paddingTop, float spacing, int32_t layoutAxis, int32_t childAlignment,
    NativeBool forceExpandWidth, NativeBool forceExpandHeight) {
    // The build step captures the parameters by reference, so it must not be kept beyond this
    // call.
    return createUnderParent(
        parentStr, parentMatch, gropePattern, expectHandle, localPosition, name, reconcileMode, size, pivot,
        [&](Node& node) {
            // Held as the common base of both kinds, because spacing and forced expansion are set
            // the same way for either. Axis 0 gives a row; 1, 2 and -1 all give a column, so no
            // axis value is refused here.
            engine::HorizontalOrVerticalLayoutGroup* group = nullptr;
            if (layoutAxis != 0)
                group = node.addComponent<engine::VerticalLayoutGroup>();
            else
                group = node.addComponent<engine::HorizontalLayoutGroup>();
            // Spacing and expansion come first; the paddings are converted only if that step
            // succeeds.
            return NWM::adjustForAxisLayoutGroupBasic(group, spacing, bool(forceExpandWidth), bool(forceExpandHeight)) &&
                   adjustPanel(node, group, paddingOf(paddingLeft, paddingBottom, paddingRight, paddingTop),
                               childAlignment, assetSprite, color32, imageTypeMode);
        },
        kNoParts);
}

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateImageGridLayoutGroup(
    StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern, StrZeroTrmt expectHandle,
    FloatVector3D localPosition, StrZeroTrmt name, int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
    StrZeroTrmt assetSprite, uint32_t color32, int32_t imageTypeMode, float paddingLeft, float paddingBottom,
    float paddingRight, float paddingTop, FloatPoint2D cellSize, FloatPoint2D cellSpacing, int32_t childAlignment,
    int32_t startCorner, int32_t startAxis, int32_t constraint, int32_t constraintCount) {
    return createUnderParent(
        parentStr, parentMatch, gropePattern, expectHandle, localPosition, name, reconcileMode, size, pivot,
        [&](Node& node) {
            engine::GridLayoutGroup* group = node.addComponent<engine::GridLayoutGroup>();
            // Corner, axis and constraint go on as the raw integers received, with no range check
            // at this point; a false from this step skips the padding, the alignment and the
            // image.
            return NWM::adjustForGridLayoutGroupBasic(group, cellSize.toVector2(), cellSpacing.toVector2(),
                                                      startCorner, startAxis, constraint, constraintCount) &&
                   adjustPanel(node, group, paddingOf(paddingLeft, paddingBottom, paddingRight, paddingTop),
                               childAlignment, assetSprite, color32, imageTypeMode);
        },
        kNoParts);
}

} // namespace NativeImplement::ObjectsInvoke
