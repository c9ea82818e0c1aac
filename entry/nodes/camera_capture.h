#pragma once

// The picture of a camera as the bytes of an image file: what its target holds now (nothing is
// rendered for it), a rectangle of it in pixels from the lower-left corner.
//
//   target      the camera's target texture; a camera without one only when it is the main
//               camera, and then the screen; any other screen camera gives nothing
//   rectangle   (start, size) clipped to (0, 0, width, height); a non-finite start or size, or a
//               clipped width or height that truncates to 0, gives nothing
//   image       a 32-bit ARGB image without mips of the truncated size, read from the target into
//               (0, 0); a failed read-back (or an image that cannot be made) is logged as an error
//               and gives nothing
//   file        JPEG at the encoder's default quality for format <= 0, PNG above
// The active render target is the camera's for the read and is restored on every path, also when
// a step throws. The image lives only for the call: every capture leaves the live-texture count as
// it was. Main thread only.

#include "platform/engine/vector.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class Camera;
}

namespace NativeImplement::ObjectsInvoke {

std::optional<std::vector<uint8_t>> captureCameraPicture(engine::Camera& camera, engine::Vector2 start,
                                                         engine::Vector2 size, int32_t contentFormat);

} // namespace NativeImplement::ObjectsInvoke
