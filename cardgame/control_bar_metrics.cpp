/*
 * Computes positions, limits and times for the bar without touching the scene. setLimits must run
 * after the sizes are set and whenever the content grows, because the other placements clamp to
 * the limits it stores, symmetric around 0.
 */
#include "cardgame/control_bar_metrics.h"

#include <algorithm>
#include <cmath>

namespace {
float clampTo(float v, float limit) { return std::clamp(v, -limit, limit); }
} // namespace

void ControlBarMetrics::setLimits(int count, float contentWidth) {
    // With elements of 100, pages of 5 and a handle of 100, ten elements in a width of 1000 give
    // limits of 200 for the handle and 250 for the content.
    const float visible = elementSize * static_cast<float>(std::min(count, pageElementCount));
    handleMaxX = std::max(0.0f, (visible - handleSize) * 0.5f);
    contentMaxX = std::max(0.0f, (contentWidth - visible) * 0.5f);
}

ControlBarMetrics::Placement ControlBarMetrics::syncIn(float rowX, float space, float handleX) const {
    const float x = rowX / space * elementSize;
    // Content minus handle must stay x, so what the content cannot cover goes to the handle. With
    // those limits, x 400 and handleX 0 give handle -150 and content 250.
    const float h = clampTo(clampTo(x + handleX, contentMaxX) - x, handleMaxX);
    return {h, x + h};
}

float ControlBarMetrics::rowRootX(float contentX, float handleX, float cardDistance) const {
    return (contentX - handleX) / elementSize * cardDistance;
}

ControlBarMetrics::Buttons ControlBarMetrics::buttons(float contentX) const {
    const float c = clampTo(contentX, contentMaxX);
    // The 0.01 margin absorbs rounding at the ends. With a limit of 0 both buttons are off.
    return {c < contentMaxX - 0.01f, c > 0.01f - contentMaxX};
}

float ControlBarMetrics::pageTarget(float contentX, int pages) const {
    return clampTo(contentX - elementSize * static_cast<float>(pages) * static_cast<float>(pageElementCount),
                   contentMaxX);
}

ControlBarMetrics::Placement ControlBarMetrics::elementTarget(int index, float contentWidth, float contentX,
                                                              float handleX) const {
    // a is the element's centre in the bar. The content moves first, and the handle covers the
    // rest.
    const float a = elementSize * 0.5f + (elementSize * static_cast<float>(index) - contentWidth * 0.5f) + contentX;
    const float content = clampTo(handleX - a + contentX, contentMaxX);
    const float handle = clampTo(a + (content - contentX), handleMaxX);
    return {handle, content};
}

float ControlBarMetrics::tweenTime(float contentDistance, float handleDistance) {
    const float content = std::min(std::fabs(contentDistance) / 1000.0f, 0.25f);
    const float handle = std::min(std::fabs(handleDistance) / 1000.0f, 0.25f);
    return std::max(content, handle);
}
