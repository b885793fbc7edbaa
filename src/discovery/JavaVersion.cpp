#include "discovery/JavaVersion.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "common/Text.h"
#include "discovery/JavaRuntimeDiscovery.h"
#include "platform/ExecutableFile.h"
#include "platform/FileCalls.h"
#include "platform/Process.h"

namespace tavrin {
namespace {

// A missing or unreadable file reads as empty text (also a folder named "release": stdio
// reports the read error where the stream library would throw).
std::string ReadWholeFile(const std::string& path) {
    std::string text;
    std::FILE* file = OpenFileStream(path, "rb");
    if (file == nullptr) {
        return text;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        text.append(buffer, got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? std::string() : text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number at the front of `text`, at most four digits; nothing without a digit there.
std::optional<int> LeadingNumber(std::string_view text) {
    int value = 0;
    std::size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits])) {
        if (digits == 4) {
            return std::nullopt;  // no Java major has five digits
        }
        value = value * 10 + (text[digits] - '0');
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

JavaRelease ReadJavaRelease(const std::string& home, const PlatformConventions& conventions) {
    const std::string text = ReadWholeFile(JoinPath(conventions, home, "release"));
    return JavaRelease{TextBetween(text, "JAVA_VERSION=\"", "\""),
                       BitnessOfArchitecture(TextBetween(text, "OS_ARCH=\"", "\""))};
}

std::string JavaHomeOfExecutable(const std::string& javaPath,
                                 const PlatformConventions& conventions) {
    const std::string tail =
        std::string(1, conventions.pathSeparator) + conventions.javaExecutableInHome;
    if (javaPath.size() <= tail.size() ||
        javaPath.compare(javaPath.size() - tail.size(), tail.size(), tail) != 0) {
        return {};
    }
    return javaPath.substr(0, javaPath.size() - tail.size());
}

std::string ReleaseVersionOfExecutable(const std::string& javaPath,
                                       const PlatformConventions& conventions) {
    const std::string resolved = ResolvedFilePath(javaPath);
    const std::string home =
        JavaHomeOfExecutable(resolved.empty() ? javaPath : resolved, conventions);
    return home.empty() ? std::string() : ReadJavaRelease(home, conventions).version;
}

int JavaMajorVersion(std::string_view version) {
    const std::string trimmed = TrimBlanks(version);
    const std::optional<int> first = LeadingNumber(trimmed);
    if (!first) {
        return 0;
    }
    // Up to Java 8 the major is the second number: "1.8.0_202".
    if (*first == 1 && trimmed.size() >= 2 && trimmed[1] == '.') {
        return LeadingNumber(std::string_view(trimmed).substr(2)).value_or(0);
    }
    return *first;
}

std::string VersionInJavaVersionOutput(std::string_view output) {
    return TextBetween(output, "version \"", "\"");
}

Result<std::string> RunJavaVersion(const std::string& javaPath, std::chrono::milliseconds timeout) {
    Result<Process> started = Process::Start({javaPath, "-version"}, {});
    if (!started) {
        return started.GetError();
    }
    Process& process = started.Value();
    // The version is on the first line; a few kilobytes hold every real answer, and a
    // program that keeps writing is not a Java runtime.
    constexpr std::size_t kMostOutput = 64 * 1024;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const Wakeup never;
    std::string output;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 ||
            process.WaitForOutput(never, left) != Process::WaitOutcome::Ready) {
            process.Kill();
            (void)process.WaitForExit();
            return MakeError("the runtime did not tell its version in time", javaPath);
        }
        const Result<std::size_t> got = process.ReadSome(buffer, sizeof(buffer));
        if (!got || got.Value() == 0) {
            break;
        }
        output.append(buffer, got.Value());
        if (output.size() > kMostOutput) {
            break;
        }
    }
    // The version counts whatever the exit status; a runtime that prints one has told it.
    process.Kill();
    (void)process.WaitForExit();
    std::string version = VersionInJavaVersionOutput(output);
    if (version.empty()) {
        return MakeError("the runtime named no version", javaPath);
    }
    return version;
}

JavaVersionCache::JavaVersionCache(const PlatformConventions& conventions,
                                   std::chrono::milliseconds timeout)
    : m_conventions(conventions), m_timeout(timeout) {}

int JavaVersionCache::MajorVersion(const std::string& javaPath) {
    const std::string resolved = ResolvedFilePath(javaPath);
    if (resolved.empty()) {
        // Nothing there: nothing to remember either, the player may install it meanwhile.
        return 0;
    }
    {
        std::lock_guard lock(m_mutex);
        const auto known = m_majors.find(resolved);
        if (known != m_majors.end()) {
            return known->second;
        }
    }
    // Read outside the lock: a runtime that answers slowly must not hold up the others.
    int major = 0;
    const std::string home = JavaHomeOfExecutable(resolved, m_conventions);
    if (!home.empty()) {
        major = JavaMajorVersion(ReadJavaRelease(home, m_conventions).version);
    }
    if (major == 0) {
        const Result<std::string> answered = RunJavaVersion(resolved, m_timeout);
        if (answered) {
            major = JavaMajorVersion(answered.Value());
        }
    }
    std::lock_guard lock(m_mutex);
    return m_majors.emplace(resolved, major).first->second;
}

}  // namespace tavrin
