#pragma once

// The control bar's numbers, apart from the scene: the limits of the handle and the content after
// elements are added, the two-way sync with the table row, the button states, the page and
// element-click targets and the scroll tween's time. Positions are local x in the bar.

struct ControlBarMetrics {
    float elementSize = 0;
    int pageElementCount = 0;
    float handleSize = 0;
    float handleMaxX = 0, contentMaxX = 0;

    // After the content grew to contentWidth with count elements.
    void setLimits(int count, float contentWidth);

    struct Placement {
        float handleX = 0, contentX = 0;
    };
    // The row's root moved to rowX with a card distance of space; the handle was at handleX.
    Placement syncIn(float rowX, float space, float handleX) const;
    // The row's root x for the bar's content and handle, with a card distance of cardDistance.
    float rowRootX(float contentX, float handleX, float cardDistance) const;

    struct Buttons {
        bool left = false, right = false;
    };
    Buttons buttons(float contentX) const;

    // The content x a press of pages pages moves to.
    float pageTarget(float contentX, int pages) const;
    // The content and handle x that bring element index under the handle.
    Placement elementTarget(int index, float contentWidth, float contentX, float handleX) const;
    // The scroll tween's time for a move of the content and of the handle.
    static float tweenTime(float contentDistance, float handleDistance);
};
