#pragma once

// The URL requests' entry points (InterfaceRegister::ExpNetwork) and callbacks
// (InterfaceRegister::ImpNetwork). The family is implemented by the system object
// (NativeImplement::SystemInvoke::InterfaceSystem, services/interface_system.h) and registered
// between the system calls and the preferences.

#include "host/entry_point.h"
#include "host/interface_register.h"
#include "host/native_callbacks.h"

#include <string_view>

namespace InterfaceRegister {

// "NativeInterface.SystemsInvoke." + name, in slot order:
//   NetworkUrlProgress    starts a request (NativeUrlRequester) and returns its handle "Url<n>"
//                         as a per-update text; nothing is sent before the next tick. The header
//                         list is zero-separated "name=value" texts (null: none); a non-null body,
//                         even an empty one, makes a POST. A negative offset or limit counts as 0,
//                         a time-out of 0 or less keeps the default of 100 s. An address that is
//                         not absolute http or https fails (reported, Zero) and no request remains.
//   NetworkUrlCancel      does nothing; false
//   NetworkUrlFetchStatus does nothing and writes nothing; false
struct ExpNetwork : EntryFamily<ExpNetwork> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual StrBuff NetworkUrlProgress(StrZeroTrmt url, StrBuff postHederList, StrBuff postData,
                                           NativeBool fetchHeader, NativeBool fetchContentDefault, int64_t contentOffset,
                                           int64_t contentLimit, int32_t timeoutMSEL, void* contextPtr) = 0;
        virtual NativeBool NetworkUrlCancel(StrZeroTrmt networkHandle) = 0;
        virtual NativeBool NetworkUrlFetchStatus(StrZeroTrmt networkHandle, TypeRef<StrBuff> infoOutput) = 0;
    };

    static constexpr std::string_view group = "SystemsInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(NetworkUrlProgress),
            NH_ENTRY(NetworkUrlCancel),
            NH_ENTRY(NetworkUrlFetchStatus),
        };
        return table;
    }
};

// The four URL callbacks, declared once in host/native_callbacks.h.
struct ImpNetwork {
    using OnNetworkUrlResponceTerminate = OnNetworkUrlResponceTerminateCallback;
    using OnNetworkUrlResponceHeader = OnNetworkUrlResponceHeaderCallback;
    using OnNetworkUrlResponceConfirm = OnNetworkUrlResponceConfirmCallback;
    using OnNetworkUrlResponceContent = OnNetworkUrlResponceContentCallback;
};

} // namespace InterfaceRegister
