// Base64Decode on any text. Properties: at most three bytes per group of four characters,
// never a read past the end (the sanitizers watch that), stripZeros only takes zero bytes
// off the end of the same result.
#include "FuzzSupport.h"

#include "common/Encoding.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view input = tavrin::fuzz::AsText(data, size);
    const std::string decoded = tavrin::Base64Decode(input);
    const std::string stripped = tavrin::Base64Decode(input, true);
    FUZZ_CHECK(decoded.size() <= (input.size() + 3) / 4 * 3, std::to_string(decoded.size()));
    FUZZ_CHECK(stripped.size() <= decoded.size(), std::to_string(stripped.size()));
    FUZZ_CHECK(decoded.compare(0, stripped.size(), stripped) == 0,
               "stripped result is not a prefix");
    for (std::size_t i = stripped.size(); i < decoded.size(); ++i) {
        FUZZ_CHECK(decoded[i] == '\0', "stripZeros took a byte that is not zero");
    }
    FUZZ_CHECK(stripped.empty() || stripped.back() != '\0', "a zero byte stayed at the end");
    return 0;
}
