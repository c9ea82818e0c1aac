#pragma once

// The account family: the native module's calls of the platform kit (sign-in, sign-out, account
// status, named functions, opening a URL in an activity), forwarded to the kit that start-up
// stored (Launcher::runningInterfaces().externalKits). Registered by the launcher with
//   InterfaceRegister::ExpExternal::RegisterInterfaceInvoke(std::make_shared<NativeImplement::ExternalInvoke::InterfaceExternal>());

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <string_view>

namespace InterfaceRegister {

// "NativeInterface.ExternalInvoke." + name, in slot order. Without a kit:
//   ExternalCallModuleFunctionWithKey     StrBuff::Zero
//   ExternalGetModuleSignValidateMode     StrBuff::Zero (and with a kit that offers no modes)
//   ExternalCallModuleSignValidateLogin   the yellow fatal line "Sign Validate Error: External Kit
//                                         Not Supported", then at once the sign-in callback with a
//                                         null mode, -1, null texts and "External Kit Not Supported"
//   ExternalCallModuleSignValidateLogout  nothing
//   ExternalCallModuleUpdateAccountStatus the yellow fatal line "Updaet Account Error: External Kit
//                                         Not Supported"
//   ExternalCallOpenUrlInActivity         the grey fatal line "Open Url: External Kit Not Supported"
// A failure report of the sign-in shows the password as a fixed mask.
struct ExpExternal : EntryFamily<ExpExternal> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual StrBuff ExternalCallModuleFunctionWithKey(StrZeroTrmt moduleKey, StrBuff paramOrders) = 0;
        virtual StrBuff ExternalGetModuleSignValidateMode() = 0;
        virtual void ExternalCallModuleSignValidateLogin(StrZeroTrmt signEntryMode, StrZeroTrmt expectedUsername,
                                                         StrZeroTrmt expectedPassword, StrBuff expectedExtraParams) = 0;
        virtual void ExternalCallModuleSignValidateLogout() = 0;
        virtual void ExternalCallModuleUpdateAccountStatus(StrZeroTrmt nativeHostRegion, StrZeroTrmt nativeOwnerIdentify,
                                                           int64_t accountID, StrZeroTrmt nickname,
                                                           StrZeroTrmt extraEntryUrl) = 0;
        virtual void ExternalCallOpenUrlInActivity(StrZeroTrmt url) = 0;
    };

    static constexpr std::string_view group = "ExternalInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(ExternalCallModuleFunctionWithKey),
            NH_ENTRY(ExternalGetModuleSignValidateMode),
            NH_ENTRY_MASKED(ExternalCallModuleSignValidateLogin, 2),
            NH_ENTRY(ExternalCallModuleSignValidateLogout),
            NH_ENTRY(ExternalCallModuleUpdateAccountStatus),
            NH_ENTRY(ExternalCallOpenUrlInActivity),
        };
        return table;
    }
};

} // namespace InterfaceRegister

namespace NativeImplement::ExternalInvoke {

class InterfaceExternal final : public InterfaceRegister::ExpExternal::Implement,
                                public InterfaceRegister::BoundaryTypes {
public:
    static constexpr std::string_view kNotSupported = "External Kit Not Supported";

    StrBuff ExternalCallModuleFunctionWithKey(StrZeroTrmt moduleKey, StrBuff paramOrders) override;
    StrBuff ExternalGetModuleSignValidateMode() override;
    void ExternalCallModuleSignValidateLogin(StrZeroTrmt signEntryMode, StrZeroTrmt expectedUsername,
                                             StrZeroTrmt expectedPassword, StrBuff expectedExtraParams) override;
    void ExternalCallModuleSignValidateLogout() override;
    void ExternalCallModuleUpdateAccountStatus(StrZeroTrmt nativeHostRegion, StrZeroTrmt nativeOwnerIdentify,
                                               int64_t accountID, StrZeroTrmt nickname, StrZeroTrmt extraEntryUrl) override;
    void ExternalCallOpenUrlInActivity(StrZeroTrmt url) override;
};

} // namespace NativeImplement::ExternalInvoke
