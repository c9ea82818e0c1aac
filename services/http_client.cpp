/*
 * Checks and rewrites what goes into an HTTP exchange and reads what comes back, with libcurl's
 * URL parser but no transfer of its own. Addresses go through parseAbsoluteAddress, both when
 * checkRequest vets a request and when redirectedRequest builds the next hop, so a redirect target
 * meets the same rules as a first address. The response side sorts and looks up content headers,
 * names status codes and reads the start of a Content-Range. The functions share no mutable state,
 * so their order matters only where one calls another.
 */
#include "services/http_client.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace Http {

namespace {

// Folds ASCII letters alone, so the result does not depend on the locale; bytes above 127 must
// match exactly. The size test comes first because std::equal is given no end for b and would read
// past a shorter one.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// RFC 9110 tchar.
bool isTokenChar(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(char(c)) != std::string_view::npos;
}

// Owns one libcurl URL handle for the length of a scope. The allocation can fail and leave url
// null, so users test it before the first call; the cleanup accepts null. Keep it a local and do
// not copy it, since each instance frees its handle.
struct UrlHandle {
    CURLU* url = curl_url();
    ~UrlHandle() { curl_url_cleanup(url); }
    // Returns an empty string both for a part that is absent and for a failed lookup, so callers
    // read empty as "not there". The text is libcurl's allocation, hence the copy and curl_free.
    std::string part(CURLUPart which, unsigned int flags = 0) const {
        char* text = nullptr;
        if (curl_url_get(url, which, &text, flags) != CURLUE_OK || text == nullptr)
            return {};
        std::string out(text);
        curl_free(text);
        return out;
    }
};

} // namespace

// Searches contentHeaders alone, not headers. A header present with an empty value gives an empty
// string, which differs from nullopt for an absent one.
std::optional<std::string> Response::contentHeader(std::string_view name) const {
    for (const Header& header : contentHeaders)
        if (equalsIgnoringCase(header.name, name))
            return header.value;
    return std::nullopt;
}

std::string parseAbsoluteAddress(std::string_view address) {
    // libcurl takes a C string and would stop at the first NUL, so only the front of the address
    // would be checked.
    if (address.find('\0') != std::string_view::npos)
        throw std::invalid_argument("The address holds a NUL byte");
    UrlHandle handle;
    if (handle.url == nullptr)
        throw std::bad_alloc();
    const std::string text(address);
    // No default scheme: a relative address is refused, not read as "http://".
    if (curl_url_set(handle.url, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        throw std::invalid_argument(fmt::format("The address is not an absolute URL: {0}", text));
    // libcurl parses other schemes too, such as ftp, so a successful parse is not enough.
    const std::string scheme = handle.part(CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https")
        throw std::invalid_argument(fmt::format("The address is not an http or https URL: {0}", text));
    if (handle.part(CURLUPART_HOST).empty())
        throw std::invalid_argument(fmt::format("The address has no host: {0}", text));
    // Rebuilt from the parsed parts, so it can differ from the input: an address that ends after
    // its host comes back with the path "/".
    return handle.part(CURLUPART_URL);
}

bool isFollowedRedirect(int32_t status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Separates whose error it is: a status that is not followed is the caller's (std::logic_error), a
// bad Location is the server's (WebException). The result is built from `sent` and not from the
// first request of a chain, so a header dropped at one hop stays dropped when each result feeds
// the next call.
Request redirectedRequest(const Request& sent, int32_t status, std::string_view location) {
    if (!isFollowedRedirect(status))
        throw std::logic_error(fmt::format("A {0} response is not followed", status));
    if (location.find('\0') != std::string_view::npos)
        throw WebException("The redirect's address holds a NUL byte", WebStatus::ServerProtocolViolation);
    // `from` keeps the old address for the origin comparison. `to` is first set to the same
    // address, because setting a URL on a filled handle resolves a relative one against it: path
    // /a/b with Location "c" gives /a/c.
    UrlHandle from, to;
    if (from.url == nullptr || to.url == nullptr)
        throw std::bad_alloc();
    const std::string base = parseAbsoluteAddress(sent.address);
    const std::string target(location);
    // The Location is resolved against the address it answers (spaces and other bytes a URL may
    // not hold are percent-encoded); any scheme parses, so that the refusal below can name it.
    if (curl_url_set(from.url, CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
        curl_url_set(to.url, CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
        curl_url_set(to.url, CURLUPART_URL, target.c_str(),
                     CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE | CURLU_URLENCODE) != CURLUE_OK)
        throw WebException("The redirect's address is not a URL", WebStatus::ServerProtocolViolation);
    const std::string scheme = to.part(CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https")
        throw WebException(fmt::format("A redirect to a {0} address is refused: only http and https are followed", scheme),
                           WebStatus::ServerProtocolViolation);
    Request next = sent;
    // Parses the resolved address again without the lenient flags used above. A refusal arrives as
    // std::invalid_argument, which callers know as a request refused before sending, so it is
    // turned into an exchange failure.
    try {
        next.address = parseAbsoluteAddress(to.part(CURLUPART_URL));
    } catch (const std::invalid_argument& e) {
        throw WebException(e.what(), WebStatus::ServerProtocolViolation);
    }
    // 303 always, and 301 and 302 after a POST, go on as a GET without a body.
    if (status == 303 || ((status == 301 || status == 302) && next.method == "POST")) {
        // A POST answered by 302 becomes a GET here, while a POST answered by 307 skips this block
        // and keeps its body.
        next.method = "GET";
        next.body.reset();
    }
    // Credentials stay with the origin they were meant for.
    const bool sameOrigin = from.part(CURLUPART_SCHEME) == scheme && from.part(CURLUPART_HOST) == to.part(CURLUPART_HOST) &&
                            from.part(CURLUPART_PORT, CURLU_DEFAULT_PORT) == to.part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    // The default-port flag fills in a port that is not written, so an https address with :443 and
    // one without count as the same origin. Going from http to https on one host does not, and
    // loses both headers.
    if (!sameOrigin)
        std::erase_if(next.headers, [](const Header& h) {
            return equalsIgnoringCase(h.name, "Authorization") || equalsIgnoringCase(h.name, "Cookie");
        });
    return next;
}

void checkRequest(const Request& request) {
    if (request.method != "GET" && request.method != "POST")
        throw std::invalid_argument(fmt::format("The request method is refused: {0}", request.method));
    // Called for its exceptions; the normal form is discarded and the request keeps its address as
    // given.
    parseAbsoluteAddress(request.address);
    for (const Header& header : request.headers) {
        // all_of is true for an empty range, so the empty name needs its own test.
        if (header.name.empty() ||
            !std::all_of(header.name.begin(), header.name.end(), [](char c) { return isTokenChar(static_cast<unsigned char>(c)); }))
            throw std::invalid_argument(fmt::format("The request header name is refused: \"{0}\"", header.name));
        // CR or LF would end the header line and let the rest of the value pass as another header.
        // The explicit length 3 keeps the NUL in the search set, as a plain literal would end
        // before it.
        if (header.value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            throw std::invalid_argument(
                fmt::format("The value of the request header {0} holds CR, LF or NUL", header.name));
    }
}

bool isContentHeader(std::string_view name) {
    // The size is written out: adding a name means raising it, and a size too large would leave
    // empty entries that match an empty name.
    static constexpr std::array<std::string_view, 11> kNames = {
        "Allow",          "Content-Disposition", "Content-Encoding", "Content-Language",
        "Content-Length", "Content-Location",    "Content-MD5",      "Content-Range",
        "Content-Type",   "Expires",             "Last-Modified"};
    return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view n) { return equalsIgnoringCase(n, name); });
}

std::string statusName(int32_t status) {
    // The reason phrases of RFC 9110 (and 429 and 431 of RFC 6585), written as one word.
    static constexpr std::pair<int32_t, std::string_view> kNames[] = {
        {100, "Continue"},
        {101, "SwitchingProtocols"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "NonAuthoritativeInformation"},
        {204, "NoContent"},
        {205, "ResetContent"},
        {206, "PartialContent"},
        {300, "MultipleChoices"},
        {301, "MovedPermanently"},
        {302, "Found"},
        {303, "SeeOther"},
        {304, "NotModified"},
        {305, "UseProxy"},
        {307, "TemporaryRedirect"},
        {308, "PermanentRedirect"},
        {400, "BadRequest"},
        {401, "Unauthorized"},
        {402, "PaymentRequired"},
        {403, "Forbidden"},
        {404, "NotFound"},
        {405, "MethodNotAllowed"},
        {406, "NotAcceptable"},
        {407, "ProxyAuthenticationRequired"},
        {408, "RequestTimeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "LengthRequired"},
        {412, "PreconditionFailed"},
        {413, "ContentTooLarge"},
        {414, "URITooLong"},
        {415, "UnsupportedMediaType"},
        {416, "RangeNotSatisfiable"},
        {417, "ExpectationFailed"},
        {421, "MisdirectedRequest"},
        {422, "UnprocessableContent"},
        {426, "UpgradeRequired"},
        {428, "PreconditionRequired"},
        {429, "TooManyRequests"},
        {431, "RequestHeaderFieldsTooLarge"},
        {451, "UnavailableForLegalReasons"},
        {500, "InternalServerError"},
        {501, "NotImplemented"},
        {502, "BadGateway"},
        {503, "ServiceUnavailable"},
        {504, "GatewayTimeout"},
        {505, "HTTPVersionNotSupported"},
        {511, "NetworkAuthenticationRequired"},
    };
    for (const auto& [code, name] : kNames)
        if (code == status)
            return std::string(name);
    // A code missing from the table, such as 299, gives "299".
    return std::to_string(status);
}

std::optional<int64_t> contentRangeStart(std::string_view value) {
    constexpr std::string_view kUnit = "bytes ";
    if (value.size() < kUnit.size() || !equalsIgnoringCase(value.substr(0, kUnit.size()), kUnit))
        return std::nullopt;
    value.remove_prefix(kUnit.size());
    int64_t start = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), start);
    if (error != std::errc() || end == value.data() || end == value.data() + value.size() || *end != '-')
        return std::nullopt;
    return start;
}

} // namespace Http
