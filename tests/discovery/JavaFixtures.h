#pragma once

// Runtime folders for the Java discovery tests: homes with real release files from
// tests/data/java, stand-in executables and small shell scripts that answer `-version`.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/TestTempDirectory.h"

namespace tavrin::testing {

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The release file of one runtime kept in tests/data/java.
inline std::string FixtureRelease(const std::string& fixture) {
    return ReadWhole(std::string(TAVRIN_TEST_DATA) + "/java/" + fixture + "/release");
}

// A runtime home: bin/java (a file that is never run) and, when given, a release file.
// Returns the executable's path.
inline std::string MakeHome(const std::string& home, const std::string& release) {
    MakeDirectories(home + "/bin");
    WriteFile(home + "/bin/java", "#!/bin/sh\nexit 1\n");
    if (!release.empty()) {
        WriteFile(home + "/release", release);
    }
    return home + "/bin/java";
}

// An executable shell script at `path` (its folders created).
inline void WriteScript(const std::string& path, const std::string& body) {
    MakeDirectories(std::filesystem::path(path).parent_path().string());
    WriteFile(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// A stand-in `java` that answers -version on stderr as a runtime of `version` does, and
// appends a line to `runs` (when given) each time it is started.
inline void WriteVersionScript(const std::string& path, const std::string& version,
                               const std::string& runs = {}) {
    std::string body;
    if (!runs.empty()) {
        body += "echo run >> '" + runs + "'\n";
    }
    body += "echo 'openjdk version \"" + version + "\" 2024-01-16' >&2\n";
    body += "echo 'OpenJDK Runtime Environment (build " + version + "+13)' >&2\n";
    WriteScript(path, body);
}

inline int CountLines(const std::string& path) {
    const std::string text = ReadWhole(path);
    int lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

}  // namespace tavrin::testing
