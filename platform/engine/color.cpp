/*
 * Turns float channels into bytes and prints both colour types as RGBA(r, g, b, a) text.
 */
#include "platform/engine/color.h"

#include <cmath>
#include <ostream>

namespace engine {

uint8_t channelToByte(float value) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0 and never
    // reaches the cast.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    // Halves go to the even neighbour (127.5 gives 128, 126.5 gives 126).
    return static_cast<uint8_t>(std::nearbyint(value * 255.0f));
}

Color32 Color::toColor32() const { return {channelToByte(r), channelToByte(g), channelToByte(b), channelToByte(a)}; }

std::ostream& operator<<(std::ostream& os, Color c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}
std::ostream& operator<<(std::ostream& os, Color32 c) {
    // Without the int casts a uint8_t would stream as a character.
    return os << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}

} // namespace engine
