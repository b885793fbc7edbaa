/*
 * Reads version manifests and resolves their inheritsFrom links into a LaunchManifests, which
 * keeps ids and parsed documents in step, from the selected version to its furthest ancestor. Walk
 * follows inheritsFrom until a manifest names no parent, stopping on a repeated id or at
 * kMaxChainLength. Resolve runs it strictly with ReadManifestChecked and then CheckLaunchFields,
 * while Load runs it leniently with ReadManifest and always returns a chain. Nearest and
 * NearestHaving search in that order, so a child's value overrides its parents'. Bytes pass
 * through ManifestText before parsing, which drops a byte-order mark and converts non-ASCII text
 * to the narrow encoding.
 */
#include "launch/VersionManifest.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/ContainedName.h"
#include "common/Encoding.h"
#include "common/Text.h"

namespace tavrin {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// ORs every byte together, eight at a time through memcpy, which avoids misaligned reads. It then
// tests the high bit of each byte lane: any byte at or above 0x80 sets one. Empty text counts as
// ASCII.
bool IsAscii(std::string_view text) {
    // Eight bytes at a time: manifests run to tens of kilobytes.
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        any |= word;
    }
    for (; i < text.size(); ++i) {
        any |= static_cast<unsigned char>(text[i]);
    }
    return (any & 0x8080808080808080ULL) == 0;
}

// Each contribution starts with a space, so the merged text begins with one; MergeGameArguments
// trims it.
void AppendWords(std::string& collected, const std::string& words) {
    collected += ' ';
    collected += words;
}

// The game-argument words one manifest contributes, joined by single spaces; empty when none.
std::string ManifestGameArguments(const JsonDocument& doc) {
    std::string collected;
    const std::string legacy = doc.GetText("minecraftArguments");
    // The old single-text form is appended whole, before any arguments.game words of the same
    // manifest.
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
    // For example, ["--a", {value:["--b","x"]}] gives only "--a", while [{value:["--b","x"]}]
    // gives "--b". Rules are not evaluated here.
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

namespace {

// The manifest's text as the parser takes it: without a byte-order mark, in the narrow
// encoding. ASCII text is the same in every narrow encoding, so only other text needs the
// conversion.
std::string ManifestText(std::string bytes) {
    // The mark is removed before the ASCII test, so a file that is ASCII apart from the mark skips
    // the conversion.
    if (StartsWith(bytes, kByteOrderMark)) {
        bytes.erase(0, kByteOrderMark.size());
    }
    if (IsAscii(bytes)) {
        return bytes;  // moved out, not copied
    }
    return Utf8ToAnsi(bytes);
}

// "line L, column C" (both from 1, columns in bytes) of a byte offset into `text`.
std::string LineAndColumn(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// For example, chain {a, b} with last a gives "a -> b -> a", showing where a loop closes.
std::string ChainText(const VersionChain& chain, const std::string& last) {
    std::string text;
    for (const std::string& id : chain) {
        text += id;
        text += " -> ";
    }
    return text + last;
}

}  // namespace

JsonDocument ReadManifest(const GameContext& context, const std::string& versionId,
                          const GameFiles& files) {
    JsonDocument doc;
    // A rejected id and a missing file both end in a document that holds nothing, which Load's
    // reader turns into an error.
    if (!CheckSingleName(versionId, "version id")) {
        doc.Parse({});
        return doc;
    }
    std::optional<std::string> bytes = files.ReadBytes(context.ManifestPath(versionId));
    // Parse fails on empty text, which leaves the document holding nothing.
    doc.ParseString(ManifestText(bytes ? std::move(*bytes) : std::string()));
    return doc;
}

Result<JsonDocument> ReadManifestChecked(const GameContext& context, const std::string& versionId,
                                         const GameFiles& files) {
    // A name from outside (a parent, a list, the command line) must not lead the read out of
    // versions/.
    if (Result<void> contained = CheckSingleName(versionId, "version id"); !contained) {
        return contained.GetError();
    }
    const std::string path = context.ManifestPath(versionId);
    std::optional<std::string> bytes = files.ReadBytes(path);
    // Walk matches the start of the messages returned here to reword a parent's failure in terms
    // of the child that names it. Changing their wording changes that.
    if (!bytes) {
        return MakeError("unknown version \"" + versionId + "\": no manifest file", path);
    }
    const std::string text = ManifestText(std::move(*bytes));
    JsonDocument doc;
    // The reported position is into the text after mark removal and conversion, not into the raw
    // bytes.
    if (!doc.ParseString(text)) {
        return MakeError("the manifest of version \"" + versionId + "\" is not valid JSON at " +
                             LineAndColumn(text, doc.ParseErrorOffset()) + " (" +
                             doc.ParseErrorReason() + ")",
                         path);
    }
    // Valid JSON that is not an object, such as an array or a number, is refused, because every
    // later lookup reads named members.
    if (doc.TypeOf("") != JsonValueType::Object) {
        return MakeError("the manifest of version \"" + versionId + "\" is not a JSON object",
                         path);
    }
    return doc;
}

VersionChain ChainFromManifest(const std::string& versionId, const JsonDocument& selected) {
    VersionChain chain{versionId};
    if (!selected.Exists("inheritsFrom")) {
        return chain;
    }
    // Only the direct parent is read. A missing or empty inheritsFrom gives a one-element chain.
    std::string parent = selected.GetText("inheritsFrom");
    if (!parent.empty()) {
        chain.push_back(std::move(parent));
    }
    return chain;
}

template <typename Read>
Result<LaunchManifests> LaunchManifests::Walk(const std::string& versionId, const Read& read,
                                              bool strict) {
    LaunchManifests manifests;
    std::string next = versionId;
    // Each id is checked against the ids already read, and the walk also stops at kMaxChainLength.
    // For example, a inherits b and b inherits a gives "a -> b -> a". Strict mode reports both
    // cases as a loop; lenient mode keeps what was read so far.
    while (!next.empty()) {
        if (std::find(manifests.m_chain.begin(), manifests.m_chain.end(), next) !=
                manifests.m_chain.end() ||
            manifests.m_chain.size() >= kMaxChainLength) {
            if (strict) {
                return MakeError("versions inherit from each other in a loop: " +
                                 ChainText(manifests.m_chain, next));
            }
            break;
        }
        Result<JsonDocument> doc = read(next);
        if (!doc) {
            // A failure of the first id passes through unchanged. Only a parent's failure is
            // reworded to name the child that points to it.
            if (strict && !manifests.m_chain.empty() &&
                StartsWith(doc.GetError().message, "the version id")) {
                return MakeError(
                    "version \"" + manifests.m_chain.back() +
                        "\" names a parent that cannot be used: " + doc.GetError().message,
                    doc.GetError().context);
            }
            if (strict && !manifests.m_chain.empty() &&
                StartsWith(doc.GetError().message, "unknown version")) {
                return MakeError("version \"" + manifests.m_chain.back() + "\" inherits from \"" +
                                     next + "\", which is not installed",
                                 doc.GetError().context);
            }
            if (strict) {
                return doc.GetError();
            }
            // Read leniently: the version stays in the chain and its manifest holds nothing.
            manifests.m_chain.push_back(next);
            manifests.m_documents.emplace_back();
            manifests.m_documents.back().Parse({});
            break;
        }
        manifests.m_chain.push_back(next);
        manifests.m_documents.push_back(std::move(doc).Value());
        // An empty inheritsFrom ends the loop.
        next = manifests.m_documents.back().GetText("inheritsFrom");
    }
    return manifests;
}

Result<LaunchManifests> LaunchManifests::Resolve(const GameContext& context,
                                                 const std::string& versionId,
                                                 const GameFiles& files) {
    // An empty id would make Walk return an empty chain, on which CheckLaunchFields could not name
    // m_chain.front().
    if (versionId.empty()) {
        return MakeError("no version given");
    }
    Result<LaunchManifests> walked = Walk(
        versionId, [&](const std::string& id) { return ReadManifestChecked(context, id, files); },
        true);
    if (!walked) {
        return walked;
    }
    if (Result<void> fields = walked.Value().CheckLaunchFields(); !fields) {
        return fields.GetError();
    }
    return walked;
}

// Only the nearest non-empty jar is name-checked, the one ClientJarId picks. A non-text jar in any
// manifest before it refuses the chain.
Result<void> LaunchManifests::CheckLaunchFields() const {
    // The client jar's version id becomes a path below versions/ on the classpath.
    for (std::size_t i = 0; i < m_documents.size(); ++i) {
        if (!m_documents[i].Exists("jar")) {
            continue;
        }
        if (m_documents[i].TypeOf("jar") != JsonValueType::Text) {
            return MakeError("the \"jar\" of version \"" + m_chain[i] + "\" is not a text");
        }
        const std::string jar = m_documents[i].GetText("jar");
        if (jar.empty()) {
            continue;
        }
        if (Result<void> contained = CheckSingleName(jar, "client jar version"); !contained) {
            return MakeError("version \"" + m_chain[i] + "\": " + contained.GetError().message);
        }
        break;
    }
    // Java is never started with an empty main class, or with the text of something else.
    for (std::size_t i = 0; i < m_documents.size(); ++i) {
        if (!m_documents[i].Exists("mainClass")) {
            continue;
        }
        if (m_documents[i].TypeOf("mainClass") != JsonValueType::Text) {
            return MakeError("the \"mainClass\" of version \"" + m_chain[i] +
                             "\" is not a text, so the game cannot be started");
        }
        if (!m_documents[i].GetText("mainClass").empty()) {
            return {};
        }
    }
    return MakeError("no manifest of version \"" + m_chain.front() +
                     "\" names a \"mainClass\", so the game cannot be started");
}

LaunchManifests LaunchManifests::Load(const GameContext& context, const std::string& versionId,
                                      const GameFiles& files) {
    Result<LaunchManifests> walked = Walk(
        versionId,
        [&](const std::string& id) -> Result<JsonDocument> {
            JsonDocument doc = ReadManifest(context, id, files);
            // ReadManifest signals failure only through a document that holds nothing, so this
            // reader turns that into an error for the lenient walk.
            if (doc.TypeOf("") == JsonValueType::Nothing) {
                return MakeError("unreadable");
            }
            return doc;
        },
        false);
    // A non-strict Walk has no path that returns an error, so Value() is present here.
    return std::move(walked).Value();
}

bool LaunchManifests::IsModern() const {
    for (const JsonDocument& doc : m_documents) {
        // An arguments.jvm in any manifest of the chain, including an ancestor's, makes the whole
        // chain modern.
        if (doc.Exists("arguments.jvm")) {
            return true;
        }
    }
    return false;
}

std::string LaunchManifests::Nearest(std::string_view path) const {
    for (const JsonDocument& doc : m_documents) {
        std::string text = doc.GetText(path);
        // Empty texts are skipped, so a child's "" does not hide a parent's value.
        if (!text.empty()) {
            return text;
        }
    }
    return {};
}

std::size_t LaunchManifests::NearestHaving(std::string_view path) const {
    for (std::size_t i = 0; i < m_documents.size(); ++i) {
        // This tests existence, not content, so an empty block in a child hides the parent's. It
        // returns Size() when none has the path, which callers compare against before calling
        // Manifest.
        if (m_documents[i].Exists(path)) {
            return i;
        }
    }
    return m_documents.size();
}

std::string LaunchManifests::ClientJarId() const {
    std::string jar = Nearest("jar");
    // With no jar anywhere, the last id, the furthest ancestor, names the client jar.
    return jar.empty() ? m_chain.back() : jar;
}

VersionChain ResolveVersionChain(const GameContext& context, const std::string& versionId,
                                 const GameFiles& files) {
    return LaunchManifests::Load(context, versionId, files).Chain();
}

std::string MergeGameArguments(const LaunchManifests& manifests) {
    std::string collected;
    for (std::size_t i = 0; i < manifests.Size(); ++i) {
        collected += ManifestGameArguments(manifests.Manifest(i));
    }
    // TrimSpaces drops the leading space that each manifest's contribution starts with.
    return TrimSpaces(UniqueJoin(collected, " "));
}

std::string MergeGameArguments(const GameContext& context, const std::string& versionId,
                               const GameFiles& files) {
    return MergeGameArguments(LaunchManifests::Load(context, versionId, files));
}

std::string AssetIndexName(const LaunchManifests& manifests) {
    return manifests.Nearest("assets");
}

std::string MainClass(const LaunchManifests& manifests) {
    return manifests.Nearest("mainClass");
}

int RequiredJavaMajor(const LaunchManifests& manifests) {
    const std::size_t at = manifests.NearestHaving("javaVersion.majorVersion");
    if (at == manifests.Size()) {
        return 0;
    }
    const double major = manifests.Manifest(at).GetNumber("javaVersion.majorVersion");
    // Values outside 1 to 999, including 0 and negatives, give 0; 17.5 gives 17.
    return major >= 1 && major < 1000 ? static_cast<int>(major) : 0;
}

std::string LoggingClient(const LaunchManifests& manifests) {
    const std::size_t at = manifests.NearestHaving("logging.client");
    // The true flag returns the value as its JSON text, the same form RuleChecker reads rules in.
    return at == manifests.Size() ? std::string()
                                  : manifests.Manifest(at).GetText("logging.client", true);
}

}  // namespace tavrin
