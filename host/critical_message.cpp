#include "host/critical_message.h"

#include "host/run_watch.h"

#include <string>

namespace NativeInterface::SystemsInvoke {

void OnCriticalMessage(std::string_view title, std::string_view content) {
    RunWatch::note(RunWatch::Event::CriticalMessage, std::string(title) + ": " + std::string(content));
    // Zero-terminated copies made for the call; an empty text crosses as the null pointer.
    const std::string titleText(title);
    const std::string contentText(content);
    InterfaceRegister::OnCriticalMessageCallback::invoke({titleText.empty() ? nullptr : titleText.c_str()},
                                                         {contentText.empty() ? nullptr : contentText.c_str()});
}

} // namespace NativeInterface::SystemsInvoke
