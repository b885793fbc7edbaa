#pragma once

// What the Win32 window tests read back from the fake game and their environment.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/JsonDocument.h"

namespace tavrin::test {

inline std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

inline std::string WholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value the fake game received right after `option`; "(missing)" when it got none.
inline std::string Received(const std::filesystem::path& argvFile, const std::string& option) {
    JsonDocument argv;
    if (!argv.Parse(WholeFile(argvFile))) {
        return "(no argv)";
    }
    for (int i = 0; i + 1 < argv.Count(""); ++i) {
        if (argv.GetText("[" + std::to_string(i) + "]") == option) {
            return argv.GetText("[" + std::to_string(i + 1) + "]");
        }
    }
    return "(missing)";
}

}  // namespace tavrin::test
