// Scroll views, input fields and layout panels are not built by this host yet: each raises a
// failure naming the operation, which the entry point reports, answering StrBuff::Zero.

#include "entry/widgets/interface_object_create.h"

#include <fmt/format.h>

#include <stdexcept>
#include <string_view>

namespace NativeImplement::ObjectsInvoke {

namespace {

// Being noreturn lets the creators below end without a return statement although they have a
// result type. The operation name is copied into the message, so a view of a literal is enough;
// "CreateImageScrollRect" gives "InterfaceObjectCreate.CreateImageScrollRect: this widget is not
// built by this host".
[[noreturn]] void throwNotBuilt(std::string_view operation) {
    throw std::runtime_error(fmt::format("InterfaceObjectCreate.{0}: this widget is not built by this host", operation));
}

} // namespace

// Throws before the parent is looked up or a node is made, so nothing has to be undone. The
// parameters are unnamed because none is read, but their types and order must still match the
// class declaration, or this definition matches no member and does not compile.
InterfaceRegister::StrBuff InterfaceObjectCreate::CreateImageScrollRect(
    StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t, FloatPoint2D, FloatPoint2D,
    FloatPoint2D, int16_t, NativeBool, NativeBool, float, float, float, StrZeroTrmt, uint32_t, int32_t, NativeBool,
    FloatPoint2D, StrZeroTrmt, StrZeroTrmt, float, int32_t, float, StrZeroTrmt, StrZeroTrmt, float, int32_t, float,
    StrZeroTrmt, intptr_t, StrZeroTrmt, intptr_t) {
    throwNotBuilt("CreateImageScrollRect");
}

// The class declares this as a virtual override that is not pure, so it needs a body even when it
// builds no field. The name in the literal is typed by hand and has to follow a rename of the
// method.
InterfaceRegister::StrBuff InterfaceObjectCreate::CreateImageInputField(
    StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t, FloatPoint2D, FloatPoint2D,
    StrZeroTrmt, NativeBool, int32_t, int32_t, int32_t, int32_t, int32_t, float, int32_t, NativeBool, uint32_t,
    uint32_t, NativeBool, StrZeroTrmt, uint32_t, int32_t, FloatPoint2D, FloatPoint2D, StrZeroTrmt, int32_t, int32_t,
    uint32_t, int32_t, StrZeroTrmt, StrZeroTrmt, int32_t, int32_t, uint32_t, int32_t, StrZeroTrmt, intptr_t,
    StrZeroTrmt, intptr_t) {
    throwNotBuilt("CreateImageInputField");
}

// The outcome does not depend on the arguments: a row, a column, an unknown parent or a null name
// all end in the same failure.
InterfaceRegister::StrBuff InterfaceObjectCreate::CreateImageAxisLayoutGroup(StrZeroTrmt, int32_t, int32_t,
                                                                             StrZeroTrmt, FloatVector3D, StrZeroTrmt,
                                                                             int32_t, FloatPoint2D, FloatPoint2D,
                                                                             StrZeroTrmt, uint32_t, int32_t, float,
                                                                             float, float, float, float, int32_t,
                                                                             int32_t, NativeBool, NativeBool) {
    throwNotBuilt("CreateImageAxisLayoutGroup");
}

// Cell size, spacing and constraint values are dropped unread, so even invalid ones are not
// reported as such; the caller learns only that the operation is not built.
InterfaceRegister::StrBuff InterfaceObjectCreate::CreateImageGridLayoutGroup(
    StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t, FloatPoint2D, FloatPoint2D,
    StrZeroTrmt, uint32_t, int32_t, float, float, float, float, FloatPoint2D, FloatPoint2D, int32_t, int32_t, int32_t,
    int32_t, int32_t) {
    throwNotBuilt("CreateImageGridLayoutGroup");
}

} // namespace NativeImplement::ObjectsInvoke
