#pragma once

// The production HTTP transport, over libcurl.
//
// Each send runs on a thread of its own, which its client joins when it is destroyed (after
// cancelling it). Only http and https; the redirects of isFollowedRedirect are followed, as
// redirectedRequest builds them, up to 10 times (the bodies of the redirects are dropped); no
// content decoding is asked for, so the content length is what arrives; the peer's certificate and
// name are verified. The client's time-out runs from the send to the final response's headers. A
// body is handed to its reader through a bounded buffer: the transfer waits while the reader is
// behind, so an unread body never holds more than kBodyBufferBytes.

#include "services/http_client.h"

#include <cstddef>

namespace Http {

class CurlTransport : public Transport {
public:
    static constexpr size_t kBodyBufferBytes = 256 * 1024;
    static constexpr long kMaxRedirects = 10;

    // Initialises libcurl once; start-up calls it on the main thread before any transfer (the
    // constructor calls it as well).
    static void initialiseLibrary();

    CurlTransport();
    std::unique_ptr<Client> createClient() override;
};

} // namespace Http
