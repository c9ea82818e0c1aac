// The URL wire fuzzer: the input is the raw bytes a server answers (status lines, headers folded,
// oversized, repeated or contradicting, Content-Length and Content-Range, chunked or cut bodies)
// and the module's side of up to three requests, all started at once through the URL request
// entry point over the production transport (libcurl) and ticked to their end. A server on
// 127.0.0.1 in this process writes each request's bytes, in pieces of a chosen size, and then
// closes the connection, or resets it. The process's proxy is that server too, so a redirect to
// any address reaches it (and is answered 404): nothing leaves the machine.
//
// Properties: those of the module's side (url_module_side.h).

#include "services/curl_transport.h"
#include "services/native_url_requester.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/readers/reader_fuzz.h"
#include "tests/fuzz/readers/url_module_side.h"

#include <fmt/format.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using nh::fuzz::FuzzReader;
using nh::fuzz::FuzzWriter;
using nh::fuzz::kMaxUrlRequests;

constexpr size_t kMaxWire = 60000;
constexpr uint32_t kMaxPiece = 4096;
constexpr int32_t kTimeoutMs = 3000;

// What the server answers on one request's path.
struct Wire {
    std::string bytes;
    size_t piece = kMaxWire; // written in pieces of this size
    bool reset = false;      // the connection ends with a reset, not a close
};

const Wire kNotFound{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"};

// The server: one thread that answers the connections one after another.
class WireServer {
public:
    WireServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listen, 64) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("the loopback server could not listen");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { loop(); });
    }

    int port() const { return m_port; }
    void serve(std::map<std::string, Wire> wires) {
        std::lock_guard lock(m_mutex);
        m_wires = std::move(wires);
    }

private:
    void loop() {
        while (true) {
            pollfd ready{m_listen, POLLIN, 0};
            if (::poll(&ready, 1, 1000) <= 0)
                continue;
            const int connection = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                answer(connection);
                ::close(connection);
            }
        }
    }

    // The request's head, up to its blank line (or what came within a second).
    static std::string readHead(int connection) {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            pollfd ready{connection, POLLIN, 0};
            if (::poll(&ready, 1, 1000) <= 0)
                break;
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            head.append(buffer, static_cast<size_t>(n));
        }
        return head;
    }

    void answer(int connection) {
        const std::string head = readHead(connection);
        // "GET http://127.0.0.1:PORT/r0 HTTP/1.1" through the proxy: the path is after the address.
        std::string target = head.substr(0, head.find("\r\n"));
        target = target.substr(target.find(' ') + 1);
        target = target.substr(0, target.find(' '));
        if (const size_t scheme = target.find("://"); scheme != std::string::npos)
            target = target.substr(std::min(target.size(), target.find('/', scheme + 3)));
        Wire wire = kNotFound;
        {
            std::lock_guard lock(m_mutex);
            if (const auto it = m_wires.find(target); it != m_wires.end())
                wire = it->second;
        }
        for (size_t at = 0; at < wire.bytes.size();) {
            const size_t count = std::min(wire.piece, wire.bytes.size() - at);
            const ssize_t n = ::send(connection, wire.bytes.data() + at, count, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            at += static_cast<size_t>(n);
        }
        if (wire.reset) {
            const linger abort{1, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        } else {
            ::shutdown(connection, SHUT_WR);
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::map<std::string, Wire> m_wires;
    std::thread m_thread;
};

WireServer& server() {
    static WireServer* s_server = [] {
        auto* server = new WireServer(); // lives for the process (its thread never ends)
        const std::string proxy = fmt::format("http://127.0.0.1:{0}", server->port());
        ::setenv("ALL_PROXY", proxy.c_str(), 1);
        ::setenv("all_proxy", proxy.c_str(), 1);
        ::setenv("http_proxy", proxy.c_str(), 1);
        ::setenv("https_proxy", proxy.c_str(), 1);
        ::unsetenv("NO_PROXY");
        ::unsetenv("no_proxy");
        NativeUrlRequester::setTransport(std::make_shared<Http::CurlTransport>());
        return server;
    }();
    return *s_server;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nh::fuzz::beginUrlInput();
    WireServer& wires = server();
    FuzzReader in(data, size);
    std::vector<nh::fuzz::UrlModulePlan> plans;
    std::map<std::string, Wire> served;
    for (uint32_t i = 0, requests = 1 + in.pick(kMaxUrlRequests); i < requests; ++i) {
        plans.push_back(nh::fuzz::readUrlPlan(in));
        plans.back().start.timeoutMs = kTimeoutMs;
        Wire wire;
        wire.piece = in.flag() ? 1 + in.pick(kMaxPiece) : kMaxWire;
        wire.reset = in.flag();
        wire.bytes = in.bytes(in.pick(kMaxWire + 1));
        served.emplace(fmt::format("/r{0}", i), std::move(wire));
    }
    wires.serve(std::move(served));
    for (size_t i = 0; i < plans.size(); ++i)
        nh::fuzz::startUrlRequest(std::move(plans[i]), fmt::format("http://127.0.0.1:{0}/r{1}", wires.port(), i),
                                  std::nullopt);
    nh::fuzz::finishUrlInput();
    return 0;
}

std::vector<nh::fuzz::Seed> nh::fuzz::readerSeeds() {
    // One request each: the module asks header and content from the start; the answer in pieces
    // of `piece` bytes (0: whole).
    auto seed = [](std::string name, std::string bytes, uint32_t piece = 0, bool reset = false) {
        FuzzWriter w;
        w.pick(0, kMaxUrlRequests);
        nh::fuzz::writeUrlPlan(w, true, true, 0);
        w.flag(piece != 0);
        if (piece != 0)
            w.pick(piece - 1, kMaxPiece);
        w.flag(reset);
        w.pick(static_cast<uint32_t>(bytes.size()), kMaxWire + 1);
        w.bytes(bytes);
        return Seed{std::move(name), w.finish()};
    };
    std::string large(30000, 'x');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 31 % 251);
    return {
        seed("ok", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 12\r\n\r\nhello, world"),
        seed("pieces", "HTTP/1.1 200 OK\r\nContent-Length: 30000\r\n\r\n" + large, 700),
        seed("chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n7;x=y\r\n, world\r\n0\r\n"
                        "Trailer: t\r\n\r\n",
             3),
        seed("chunked-cut", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nhello"),
        seed("folded", "HTTP/1.1 200 OK\r\nX-Long: first\r\n  second\r\n\tthird\r\nContent-Length: 2\r\n\r\nab"),
        seed("repeated", "HTTP/1.1 200 OK\r\nSet-Cookie: a=b\r\nSet-Cookie: c=d\r\nContent-Length: 3\r\n"
                         "Content-Length: 5\r\n\r\nabcde"),
        seed("partial", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1-4/5\r\nContent-Length: 4\r\n\r\nello"),
        seed("range-refused", "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */5\r\n\r\n"),
        seed("cut-body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this", 0, true),
        seed("no-length", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nto the close"),
        seed("interim", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx"),
        seed("redirect", "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n"),
        seed("redirect-away", "HTTP/1.1 301 Moved\r\nLocation: http://example.invalid/x\r\n\r\n"),
        seed("redirect-secure", "HTTP/1.1 307 Moved\r\nLocation: https://example.invalid/x\r\n\r\n"),
        seed("oversized", "HTTP/1.1 200 OK\r\nX-Big: " + std::string(20000, 'v') + "\r\nContent-Length: 0\r\n\r\n"),
        seed("not-http", "SSH-2.0-OpenSSH\r\n"),
        seed("empty", "")};
}
