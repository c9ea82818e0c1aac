// The HTTP client's checks of what it sends and its readings of what comes back.

#include "services/http_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(HttpClientTest, OnlyAbsoluteHttpAndHttpsAddressesAreTaken) {
    struct Row {
        std::string address;
        std::optional<std::string> normal; // nothing: refused
    };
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
        Http::Request request{.address = "http://example.test/", .headers = {row.header}};
        if (row.taken)
            EXPECT_NO_THROW(Http::checkRequest(request));
        else
            EXPECT_THROW(Http::checkRequest(request), std::invalid_argument);
    }
    EXPECT_THROW(Http::checkRequest({.method = "DELETE", .address = "http://example.test/"}), std::invalid_argument);
}

TEST(HttpClientTest, ContentHeadersStatusNamesAndRangeStarts) {
    for (const char* name : {"Allow", "content-length", "CONTENT-TYPE", "Content-MD5", "Expires", "Last-Modified"})
        EXPECT_TRUE(Http::isContentHeader(name)) << name;
    for (const char* name : {"Server", "Set-Cookie", "Content", "Transfer-Encoding", "ETag"})
        EXPECT_FALSE(Http::isContentHeader(name)) << name;

    EXPECT_EQ(Http::statusName(404), "NotFound");
    EXPECT_EQ(Http::statusName(203), "NonAuthoritativeInformation");
    EXPECT_EQ(Http::statusName(505), "HTTPVersionNotSupported");
    EXPECT_EQ(Http::statusName(299), "299");
    EXPECT_EQ(Http::statusName(-1), "-1");

    EXPECT_EQ(Http::contentRangeStart("bytes 10-99/100"), 10);
    EXPECT_EQ(Http::contentRangeStart("Bytes 0-0/*"), 0);
    EXPECT_EQ(Http::contentRangeStart("bytes */100"), std::nullopt);
    EXPECT_EQ(Http::contentRangeStart("bytes 10"), std::nullopt);
    EXPECT_EQ(Http::contentRangeStart("items 10-20/30"), std::nullopt);
    EXPECT_EQ(Http::contentRangeStart(""), std::nullopt);
}

} // namespace
