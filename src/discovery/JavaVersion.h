#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "platform/Conventions.h"

namespace tavrin {

// What a runtime's `release` file says about it; a field the file leaves out (or a file that
// is missing or unreadable) stays empty.
struct JavaRelease {
    std::string version;  // JAVA_VERSION ("17.0.15", "1.8.0_202")
    std::string bitness;  // "64" or "32" from OS_ARCH
};

// Reads `home` + separator + "release".
JavaRelease ReadJavaRelease(const std::string& home, const PlatformConventions& conventions);

// The home folder of the runtime whose executable is `javaPath` (the path with its
// separator + javaExecutableInHome cut off, "/opt/jdk/bin/java" -> "/opt/jdk"); empty when the
// path does not end that way. Links are not followed.
std::string JavaHomeOfExecutable(const std::string& javaPath,
                                 const PlatformConventions& conventions);

// JAVA_VERSION of the release file of the runtime whose executable is `javaPath`, the
// executable's links followed first (so /usr/bin/java reads its runtime's file); empty when
// there is no such file or it names no version.
std::string ReleaseVersionOfExecutable(const std::string& javaPath,
                                       const PlatformConventions& conventions = HostConventions());

// The major version of a Java version text: "1.8.0_202" -> 8, "17.0.15" -> 17, "17" -> 17,
// "25.0.3" -> 25, "21-ea" -> 21. 0 when the text is not a version.
int JavaMajorVersion(std::string_view version);

// The version a runtime names in its `java -version` output (`openjdk version "17.0.15"
// 2025-04-15`): the text between the first `version "` and the next quote; empty when there
// is none.
std::string VersionInJavaVersionOutput(std::string_view output);

// Runs `javaPath -version` and returns the version it names. Fails when the program cannot
// start, names no version, or has not finished within `timeout` (it is then ended).
Result<std::string> RunJavaVersion(const std::string& javaPath,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(15));

// The major versions of runtimes, each read once per object and remembered: from the
// `release` file beside the executable, or, when that names no version, by running the
// executable with -version. Paths are remembered by the executable they resolve to, so
// /usr/bin/java and the runtime's own bin/java are read once between them.
//
// Threads: MajorVersion may be called from several threads at once; two first reads of one
// path may both run, and they agree.
class JavaVersionCache {
  public:
    explicit JavaVersionCache(const PlatformConventions& conventions = HostConventions(),
                              std::chrono::milliseconds timeout = std::chrono::seconds(15));

    // 0 when the version cannot be told (no such file, no release and no answer).
    int MajorVersion(const std::string& javaPath);

  private:
    PlatformConventions m_conventions;
    std::chrono::milliseconds m_timeout;
    std::mutex m_mutex;
    std::map<std::string, int> m_majors;  // resolved executable -> major version
};

}  // namespace tavrin
