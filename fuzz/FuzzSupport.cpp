/*
 * Helpers shared by the fuzz targets. They report a broken property and abort, split an input at
 * "\n@@\n" lines, keep a scratch directory for the process, write files while aborting on harness
 * errors, and check UTF-8. ScratchDirectory makes its directory lazily through a function-local
 * static, and that static's destructor deletes it at exit. The hook at the end points UBSan at a
 * suppressions file and makes every other report halt the process.
 */
#include "FuzzSupport.h"

#include "common/Encoding.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace tavrin::fuzz {

void Fail(const char* file, int line, const char* condition, std::string_view detail) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n  %.*s\n", file, line, condition,
                 static_cast<int>(detail.size()), detail.data());
    std::fflush(stderr);
    // abort does not flush stdio streams, so the report is flushed before it.
    std::abort();
}

std::vector<std::string> SplitParts(std::string_view input, std::size_t count) {
    constexpr std::string_view kSeparator = "\n@@\n";
    std::vector<std::string> parts;
    // The loop stops one part short of count, so the last part keeps any further separators. For
    // example, count 2 on "a\n@@\nb\n@@\nc" gives "a" and "b\n@@\nc".
    while (parts.size() + 1 < count) {
        const std::size_t at = input.find(kSeparator);
        if (at == std::string_view::npos) {
            break;
        }
        parts.emplace_back(input.substr(0, at));
        input.remove_prefix(at + kSeparator.size());
    }
    parts.emplace_back(input);
    // With a count of at least one, the vector holds no more than count parts here, so resize only
    // pads the missing ones with empty strings.
    parts.resize(count);
    return parts;
}

namespace {

struct Scratch {
    std::string path;
    Scratch() {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        // Falls back to the system temporary directory when /dev/shm is missing or not writable.
        // The error_code overloads keep these checks from throwing.
        if (!std::filesystem::is_directory(base, error) || ::access("/dev/shm", W_OK) != 0) {
            base = std::filesystem::temp_directory_path(error);
        }
        std::string pattern = (base / "tavrin-fuzz-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a writable
        // string that then becomes the path.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "cannot create a scratch directory below %s\n", base.c_str());
            std::abort();
        }
        path = pattern;
    }
    ~Scratch() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

}  // namespace

const std::string& ScratchDirectory() {
    static Scratch scratch;
    return scratch.path;
}

void ResetDirectory(const std::string& directory) {
    std::error_code error;
    std::filesystem::remove_all(directory, error);
    std::filesystem::create_directories(directory, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", directory.c_str(), error.message().c_str());
        std::abort();
    }
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream is tested after close so that a failure which only appears when buffered bytes
    // are flushed is also caught.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
}

bool IsUtf8(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size()) {
        const Utf8Char c = DecodeUtf8(text, position);
        // A zero length also counts as invalid, so the loop cannot stall at one position.
        if (!c.valid || c.length == 0) {
            return false;
        }
        position += c.length;
    }
    return true;
}

}  // namespace tavrin::fuzz

// RapidJSON 1.1 (Debian's) computes "null + offset" on its parser stack before the first
// allocation; clang's pointer-overflow check reports that inside the library's own header.
// That one report is suppressed for the library header only; everything else stays fatal.
extern "C" const char* __ubsan_default_options() {
    // The path is joined by string-literal concatenation, so TAVRIN_FUZZ_DIR must be defined at
    // build time as a string literal.
    return "suppressions=" TAVRIN_FUZZ_DIR "/ubsan.supp:print_stacktrace=1:halt_on_error=1";
}
