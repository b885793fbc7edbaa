#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Helpers shared by the fuzz targets. Every target defines LLVMFuzzerTestOneInput; the same
// source builds into a libFuzzer program (fuzz preset) and into a GoogleTest program that
// replays the committed corpus (normal and sanitizer builds).
namespace tavrin::fuzz {

// Reports a broken property with the target's own words and ends the process, so libFuzzer
// keeps the input and the replay test fails loudly.
[[noreturn]] void Fail(const char* file, int line, const char* condition, std::string_view detail);

// The bytes of one fuzz input as a text.
inline std::string_view AsText(const uint8_t* data, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Splits an input into the parts a target needs: parts are separated by lines "@@"
// ("\n@@\n"), so seeds stay readable and the fuzzer can still mix the parts. Always gives
// `count` parts; missing ones are empty, anything past the last separator belongs to the last.
std::vector<std::string> SplitParts(std::string_view input, std::size_t count);

// A directory of this process for files the targets write (created on first use, removed
// with everything in it when the process ends). On /dev/shm when it exists, to keep the
// disk out of the loop.
const std::string& ScratchDirectory();

// Empties `directory` (creating it when missing).
void ResetDirectory(const std::string& directory);

// Writes `bytes` to `path`, replacing it; ends the process when that fails (a broken
// scratch directory is the harness's fault, not the input's).
void WriteWholeFile(const std::string& path, std::string_view bytes);

// True when `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text);

}  // namespace tavrin::fuzz

#define FUZZ_CHECK(condition, detail)                                       \
    do {                                                                    \
        if (!(condition)) {                                                 \
            ::tavrin::fuzz::Fail(__FILE__, __LINE__, #condition, (detail)); \
        }                                                                   \
    } while (false)
