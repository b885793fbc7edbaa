// SplitCommandLine and QuoteArgument on any text. Properties: quoting each argument and
// joining them with spaces gives a text that splits back into the same arguments, and any
// text quoted as one argument splits back into exactly that one argument.
#include "FuzzSupport.h"

#include "launch/SplitCommandLine.h"

#include <string>
#include <vector>

namespace {

std::string Describe(const std::vector<std::string>& arguments) {
    std::string out;
    for (const std::string& argument : arguments) {
        out += "[" + argument + "]";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text = tavrin::fuzz::AsText(data, size);
    const std::vector<std::string> arguments = tavrin::SplitCommandLine(text);

    std::string joined;
    for (const std::string& argument : arguments) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += tavrin::QuoteArgument(argument);
    }
    const std::vector<std::string> again = tavrin::SplitCommandLine(joined);
    FUZZ_CHECK(again == arguments,
               Describe(arguments) + " -> " + joined + " -> " + Describe(again));

    const std::vector<std::string> one = tavrin::SplitCommandLine(tavrin::QuoteArgument(text));
    FUZZ_CHECK(one.size() == 1 && one[0] == text,
               tavrin::QuoteArgument(text) + " -> " + Describe(one));
    const std::vector<std::string> always = tavrin::SplitCommandLine(tavrin::QuoteAlways(text));
    FUZZ_CHECK(always.size() == 1 && always[0] == text,
               tavrin::QuoteAlways(text) + " -> " + Describe(always));
    return 0;
}
