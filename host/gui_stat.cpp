/*
 * Turns counts of frames and native updates into smoothed rates with peaks, and draws them as text
 * rows. Counts pile up between refreshes; frameStep divides both by the same elapsed time, feeds
 * each new rate to its peak, then resets the counts. DrawOnGUI only reads the stored results.
 */
#include "host/gui_stat.h"

#include "host/gui_engine.h"
#include "platform/engine/imgui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

using engine::Color;
using engine::Gui;

namespace {

constexpr Color kOrange{1.0f, 0.5f, 0.0f, 1.0f};

} // namespace

// Needs deltaTime above 0. The ratio of old to new rate sets the time constant tau: 120 falling to
// 60 gives k = 3.4, tau = 0.147 s and, over 0.1 s, about 95.7.
float GUIStat::merageFrameRate(int64_t frameCount, float deltaTime, float lastRate) {
    float cur = static_cast<float>(frameCount) / deltaTime;
    if (lastRate < 0.0f)
        lastRate = cur;
    float k = std::pow(5.0f, (lastRate + 0.000001f) / (cur + 0.000001f) - 1.0f);
    k = k * 0.6f + 0.4f;
    // With a count of 0 the power can overflow to infinity; the cap then gives a weight of 1, so
    // the rate drops straight to 0.
    float tau = k < 0.000001f ? 5e5f : 0.5f / std::min(k, 1e20f);
    float a = deltaTime / (deltaTime + tau);
    return std::min(cur * a + lastRate * (1.0f - a), 1e10f);
}

float GUIStat::meragePeekRate(float lastPeekRate, float currentRate, float bluntFactor) {
    float p = lastPeekRate;
    float c = currentRate;
    float b = bluntFactor;
    float t = (c + 1.0f) * (b * 0.5f + 3.0f) / (b * 0.5f + 1.0f);
    float a = t < p ? p * 0.95f + c * 0.05f : p;
    if (b > 0.0f && a > c) {
        float w = 2.5f / (b + 50.0f) + 0.95f;
        a = w * p + (1.0f - w) * c;
    }
    // The climb limit: from a peak of 0 and a current rate of 60, a bluntFactor of 0.01 allows
    // 50.5, but 10 allows only about 1.1.
    float cap = std::min((p + 1.0f) * (b + 1.0f) / (b + 0.01f), c);
    return std::max(a, cap);
}

void GUIStat::frameStep() {
    ++m_FrameUpdate;
    float now = static_cast<float>(GUIEngine::realtimeSinceStartup());
    if (now - m_LastUpdateShowTime < m_UpdateShowDeltaTime)
        return;
    float dt = now - m_LastUpdateShowTime;
    m_FPS = merageFrameRate(m_FrameUpdate, dt, m_FPS);
    // The peak takes the rate just smoothed, so this must follow the line above.
    m_PeekFPS = meragePeekRate(m_PeekFPS, m_FPS, 0.01f);
    m_FrameUpdate = 0;
    m_nativeUPS = merageFrameRate(m_NativeCount, dt, m_nativeUPS);
    m_PeekNativeUPS = meragePeekRate(m_PeekNativeUPS, m_nativeUPS, 10.0f);
    m_NativeCount = 0;
    m_LastUpdateShowTime = now;
}

void GUIStat::drawGUILable(const engine::Rect& rect, std::string_view content, Color color) {
    Color saved = Gui::color();
    // Weighted brightness picks the shadow: orange scores 0.6 and gets black.
    float shade = color.r * 0.35f + color.g * 0.5f + color.b * 0.15f > 0.5f ? 0.0f : 1.0f;
    Gui::setColor({shade, shade, shade, 1.0f});
    Gui::label({rect.x + 0.5f, rect.y + 0.5f, rect.width, rect.height}, content);
    Gui::setColor(color);
    Gui::label(rect, content);
    Gui::setColor(saved);
}

void GUIStat::DrawOnGUI() {
    int width = GUIEngine::screenWidth();
    int height = GUIEngine::screenHeight();
    Color plain = Gui::color();
    auto row = [](float y) { return engine::Rect(0.0f, y, 300.0f, 20.0f); };

    float aspect = static_cast<float>(width) / static_cast<float>(height);
    drawGUILable(row(0), fmt::format("Resolution({0}x{1}): {2}", width, height, aspect), plain);

    Color nativeColor = m_nativeUPS < m_PeekNativeUPS * 0.75f ? kOrange : plain;
    drawGUILable(row(20), fmt::format("Native Update Per Sec: {0}", m_nativeUPS), nativeColor);

    float target = static_cast<float>(GUIEngine::targetFrameRate());
    // A target above the peak raises the bar: peak 40 and target 60 give 0.85 x 50 = 42.5, so a
    // steady 40 is orange.
    Color fpsColor =
        m_FPS < 0.85f * (0.5f * m_PeekFPS + 0.5f * std::max(m_PeekFPS, target)) ? kOrange : plain;
    drawGUILable(row(40), fmt::format("FPS: {0}", m_FPS), fpsColor);

    drawGUILable(row(60), fmt::format("Screen: {0}", GUIEngine::screenRefreshRate()), plain);
    drawGUILable(row(80), fmt::format("vSync: {0}", GUIEngine::vSyncCount()), plain);
}
