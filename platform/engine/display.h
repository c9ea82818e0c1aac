#pragma once

// engine::Display: the size and density of the screen the engine renders to. Headless, so the
// values are settings: tests and the launcher set them. Cameras without a target texture and
// screen-space canvases take their pixel size from here.

namespace engine {

class Display {
public:
    static constexpr int kDefaultWidth = 1920;
    static constexpr int kDefaultHeight = 1080;
    static constexpr float kDefaultDpi = 160.0f;

    static int renderingWidth();
    static int renderingHeight();
    // Both sizes must be positive; others throw std::invalid_argument.
    static void setRenderingSize(int width, int height);
    // Dots per inch; 0 means unknown (canvas scalers then use their fallback density). A negative or
    // non-finite density throws std::invalid_argument.
    static float dpi();
    static void setDpi(float dpi);
    // Back to the defaults above.
    static void reset();
};

} // namespace engine
