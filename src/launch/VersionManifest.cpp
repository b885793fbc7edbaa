#include "launch/VersionManifest.h"

#include <string_view>

#include "common/Encoding.h"
#include "common/Text.h"

namespace tavrin {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsAscii(std::string_view text) {
    unsigned char any = 0;
    for (const char c : text) {
        any |= static_cast<unsigned char>(c);
    }
    return any < 0x80;
}

void AppendWords(std::string& collected, const std::string& words) {
    collected += ' ';
    collected += words;
}

// The game-argument words one manifest contributes, joined by single spaces; empty when none.
std::string ManifestGameArguments(const JsonDocument& doc) {
    std::string collected;
    const std::string legacy = doc.GetText("minecraftArguments");
    if (!legacy.empty()) {
        AppendWords(collected, legacy);
    }
    const int count = doc.Count("arguments.game");
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) {
        const std::string path = "arguments.game[" + std::to_string(i) + "]";
        if (doc.TypeOf(path) == JsonValueType::Text) {
            items.push_back(doc.GetText(path));
        }
    }
    if (items.empty()) {
        // Only rule objects: take the first element of each rule's "value" array.
        for (int i = 0; i < count; ++i) {
            const std::string path = "arguments.game[" + std::to_string(i) + "].value[0]";
            if (doc.TypeOf(path) == JsonValueType::Text) {
                items.push_back(doc.GetText(path));
            }
        }
    }
    if (!items.empty()) {
        AppendWords(collected, JoinText(items, " "));
    }
    return collected;
}

}  // namespace

JsonDocument ReadManifest(const GameContext& context, const std::string& versionId,
                          const GameFiles& files) {
    JsonDocument doc;
    const std::optional<std::string> bytes = files.ReadBytes(context.ManifestPath(versionId));
    std::string_view text = bytes ? std::string_view(*bytes) : std::string_view();
    if (StartsWith(text, kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    // Parse fails on empty text, which leaves the document holding nothing. ASCII text is
    // the same in every narrow encoding, so only other text needs the conversion.
    if (IsAscii(text)) {
        doc.Parse(text);
    } else {
        doc.Parse(Utf8ToAnsi(text));
    }
    return doc;
}

VersionChain ChainFromManifest(const std::string& versionId, const JsonDocument& selected) {
    VersionChain chain{versionId};
    if (!selected.Exists("inheritsFrom")) {
        return chain;
    }
    std::string parent = selected.GetText("inheritsFrom");
    if (!parent.empty()) {
        chain.push_back(std::move(parent));
    }
    return chain;
}

LaunchManifests LaunchManifests::Load(const GameContext& context, const std::string& versionId,
                                      const GameFiles& files) {
    LaunchManifests manifests;
    manifests.m_documents.push_back(ReadManifest(context, versionId, files));
    manifests.m_chain = ChainFromManifest(versionId, manifests.m_documents.front());
    for (std::size_t i = 1; i < manifests.m_chain.size(); ++i) {
        manifests.m_documents.push_back(ReadManifest(context, manifests.m_chain[i], files));
    }
    return manifests;
}

VersionChain ResolveVersionChain(const GameContext& context, const std::string& versionId,
                                 const GameFiles& files) {
    return ChainFromManifest(versionId, ReadManifest(context, versionId, files));
}

std::string MergeGameArguments(const LaunchManifests& manifests) {
    std::string collected;
    for (std::size_t i = 0; i < manifests.Size(); ++i) {
        collected += ManifestGameArguments(manifests.Manifest(i));
    }
    return TrimSpaces(UniqueJoin(collected, " "));
}

std::string MergeGameArguments(const GameContext& context, const std::string& versionId,
                               const GameFiles& files) {
    return MergeGameArguments(LaunchManifests::Load(context, versionId, files));
}

std::string AssetIndexName(const LaunchManifests& manifests) {
    std::string assets = manifests.Selected().GetText("assets");
    if (assets.empty() && manifests.Size() > 1) {
        assets = manifests.Manifest(1).GetText("assets");
    }
    return assets;
}

std::string MainClass(const LaunchManifests& manifests) {
    return manifests.Selected().GetText("mainClass");
}

}  // namespace tavrin
