/*
 * Hands the two custom grope table calls on to shared functions, which hold the table, and answers
 * with their result.
 */
#include "entry/nodes/interface_extended_object.h"

#include "objects/objects_invoke.h"

namespace NativeImplement::ObjectsInvoke {

InterfaceRegister::NativeBool InterfaceExtendedObject::ClearWidgetCustomGropeKeys() { return clearCustomGropeKeys(); }

InterfaceRegister::NativeBool InterfaceExtendedObject::SetWidgetCustomGropeKey(int32_t gropePattern,
                                                                              StrZeroTrmt indexKey) {
    const std::optional<std::string> key = indexKey.toString();
    // The view points into key, which therefore has to stay alive until the call returns; a null
    // indexKey becomes nullopt, not an empty text.
    return setCustomGropeKey(Config::NodeGropePattern(gropePattern),
                             key ? KeyText(std::string_view(*key)) : KeyText(std::nullopt));
}

} // namespace NativeImplement::ObjectsInvoke
