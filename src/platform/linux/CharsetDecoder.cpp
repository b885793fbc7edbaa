#include "platform/CharsetDecoder.h"

#include "common/Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace tavrin {
namespace {

// Closes an iconv conversion descriptor when its owner goes.
struct IconvCloser {
    void operator()(void* handle) const { iconv_close(static_cast<iconv_t>(handle)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

Result<std::string> DecodeCharsetToUtf8(std::string_view bytes, const std::string& systemName) {
    IconvHandle handle(iconv_open("UTF-8", systemName.c_str()));
    if (handle.get() == reinterpret_cast<void*>(-1)) {
        handle.release();  // nothing was opened, nothing to close
        return MakeError("Unknown charset", systemName);
    }
    iconv_t descriptor = static_cast<iconv_t>(handle.get());

    std::string text;
    text.reserve(bytes.size() * 3 / 2);
    char* in = const_cast<char*>(bytes.data());  // iconv's signature; it never writes there
    std::size_t inLeft = bytes.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t converted = iconv(descriptor, &in, &inLeft, &out, &outLeft);
        int error = errno;
        text.append(buffer, static_cast<std::size_t>(out - buffer));
        if (converted != static_cast<std::size_t>(-1) || error == E2BIG) {
            continue;
        }
        if (error != EILSEQ && error != EINVAL) {
            return MakeError("Charset conversion failed", systemName);
        }
        // A byte that starts no character of the charset, or a character cut short at the
        // end: replaced the way browsers do, and decoding goes on after it.
        AppendUtf8(text, kReplacement);
        ++in;
        --inLeft;
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    }
    // A charset with shift states may owe the bytes that return to its initial state.
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(descriptor, nullptr, nullptr, &out, &outLeft);
    text.append(buffer, static_cast<std::size_t>(out - buffer));
    return text;
}

}  // namespace tavrin
