#include "discovery/JavaRuntimeDiscovery.h"

#include "platform/FileCalls.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "common/Text.h"
#include "discovery/JavaVersion.h"
#include "discovery/ListSubdirectories.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

bool IsEmptyDirectory(const std::string& path) {
    std::error_code error;
    fs::directory_iterator it(FilesystemPath(path), error);
    // A folder that cannot be read is not known to be empty; the executable test decides.
    return !error && it == fs::directory_iterator();
}

bool IsDirectory(const std::string& path) {
    std::error_code error;
    return fs::is_directory(FilesystemPath(path), error);
}

bool Exists(const std::string& path) {
    std::error_code error;
    return fs::exists(FilesystemPath(path), error);
}

}  // namespace

std::string BitnessOfArchitecture(std::string_view osArch) {
    static constexpr std::array<std::string_view, 9> k64 = {
        "amd64", "x86_64", "aarch64", "arm64", "ppc64le", "ppc64", "s390x", "riscv64", "sparcv9",
    };
    static constexpr std::array<std::string_view, 6> k32 = {
        "i386", "i486", "i586", "i686", "x86", "arm",
    };
    for (std::string_view name : k64) {
        if (osArch == name) {
            return "64";
        }
    }
    for (std::string_view name : k32) {
        if (osArch == name) {
            return "32";
        }
    }
    return {};
}

int FindJavaRuntimes(JavaRuntimeList& list, const JavaRegistry& registry,
                     const PlatformConventions& conventions) {
    const std::string javaHome = registry.CurrentJavaHome();
    if (TrimBlanks(javaHome).empty()) {
        return -1;
    }
    const char separator = conventions.pathSeparator;

    // The folder that holds the home: one trailing separator dropped, then cut after the
    // last separator (which stays).
    std::string home = javaHome;
    if (!home.empty() && home.back() == separator) {
        home.pop_back();
    }
    const auto cut = home.rfind(separator);
    if (cut == std::string::npos) {
        // A bare name has no folder to look in; listing the file system's root instead
        // would offer whatever happens to sit there.
        return 0;
    }
    const std::string parent = home.substr(0, cut + 1);

    std::vector<std::string> candidates;
    ListSubdirectories(parent, candidates, true, separator);
    for (const std::string& candidate : candidates) {
        if (IsEmptyDirectory(candidate)) {
            continue;
        }
        std::string javaw = candidate;
        javaw += separator;
        javaw += conventions.javaExecutableInHome;
        // The registered home must still exist: a stale registration finds nothing.
        if (!IsDirectory(javaHome) || !Exists(javaw)) {
            continue;
        }
        // Each runtime gets its own record: what one release file leaves out stays empty
        // instead of being taken over from the runtime found before it.
        JavaRelease release = ReadJavaRelease(candidate, conventions);
        list.push_back(
            JavaRuntime{std::move(release.version), std::move(javaw), std::move(release.bitness)});
    }
    return 0;
}

}  // namespace tavrin
