#pragma once

// The overlay's statistics panel: screen resolution, native updates per second, frames per second,
// the screen's refresh rate and the vertical-sync count, drawn at the top left. The two rates are
// refreshed at most every 0.1 seconds of real time, at a frame boundary, and smoothed; each is
// compared against a slowly decaying peak and drawn orange when it falls well below it.
//
// Rates are -1 until the first refresh. Native update counts come only through the collector,
// which the interface runtime feeds after every successful per-frame call of the native module.

#include "platform/engine/color.h"
#include "platform/engine/rect.h"

#include <cstdint>
#include <string_view>

class GUIStat {
public:
    class StatCollector {
    public:
        explicit StatCollector(GUIStat& owner) : m_owner(&owner) {}
        // Adds native updates that ran in one per-frame call.
        void countNativeUpdated(int32_t updatedCount) { m_owner->m_NativeCount += updatedCount; }

    private:
        GUIStat* m_owner;
    };

    GUIStat() = default;
    GUIStat(const GUIStat&) = delete;
    GUIStat& operator=(const GUIStat&) = delete;

    StatCollector& collector() { return m_collector; }

    // Per-frame step: counts the frame and refreshes the rates when the interval has passed.
    void frameStep();
    // Draws the panel (five shadowed labels, 300 x 20 pixels each, from the top left).
    void DrawOnGUI();

    float fps() const { return m_FPS; }
    float peekFPS() const { return m_PeekFPS; }
    float nativeUPS() const { return m_nativeUPS; }
    float peekNativeUPS() const { return m_PeekNativeUPS; }

    // Smoothing of a rate: follows a falling rate quickly (time constant below 0.5 s) and a rising
    // one more slowly (0.5 to 1.25 s). A negative lastRate means no value yet.
    static float merageFrameRate(int64_t frameCount, float deltaTime, float lastRate);
    // Peak of a rate: rises by at most (bluntFactor + 1) / (bluntFactor + 0.01) x (peak + 1) per
    // refresh and decays towards a lower current rate.
    static float meragePeekRate(float lastPeekRate, float currentRate, float bluntFactor);
    // A label with a black or white shadow half a pixel right and down, whichever contrasts.
    static void drawGUILable(const engine::Rect& rect, std::string_view content, engine::Color color);

private:
    StatCollector m_collector{*this};
    float m_LastUpdateShowTime = 0.0f; // real time of the last refresh, seconds
    float m_UpdateShowDeltaTime = 0.1f;
    int32_t m_FrameUpdate = 0;
    int64_t m_NativeCount = 0;
    float m_FPS = -1.0f;
    float m_PeekFPS = 0.0f;
    float m_nativeUPS = -1.0f;
    float m_PeekNativeUPS = 0.0f;
};
