/*
 * Gathers the Java runtimes of several places into one list. Each Search function looks in one
 * kind of place and hands candidate homes or executables to a shared Collector. The Collector
 * reads the release file for version and bitness and keys each runtime by the path its executable
 * resolves to. It appends only keys not yet seen in this search, so the fixed call order in
 * FindJavaRuntimesEverywhere decides which place a duplicate is credited to. Registered siblings
 * reuse FindJavaRuntimes through a one-home JavaRegistry adapter.
 */
#include "discovery/JavaRuntimeSearch.h"

#include "platform/FileCalls.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "discovery/JavaRuntimeDiscovery.h"
#include "discovery/JavaVersion.h"
#include "discovery/ListSubdirectories.h"
#include "platform/Environment.h"
#include "platform/ExecutableFile.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(FilesystemPath(path), error);  // follows links
}

// On '/' systems a leading '/' decides. Otherwise "C:\Java" and "\\srv\x" are absolute, while
// "C:Java" and "bin" are not.
bool IsAbsolute(const std::string& path, const PlatformConventions& conventions) {
    if (conventions.pathSeparator == '/') {
        return !path.empty() && path.front() == '/';
    }
    // "C:\..." or a share "\\server\...".
    return (path.size() >= 3 && path[1] == ':' && path[2] == '\\') ||
           (path.size() >= 2 && path[0] == '\\' && path[1] == '\\');
}

std::string WithoutTrailingSeparator(std::string path, char separator) {
    // Stops at one character so "/" stays "/"; "/opt/jdk//" becomes "/opt/jdk".
    while (path.size() > 1 && path.back() == separator) {
        path.pop_back();
    }
    return path;
}

std::vector<std::string> SortedSubdirectories(const std::string& directory, char separator) {
    std::vector<std::string> names;
    ListSubdirectories(directory, names, false, separator);
    // std::string order is bytewise, so "Z" sorts before "a"; the result does not depend on the
    // file system's listing order.
    std::sort(names.begin(), names.end());
    return names;
}

// Collects the runtimes of one search and keeps each executable once.
class Collector {
  public:
    // Holds references: the list and conventions must outlive the collector.
    Collector(JavaRuntimeList& list, const PlatformConventions& conventions)
        : m_list(list), m_conventions(conventions) {}

    // The runtime at `home` when its executable is a file there.
    void AddHome(const std::string& home) {
        const std::string java = JoinPath(m_conventions, home, m_conventions.javaExecutableInHome);
        // A home without the executable file is skipped silently, so callers may try folders that
        // do not exist.
        if (!IsRegularFile(java)) {
            return;
        }
        const JavaRelease release = ReadJavaRelease(home, m_conventions);
        Add(JavaRuntime{release.version, java, release.bitness});
    }

    // An executable found by name; its home (for the release file) is the folder above its
    // `bin` folder, when it sits in one.
    void AddExecutable(const std::string& java) {
        const std::string home = JavaHomeOfExecutable(java, m_conventions);
        // An executable outside a bin folder keeps an empty version and bitness.
        const JavaRelease release =
            home.empty() ? JavaRelease{} : ReadJavaRelease(home, m_conventions);
        Add(JavaRuntime{release.version, java, release.bitness});
    }

    void Add(JavaRuntime runtime) {
        // Two paths to one executable through links share a key; when resolution gives nothing,
        // the path itself is the key.
        std::string key = ResolvedFilePath(runtime.javawPath);
        if (key.empty()) {
            key = runtime.javawPath;
        }
        // Only this search's runtimes are in m_seen: entries already in the list before the call
        // are not compared.
        if (!m_seen.insert(std::move(key)).second) {
            return;
        }
        m_list.push_back(std::move(runtime));
        ++m_added;
    }

    int Added() const { return m_added; }

  private:
    JavaRuntimeList& m_list;
    const PlatformConventions& m_conventions;
    std::set<std::string> m_seen;
    int m_added = 0;
};

void SearchBesideProgram(Collector& found, const JavaSearchPlaces& places) {
    const PlatformConventions& conventions = places.conventions;
    if (places.programDirectory.empty()) {
        return;
    }
    // E.g. <program>/jre is tried, then <program>/jre/a and <program>/jre/b, all before
    // <program>/java.
    for (const char* name : {"jre", "java", "runtime"}) {
        const std::string folder = JoinPath(conventions, places.programDirectory, name);
        found.AddHome(folder);
        for (const std::string& sub : SortedSubdirectories(folder, conventions.pathSeparator)) {
            found.AddHome(JoinPath(conventions, folder, sub));
        }
    }
}

void SearchGameRuntimes(Collector& found, const JavaSearchPlaces& places) {
    const PlatformConventions& conventions = places.conventions;
    if (places.gameDirectory.empty()) {
        return;
    }
    const std::string runtimes = JoinPath(conventions, places.gameDirectory, "runtime");
    const std::vector<std::string> systems = OfficialRuntimeSystemNames(conventions);
    // A component folder c is tried as runtime/c/<system>/c for every system name, e.g.
    // runtime/c/linux/c then runtime/c/linux-i386/c on Linux.
    for (const std::string& component : SortedSubdirectories(runtimes, conventions.pathSeparator)) {
        const std::string componentFolder = JoinPath(conventions, runtimes, component);
        for (const std::string& system : systems) {
            found.AddHome(
                JoinPath(conventions, JoinPath(conventions, componentFolder, system), component));
        }
    }
}

void SearchJavaHome(Collector& found, const JavaSearchPlaces& places) {
    if (!places.javaHome) {
        return;
    }
    const std::string home =
        WithoutTrailingSeparator(*places.javaHome, places.conventions.pathSeparator);
    // A relative JAVA_HOME is ignored, as its meaning would depend on the launcher's working
    // folder.
    if (IsAbsolute(home, places.conventions)) {
        found.AddHome(home);
    }
}

void SearchPath(Collector& found, const JavaSearchPlaces& places) {
    if (!places.path) {
        return;
    }
    const PlatformConventions& conventions = places.conventions;
    // PATH's list separator is the classpath's: ':' here, ';' on Windows.
    const std::string& text = *places.path;
    std::size_t start = 0;
    // The `<=` lets a trailing separator yield one last empty entry, which the absolute test then
    // skips. "/usr/bin:/opt/j/bin" is read as its two folders, and the loop ends once start passes
    // the end.
    while (start <= text.size()) {
        std::size_t end = text.find(conventions.classpathSeparator, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string folder =
            WithoutTrailingSeparator(text.substr(start, end - start), conventions.pathSeparator);
        start = end + 1;
        if (!IsAbsolute(folder, conventions)) {
            continue;
        }
        const std::string candidate = JoinPath(conventions, folder, conventions.javaExecutableName);
        if (!IsExecutableFile(candidate)) {
            continue;
        }
        const std::string resolved = ResolvedFilePath(candidate);
        // Passing the resolved path lets AddExecutable find the home above the real bin folder,
        // not above the folder holding a link.
        found.AddExecutable(resolved.empty() ? candidate : resolved);
    }
}

// One registered home, so that FindJavaRuntimes' rules apply to each registration alike.
class RegisteredHome : public JavaRegistry {
  public:
    explicit RegisteredHome(const std::string& home) : m_home(home) {}
    std::string CurrentJavaHome() const override { return m_home; }

  private:
    // A reference, so the string must outlive this object. The loop element does, as each object
    // lives for one call only.
    const std::string& m_home;
};

void SearchRegisteredSiblings(Collector& found, const JavaSearchPlaces& places) {
    if (places.registry == nullptr) {
        return;
    }
    for (const std::string& home : places.registry->RegisteredJavaHomes()) {
        JavaRuntimeList siblings;
        (void)FindJavaRuntimes(siblings, RegisteredHome(home), places.conventions);
        for (JavaRuntime& runtime : siblings) {
            found.Add(std::move(runtime));
        }
    }
}

}  // namespace

std::vector<std::string> OfficialRuntimeSystemNames(const PlatformConventions& conventions) {
    // Any key other than "windows" and "osx" gets the Linux names.
    if (conventions.nativesOsKey == "windows") {
        return {"windows-x64", "windows-x86", "windows-arm64"};
    }
    if (conventions.nativesOsKey == "osx") {
        return {"mac-os", "mac-os-arm64"};
    }
    return {"linux", "linux-i386"};
}

int FindJavaRuntimesEverywhere(JavaRuntimeList& list, const JavaSearchPlaces& places) {
    Collector found(list, places.conventions);
    SearchBesideProgram(found, places);
    SearchGameRuntimes(found, places);
    SearchJavaHome(found, places);
    SearchPath(found, places);
    SearchRegisteredSiblings(found, places);
    // Counts only newly appended runtimes, not dropped duplicates.
    return found.Added();
}

JavaSearchPlaces HostJavaSearchPlaces(const std::string& programDirectory,
                                      const std::string& gameDirectory,
                                      const JavaRegistry* registry) {
    JavaSearchPlaces places;
    places.programDirectory = programDirectory;
    places.gameDirectory = gameDirectory;
    // Read once here; later changes to the environment do not affect these places.
    places.javaHome = EnvironmentVariable("JAVA_HOME");
    places.path = EnvironmentVariable("PATH");
    places.registry = registry;
    places.conventions = HostConventions();
    return places;
}

}  // namespace tavrin
