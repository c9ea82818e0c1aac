// The HTTP client's checks of what it sends and its readings of what comes back.

#include "services/http_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(HttpClientTest, OnlyAbsoluteHttpAndHttpsAddressesAreTaken) {
    struct Row {
        std::string address;
        std::optional<std::string> normal; // nothing: refused
    };
    // An accepted address comes back normalised: the scheme in lower case, the host's letters and
    // an explicit port as given, and an empty path as "/". The last row needs its length, 20
    // characters of address + 1 zero + 4 = 25, because a string built from the bare literal would
    // end at the zero and be a valid address.
    const Row rows[] = {
        {"http://example.test/a?b=c", "http://example.test/a?b=c"},
        {"HTTPS://Example.test:8443/x", "https://Example.test:8443/x"},
        {"http://127.0.0.1:80", "http://127.0.0.1:80/"},
        {"ftp://example.test/a", std::nullopt},
        {"file:///etc/hostname", std::nullopt},
        {"example.test/a", std::nullopt},
        {"/a/b", std::nullopt},
        {"", std::nullopt},
        {"http://", std::nullopt},
        {std::string("http://example.test/\0evil", 25), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        if (row.normal)
            EXPECT_EQ(Http::parseAbsoluteAddress(row.address), *row.normal);
        else
            EXPECT_THROW(Http::parseAbsoluteAddress(row.address), std::invalid_argument);
    }
}

TEST(HttpClientTest, RequestsWithHeadersThatCouldSplitTheMessageAreRefused) {
    struct Row {
        Http::Header header;
        bool taken;
    };
    // A name has to be a non-empty run of the characters HTTP allows in a token, which the second
    // row goes through; spaces, colons and brackets are outside that set. A value may be empty but
    // may not hold a line break or a zero, alone or in a pair.
    const Row rows[] = {
        {{"X-Token", "a b=c;d"}, true},
        {{"x!#$%&'*+-.^_`|~9", ""}, true},
        {{"", "v"}, false},
        {{"Bad Name", "v"}, false},
        {{"X:Y", "v"}, false},
        {{"X(y)", "v"}, false},
        {{"X", "a\r\nInjected: 1"}, false},
        {{"X", "a\nb"}, false},
        {{"X", std::string("a\0b", 3)}, false},
        {{std::string("X\0Y", 3), "v"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.header.name);
        // The address is a valid one, so a refusal can only come from the header.
        Http::Request request{.address = "http://example.test/", .headers = {row.header}};
        if (row.taken)
            EXPECT_NO_THROW(Http::checkRequest(request));
        else
            EXPECT_THROW(Http::checkRequest(request), std::invalid_argument);
    }
    // A method can be refused too, even with a good address and no headers.
    EXPECT_THROW(Http::checkRequest({.method = "DELETE", .address = "http://example.test/"}), std::invalid_argument);
}

TEST(HttpClientTest, ContentHeadersStatusNamesAndRangeStarts) {
    // Names are compared whole and without regard to case.
    for (const char* name : {"Allow", "content-length", "CONTENT-TYPE", "Content-MD5", "Expires", "Last-Modified"})
        EXPECT_TRUE(Http::isContentHeader(name)) << name;
    // The bare "Content" guards against a test by prefix.
    for (const char* name : {"Server", "Set-Cookie", "Content", "Transfer-Encoding", "ETag"})
        EXPECT_FALSE(Http::isContentHeader(name)) << name;

    EXPECT_EQ(Http::statusName(404), "NotFound");
    EXPECT_EQ(Http::statusName(203), "NonAuthoritativeInformation");
    EXPECT_EQ(Http::statusName(505), "HTTPVersionNotSupported");
    // A status without a name is given as its number, negative ones included.
    EXPECT_EQ(Http::statusName(299), "299");
    EXPECT_EQ(Http::statusName(-1), "-1");

    // The unit is matched in any case but must be bytes. A "*" in place of the range, or a start
    // with no end, yields nothing.
    EXPECT_EQ(Http::contentRangeStart("bytes 10-99/100"), 10);
    EXPECT_EQ(Http::contentRangeStart("Bytes 0-0/*"), 0);
    EXPECT_EQ(Http::contentRangeStart("bytes */100"), std::nullopt);
    EXPECT_EQ(Http::contentRangeStart("bytes 10"), std::nullopt);
    EXPECT_EQ(Http::contentRangeStart("items 10-20/30"), std::nullopt);
    EXPECT_EQ(Http::contentRangeStart(""), std::nullopt);
}

TEST(HttpClientTest, RedirectsOfTheFiveStatusesGoOnAsTheStatusSays) {
    // Being in the 3xx range is not enough to be followed.
    for (int32_t status : {300, 304, 305, 306, 200, 404})
        EXPECT_FALSE(Http::isFollowedRedirect(status)) << status;
    using Headers = std::vector<Http::Header>;
    // The lower-case cookie shows that credentials are recognised in any case. X-Note has to stay
    // last, as the check below takes the final element as all that remains once they are dropped.
    const Headers credentials{{"Authorization", "Bearer t"}, {"cookie", "c=1"}, {"X-Note", "n"}};
    const Http::Request post{.method = "POST", .address = "http://a.test/dir/page", .headers = credentials,
                             .body = std::vector<uint8_t>{1, 2}, .rangeFrom = 5};
    struct Row {
        int32_t status;
        std::string location;
        std::string address;
        bool keepsPost;
        bool keepsCredentials;
    };
    // 301, 302 and 303 turn the POST into a GET without a body; 307 and 308 repeat it. Credentials
    // stay only while scheme, host and port are the same: port 80 written out equals http's
    // default, but another host, https or port 8080 drops them. A relative location replaces the
    // last path segment, so next?q=1 against /dir/page gives /dir/next?q=1.
    const Row rows[] = {
        {301, "/other", "http://a.test/other", false, true},
        {302, "next?q=1", "http://a.test/dir/next?q=1", false, true},
        {302, "/a b/\xc3\xa4", "http://a.test/a%20b/%c3%a4", false, true}, // encoded as a browser would
        {303, "http://a.test:80/x", "http://a.test:80/x", false, true},
        {307, "//b.test/x", "http://b.test/x", true, false},
        {308, "https://a.test/x", "https://a.test/x", true, false},
        {307, "http://a.test:8080/x", "http://a.test:8080/x", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.status << " " << row.location);
        ASSERT_TRUE(Http::isFollowedRedirect(row.status));
        const Http::Request next = Http::redirectedRequest(post, row.status, row.location);
        EXPECT_EQ(next.address, row.address);
        EXPECT_EQ(next.method, row.keepsPost ? "POST" : "GET");
        EXPECT_EQ(next.body, row.keepsPost ? post.body : std::nullopt);
        EXPECT_EQ(next.headers, row.keepsCredentials ? credentials : Headers(credentials.end() - 1, credentials.end()));
        // The resume position survives every redirect, whichever method goes on.
        EXPECT_EQ(next.rangeFrom, 5);
    }
    const Http::Request get{.address = "http://a.test/"};
    EXPECT_EQ(Http::redirectedRequest(get, 301, "/b").method, "GET");
    for (const char* refused : {"ftp://a.test/x", "file:///etc/hostname", "http://", "http://[::1"}) {
        SCOPED_TRACE(refused);
        // Caught by hand because the exception's status matters as well as its type. Unsupported
        // schemes, a missing host and an unclosed IPv6 bracket all count as a protocol violation
        // by the server.
        try {
            Http::redirectedRequest(get, 302, refused);
            ADD_FAILURE() << "followed";
        } catch (const Http::WebException& e) {
            EXPECT_EQ(e.status(), Http::WebStatus::ServerProtocolViolation);
        }
    }
}

} // namespace
