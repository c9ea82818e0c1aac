#pragma once

// The boundary library's view of the host configuration: the narrow interface through which the
// boundary code reaches the native module (registration, callback lookup, per-update buffers,
// fatal messages, the trace switch) without knowing the launcher.

#include "host/frame_cache.h"
#include "host/native_abi.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace NativeInterface {

// Calling conventions, numbered as the host configuration reports them.
enum class CallingConvention : int32_t { Winapi = 1, Cdecl = 2, StdCall = 3, ThisCall = 4, FastCall = 5 };

class MainFunctions {
public:
    virtual ~MainFunctions() = default;

    // Hands one entry point to the native module under its zero-terminated name.
    virtual void NativeFunctionPut(const char* functionName, NhFunction registerTarget) = 0;
    // The native callback of that zero-terminated name, or null; asked anew on every call.
    virtual NhFunction NativeFunctionFetch(const char* functionName) = 0;
    // The address of a new per-update block of length bytes (host/frame_cache.h), or null when
    // length <= 0 or the allocation fails.
    virtual void* createCoTaskBuffer(int32_t length) = 0;
    virtual CallingConvention interfaceConversion() = 0;
    virtual bool traceExpectionLog() = 0;
    virtual void onFatalMessage(std::string_view title, std::string_view content) = 0;

    // Whether createCoTaskBuffer is the per-update buffers' own, NativeImplement::CoTaskBuffCache::malloc,
    // which BaseConfig::MallocCoTaskBuffer then calls directly.
    bool madeInFrameCaches() const { return m_madeInFrameCaches; }

protected:
    MainFunctions() = default;
    // For a configuration whose createCoTaskBuffer is final and only calls CoTaskBuffCache::malloc.
    explicit MainFunctions(bool madeInFrameCaches) : m_madeInFrameCaches(madeInFrameCaches) {}

private:
    bool m_madeInFrameCaches = false;
};

// Where the boundary library keeps the host configuration. Every operation but
// RegisterMainFunctions and mainFunctions fails with std::logic_error while none is registered.
namespace BaseConfig {

void RegisterMainFunctions(std::shared_ptr<MainFunctions> mainFunctions);
MainFunctions* mainFunctions();

bool isCdecl();
bool traceExpectionLog();
void NativeFunctionPut(const char* functionName, NhFunction registerTarget);
NhFunction NativeFunctionFetch(const char* functionName);
// The callback as a pointer of its own signature Fn, or null.
template <class Fn>
Fn NativeFunctionFetch(const char* functionName) {
    return reinterpret_cast<Fn>(NativeFunctionFetch(functionName));
}
inline void* MallocCoTaskBuffer(int32_t length);
// MallocCoTaskBuffer when the host's own configuration is registered and its running interface's
// list can make the block at once (FrameCacheList::tryMakeAtOnce); otherwise null, with nothing
// made, so that the caller goes on with MallocCoTaskBuffer.
inline void* MallocCoTaskBufferAtOnce(int32_t length);
// onFatalMessage with the title "Fatal".
void OnFatalMessage(std::string_view content);

namespace detail {
extern std::shared_ptr<MainFunctions> s_mainFunctions;
[[noreturn, gnu::cold, gnu::noinline]] void throwNoConfiguration();
} // namespace detail

// Inline, as every host buffer is made here.
inline void* MallocCoTaskBuffer(int32_t length) {
    MainFunctions* functions = detail::s_mainFunctions.get();
    if (functions == nullptr) [[unlikely]]
        detail::throwNoConfiguration();
    if (functions->madeInFrameCaches()) [[likely]]
        return NativeImplement::CoTaskBuffCache::malloc(length);
    return functions->createCoTaskBuffer(length);
}

inline void* MallocCoTaskBufferAtOnce(int32_t length) {
    NativeImplement::FrameCacheList* list = NativeImplement::FrameCacheList::runningForHost();
    return list != nullptr ? list->tryMakeAtOnce(length) : nullptr;
}

} // namespace BaseConfig

} // namespace NativeInterface
