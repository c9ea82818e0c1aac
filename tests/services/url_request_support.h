#pragma once

// What the URL request tests share: the system object's rows (system calls, URL requests,
// preferences), a recorder behind the four URL callbacks that the fake native module exports, and
// a call of "NativeInterface.SystemsInvoke.NetworkUrlProgress" by its registered name.

#include "host/native_abi.h"
#include "launch/launcher.h"
#include "services/interface_system.h"
#include "tests/services/services_host.h"
#include "tests/support/buffer_text.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nh::test {

inline std::vector<Launcher::FamilyRegistration> urlRequestRows() {
    return {{"ExpSystem+ExpNetwork+ExpPreference", [](Launcher::ImplementationObjects&) {
                 auto system = std::make_shared<NativeImplement::SystemInvoke::InterfaceSystem>();
                 InterfaceRegister::ExpSystem::RegisterInterfaceInvoke(system);
                 InterfaceRegister::ExpNetwork::RegisterInterfaceInvoke(system);
                 InterfaceRegister::ExpPreference::RegisterInterfaceInvoke(system);
             }}};
}

// The native module's side of the URL callbacks.
struct UrlCallbacks {
    struct Terminate {
        std::string handle;
        int32_t resultType = 0;
        std::optional<std::string> resultName;
        std::optional<std::string> resultText;
        int32_t contentTotal = 0;
        void* context = nullptr;
    };

    // Every call in order: "header Url1 a=b", "confirm Url1 100", "content Url1 16384 100",
    // "terminate Url1 0".
    std::vector<std::string> events;
    std::vector<Terminate> terminates;
    std::string content;                     // the bytes consumed, in order
    std::vector<const char*> blockPointers;  // the pointer of every content call
    std::optional<bool> confirmAnswer;       // written into the fetch flag when set
    std::deque<int32_t> contentAnswers;      // answers of the next content calls; then all offered
    std::function<void()> duringContent;     // runs inside every content call
    // Runs at the end of every call, with the callback's kind ("header", "confirm", "content",
    // "terminate") and the request's handle.
    std::function<void(const std::string& kind, const std::string& handle)> inside;

    static UrlCallbacks*& current() {
        static UrlCallbacks* s_current = nullptr;
        return s_current;
    }

    // Exports the four callbacks (all, or those named) from the fake module and records into this.
    void exportAll(FakeGame& game, bool header = true, bool confirm = true, bool content = true, bool terminate = true) {
        current() = this;
        if (header)
            game.exportCallback("NativeInterface.SystemsInvoke.OnNetworkUrlResponceHeader", &onHeader);
        if (confirm)
            game.exportCallback("NativeInterface.SystemsInvoke.OnNetworkUrlResponceConfirm", &onConfirm);
        if (content)
            game.exportCallback("NativeInterface.SystemsInvoke.OnNetworkUrlResponceContent", &onContent);
        if (terminate)
            game.exportCallback("NativeInterface.SystemsInvoke.OnNetworkUrlResponceTerminate", &onTerminate);
    }
    ~UrlCallbacks() {
        if (current() == this)
            current() = nullptr;
    }

    static std::string text(NhStrZeroTrmt s) { return s.ptr ? std::string(s.ptr) : std::string("<null>"); }

    static void onHeader(NhStrZeroTrmt handle, NhStrZeroTrmt key, NhStrZeroTrmt value, void*) {
        UrlCallbacks& self = *current();
        self.events.push_back("header " + text(handle) + " " + text(key) + "=" + text(value));
        self.runInside("header", handle);
    }
    static void onConfirm(NhStrZeroTrmt handle, int32_t total, NhBool* fetch, void*) {
        UrlCallbacks& self = *current();
        self.events.push_back("confirm " + text(handle) + " " + std::to_string(total));
        if (self.confirmAnswer)
            *fetch = *self.confirmAnswer ? 1 : 0;
        self.runInside("confirm", handle);
    }
    static int32_t onContent(NhStrZeroTrmt handle, NhStrBuff block, int32_t total, void*) {
        UrlCallbacks& self = *current();
        self.events.push_back("content " + text(handle) + " " + std::to_string(block.len) + " " + std::to_string(total));
        self.blockPointers.push_back(block.ptr);
        if (self.duringContent)
            self.duringContent();
        int32_t answer = block.len;
        if (!self.contentAnswers.empty()) {
            answer = self.contentAnswers.front();
            self.contentAnswers.pop_front();
        }
        if (answer > 0)
            self.content.append(block.ptr, static_cast<size_t>(std::min(answer, block.len)));
        self.runInside("content", handle);
        return answer;
    }
    static void onTerminate(NhStrZeroTrmt handle, int32_t resultType, NhStrZeroTrmt resultName, NhStrZeroTrmt resultText,
                            int32_t contentTotal, void* context) {
        UrlCallbacks& self = *current();
        self.events.push_back("terminate " + text(handle) + " " + std::to_string(resultType));
        self.terminates.push_back({text(handle), resultType,
                                   resultName.ptr ? std::optional<std::string>(resultName.ptr) : std::nullopt,
                                   resultText.ptr ? std::optional<std::string>(resultText.ptr) : std::nullopt,
                                   contentTotal, context});
        self.runInside("terminate", handle);
    }
    void runInside(const char* kind, NhStrZeroTrmt handle) {
        if (inside)
            inside(kind, text(handle));
    }
};

// The arguments of "NetworkUrlProgress".
struct UrlStart {
    std::string url = "http://example.test/file";
    std::optional<std::string> headerList; // raw bytes of the zero-separated list
    std::optional<std::string> body;
    bool fetchHeader = true;
    bool fetchContent = true;
    int64_t offset = 0;
    int64_t limit = INT64_MAX;
    int32_t timeoutMs = 0;
    void* context = reinterpret_cast<void*>(0x1234);
};

// Starts a request; the handle, or "<zero>".
inline std::string startRequest(const UrlStart& start) {
    const NhStrBuff headers = start.headerList ? NhStrBuff{static_cast<int32_t>(start.headerList->size()), start.headerList->data()}
                                               : NhStrBuff{0, nullptr};
    const NhStrBuff body = start.body ? NhStrBuff{static_cast<int32_t>(start.body->size()), start.body->data()} : NhStrBuff{0, nullptr};
    const NhStrBuff handle =
        ServicesHost::call<NhStrBuff(NhStrZeroTrmt, NhStrBuff, NhStrBuff, NhBool, NhBool, int64_t, int64_t, int32_t, void*)>(
            "SystemsInvoke", "NetworkUrlProgress", NhStrZeroTrmt{start.url.c_str()}, headers, body,
            NhBool(start.fetchHeader), NhBool(start.fetchContent), start.offset, start.limit, start.timeoutMs, start.context);
    return textOrZero(handle);
}

} // namespace nh::test
