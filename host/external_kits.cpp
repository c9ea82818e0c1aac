#include "host/external_kits.h"

#include "platform/engine/log.h"

#include <fmt/format.h>

namespace LauncherInterface {

void ExternalKits::OnSignValidateLoginCallback(const std::optional<std::string>& signEntryModeOrPasswordModeForNull,
                                               int32_t hasError, const std::optional<std::string>& userKeyID,
                                               const std::optional<std::string>& verifyStamp,
                                               const std::optional<std::string>& signKeyword,
                                               const std::optional<std::string>& hostUsingName,
                                               const std::optional<std::string>& resultExtraDesc) {
    // The key, stamp and keyword are secrets: they are never written out.
    (void)userKeyID;
    (void)verifyStamp;
    (void)signKeyword;
    engine::Log::info(fmt::format("ExternalOnSignValidateLoginCallback({0},{1},{2},{3})",
                                  signEntryModeOrPasswordModeForNull.value_or(""), hasError,
                                  hostUsingName.value_or(""), resultExtraDesc.value_or("")));
}

} // namespace LauncherInterface
