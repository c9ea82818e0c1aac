#pragma once

// The label creations as the native module calls them by registered name: an image label and a
// text label, each answering the new node's handle.

#include "host/interface_register.h"

#include <cstdint>

namespace nh::test {

using ImageLableFn = InterfaceRegister::StrBuff(
    InterfaceRegister::StrZeroTrmt, int32_t, int32_t, InterfaceRegister::StrZeroTrmt,
    InterfaceRegister::FloatVector3D, InterfaceRegister::StrZeroTrmt, int32_t,
    InterfaceRegister::FloatPoint2D, InterfaceRegister::FloatPoint2D, InterfaceRegister::StrZeroTrmt,
    uint32_t, InterfaceRegister::StrZeroTrmt, int32_t, InterfaceRegister::NativeBool,
    InterfaceRegister::NativeBool, int32_t, float);
using TextLableFn = InterfaceRegister::StrBuff(
    InterfaceRegister::StrZeroTrmt, int32_t, int32_t, InterfaceRegister::StrZeroTrmt,
    InterfaceRegister::FloatVector3D, InterfaceRegister::StrZeroTrmt, int32_t,
    InterfaceRegister::FloatPoint2D, InterfaceRegister::FloatPoint2D, InterfaceRegister::StrZeroTrmt, int32_t,
    int32_t, InterfaceRegister::StrZeroTrmt, uint32_t, float, int32_t, int32_t, InterfaceRegister::NativeBool,
    int32_t);

} // namespace nh::test
