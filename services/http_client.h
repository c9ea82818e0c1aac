#pragma once

// The HTTP client that the URL requests run on, as a small interface with one production
// transport over libcurl (services/curl_transport.h) and room for a scripted one in tests.
//
// A Client sends one Request at a time and completes a Pending response: a Response as soon as the
// final response's headers are in (the transport follows the redirects that isFollowedRedirect
// names, as redirectedRequest builds them), nothing, or a failure. The body is then read through the response's BodyStream, whose blocking read ends when
// the stream is closed or the send cancelled. A Client's time-out covers the send up to the
// response headers, never the body. Failures of the exchange are WebException with a WebStatus;
// a request that the client refuses before sending (a header that is not a token, a value with
// CR, LF or NUL, an address that is not absolute http or https) is std::invalid_argument.
//
// Index: web statuses and WebException; requests and responses; Pending; BodyStream; Client and
// Transport; addresses, headers and status names.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Http {

// The numbering of exchange failures that reaches the native module.
enum class WebStatus : int32_t {
    Success = 0,
    NameResolutionFailure = 1,
    ConnectFailure = 2,
    ReceiveFailure = 3,
    SendFailure = 4,
    PipelineFailure = 5,
    RequestCanceled = 6,
    ProtocolError = 7,
    ConnectionClosed = 8,
    TrustFailure = 9,
    SecureChannelFailure = 10,
    ServerProtocolViolation = 11,
    KeepAliveFailure = 12,
    Pending = 13,
    Timeout = 14,
    ProxyNameResolutionFailure = 15,
    UnknownError = 16,
    MessageLengthLimitExceeded = 17,
    CacheEntryNotFound = 18,
    RequestProhibitedByCachePolicy = 19,
    RequestProhibitedByProxy = 20,
};

// A failure of an exchange, with its web status.
class WebException : public std::runtime_error {
public:
    WebException(const std::string& message, WebStatus status) : std::runtime_error(message), m_status(status) {}
    WebStatus status() const { return m_status; }

private:
    WebStatus m_status;
};

// Requests and responses.

struct Header {
    std::string name;
    std::string value;
    bool operator==(const Header&) const = default;
};

struct Request {
    std::string method = "GET"; // "GET", or "POST" with a body
    std::string address;        // absolute http or https
    std::vector<Header> headers;
    std::optional<std::vector<uint8_t>> body;
    int64_t rangeFrom = 0; // above 0: the open range "bytes=rangeFrom-"
};

class BodyStream;
template <class T>
class Pending;

struct Response {
    int32_t status = 0;
    // The response's headers in the order received, one line each, without the content headers.
    std::vector<Header> headers;
    // The content headers (isContentHeader), in order.
    std::vector<Header> contentHeaders;
    // The Content-Length, when the response has one; it is what arrives (no decoding).
    std::optional<int64_t> contentLength;
    // The body as a stream; completed by the transport.
    std::shared_ptr<Pending<std::shared_ptr<BodyStream>>> content;

    // The value of the first content header of that name (any case), if any.
    std::optional<std::string> contentHeader(std::string_view name) const;
};

// One result that another thread completes once: a value or a failure. Thread-safe.
template <class T>
class Pending {
public:
    bool isCompleted() const {
        std::lock_guard lock(m_mutex);
        return m_done;
    }
    // Waits at most that long; true when completed.
    bool waitFor(std::chrono::milliseconds time) const {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, time, [this] { return m_done; });
    }
    // The value (moved out), or the failure rethrown; only once completed.
    T take() {
        std::lock_guard lock(m_mutex);
        if (!m_done)
            throw std::logic_error("The result is not complete");
        if (m_failure)
            std::rethrow_exception(m_failure);
        return std::move(*m_value);
    }
    // The first completion holds; later ones are ignored. True when this one held.
    bool complete(T value) {
        std::lock_guard lock(m_mutex);
        if (m_done)
            return false;
        m_value.emplace(std::move(value));
        m_done = true;
        m_changed.notify_all();
        return true;
    }
    bool fail(std::exception_ptr failure) {
        std::lock_guard lock(m_mutex);
        if (m_done)
            return false;
        m_failure = std::move(failure);
        m_done = true;
        m_changed.notify_all();
        return true;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_done = false;
    std::optional<T> m_value;
    std::exception_ptr m_failure;
};

using PendingResponse = Pending<std::optional<Response>>;

// A response body. read blocks until it has at least one byte (it returns how many it wrote, at
// most into.size()), the body has ended (0), or the body failed (it throws, a WebException for
// the transport's failures). close may be called from any thread; a pending read then ends with
// a failure, and so does every later one.
class BodyStream {
public:
    virtual ~BodyStream() = default;
    virtual size_t read(std::span<uint8_t> into) = 0;
    virtual void close() = 0;
};

// Client and transport.

class Client {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{100'000};

    virtual ~Client() = default;
    // Sends at once; throws std::invalid_argument when it refuses the request (checkRequest).
    virtual std::shared_ptr<PendingResponse> send(Request request) = 0;
    // Positive only (std::invalid_argument otherwise).
    virtual void setTimeout(std::chrono::milliseconds timeout) = 0;
    virtual std::chrono::milliseconds timeout() const = 0;
    // Cancels every send in flight and the bodies being read: a pending response fails with
    // RequestCanceled, a pending read ends.
    virtual void cancelPendingRequests() = 0;
};

class Transport {
public:
    virtual ~Transport() = default;
    virtual std::unique_ptr<Client> createClient() = 0;
};

// Addresses, headers and status names.

// The address in normal form when it is an absolute http or https URL; std::invalid_argument
// otherwise (a relative address, another scheme, no host).
std::string parseAbsoluteAddress(std::string_view address);
// Refuses (std::invalid_argument) a header name that is not an HTTP token, a value holding CR,
// LF or NUL, a method other than GET and POST, and an address parseAbsoluteAddress refuses.
void checkRequest(const Request& request);
// Redirects, decided here for every transport: a 301, 302, 303, 307 or 308 with a Location is
// followed; every other response, a 300 with a Location among them, is final.
bool isFollowedRedirect(int32_t status);
// The request that follows `sent` to `location` (resolved against sent.address) after a followed
// status: 303, and 301 and 302 after a POST, go on as a GET without a body; 307 and 308 keep the
// method and the body, so a body is sent once to each address. Authorization and Cookie headers
// are dropped when the scheme, host or port changes. A WebException (ServerProtocolViolation)
// when the new address is not a URL or not http or https.
Request redirectedRequest(const Request& sent, int32_t status, std::string_view location);
// Allow, Content-Disposition, Content-Encoding, Content-Language, Content-Length,
// Content-Location, Content-MD5, Content-Range, Content-Type, Expires, Last-Modified (any case).
bool isContentHeader(std::string_view name);
// The standard reason phrase as one word ("NotFound" for 404); the decimal code when it has none.
std::string statusName(int32_t status);
// The first byte of a Content-Range value such as "bytes 10-99/100"; nothing when it has none.
std::optional<int64_t> contentRangeStart(std::string_view value);

} // namespace Http
