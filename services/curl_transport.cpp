/*
 * Implements the HTTP client over libcurl, with one thread and one multi handle per send. The
 * transfer thread runs the request, follows redirects itself and completes the pending response as
 * soon as the final headers are in; the body then flows through a bounded buffer that the caller
 * reads as a stream. A slow reader blocks the transfer instead of growing memory. Cancelling,
 * closing and the buffer share one mutex and condition variable, while the response being built
 * belongs to the transfer thread alone. The client's destructor cancels its sends and then joins
 * their threads.
 */
#include "services/curl_transport.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <strings.h>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace Http {

namespace {

// Maps libcurl's result to the status that callers test. Codes not listed, among them the write
// error that a refused body chunk causes, become UnknownError; run therefore checks for a cancel
// before it asks here.
WebStatus statusOf(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return WebStatus::NameResolutionFailure;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return WebStatus::ProxyNameResolutionFailure;
    case CURLE_COULDNT_CONNECT:
        return WebStatus::ConnectFailure;
    case CURLE_RECV_ERROR:
        return WebStatus::ReceiveFailure;
    case CURLE_SEND_ERROR:
        return WebStatus::SendFailure;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
        return WebStatus::ConnectionClosed;
    case CURLE_OPERATION_TIMEDOUT:
        return WebStatus::Timeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return WebStatus::TrustFailure;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
        return WebStatus::SecureChannelFailure;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_BAD_CONTENT_ENCODING:
        return WebStatus::ServerProtocolViolation;
    case CURLE_ABORTED_BY_CALLBACK:
        return WebStatus::RequestCanceled;
    default:
        return WebStatus::UnknownError;
    }
}

// Strips blanks and tabs at both ends and the line break at the back: " text/html\r\n" becomes
// "text/html". The result views the same memory, so it must not outlive the caller's buffer.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// One send: the transfer thread fills it, the client cancels it, the body stream reads it.
class Exchange : public std::enable_shared_from_this<Exchange> {
public:
    Exchange(Request request, std::chrono::milliseconds timeout)
        : m_request(std::move(request)), m_timeout(timeout), m_response(std::make_shared<PendingResponse>()) {}

    std::shared_ptr<PendingResponse> response() const { return m_response; }

    void run();

    // The flag and the wake-up share the lock because run clears m_multi under it before freeing
    // the handle; a wake-up can thus never hit a freed one. The wake-up ends a poll, and the
    // notify ends a wait in read or write.
    void cancel() {
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
            if (m_multi != nullptr)
                curl_multi_wakeup(m_multi);
        }
        m_changed.notify_all();
    }

    // Body stream.
    size_t read(std::span<uint8_t> into) {
        std::unique_lock lock(m_mutex);
        // Lets write skip the notify while nobody waits. Both sides touch the flag only under the
        // lock, so no wake-up is missed.
        m_readerWaiting = true;
        m_changed.wait(lock, [&] { return m_closed || m_cancelled || m_begin != m_end || m_ended; });
        m_readerWaiting = false;
        if (m_closed)
            throw WebException("The response stream is closed", WebStatus::RequestCanceled);
        if (m_begin != m_end) {
            const size_t count = std::min(into.size(), m_end - m_begin);
            std::memcpy(into.data(), m_buffer.data() + m_begin, count);
            m_begin += count;
            // Starting again from the front when the buffer is drained spares write the move of
            // leftover bytes.
            if (m_begin == m_end)
                m_begin = m_end = 0;
            // Wake the transfer only once its chunk fits (a wake-up per read would cost more than
            // the copy).
            const bool wake = m_writerNeeds > 0 && m_end - m_begin + m_writerNeeds <= CurlTransport::kBodyBufferBytes;
            lock.unlock();
            if (wake)
                m_changed.notify_all();
            return count;
        }
        if (m_cancelled)
            throw WebException("The request was cancelled", WebStatus::RequestCanceled);
        if (m_bodyFailure)
            std::rethrow_exception(m_bodyFailure);
        return 0;
    }
    // Ends a transfer whose body nobody wants any more: the loop in run and a waiting write both
    // see the flag and stop.
    void close() {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            if (m_multi != nullptr)
                curl_multi_wakeup(m_multi);
        }
        m_changed.notify_all();
    }

private:
    void configure(CURL* easy, curl_slist*& headers, char* errorText);

    // libcurl takes plain C functions, so the exchange travels as the user pointer. Both callbacks
    // must return the full byte count, as any other value makes libcurl fail the transfer.
    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        return static_cast<Exchange*>(self)->header(std::string_view(data, size * count));
    }
    static size_t onWrite(char* data, size_t size, size_t count, void* self) {
        return static_cast<Exchange*>(self)->write(reinterpret_cast<const uint8_t*>(data), size * count);
    }

    // Called once per header line, with the line break still on it. A status line resets the
    // response, a blank line ends the block, and the lines between fill m_building.
    size_t header(std::string_view line) {
        if (line.starts_with("HTTP/")) {
            // A new response (a redirect's, an interim one or the final one): start over.
            m_building = Response{};
            const size_t space = line.find(' ');
            if (space != std::string_view::npos) {
                // For "HTTP/1.1 404 Not Found" the first space is at 8, and the three characters
                // from 9 give 404.
                const std::string_view code = line.substr(space + 1, 3);
                std::from_chars(code.data(), code.data() + code.size(), m_building.status);
            }
            m_location.reset();
            return line.size();
        }
        const std::string_view content = trim(line);
        if (content.empty()) {
            // The end of one response's headers.
            const bool interim = m_building.status >= 100 && m_building.status < 200;
            // A redirect status without a Location cannot be followed, so it is published like a
            // final response. An interim one such as 103 is neither published nor kept: the next
            // status line starts a fresh Response.
            if (isFollowedRedirect(m_building.status) && m_location)
                m_redirect = Redirect{m_building.status, *m_location}; // run follows it once this transfer ends
            else if (!interim)
                publish();
            return line.size();
        }
        if (line.front() == ' ' || line.front() == '\t') {
            // An obsolete folded line continues the last header.
            std::vector<Header>& list = m_lastWasContent ? m_building.contentHeaders : m_building.headers;
            if (!list.empty())
                list.back().value += " " + std::string(content);
            return line.size();
        }
        const size_t colon = content.find(':');
        if (colon == std::string_view::npos)
            return line.size();
        Header header{std::string(trim(content.substr(0, colon))), std::string(trim(content.substr(colon + 1)))};
        if (header.name.size() == 8 && strncasecmp(header.name.c_str(), "Location", 8) == 0)
            m_location = header.value;
        m_lastWasContent = isContentHeader(header.name);
        if (m_lastWasContent) {
            if (header.name.size() == 14 && strncasecmp(header.name.c_str(), "Content-Length", 14) == 0) {
                int64_t length = 0;
                const auto [end, error] =
                    std::from_chars(header.value.data(), header.value.data() + header.value.size(), length);
                // Accepts the length only if the whole value is one number that is not negative.
                // "12abc" stops early, "-5" is below zero and a value too large for 64 bits sets
                // the error; each leaves contentLength untouched, though the header itself is
                // still listed.
                if (error == std::errc() && end == header.value.data() + header.value.size() && length >= 0)
                    m_building.contentLength = length;
            }
            m_building.contentHeaders.push_back(std::move(header));
        } else {
            m_building.headers.push_back(std::move(header));
        }
        return line.size();
    }

    // Hands the response to the caller with its headers complete and its body still to come.
    // Further calls do nothing, since m_response and m_building have been given away by then.
    void publish() {
        if (m_published)
            return;
        m_published = true;
        auto self = shared_from_this();
        // The stream's reference keeps the exchange and its buffer alive while the caller reads,
        // even after the client that sent the request is gone.
        struct Stream : BodyStream {
            std::shared_ptr<Exchange> exchange;
            size_t read(std::span<uint8_t> into) override { return exchange->read(into); }
            void close() override { exchange->close(); }
        };
        auto stream = std::make_shared<Stream>();
        stream->exchange = self;
        m_building.content = std::make_shared<Pending<std::shared_ptr<BodyStream>>>();
        m_building.content->complete(std::move(stream));
        // The response no longer needs the exchange (its stream holds it): no cycle.
        std::exchange(m_response, nullptr)->complete(std::move(m_building));
    }

    // Runs on the transfer thread inside curl_multi_perform, so waiting here stops the reading
    // from the socket and slows the server down. Neither the time-out nor the cancel check in run
    // is reached meanwhile, which is why the wait watches the flags itself.
    size_t write(const uint8_t* data, size_t size) {
        if (m_redirect)
            return size; // the body of a redirect that is followed: dropped
        // The body can be reached only through a published response, so one is made here if the
        // headers have not done it.
        if (!m_published)
            publish();
        std::unique_lock lock(m_mutex);
        // The reader is behind: wait for room (a chunk larger than the buffer goes into an empty one).
        m_writerNeeds = size;
        // With a limit of 100 bytes and 60 held, a chunk of 50 waits, as 110 is too much; once 10
        // bytes are read it fits exactly. Without the test for an empty buffer a chunk above the
        // limit would wait for ever.
        m_changed.wait(lock, [&] {
            return m_closed || m_cancelled || m_end - m_begin == 0 || m_end - m_begin + size <= CurlTransport::kBodyBufferBytes;
        });
        m_writerNeeds = 0;
        if (m_closed || m_cancelled)
            return 0; // ends the transfer
        // There may be room in total but not behind m_end. With 100 bytes, m_begin 30 and m_end
        // 90, a chunk of 25 finds only 10 free; moving the 60 held bytes to the front leaves 40.
        // The resize is needed only for a chunk larger than the buffer.
        if (m_buffer.size() - m_end < size) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
            m_end -= m_begin;
            m_begin = 0;
            if (m_buffer.size() - m_end < size)
                m_buffer.resize(m_end + size);
        }
        std::memcpy(m_buffer.data() + m_end, data, size);
        m_end += size;
        const bool wake = m_readerWaiting;
        lock.unlock();
        if (wake)
            m_changed.notify_all();
        return size;
    }

    // Ends the body (or the response) with the transfer's outcome.
    void finish(std::exception_ptr failure) {
        // Before publishing, a failure goes to the pending response. After it the caller already
        // holds a response, so the failure is kept for read to throw at the end of the body.
        if (!m_published) {
            if (failure) {
                std::exchange(m_response, nullptr)->fail(failure);
                std::lock_guard lock(m_mutex);
                // No notify is needed: the stream is made by publish, so no reader can exist yet.
                m_ended = true;
                return;
            }
            // A transfer that succeeded without being published still owes its caller a response;
            // this one gets a body that ends at once.
            publish();
        }
        {
            std::lock_guard lock(m_mutex);
            m_bodyFailure = failure;
            m_ended = true;
        }
        m_changed.notify_all();
    }

    Request m_request; // the address being asked, after the redirects followed so far
    std::string m_range;
    std::chrono::milliseconds m_timeout;
    // Null once it has been completed or failed, so it is settled only once.
    std::shared_ptr<PendingResponse> m_response;

    // Transfer thread only.
    struct Redirect {
        int32_t status;
        std::string location;
    };
    Response m_building;
    bool m_published = false;
    std::optional<std::string> m_location; // of the response being read
    // While set, write drops the body; run takes it out before the next request starts.
    std::optional<Redirect> m_redirect;    // the response just read is a redirect to follow
    bool m_lastWasContent = false;

    // Shared, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    CURLM* m_multi = nullptr;
    bool m_cancelled = false;
    bool m_closed = false;
    bool m_ended = false;
    bool m_readerWaiting = false;
    size_t m_writerNeeds = 0; // the size of the chunk the transfer waits to write, or 0
    std::exception_ptr m_bodyFailure;
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(CurlTransport::kBodyBufferBytes);
    // The unread bytes are those from m_begin up to m_end, with m_begin <= m_end <=
    // m_buffer.size().
    size_t m_begin = 0;
    size_t m_end = 0;
};

// Sets every option of one transfer of m_request; the header list it makes is kept in headers.
void Exchange::configure(CURL* easy, curl_slist*& headers, char* errorText) {
    // The handle is reset before the old list is freed, since libcurl does not copy the header
    // list and would keep pointing at freed memory. The reset keeps live connections, so the next
    // request of a redirect chain can reuse one.
    curl_easy_reset(easy);
    curl_slist_free_all(std::exchange(headers, nullptr));
    // A rangeFrom of 100 gives "100-", everything from byte 100 on; for 0 the option is not set
    // below and the whole resource is asked for.
    m_range = fmt::format("{0}-", m_request.rangeFrom);
    const auto append = [&headers](const std::string& line) {
        curl_slist* next = curl_slist_append(headers, line.c_str());
        // A failed append returns null and leaves the old list intact, so headers keeps its value
        // for run to free.
        if (next == nullptr)
            throw std::bad_alloc();
        headers = next;
    };
    for (const Header& header : m_request.headers)
        // "Name;" is how libcurl sends a header with an empty value.
        append(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
    if (m_request.body && std::none_of(m_request.headers.begin(), m_request.headers.end(),
                                       [](const Header& h) { return strcasecmp(h.name.c_str(), "Expect") == 0; }))
        append("Expect:"); // no "Expect: 100-continue" wait before a body: not every server answers it
    curl_easy_setopt(easy, CURLOPT_URL, m_request.address.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed by run, after the rule of isFollowedRedirect, never by libcurl.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Transfers run on several threads at once, and signals used for name look-up time-outs belong
    // to the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Exchange::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Exchange::onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 64L * 1024);
    if (headers != nullptr)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (m_request.rangeFrom > 0)
        curl_easy_setopt(easy, CURLOPT_RANGE, m_range.c_str());
    if (m_request.body) {
        // libcurl does not copy the body, so m_request must stay unchanged until the transfer
        // ends. An empty body may have a null data pointer, which libcurl would take as a wish to
        // read the body from a callback; the static empty string keeps it an empty POST.
        static const char kEmpty[] = "";
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_request.body->size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                         m_request.body->empty() ? kEmpty : reinterpret_cast<const char*>(m_request.body->data()));
    }
}

// The body of the transfer thread. Errors thrown inside the try are caught and passed to finish,
// since an exception leaving the thread would end the process.
void Exchange::run() {
    std::exception_ptr failure;
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    curl_slist* headers = nullptr;
    // libcurl writes here during the transfer, so the array has to outlive the easy handle, which
    // is cleaned up before run returns.
    char errorText[CURL_ERROR_SIZE] = {};
    bool added = false;
    try {
        if (easy == nullptr || multi == nullptr)
            throw WebException("The HTTP library could not make a transfer", WebStatus::UnknownError);
        {
            // From here on cancel and close can wake the poll. One that came earlier has left its
            // flag, which the loop below reads.
            std::lock_guard lock(m_mutex);
            m_multi = multi;
        }
        // The time-out runs from the send to the final response's headers, over every redirect.
        const auto deadline = std::chrono::steady_clock::now() + m_timeout;
        for (long redirects = 0;; ++redirects) {
            // Without this a message from an earlier request in the chain could be reported for a
            // later failure.
            errorText[0] = '\0';
            configure(easy, headers, errorText);
            curl_multi_add_handle(multi, easy);
            added = true;
            int running = 1;
            while (true) {
                if (curl_multi_perform(multi, &running) != CURLM_OK)
                    throw WebException("The HTTP library failed", WebStatus::UnknownError);
                if (running == 0)
                    break;
                {
                    std::lock_guard lock(m_mutex);
                    if (m_cancelled || m_closed)
                        throw WebException("The request was cancelled", WebStatus::RequestCanceled);
                }
                const auto now = std::chrono::steady_clock::now();
                // Once the response is published the deadline no longer counts, so a long body may
                // take as long as its reader needs.
                if (!m_published && now >= deadline)
                    throw WebException(fmt::format("The request timed out after {0} ms without a response", m_timeout.count()),
                                       WebStatus::Timeout);
                auto wait = std::chrono::milliseconds(1000);
                // Rounds up, so that 0.4 ms left means a wait of 1 ms; rounding down to 0 would
                // spin until the deadline. After publishing, the poll simply returns at least once
                // a second.
                if (!m_published)
                    wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
                curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::max<int64_t>(wait.count(), 1)), nullptr);
            }
            int left = 0;
            CURLcode code = CURLE_OK;
            while (CURLMsg* message = curl_multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE)
                    code = message->data.result;
            // The handle must leave the multi handle before it is configured and added again for a
            // redirect. The flag tells the clean-up whether an exception left it attached.
            curl_multi_remove_handle(multi, easy);
            added = false;
            // Refusing a chunk in write reaches this point as a write error, so the flags are
            // asked first and the caller sees a cancel, not a library failure.
            if (code != CURLE_OK) {
                bool cancelled;
                {
                    std::lock_guard lock(m_mutex);
                    cancelled = m_cancelled || m_closed;
                }
                if (cancelled)
                    throw WebException("The request was cancelled", WebStatus::RequestCanceled);
                throw WebException(errorText[0] != '\0' ? std::string(errorText) : std::string(curl_easy_strerror(code)),
                                   statusOf(code));
            }
            if (!m_redirect)
                break;
            // The count starts at 0 with the original request, so a limit of 2 allows three
            // requests in all, and a redirect answered by the third one throws.
            if (redirects == CurlTransport::kMaxRedirects)
                throw WebException(fmt::format("More than {0} redirects", CurlTransport::kMaxRedirects),
                                   WebStatus::ServerProtocolViolation);
            // Taking the redirect out also clears it; left set, it would make write drop the body
            // of the next response.
            const Redirect redirect = *std::exchange(m_redirect, std::nullopt);
            m_request = redirectedRequest(m_request, redirect.status, redirect.location);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    {
        // Must come before the multi handle is freed: after this block no other thread can wake
        // it.
        std::lock_guard lock(m_mutex);
        m_multi = nullptr;
    }
    if (added)
        curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
    // Called without the lock, which finish takes itself and which is not recursive.
    finish(failure);
}

class CurlClient : public Client {
public:
    // Cancels before joining, or a join could wait for a whole download or for a reader that never
    // comes. The threads must be joined, as destroying a joinable std::thread ends the process.
    ~CurlClient() override {
        cancelPendingRequests();
        for (auto& [exchange, thread] : m_sends)
            if (thread.joinable())
                thread.join();
    }

    std::shared_ptr<PendingResponse> send(Request request) override {
        // The request is checked and its address parsed on the caller's thread, so an exception
        // from either reaches the caller directly and no thread is started.
        checkRequest(request);
        request.address = parseAbsoluteAddress(request.address);
        auto exchange = std::make_shared<Exchange>(std::move(request), m_timeout);
        // Taken before the thread starts, because publishing clears the exchange's own pointer,
        // perhaps before send returns.
        std::shared_ptr<PendingResponse> response = exchange->response();
        std::lock_guard lock(m_mutex);
        m_sends.emplace_back(exchange, std::thread([exchange] { exchange->run(); }));
        return response;
    }

    void setTimeout(std::chrono::milliseconds timeout) override {
        if (timeout.count() <= 0)
            throw std::invalid_argument(fmt::format("The time-out must be positive: {0} ms", timeout.count()));
        // Applies to later sends only, as each exchange is given its own copy of the value.
        m_timeout = timeout;
    }
    std::chrono::milliseconds timeout() const override { return m_timeout; }

    void cancelPendingRequests() override {
        // Locks the client first and then each exchange in turn. An exchange never takes the
        // client's lock, so the two cannot deadlock.
        std::lock_guard lock(m_mutex);
        for (auto& send : m_sends)
            send.first->cancel();
    }

private:
    std::chrono::milliseconds m_timeout = kDefaultTimeout;
    std::mutex m_mutex;
    std::vector<std::pair<std::shared_ptr<Exchange>, std::thread>> m_sends;
};

} // namespace

void CurlTransport::initialiseLibrary() {
    // If the initialisation throws, the flag stays unset and the next transport tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("libcurl could not be initialised");
    });
}

CurlTransport::CurlTransport() { initialiseLibrary(); }

std::unique_ptr<Client> CurlTransport::createClient() { return std::make_unique<CurlClient>(); }

} // namespace Http
