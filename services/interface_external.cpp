/*
 * Forwards the native module's account calls to the platform kit, turning boundary text and
 * buffers into C++ strings and lists on the way in and results into boundary buffers on the way
 * out. Each method fetches the kit afresh and handles its absence itself, so the class holds no
 * state. Without a kit, a call answers with a zero buffer, a fatal line or silence, and sign-in
 * also reports through its callback.
 */
#include "services/interface_external.h"

#include "host/external_kits.h"
#include "host/gui_log.h"
#include "host/interface_register_utility.h"
#include "host/launcher.h"

#include <fmt/format.h>

namespace NativeImplement::ExternalInvoke {

namespace {

using InterfaceRegisterUtility::ToString;
using InterfaceRegisterUtility::ToZeroTrmtList;

constexpr engine::Color kYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Borrowed pointer, null while no kit is stored. Use it within the one call and do not keep it, so
// that a kit stored later is picked up.
LauncherInterface::ExternalKits* kit() { return Launcher::runningInterfaces().externalKits.get(); }

// The format is a parameter, so fmt can check it only at run time, which fmt::runtime states. It
// should use no placeholder but {0}, since a bad one throws when the line is shown.
void showNotSupported(std::string_view format, engine::Color color) {
    GUIFatal::create(fmt::format(fmt::runtime(format), InterfaceExternal::kNotSupported), color);
}

} // namespace

InterfaceExternal::StrBuff InterfaceExternal::ExternalCallModuleFunctionWithKey(StrZeroTrmt moduleKey, StrBuff paramOrders) {
    LauncherInterface::ExternalKits* external = kit();
    if (external == nullptr)
        return StrBuff::Zero;
    const std::optional<std::string> result =
        external->CallModuleFunctionWithKey(ToString(moduleKey), ToZeroTrmtList(paramOrders));
    // Only a missing result gives Zero; an empty string is still a result and goes through
    // mallocBuff.
    return result ? InterfaceRegisterUtility::mallocBuff(*result) : StrBuff::Zero;
}

InterfaceExternal::StrBuff InterfaceExternal::ExternalGetModuleSignValidateMode() {
    LauncherInterface::ExternalKits* external = kit();
    if (external == nullptr)
        return StrBuff::Zero;
    const std::optional<std::vector<std::string>> modes = external->signValidateModes();
    // Likewise an empty list of modes is passed to the buffer builder, and only nullopt becomes
    // Zero.
    return modes ? InterfaceRegisterUtility::mallocZeroTrmtBuff(*modes) : StrBuff::Zero;
}

void InterfaceExternal::ExternalCallModuleSignValidateLogin(StrZeroTrmt signEntryMode, StrZeroTrmt expectedUsername,
                                                            StrZeroTrmt expectedPassword, StrBuff expectedExtraParams) {
    LauncherInterface::ExternalKits* external = kit();
    if (external == nullptr) {
        showNotSupported("Sign Validate Error: {0}", kYellow);
        // The method returns nothing, so this callback is how the failed sign-in is answered. It
        // runs before the method returns, so the caller must be ready for it while still inside
        // its own call.
        LauncherInterface::ExternalKits::OnSignValidateLoginCallback(std::nullopt, -1, std::nullopt, std::nullopt,
                                                                     std::nullopt, std::nullopt,
                                                                     std::string(kNotSupported));
        return;
    }
    external->CallModuleSignValidateLogin(ToString(signEntryMode), ToString(expectedUsername), ToString(expectedPassword),
                                          ToZeroTrmtList(expectedExtraParams));
}

void InterfaceExternal::ExternalCallModuleSignValidateLogout() {
    // No line and no callback without a kit: the caller cannot tell that nothing was signed out.
    if (LauncherInterface::ExternalKits* external = kit())
        external->CallModuleSignValidateLogout();
}

void InterfaceExternal::ExternalCallModuleUpdateAccountStatus(StrZeroTrmt nativeHostRegion, StrZeroTrmt nativeOwnerIdentify,
                                                              int64_t accountID, StrZeroTrmt nickname,
                                                              StrZeroTrmt extraEntryUrl) {
    LauncherInterface::ExternalKits* external = kit();
    // Unlike sign-in, no callback follows here; the fatal line is the sole sign that the update
    // was dropped.
    if (external == nullptr) {
        showNotSupported("Updaet Account Error: {0}", kYellow);
        return;
    }
    // The texts are converted for the kit, while accountID passes through as the full 64-bit
    // value.
    external->CallModuleUpdateAccountStatus(ToString(nativeHostRegion), ToString(nativeOwnerIdentify), accountID,
                                            ToString(nickname), ToString(extraEntryUrl));
}

void InterfaceExternal::ExternalCallOpenUrlInActivity(StrZeroTrmt url) {
    LauncherInterface::ExternalKits* external = kit();
    if (external == nullptr) {
        // The line carries the fixed text and not the url that was asked for.
        showNotSupported("Open Url: {0}", kGrey);
        return;
    }
    external->OpenUrlInNewActivity(ToString(url));
}

} // namespace NativeImplement::ExternalInvoke
