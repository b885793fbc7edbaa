#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launch/GameContext.h"
#include "launch/GameFiles.h"
#include "launch/VersionManifest.h"

namespace tavrin {

// What one extraction did. The window ignores it; tests and the command line read it.
struct NativesReport {
    int jarsUnpacked = 0;                  // native jars opened and walked through
    std::vector<std::string> missingJars;  // native jars that do not exist or cannot be read
    int filesWritten = 0;                  // files written anew or replaced
    int filesUnchanged = 0;                // files already there with the same bytes
    int directoriesCreated = 0;
    // Entries that were not unpacked, each as "<jar>: <entry>: <why>": names that would
    // leave the natives folder, symbolic links, files that could not be written.
    std::vector<std::string> skippedEntries;
};

// The name below the natives folder that an entry named `entryName` is unpacked to, with '/'
// between its parts (a trailing '/' kept for directory entries), or nothing when the entry
// must not be unpacked. Backslashes count as separators; a drive prefix ("C:"), leading
// separators and everything up to and including the last ".." part are removed, "." and
// empty parts are dropped, so the result always stays below the folder.
std::optional<std::string> NativesEntryName(std::string_view entryName);

// <libraries>/<group with '.' as separators>/<artifact>/<version>/<artifact>-<version>-
// <classifier>.jar for a library `name` "group:artifact:version[:...]"; empty when the name
// has fewer than three parts.
std::string NativeJarPath(const GameContext& context, const std::string& name,
                          const std::string& classifier);

// Unpacks every entry of the jar at `jarPath` into `nativesDirectory`, in entry order (later
// entries of the same name replace earlier ones). Files are written under a temporary name
// beside their place and renamed into it, so a half-written library never replaces a good
// one; a file whose bytes are already there is left alone; a file that cannot be replaced
// keeps its old content. Nothing is written outside `nativesDirectory` and no link is made.
// False when the jar cannot be opened (then it is listed in missingJars).
bool UnpackNativeJar(const std::string& jarPath, const std::string& nativesDirectory,
                     NativesReport& report);

// Unpacks the native-library jars of the version and its parents into the natives folder
// (<game directory>/$natives, created when missing; only that last level is created). For
// each library element with a "natives" object, the classifier is the member named by the
// conventions' nativesOsKey ("linux" here) with "${arch}" replaced by ArchitectureText().
// Missing jars are skipped. Runs on the launching thread, before the launch.
NativesReport ExtractNatives(const GameContext& context, const std::string& versionId,
                             const GameFiles& files = {});
// The same over a chain already read.
NativesReport ExtractNatives(const GameContext& context, const LaunchManifests& manifests,
                             const GameFiles& files = {});

}  // namespace tavrin
