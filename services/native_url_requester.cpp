/*
 * Runs each URL request as a coroutine stepped by ticks: the main routine sends, polls and reports
 * the headers and the confirmation, then a stream routine passes pages from the reader thread to
 * the content callback. A failure, thrown or recorded through fail, is kept in m_lastError until
 * the routine has ended, and terminateProgress turns it into the terminate callback. The static
 * table owns the running requests, and a tick holds its own reference, since a callback can change
 * the table or abort the very request that called it. m_busy stops re-entry and m_aborted silences
 * callbacks.
 */
#include "services/native_url_requester.h"

#include "host/interface_utility.h"
#include "host/native_callbacks.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "services/curl_transport.h"
#include "services/stream_asynchronous_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

using Http::WebException;
using Http::WebStatus;

std::shared_ptr<Http::Transport>& transportSlot() {
    static std::shared_ptr<Http::Transport> s_transport;
    return s_transport;
}

// An empty slot is filled on demand, which is how setting a null transport brings libcurl back.
Http::Transport& transport() {
    std::shared_ptr<Http::Transport>& slot = transportSlot();
    if (!slot)
        slot = std::make_shared<Http::CurlTransport>();
    return *slot;
}

// contentTotal as the native module gets it: 32 bits, a larger total passed as the largest.
int32_t totalForCallback(int64_t total) { return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)); }

std::exception_ptr webFailure(std::string text, WebStatus status) {
    return std::make_exception_ptr(WebException(std::move(text), status));
}

// Keeps what follows the last scope mark: in "Http::WebException" the mark is at index 4, so the
// text from index 6 remains.
std::string shortClassName(const std::exception_ptr& failure) {
    std::string name = InterfaceUtility::describe(failure).type;
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// The block handed to the content callback: native memory, freed however the stream ends.
struct BlockBuffer {
    explicit BlockBuffer(size_t size) : bytes(static_cast<uint8_t*>(::operator new(size))) {}
    ~BlockBuffer() { ::operator delete(bytes); }
    BlockBuffer(const BlockBuffer&) = delete;
    BlockBuffer& operator=(const BlockBuffer&) = delete;
    uint8_t* bytes;
};

} // namespace

// Construction and the table.

NativeUrlRequester::NativeUrlRequester(uint64_t serial) : m_handle(fmt::format("Url{0}", serial)) {}

NativeUrlRequester::~NativeUrlRequester() {
    // The routines go first: the stream routine's reader joins its thread, then the client joins
    // its transfers.
    m_progressStatus.reset();
    if (m_request)
        m_request->cancelPendingRequests();
}

std::shared_ptr<NativeUrlRequester> NativeUrlRequester::createProgress(const std::string& url, void* contextPtr,
                                                                       bool fetchHeader, bool fetchContent,
                                                                       std::optional<std::vector<std::string>> postHeaders,
                                                                       std::optional<std::vector<uint8_t>> postData) {
    // The serial is both the table key and the number in the handle, so the map's key order is the
    // creation order.
    const uint64_t serial = ++s_serial;
    std::shared_ptr<NativeUrlRequester> self(new NativeUrlRequester(serial));
    self->m_contextPtr = contextPtr;
    self->m_fetchHeader = fetchHeader;
    self->m_fetchContent = fetchContent;
    self->m_postHeaders = std::move(postHeaders);
    self->m_postData = std::move(postData);
    s_progressing.emplace(serial, self);
    try {
        // The address is parsed first, so a bad one costs no client. The routine comes last
        // because its first step uses both.
        self->m_uri = Http::parseAbsoluteAddress(url);
        self->m_request = transport().createClient();
        self->m_progressStatus = std::make_unique<NativeCoroutine::Routine>(self->progressAsHttp());
    } catch (...) {
        // The native module never gets this handle, so no callback may name it.
        s_progressing.erase(serial);
        throw;
    }
    return self;
}

void NativeUrlRequester::withdraw(const std::string& handle) {
    for (auto it = s_progressing.begin(); it != s_progressing.end(); ++it) {
        if (it->second->m_handle == handle) {
            // The reference is moved out before the erase, so the request, if nothing else holds
            // it, is destroyed on return, when the table is consistent again.
            std::shared_ptr<NativeUrlRequester> request = std::move(it->second);
            s_progressing.erase(it);
            request->m_aborted = true;
            return;
        }
    }
}

std::shared_ptr<Http::Transport> NativeUrlRequester::setTransport(std::shared_ptr<Http::Transport> transport) {
    return std::exchange(transportSlot(), std::move(transport));
}

bool NativeUrlRequester::setContentFetchOffset(int64_t fetchOffset, int64_t lengthLimit) {
    // The status check and the expected length are judged against these values, so they are frozen
    // once a response is held.
    if (m_response)
        return false;
    m_fetchOffset = std::max<int64_t>(fetchOffset, 0);
    m_lengthLimit = std::max<int64_t>(lengthLimit, 0);
    return true;
}

bool NativeUrlRequester::setTimeOutByMSEL(int32_t timeout) {
    if (!m_request)
        return false;
    if (timeout > 0)
        m_request->setTimeout(std::chrono::milliseconds(timeout));
    return true;
}

// With an offset the server sends only the rest: offset 600 and a content length of 400 give a
// total of 1000.
int64_t NativeUrlRequester::getTotalContentSize() const {
    if (!m_response)
        return -1;
    if (!m_response->contentLength)
        throw std::logic_error(fmt::format("The response to {0} has no content length", m_handle));
    return *m_response->contentLength + m_fetchOffset;
}

int64_t NativeUrlRequester::getContentLength(const Http::Response& response) {
    if (response.contentLength)
        return *response.contentLength;
    if (response.contentHeaders.empty())
        return -1;
    throw std::logic_error("The response has no content length");
}

void NativeUrlRequester::AbortAllRequest() {
    if (m_request)
        m_request->cancelPendingRequests();
}

// Ticks.

void NativeUrlRequester::TickProgress() {
    // The keys are copied first because a callback may start or abort requests and so change the
    // map being walked. New requests are not in the copy, and those removed meanwhile are skipped.
    std::vector<uint64_t> snapshot;
    snapshot.reserve(s_progressing.size());
    for (const auto& [key, request] : s_progressing)
        snapshot.push_back(key);
    for (uint64_t key : snapshot)
        if (s_progressing.contains(key))
            TickKey(s_progressing, key);
}

void NativeUrlRequester::TickKey(Table& container, uint64_t key) {
    auto it = container.find(key);
    if (it == container.end())
        return;
    // Kept alive across its callbacks, which may abort every request.
    std::shared_ptr<NativeUrlRequester> self = it->second;
    if (self->m_busy)
        return; // a tick nested in this request's own callback
    if (self->m_progressStatus) {
        self->m_busy = true;
        bool goesOn = false;
        try {
            goesOn = nextEnumerator(self->m_progressStatus.get()) != nullptr;
        } catch (...) {
            self->fail(std::current_exception());
        }
        self->m_busy = false;
        // An abort or a withdrawal during the step has already removed the table entry, so nothing
        // may be reported. self may be the last reference and then destroys the request on return.
        if (self->m_aborted)
            return;
        if (goesOn)
            return;
    }
    self->m_progressStatus.reset();
    terminateProgress(self, key);
}

NativeCoroutine::Routine* NativeUrlRequester::nextEnumerator(NativeCoroutine::Routine* target) {
    // The wait the routine asks for is dropped: the next tick steps it again whatever it yielded,
    // so a NextFrame can pass within one frame.
    std::optional<NativeCoroutine::Wait> wait;
    return target->advance(wait) ? target : nullptr;
}

// self must be a reference held outside the table, as TickKey's is; otherwise erasing the entry
// could destroy the request in mid-call.
void NativeUrlRequester::terminateProgress(const std::shared_ptr<NativeUrlRequester>& self, uint64_t key) {
    // Out of the table before the callback: a tick or an abort from inside it finds nothing more
    // to end, so the terminate callback comes once and nothing follows it.
    s_progressing.erase(key);
    try {
        if (self->m_lastError) {
            const std::string name = shortClassName(self->m_lastError);
            const std::string text = InterfaceUtility::describe(self->m_lastError).message;
            self->callTerminate(resultTypeOf(self->m_lastError), name.c_str(), text.c_str(), -1);
        } else {
            // This total leaves the offset out, unlike the confirmation: offset 600 with a content
            // length of 400 confirms 1000 and terminates with 400.
            self->callTerminate(0, nullptr, nullptr, self->m_response ? getContentLength(*self->m_response) : -1);
        }
        self->AbortAllRequest();
    } catch (...) {
        engine::Log::warning(fmt::format("NativeUrlRequester {0}: {1}", self->m_handle,
                                         InterfaceUtility::what(std::current_exception())));
    }
}

int32_t NativeUrlRequester::resultTypeOf(const std::exception_ptr& failure) {
    // The failure classes and their numbers; the most derived class first.
    try {
        std::rethrow_exception(failure);
    } catch (const WebException& e) {
        const int32_t status = static_cast<int32_t>(e.status());
        // A result of 0 means success to the native module, so a web failure with status 0 must
        // not pass it on.
        return status == 0 ? static_cast<int32_t>(WebStatus::UnknownError) : status;
    } catch (const std::invalid_argument&) {
        return -2;
    } catch (const std::logic_error&) {
        return -3;
    } catch (const std::bad_alloc&) {
        return -4;
    } catch (const std::runtime_error&) {
        return -1;
    } catch (const std::exception&) {
        return -5;
    } catch (...) {
        return -6;
    }
}

void NativeUrlRequester::abortAllProgress() {
    // The table is emptied before anything is cancelled, so code re-entered from here finds no
    // request to tick.
    Table requests = std::move(s_progressing);
    s_progressing.clear();
    for (auto& [key, request] : requests) {
        request->m_aborted = true;
        request->AbortAllRequest();
    }
    // A request whose callback is running stays alive in its tick, which ends it afterwards;
    // every other one ends here, its threads joined.
    requests.clear();
}

// The routines.

void NativeUrlRequester::fail(std::exception_ptr failure) {
    // The first failure is taken as the cause; a later one, such as from cancelled work, does not
    // replace it.
    if (!m_lastError)
        m_lastError = std::move(failure);
}

std::chrono::system_clock::time_point NativeUrlRequester::watchDeadline(std::chrono::system_clock::time_point from) const {
    // Ten time-outs, in 64 bits.
    const int64_t tenfold = static_cast<int64_t>(m_request->timeout().count()) * 10;
    return from + std::chrono::milliseconds(tenfold);
}

// Callers test for completion first, so an answer that is there when the deadline passes still
// counts.
template <class Task>
bool NativeUrlRequester::timedOut(const Task& task, std::chrono::system_clock::time_point deadline, const char* text) {
    if (deadline > engine::Application::wallClockNow())
        return false;
    AbortAllRequest();
    task.waitFor(std::chrono::milliseconds(0));
    fail(webFailure(text, WebStatus::Timeout));
    AbortAllRequest();
    return true;
}

Http::Request NativeUrlRequester::buildRequest() const {
    Http::Request request;
    request.address = m_uri;
    request.rangeFrom = m_fetchOffset;
    if (m_postHeaders) {
        for (const std::string& text : *m_postHeaders) {
            // Only the first equals sign splits: "A=b=c" gives the name "A" and the value "b=c".
            // Text without one becomes a name with an empty value.
            const size_t equals = text.find('=');
            if (equals == std::string::npos)
                request.headers.push_back({text, {}});
            else
                request.headers.push_back({text.substr(0, equals), text.substr(equals + 1)});
        }
    }
    if (m_postData) {
        request.method = "POST";
        request.body = *m_postData;
    }
    return request;
}

bool NativeUrlRequester::acceptsStatus(const Http::Response& response) const {
    if (m_fetchOffset <= 0)
        return response.status >= 200 && response.status <= 299;
    // A server that ignores the range sends the whole body, which would land at the offset.
    if (response.status != 206)
        return false;
    // With offset 600 the range must start at 600; a missing header or another start is refused,
    // since the bytes would land in the wrong place.
    const std::optional<std::string> range = response.contentHeader("Content-Range");
    return range && Http::contentRangeStart(*range) == m_fetchOffset;
}

NativeCoroutine::Routine NativeUrlRequester::progressAsHttp() {
    m_response.reset();
    // This runs in the first tick, so an offset or a time-out set after createProgress still
    // counts.
    std::shared_ptr<Http::PendingResponse> sending = m_request->send(buildRequest());
    const auto deadline = watchDeadline(engine::Application::wallClockNow());
    while (!sending->isCompleted()) {
        if (timedOut(*sending, deadline, "Request Time Out"))
            co_return;
        co_yield engine::NextFrame{};
    }
    std::optional<Http::Response> response = sending->take();
    if (!response) {
        fail(webFailure("Missing Response", WebStatus::UnknownError));
        AbortAllRequest();
        co_return;
    }
    m_response = std::move(response);
    if (!acceptsStatus(*m_response)) {
        fail(webFailure(fmt::format("{0}:{1}", Http::statusName(m_response->status), m_response->status),
                        WebStatus::ProtocolError));
        AbortAllRequest();
        co_return;
    }
    if (m_fetchHeader)
        for (const Http::Header& header : m_response->headers)
            callHeader(header);
    // The confirmation gets the address of m_fetchContent and may clear it, so the flag is tested
    // only afterwards.
    callConfirm();
    if (m_fetchContent) {
        {
            BlockBuffer block(kBlockBufferBytes);
            NativeCoroutine::Routine stream = progressStreamWrite(block.bytes, kBlockBufferBytes, kPageLimit);
            // The first step is taken here, so content can follow the confirmation in the same
            // tick. Yielding is needed only when the stream routine has not ended in that step.
            if (nextEnumerator(&stream) != nullptr)
                co_yield std::move(stream); // resumed here once the stream routine has ended
        } // the block is freed
    }
    AbortAllRequest();
}

NativeCoroutine::Routine NativeUrlRequester::progressStreamWrite(uint8_t* pMarshal, int32_t bufferSize, int32_t) {
    if (!m_response) {
        fail(webFailure("Response Empty", WebStatus::UnknownError));
        co_return;
    }
    std::shared_ptr<Http::Pending<std::shared_ptr<Http::BodyStream>>> streaming = m_response->content;
    // The wait for the body gets a deadline of its own; time spent on sending is not deducted.
    const auto deadline = watchDeadline(engine::Application::wallClockNow());
    while (streaming && !streaming->isCompleted()) {
        if (timedOut(*streaming, deadline, "Response Steam Time Out"))
            co_return;
        co_yield engine::NextFrame{};
    }
    std::shared_ptr<Http::BodyStream> stream = streaming ? streaming->take() : nullptr;
    if (!stream) {
        fail(webFailure("Response Steam Get Error", WebStatus::UnknownError));
        co_return;
    }
    // A limit of 1000 on a content length of 5000 expects 1000 bytes; the default limit leaves the
    // 5000.
    StreamProgress progress{.expected = std::min(m_lengthLimit, getContentLength(*m_response))};
    // Its destruction, however the routine ends, closes the stream and joins the reader thread.
    StreamAsynchronousReader reader(stream, m_lengthLimit, kPageLimit, bufferSize);
    while (!deliverPages(reader, pMarshal, progress))
        co_yield engine::NextFrame{};
    if (progress.failure)
        fail(progress.failure);
    stream->close();
}

// offered counts what the callback has taken of the front page, written what it has taken over all
// pages. If it takes 10000 of a 16384-byte page, the remaining 6384 are offered from offset 10000
// in the same step.
bool NativeUrlRequester::deliverPages(StreamAsynchronousReader& reader, uint8_t* pMarshal, StreamProgress& progress) {
    const auto failed = [&](std::exception_ptr failure) {
        progress.failure = std::move(failure);
        return true;
    };
    // A reader failure ends the stream at once, even with pages still queued.
    if (std::exception_ptr error = reader.error())
        return failed(error);
    bool copied = false; // the front page's bytes are in the block (this step)
    // Only pages taken whole count, so a step finishes at most 16 of them, 262144 bytes. The abort
    // test stops the loop after a callback that aborted the request.
    for (int32_t pages = 0; pages < kPagesPerStep && !m_aborted;) {
        const std::vector<StreamAsynchronousReader::PageContent> front = reader.front(1);
        if (front.empty())
            break;
        const StreamAsynchronousReader::PageContent& page = front.front();
        if (page.isEnd()) {
            // A body that ends short must not pass as success: 900 of 1000 expected bytes fail
            // with "Check Content Length(900/1000)".
            if (progress.written != progress.expected)
                return failed(webFailure(fmt::format("Check Content Length({0}/{1})", progress.written, progress.expected),
                                         WebStatus::UnknownError));
            return true;
        }
        // The flag is local to the step, so a page left over from the last tick is copied whole
        // again and offered still indexes into it.
        if (!copied) {
            std::memcpy(pMarshal, page.bytes(), static_cast<size_t>(page.validSize()));
            copied = true;
        }
        const int32_t rest = page.validSize() - progress.offered;
        const int32_t answer = callContent(pMarshal + progress.offered, rest);
        if (answer < 0)
            return failed(std::make_exception_ptr(std::runtime_error("Cancel by writer")));
        if (answer == 0)
            break; // the rest of the page waits for the next tick
        // Accepting more than was offered would push offered past the page and make the next
        // length negative.
        if (answer > rest)
            return failed(std::make_exception_ptr(std::runtime_error("Writer overflow")));
        progress.offered += answer;
        progress.written += answer;
        // The buffer goes back only when the page is used up, since the reader thread may
        // overwrite it from then on.
        if (progress.offered == page.validSize()) {
            reader.recycleFront(1);
            progress.offered = 0;
            copied = false;
            ++pages;
        }
    }
    return false;
}

// The callbacks.

void NativeUrlRequester::callHeader(const Http::Header& header) {
    if (m_aborted)
        return;
    InterfaceRegister::OnNetworkUrlResponceHeaderCallback::invoke({m_handle.c_str()}, {header.name.c_str()},
                                                                  {header.value.c_str()}, m_contextPtr);
}

void NativeUrlRequester::callConfirm() {
    // A response without a content length throws here; TickKey records that as the failure, which
    // resultTypeOf numbers -3.
    const int32_t total = totalForCallback(getTotalContentSize());
    if (m_aborted)
        return;
    InterfaceRegister::OnNetworkUrlResponceConfirmCallback::invoke({m_handle.c_str()}, total, &m_fetchContent, m_contextPtr);
}

int32_t NativeUrlRequester::callContent(const uint8_t* block, int32_t length) {
    const int32_t total = totalForCallback(getTotalContentSize());
    // An answer of 0 makes deliverPages end the step without treating it as a cancel.
    if (m_aborted)
        return 0;
    return InterfaceRegister::OnNetworkUrlResponceContentCallback::invoke(
        {m_handle.c_str()}, {length, reinterpret_cast<const char*>(block)}, total, m_contextPtr);
}

void NativeUrlRequester::callTerminate(int32_t resultType, const char* resultName, const char* resultText,
                                       int64_t contentTotal) {
    if (m_aborted)
        return;
    InterfaceRegister::OnNetworkUrlResponceTerminateCallback::invoke({m_handle.c_str()}, resultType, {resultName},
                                                                     {resultText}, totalForCallback(contentTotal),
                                                                     m_contextPtr);
}
