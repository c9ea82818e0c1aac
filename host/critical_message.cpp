#include "host/critical_message.h"

#include <string>

namespace NativeInterface::SystemsInvoke {

void OnCriticalMessage(std::string_view title, std::string_view content) {
    // Zero-terminated copies made for the call.
    const std::string titleText(title);
    const std::string contentText(content);
    InterfaceRegister::OnCriticalMessageCallback::invoke({titleText.c_str()}, {contentText.c_str()});
}

} // namespace NativeInterface::SystemsInvoke
