#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/JsonDocument.h"
#include "launch/GameContext.h"
#include "launch/GameFiles.h"

namespace tavrin {

// The versions a launch draws on: the selected version, then the parent its manifest names
// in "inheritsFrom" (when that is not empty). The parent's own parent is not followed. The
// last entry is the version whose client jar is run.
using VersionChain = std::vector<std::string>;

// Reads and parses the manifest <game>/versions/<id>/<id>.json. A UTF-8 byte-order mark at
// the start is skipped. A missing or unreadable file gives a document that holds nothing,
// so every read on it is empty.
JsonDocument ReadManifest(const GameContext& context, const std::string& versionId,
                          const GameFiles& files = {});

// The chain given the selected version's parsed manifest.
VersionChain ChainFromManifest(const std::string& versionId, const JsonDocument& selected);

// The manifests of one launch, each read once: entry i belongs to Chain()[i]. Built by the
// launch's preparation and handed to its steps; it lives for that one launch and is used on
// the launching thread only.
class LaunchManifests {
  public:
    static LaunchManifests Load(const GameContext& context, const std::string& versionId,
                                const GameFiles& files = {});

    const VersionChain& Chain() const { return m_chain; }
    std::size_t Size() const { return m_documents.size(); }
    const JsonDocument& Manifest(std::size_t index) const { return m_documents.at(index); }
    const JsonDocument& Selected() const { return m_documents.front(); }

  private:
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

// The asset index name: the selected manifest's "assets", else its parent's.
std::string AssetIndexName(const LaunchManifests& manifests);

// The selected manifest's "mainClass"; the parent is not consulted.
std::string MainClass(const LaunchManifests& manifests);

}  // namespace tavrin
