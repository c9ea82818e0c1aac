#pragma once

// An HTTP transport for tests that opens no socket: each send answers with the next scripted
// Reply (or, with none left, fails as an unknown host would), and every send is recorded. Install
// it with NativeUrlRequester::setTransport; ScriptedTransport::Install does so for a scope.
//
// ScriptedStream is a body stream over fixed bytes: reads of at most `chunk` bytes, an optional
// failure at read k (0-based), and an optional gate that holds every read until released or the
// stream is closed. It counts its reads.

#include "services/http_client.h"
#include "services/native_url_requester.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace nh::test {

class ScriptedStream : public Http::BodyStream {
public:
    struct Script {
        std::string bytes;
        size_t chunk = std::numeric_limits<size_t>::max();
        std::optional<size_t> failAtRead;
        bool holdReads = false; // every read waits for release() (or close())
    };
    explicit ScriptedStream(Script script) : m_script(std::move(script)) {}

    size_t read(std::span<uint8_t> into) override;
    void close() override;

    // Lets held reads go on.
    void release();
    size_t reads() const { return m_reads.load(); }
    // A read is waiting at the gate.
    bool waiting() const { return m_waiting.load(); }
    bool closed() const;
    // The largest count asked of one read.
    size_t largestAsk() const { return m_largestAsk.load(); }

private:
    Script m_script;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_at = 0;
    bool m_closed = false;
    bool m_released = false;
    std::atomic<size_t> m_reads{0};
    std::atomic<size_t> m_largestAsk{0};
    std::atomic<bool> m_waiting{false};
};

class ScriptedTransport : public Http::Transport {
public:
    struct Reply {
        int32_t status = 200;
        std::vector<Http::Header> headers;
        std::vector<Http::Header> contentHeaders;
        // Set from the body's size when not given, unless noContentLength.
        std::optional<int64_t> contentLength;
        bool noContentLength = false;
        std::string body;
        ScriptedStream::Script stream; // bytes taken from body
        bool holdResponse = false;     // the send completes only when the client is cancelled
        bool noResponse = false;       // the send completes without a response
        std::exception_ptr failure;    // the send fails
        bool holdStream = false;       // the body stream never comes
        bool noStream = false;         // the body stream task gives no stream
    };

    // One send as the client made it.
    struct Sent {
        Http::Request request;
        std::chrono::milliseconds timeout{0};
        std::shared_ptr<Http::PendingResponse> response;
        std::shared_ptr<ScriptedStream> stream;
        int cancels = 0;
    };

    void script(Reply reply) { m_replies.push_back(std::move(reply)); }
    const std::vector<std::shared_ptr<Sent>>& sent() const { return m_sent; }
    int clients() const { return m_clients; }
    int liveClients() const { return *m_live; }

    std::unique_ptr<Http::Client> createClient() override;

    // Installs a transport for the scope of the object and restores the previous one.
    class Install {
    public:
        explicit Install(std::shared_ptr<ScriptedTransport> transport)
            : m_previous(NativeUrlRequester::setTransport(std::move(transport))) {}
        ~Install() { NativeUrlRequester::setTransport(std::move(m_previous)); }

    private:
        std::shared_ptr<Http::Transport> m_previous;
    };

private:
    friend class ScriptedClient;
    std::deque<Reply> m_replies;
    std::vector<std::shared_ptr<Sent>> m_sent;
    int m_clients = 0;
    std::shared_ptr<int> m_live = std::make_shared<int>(0);
};

} // namespace nh::test
