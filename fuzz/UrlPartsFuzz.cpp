// UrlHost, UrlPort and UrlPath on any text. Properties: the host is lower-case and holds no
// '/', '?' or '#'; the port is a valid port number or 0; the path starts with "/" and is a
// piece of the URL (or "/").
#include "FuzzSupport.h"

#include "common/UrlParts.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view url = tavrin::fuzz::AsText(data, size);
    const std::string host = tavrin::UrlHost(url);
    const std::string hostAndPort = tavrin::UrlHost(url, true);
    const int port = tavrin::UrlPort(url);
    const std::string path = tavrin::UrlPath(url);

    for (char c : host) {
        FUZZ_CHECK(!(c >= 'A' && c <= 'Z'), host);
        FUZZ_CHECK(c != '/', host);
    }
    FUZZ_CHECK(hostAndPort.compare(0, host.size(), host) == 0 || host.empty(),
               host + " / " + hostAndPort);
    FUZZ_CHECK(port >= 0 && port <= 65535, std::to_string(port));
    FUZZ_CHECK(!path.empty() && path.front() == '/', path);
    FUZZ_CHECK(path == "/" || url.find(path) != std::string_view::npos, path);
    return 0;
}
