#pragma once

// NativeUrlRequester: one URL request of the native module, run over the frames after it starts
// and reported through the four URL callbacks (host/native_callbacks.h). The requests live in one
// table, in creation order, and are ticked by the input/output manager (NativeIOManager::doUpdate),
// up to twice a frame; nothing is sent before the first tick.
//
// A request's course, one tick at a time:
//
//   state        a tick does                                          ends with (terminate callback)
//   sending      polls the send; the wall clock only while it waits   10 x time-out: 14 "Request Time Out"
//   answered     a failing status, or (with an offset) anything but   7 "<StatusName>:<code>"
//                a 206 from that offset: no other callback
//                headers (when asked), then the confirmation          the confirmation declines: 0
//   streaming    up to 16 pages of 16384 bytes to the content         the end page: 0, or 16 "Check
//                callback; an answer of 0 ends the tick and the rest  Content Length(w/e)"; -1 "Cancel
//                of the page is offered again next tick               by writer"; -1 "Writer overflow"
//   any          a failure raised by the transport, the reader or     its web status, or its class's
//                the host                                             negative number
//
// resultType is 0 on success, a web status (Http::WebStatus) for web failures, and a fixed negative
// number per failure class otherwise; resultName is the class's short name and resultText its
// message (null on success); the terminate contentTotal is the response's content length (-1 with
// a failure or without a response). Every contentTotal above 2147483647 is passed as 2147483647.
//
// Traps: a callback may start new requests (they wait for the next tick) and may force a tick
// (ForceRoutineAsyncSystem); such a nested tick skips the request whose callback is running.
// abortAllProgress ends every request without callbacks and joins its threads; the launcher runs
// it before the native module is terminated. Main thread only.

#include "host/interface_register.h"
#include "host/native_coroutine.h"
#include "services/http_client.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class StreamAsynchronousReader;

class NativeUrlRequester {
public:
    static constexpr int32_t kBlockBufferBytes = 16384;
    static constexpr int32_t kPageLimit = 16;
    static constexpr int32_t kPagesPerStep = 16;

    using Table = std::map<uint64_t, std::shared_ptr<NativeUrlRequester>>;

    // Makes a request, enters it in the table under its handle, parses the address (an address that
    // is not absolute http or https throws std::invalid_argument and withdraws the request) and
    // makes its client and main routine.
    static std::shared_ptr<NativeUrlRequester> createProgress(const std::string& url, void* contextPtr,
                                                              bool fetchHeader, bool fetchContent,
                                                              std::optional<std::vector<std::string>> postHeaders,
                                                              std::optional<std::vector<uint8_t>> postData);
    // Withdraws the request from the table without a callback (a start that failed part-way).
    static void withdraw(const std::string& handle);

    ~NativeUrlRequester();
    NativeUrlRequester(const NativeUrlRequester&) = delete;
    NativeUrlRequester& operator=(const NativeUrlRequester&) = delete;

    // Set-up, before the response. A negative offset or limit counts as 0.
    bool setContentFetchOffset(int64_t fetchOffset, int64_t lengthLimit);
    // Milliseconds; 0 or less keeps the client's default (100 s). False without a client.
    bool setTimeOutByMSEL(int32_t timeout);

    const std::string& handle() const { return m_handle; }
    // The response's content length plus the offset; -1 without a response. A response without a
    // content length throws std::logic_error.
    int64_t getTotalContentSize() const;
    // The content length; -1 without content headers. Content headers without a length throw.
    static int64_t getContentLength(const Http::Response& response);

    // Ticks.
    static void TickProgress();
    static void TickKey(Table& container, uint64_t key);
    // Steps target, its nested routine first: target when it goes on, null when it has ended.
    static NativeCoroutine::Routine* nextEnumerator(NativeCoroutine::Routine* target);
    // Reports the end through the terminate callback and removes key from the table.
    static void terminateProgress(const std::shared_ptr<NativeUrlRequester>& self, uint64_t key);

    // Cancels the client's pending work.
    void AbortAllRequest();

    // Ends every request at once, without callbacks; their reader and transfer threads are joined.
    static void abortAllProgress();
    static size_t progressingCount() { return s_progressing.size(); }
    // For tests, with no request left: the next request is "Url1" again.
    static void resetSerialForTesting() { s_serial = 0; }

    // The transport of the requests made from now on; null restores libcurl. Returns the previous.
    static std::shared_ptr<Http::Transport> setTransport(std::shared_ptr<Http::Transport> transport);

    // The resultType of a failure: its web status (0 counts as 16), or its class's negative number.
    static int32_t resultTypeOf(const std::exception_ptr& failure);

private:
    explicit NativeUrlRequester(uint64_t serial);

    NativeCoroutine::Routine progressAsHttp();
    NativeCoroutine::Routine progressStreamWrite(uint8_t* pMarshal, int32_t bufferSize, int32_t pageCount);
    Http::Request buildRequest() const;
    bool acceptsStatus(const Http::Response& response) const;
    void fail(std::exception_ptr failure);
    std::chrono::system_clock::time_point watchDeadline(std::chrono::system_clock::time_point from) const;
    // Once the deadline has passed: cancels the client's work, fails the request with a time-out of
    // that text and answers true.
    template <class Task>
    bool timedOut(const Task& task, std::chrono::system_clock::time_point deadline, const char* text);

    // The content delivered so far; the front page's offset is kept across ticks.
    struct StreamProgress {
        int64_t expected = 0;
        int64_t written = 0;
        int32_t offered = 0;
        std::exception_ptr failure;
    };
    // One tick of content: up to kPagesPerStep pages to the content callback. True once the
    // stream has ended, with progress.failure set when it ended by a failure.
    bool deliverPages(StreamAsynchronousReader& reader, uint8_t* pMarshal, StreamProgress& progress);

    // The callbacks; none once the request is aborted.
    void callHeader(const Http::Header& header);
    void callConfirm();
    int32_t callContent(const uint8_t* block, int32_t length);
    void callTerminate(int32_t resultType, const char* resultName, const char* resultText, int64_t contentTotal);

    std::string m_handle;
    std::string m_uri;
    void* m_contextPtr = nullptr;
    std::unique_ptr<Http::Client> m_request;
    std::optional<Http::Response> m_response;
    std::unique_ptr<NativeCoroutine::Routine> m_progressStatus;
    std::exception_ptr m_lastError;
    bool m_fetchHeader = false;
    InterfaceRegister::NativeBool m_fetchContent;
    std::optional<std::vector<std::string>> m_postHeaders;
    std::optional<std::vector<uint8_t>> m_postData;
    int64_t m_fetchOffset = 0;
    int64_t m_lengthLimit = INT64_MAX;
    bool m_busy = false;    // its routine is being stepped
    bool m_aborted = false; // ended without callbacks

    static inline uint64_t s_serial = 0;
    static inline Table s_progressing;
};
