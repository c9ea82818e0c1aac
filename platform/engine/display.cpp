/*
 * Keeps the screen's pixel size and density in process-wide variables, whose setters check before
 * they store, so a refused call leaves the earlier values in place.
 */
#include "platform/engine/display.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {
int s_width = Display::kDefaultWidth;
int s_height = Display::kDefaultHeight;
float s_dpi = Display::kDefaultDpi;
} // namespace

int Display::renderingWidth() { return s_width; }
int Display::renderingHeight() { return s_height; }

void Display::setRenderingSize(int width, int height) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("the screen size " + std::to_string(width) + " x " + std::to_string(height) +
                                    " is not positive");
    s_width = width;
    s_height = height;
}

float Display::dpi() { return s_dpi; }

void Display::setDpi(float dpi) {
    // isfinite also refuses NaN, which would pass the comparison with 0; a density of 0 is
    // accepted.
    if (!std::isfinite(dpi) || dpi < 0)
        throw std::invalid_argument("the screen density " + std::to_string(dpi) + " is not a density");
    s_dpi = dpi;
}

void Display::reset() {
    s_width = kDefaultWidth;
    s_height = kDefaultHeight;
    s_dpi = kDefaultDpi;
}

} // namespace engine
