#pragma once

// engine::ContentSizeFitter: sizes its own rectangle to its content's layout sizes, per axis:
// unconstrained (left alone), the minimum size or the preferred size (LayoutUtility), keeping the
// anchors. It runs in the layout pass (layout_utility.h) and marks the layout when enabled,
// disabled or changed, and when (checked in its late update) its node's graphics' layout changed.

#include "platform/engine/layout_utility.h"

namespace engine {

class ContentSizeFitter final : public Behaviour, public ILayoutSelfController {
    ENGINE_OBJECT(ContentSizeFitter)
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode horizontalFit() const { return m_fit[0]; }
    void setHorizontalFit(FitMode mode) { change(0, mode); } // unknown modes fit the preferred size
    FitMode verticalFit() const { return m_fit[1]; }
    void setVerticalFit(FitMode mode) { change(1, mode); }

    void setLayoutHorizontal() override { fitAxis(0); }
    void setLayoutVertical() override { fitAxis(1); }

    void onEnable() override { setDirty(); }
    void onDisable() override { setDirty(); }
    void lateUpdate() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    void change(int axis, FitMode mode);
    void fitAxis(int axis);
    void setDirty();

    FitMode m_fit[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

} // namespace engine
