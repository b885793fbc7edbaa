#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/JsonDocument.h"
#include "launch/GameContext.h"
#include "launch/GameFiles.h"
#include "launch/Rules.h"
#include "launch/VersionManifest.h"
#include "platform/Conventions.h"

namespace tavrin {

// One library chosen for the classpath.
struct LibraryEntry {
    std::string name;          // "group:artifact:version[:more]" as the manifest writes it
    std::string relativePath;  // below <game>/libraries, see LibraryRelativePath
};

// group (dots turned into path separators) / artifact / version / artifact-version.jar, from
// a "group:artifact:version" name; parts after the third are ignored. Empty when the name
// has fewer than three parts.
std::string LibraryRelativePath(std::string_view name, const PlatformConventions& conventions);

// The classpath libraries of one manifest, in manifest order: elements without a "natives"
// object whose first rule does not name the os "osx". Only the first rule's os name counts;
// its action is not looked at. Elements whose "name" has fewer than three parts are skipped.
std::vector<LibraryEntry> ListManifestLibraries(const JsonDocument& doc,
                                                const PlatformConventions& conventions);

// The Maven path of a library name "group:artifact:version[:classifier][@ext]" below the
// libraries folder: group (dots turned into separators) / artifact / version /
// artifact-version[-classifier].ext, ext "jar" unless "@ext" names another. Empty when the
// name has fewer than three parts or a part that would leave the folder ("..", a separator).
std::string MavenRelativePath(std::string_view name, const PlatformConventions& conventions);

// "group:artifact:classifier" of a library name: what tells two entries of one library
// apart regardless of their versions.
std::string LibraryKey(std::string_view name);

// The classpath libraries of a chain of the modern form, in chain order (selected first),
// then manifest order: entries whose rules allow them here; a path from
// "downloads.artifact.path" when present, else from the name; entries with an old
// "natives" map only through their "downloads.artifact". One entry per LibraryKey: the
// first met wins, so a child's library replaces the parent's of another version.
std::vector<LibraryEntry> ModernClasspathLibraries(const LaunchManifests& manifests,
                                                   const RuleEnvironment& environment,
                                                   const PlatformConventions& conventions);

// The library paths of the whole chain: chain order, then manifest order. No de-duplication.
std::vector<std::string> CollectLibraries(const GameContext& context,
                                          const LaunchManifests& manifests);
std::vector<std::string> CollectLibraries(const GameContext& context, const std::string& versionId,
                                          const GameFiles& files = {});

// Those of `paths` that name an existing regular file, order unchanged.
std::vector<std::string> ExistingLibraries(const std::vector<std::string>& paths,
                                           const GameFiles& files = {});
std::vector<std::string> ExistingLibraries(const GameContext& context, const std::string& versionId,
                                           const GameFiles& files = {});

// Every path in double quotes followed directly by the list separator, all concatenated:
// "a";"b"; on Windows, "a":"b": on Linux. The client jar is appended right behind it.
std::string ClasspathText(const std::vector<std::string>& paths,
                          const PlatformConventions& conventions);

}  // namespace tavrin
