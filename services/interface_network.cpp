/*
 * Starts URL requests for the system object by converting the boundary arguments, creating the
 * request, setting its range and time-out, and returning its handle as a buffer. Once the request
 * exists, a failure withdraws it, so a caller that gets no handle leaves no request behind.
 */
#include "services/interface_network.h"

#include "host/interface_register_utility.h"
#include "services/interface_system.h"
#include "services/native_url_requester.h"

#include <stdexcept>

namespace NativeImplement::SystemInvoke {

InterfaceSystem::StrBuff InterfaceSystem::NetworkUrlProgress(StrZeroTrmt url, StrBuff postHederList, StrBuff postData,
                                                             NativeBool fetchHeader, NativeBool fetchContentDefault,
                                                             int64_t contentOffset, int64_t contentLimit,
                                                             int32_t timeoutMSEL, void* contextPtr) {
    std::optional<std::string> address = InterfaceRegisterUtility::ToString(url);
    if (!address)
        throw std::invalid_argument("The address is null");
    // Creation stands outside the try block because, if it throws, there is no request here to
    // withdraw.
    std::shared_ptr<NativeUrlRequester> request = NativeUrlRequester::createProgress(
        *address, contextPtr, fetchHeader, fetchContentDefault, InterfaceRegisterUtility::ToZeroTrmtList(postHederList),
        InterfaceRegisterUtility::ToBuffer(postData));
    try {
        request->setContentFetchOffset(contentOffset, contentLimit);
        request->setTimeOutByMSEL(timeoutMSEL);
        StrBuff handle = InterfaceRegisterUtility::mallocBuff(request->handle());
        // A failed allocation shows as a zero buffer. Throwing sends it through the same clean-up
        // as the other failures.
        if (handle.isZero())
            throw std::bad_alloc();
        return handle;
    } catch (...) {
        // The handle is read from the request itself, as the buffer for the caller may not exist
        // yet.
        NativeUrlRequester::withdraw(request->handle());
        throw;
    }
}

InterfaceSystem::NativeBool InterfaceSystem::NetworkUrlCancel(StrZeroTrmt) { return false; }

InterfaceSystem::NativeBool InterfaceSystem::NetworkUrlFetchStatus(StrZeroTrmt, TypeRef<StrBuff>) { return false; }

} // namespace NativeImplement::SystemInvoke
