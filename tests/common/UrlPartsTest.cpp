/*
 * Table tests for the URL helpers: each UrlRow gives a URL and what UrlHost in both modes, UrlPort
 * and UrlPath must return for it, and a second table pins PercentEncode byte for byte.
 */
#include "common/UrlParts.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

struct UrlRow {
    const char* name;
    std::string url;
    std::string host;
    std::string hostWithPort;
    int port;
    std::string path;
};

class UrlSplit : public testing::TestWithParam<UrlRow> {};

// The rows set the rules: the host comes back lower-cased, the port is the written one or else 443
// for https and 80 otherwise, a non-numeric or out-of-range port gives 0 while the host-with-port
// keeps it as written, and the path keeps query and fragment and is "/" when absent.
TEST_P(UrlSplit, HostPortAndPath) {
    const UrlRow& row = GetParam();
    EXPECT_EQ(UrlHost(row.url, false), row.host);
    EXPECT_EQ(UrlHost(row.url, true), row.hostWithPort);
    EXPECT_EQ(UrlPort(row.url), row.port);
    EXPECT_EQ(UrlPath(row.url), row.path);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UrlSplit,
    testing::Values(
        UrlRow{"SecureWithPortAndMixedCase", "HTTPS://Srv1:8443/a/B", "srv1", "srv1:8443", 8443,
               "/a/B"},
        UrlRow{"SecureWithoutPort", "https://sessionserver.example/session/x?y=Z#F",
               "sessionserver.example", "sessionserver.example", 443, "/session/x?y=Z#F"},
        UrlRow{"PlainWithoutPath", "http://example.org", "example.org", "example.org", 80, "/"},
        UrlRow{"NoSchemeReadsAsPlain", "example.org:81/p", "example.org", "example.org:81", 81,
               "/p"},
        UrlRow{"HostInsideSchemeName", "http://t/x", "t", "t", 80, "/x"},
        UrlRow{"PortNotANumber", "http://h:abc/x", "h", "h:abc", 0, "/x"},
        UrlRow{"PortTooLarge", "http://h:99999/x", "h", "h:99999", 0, "/x"},
        UrlRow{"Empty", "", "", "", 80, "/"}),
    [](const testing::TestParamInfo<UrlRow>& info) { return std::string(info.param.name); });

// One encoder for path segments and form values: everything but the unreserved bytes becomes
// %XX with upper-case digits, so a value can never add a path level, a parameter or a fragment.
TEST(PercentEncode, KeepsOnlyTheUnreservedBytes) {
    // The last row is built with an explicit length of 2 so its NUL byte survives; every byte
    // outside the unreserved set, each byte of a multi-byte character included, becomes its own
    // %XX.
    const struct {
        std::string text;
        std::string encoded;
    } rows[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"1.20.1 Pre-release 2", "1.20.1%20Pre-release%202"},
        {"../x/y?z=1&w#f", "..%2Fx%2Fy%3Fz%3D1%26w%23f"},
        {"a+b%", "a%2Bb%25"},
        {"玩家", "%E7%8E%A9%E5%AE%B6"},
        {std::string("\x00\xff", 2), "%00%FF"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(PercentEncode(row.text), row.encoded) << row.text;
    }
}

}  // namespace
}  // namespace tavrin
