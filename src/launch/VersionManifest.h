#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/JsonDocument.h"
#include "common/Result.h"
#include "launch/GameContext.h"
#include "launch/GameFiles.h"

namespace tavrin {

// The versions a launch draws on: the selected version, then the parent its manifest names
// in "inheritsFrom" (when that is not empty), then that one's parent, and so on. The last
// entry is the root of the chain.
using VersionChain = std::vector<std::string>;

// How many versions a chain may hold; a longer one is taken for a loop the walk missed.
inline constexpr std::size_t kMaxChainLength = 32;

// Reads and parses the manifest <game>/versions/<id>/<id>.json. A UTF-8 byte-order mark at
// the start is skipped. A missing or unreadable file gives a document that holds nothing,
// so every read on it is empty.
JsonDocument ReadManifest(const GameContext& context, const std::string& versionId,
                          const GameFiles& files = {});

// The same, but says why a manifest cannot be used: no file there, or text that is not JSON
// (with the line and column where it breaks).
Result<JsonDocument> ReadManifestChecked(const GameContext& context, const std::string& versionId,
                                         const GameFiles& files = {});

// The selected version and the parent its parsed manifest names (one level).
VersionChain ChainFromManifest(const std::string& versionId, const JsonDocument& selected);

// The manifests of one launch, each read once: entry i belongs to Chain()[i]. Built by the
// launch's preparation and handed to its steps; it lives for that one launch and is used on
// the launching thread only.
class LaunchManifests {
  public:
    // The whole chain, or why it cannot be launched: a manifest missing or not JSON, a
    // parent that is not installed, or versions that inherit from each other in a loop.
    // Also refused: a parent or client jar id that would lead out of versions/, and a chain
    // without a non-empty text "mainClass" (nearest first; any other type is refused).
    static Result<LaunchManifests> Resolve(const GameContext& context, const std::string& versionId,
                                           const GameFiles& files = {});
    // The chain as far as it can be read (no check of "jar" or "mainClass"): a missing or broken
    // manifest reads as holding nothing (and so ends the walk), and a version met a second time
    // ends it too.
    static LaunchManifests Load(const GameContext& context, const std::string& versionId,
                                const GameFiles& files = {});

    // True when some manifest of the chain has "arguments.jvm": the command is then built
    // from the manifests' own JVM arguments.
    bool IsModern() const;

    // The text at `path` of the nearest manifest (selected first) where it is not empty.
    std::string Nearest(std::string_view path) const;
    // The index of the nearest manifest that has something at `path`, or Size() when none.
    std::size_t NearestHaving(std::string_view path) const;

    // The version whose client jar is run: the nearest "jar" field, else the chain's root.
    std::string ClientJarId() const;

    const VersionChain& Chain() const { return m_chain; }
    std::size_t Size() const { return m_documents.size(); }
    const JsonDocument& Manifest(std::size_t index) const { return m_documents.at(index); }
    const JsonDocument& Selected() const { return m_documents.front(); }

  private:
    Result<void> CheckLaunchFields() const;

    template <typename Read>
    static Result<LaunchManifests> Walk(const std::string& versionId, const Read& read,
                                        bool strict);

    VersionChain m_chain;
    std::vector<JsonDocument> m_documents;
};

VersionChain ResolveVersionChain(const GameContext& context, const std::string& versionId,
                                 const GameFiles& files = {});

// The merged game-argument template with its placeholders still in it, or empty text when
// the chain yields no arguments. Every manifest of the chain contributes, selected version
// first: its "minecraftArguments", then the texts of "arguments.game" (or, when that holds
// no texts, the first element of each rule's "value" array). Repeated words are kept once,
// at their first place; runs of spaces collapse.
std::string MergeGameArguments(const LaunchManifests& manifests);
std::string MergeGameArguments(const GameContext& context, const std::string& versionId,
                               const GameFiles& files = {});

// The asset index name: the nearest manifest's "assets".
std::string AssetIndexName(const LaunchManifests& manifests);

// The nearest manifest's "mainClass".
std::string MainClass(const LaunchManifests& manifests);

// The Java major version the chain asks for ("javaVersion.majorVersion" of the nearest
// manifest that has one), or 0 when none does.
int RequiredJavaMajor(const LaunchManifests& manifests);

// The nearest manifest's "logging.client" block as JSON text, or empty. An empty
// "logging": {} (as a loader writes it) does not hide its parent's block.
std::string LoggingClient(const LaunchManifests& manifests);

}  // namespace tavrin
