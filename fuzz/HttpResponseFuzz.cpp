// The steps the HTTP clients run on what a server sends: the Set-Cookie lines of a header
// block, the merge of sent and received cookies, and the charset step of a body (the meta
// pattern over its first 1024 bytes, then the conversion of the bytes from that charset).
// Properties: merged cookies hold no blanks, no "=deleted" item and no item twice; cookies
// from headers hold no line break; a converted body is valid UTF-8.
#include "FuzzSupport.h"

#include "common/Cookies.h"
#include "common/Encoding.h"
#include "common/RegexObject.h"
#include "common/Text.h"

#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // header block @@ sent cookies @@ body
    const std::vector<std::string> parts =
        tavrin::fuzz::SplitParts(tavrin::fuzz::AsText(data, size), 3);

    const std::string received = tavrin::CookiesFromHeaders(parts[0]);
    FUZZ_CHECK(received.find_first_of("\r\n") == std::string::npos, received);

    const std::string merged = tavrin::MergeCookies(parts[1], received);
    std::set<std::string> seen;
    for (const std::string& item : tavrin::SplitText(merged, "; ")) {
        FUZZ_CHECK(item.find_first_of(" \t\r\n") == std::string::npos, "blank in [" + item + "]");
        FUZZ_CHECK(!tavrin::EndsWith(item, "=deleted"), item);
        FUZZ_CHECK(item.empty() || seen.insert(item).second, "twice: " + item + " in " + merged);
    }

    const std::string& body = parts[2];
    const std::string text = body.substr(0, body.find('\0'));
    tavrin::RegexObject regex;
    if (regex.Search("<meta.+?charset=[^\\w]?([-\\w]+)", std::string_view(text).substr(0, 1024))) {
        const std::string charset = regex.SubMatchText(1, 1);
        if (!charset.empty()) {
            const tavrin::Result<std::string> decoded = tavrin::ConvertToNarrow(body, charset);
            if (decoded.Ok()) {
                FUZZ_CHECK(tavrin::fuzz::IsUtf8(decoded.Value()), charset);
            }
        }
    }
    return 0;
}
