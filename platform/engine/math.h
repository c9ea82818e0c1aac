#pragma once

// The engine's maths value types in one include.

#include "platform/engine/color.h"
#include "platform/engine/mathf.h"
#include "platform/engine/matrix4x4.h"
#include "platform/engine/quaternion.h"
#include "platform/engine/rect.h"
#include "platform/engine/vector.h"
