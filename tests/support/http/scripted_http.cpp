/*
 * Plays back scripted HTTP replies in place of a network. Each client takes the next reply from
 * its transport's queue, logs a record that transport and client share, and completes the response
 * and its body stream before send returns, unless the script holds them. A stream guards its
 * position and gate flags with a mutex, so a test can release or close it while another thread is
 * blocked in read. The transport's queue and records have no lock, so scripting and sending must
 * not overlap across threads. The transport must outlive the last send of its clients.
 */
#include "tests/support/http/scripted_http.h"

#include <algorithm>
#include <cstring>

namespace nh::test {

// ScriptedStream.

size_t ScriptedStream::read(std::span<uint8_t> into) {
    // Counted before the gate, so reads() includes a read still being held. The old value is the
    // index compared with failAtRead: 2 fails the third read.
    const size_t index = m_reads.fetch_add(1);
    m_largestAsk.store(std::max(m_largestAsk.load(), into.size()));
    std::unique_lock lock(m_mutex);
    if (m_script.holdReads) {
        m_waiting = true;
        m_changed.wait(lock, [&] { return m_closed || m_released; });
        m_waiting = false;
    }
    // Checked ahead of the scripted failure, so a closed stream reports RequestCanceled even at
    // that read.
    if (m_closed)
        throw Http::WebException("The scripted stream is closed", Http::WebStatus::RequestCanceled);
    if (m_script.failAtRead && index == *m_script.failAtRead)
        throw Http::WebException("The scripted connection dropped", Http::WebStatus::ReceiveFailure);
    // With 10 bytes, a chunk of 4 and a buffer of 8, reads give 4, 4, 2 and then 0 from there on.
    const size_t count = std::min({into.size(), m_script.chunk, m_script.bytes.size() - m_at});
    std::memcpy(into.data(), m_script.bytes.data() + m_at, count);
    m_at += count;
    return count;
}

void ScriptedStream::close() {
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
}

// The flag stays set, so later reads pass the gate as well.
void ScriptedStream::release() {
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_changed.notify_all();
}

bool ScriptedStream::closed() const {
    std::lock_guard lock(m_mutex);
    return m_closed;
}

// ScriptedTransport.

class ScriptedClient : public Http::Client {
public:
    ScriptedClient(ScriptedTransport& transport, std::shared_ptr<int> live) : m_transport(transport), m_live(std::move(live)) {
        ++*m_live;
    }
    ~ScriptedClient() override {
        cancelPendingRequests();
        --*m_live;
    }

    std::shared_ptr<Http::PendingResponse> send(Http::Request request) override {
        // Runs before the bookkeeping, so a request it rejects by throwing is not recorded and
        // uses up no reply.
        Http::checkRequest(request);
        auto sent = std::make_shared<ScriptedTransport::Sent>();
        sent->request = std::move(request);
        sent->timeout = m_timeout;
        sent->response = std::make_shared<Http::PendingResponse>();
        m_transport.m_sent.push_back(sent);
        m_mine.push_back(sent);

        ScriptedTransport::Reply reply;
        if (m_transport.m_replies.empty()) {
            reply.failure = std::make_exception_ptr(
                Http::WebException("The test transport knows no host", Http::WebStatus::NameResolutionFailure));
        } else {
            reply = std::move(m_transport.m_replies.front());
            m_transport.m_replies.pop_front();
        }
        // The order of these exits decides between flags set together: holdResponse wins over
        // failure, and failure over noResponse.
        if (reply.holdResponse)
            return sent->response;
        if (reply.failure) {
            sent->response->fail(reply.failure);
            return sent->response;
        }
        if (reply.noResponse) {
            sent->response->complete(std::nullopt);
            return sent->response;
        }
        Http::Response response;
        response.status = reply.status;
        response.headers = std::move(reply.headers);
        response.contentHeaders = std::move(reply.contentHeaders);
        if (!reply.noContentLength) {
            // Must come before the body is moved out below. A body of 5 bytes announces 5; a
            // scripted length of 10 is announced as 10 while the stream still holds 5.
            response.contentLength = reply.contentLength.value_or(static_cast<int64_t>(reply.body.size()));
            response.contentHeaders.push_back({"Content-Length", std::to_string(*response.contentLength)});
        }
        response.content = std::make_shared<Http::Pending<std::shared_ptr<Http::BodyStream>>>();
        if (!reply.holdStream) {
            ScriptedStream::Script script = std::move(reply.stream);
            script.bytes = std::move(reply.body);
            sent->stream = std::make_shared<ScriptedStream>(std::move(script));
            // With noStream the record still gets its stream, but the response content completes
            // with null.
            response.content->complete(reply.noStream ? nullptr : sent->stream);
        }
        sent->response->complete(std::move(response));
        return sent->response;
    }

    // Each send copies the value into its record, so a change reaches later sends only.
    void setTimeout(std::chrono::milliseconds timeout) override {
        if (timeout.count() <= 0)
            throw std::invalid_argument("The time-out must be positive");
        m_timeout = timeout;
    }
    std::chrono::milliseconds timeout() const override { return m_timeout; }

    void cancelPendingRequests() override {
        // m_mine is never emptied, so finished sends are counted too, and the destructor adds one
        // more cancel to each.
        for (const auto& sent : m_mine) {
            ++sent->cancels;
            sent->response->fail(
                std::make_exception_ptr(Http::WebException("The request was cancelled", Http::WebStatus::RequestCanceled)));
            if (sent->stream)
                sent->stream->close();
        }
    }

private:
    ScriptedTransport& m_transport;
    std::shared_ptr<int> m_live;
    std::chrono::milliseconds m_timeout = kDefaultTimeout;
    std::vector<std::shared_ptr<ScriptedTransport::Sent>> m_mine;
};

std::unique_ptr<Http::Client> ScriptedTransport::createClient() {
    ++m_clients;
    return std::make_unique<ScriptedClient>(*this, m_live);
}

} // namespace nh::test
