/*
 * Checks that a jar's manifest names it as the authentication agent, then builds the two JVM
 * arguments that load it. JarManifestAttribute opens the jar through ZipArchive and reads
 * META-INF/MANIFEST.MF up to a size cap. It splits the main section into logical lines with
 * MainSection and returns the trimmed value of the first line whose name matches.
 * AuthlibAgentArguments compares the Implementation-Title against kAuthlibInjectorTitle and
 * Base64-encodes the service metadata with Base64Encode.
 */
#include "launch/AuthlibAgent.h"

#include "common/Text.h"
#include "launch/ZipArchive.h"

namespace tavrin {

namespace {

constexpr const char* kManifestEntry = "META-INF/MANIFEST.MF";
// A manifest is a few hundred bytes; more than this is no manifest worth reading.
constexpr std::uint64_t kManifestLimit = 1024u * 1024u;

// The manifest's main section as logical lines: line ends of any kind, continuation lines
// (starting with one space) joined to the line before, ending at the first empty line.
std::vector<std::string> MainSection(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(at, end - at);
        at = end;
        // A CRLF pair, a lone CR or a lone LF each count as one line end, and CR followed by LF is
        // consumed together.
        if (at < text.size() && text[at] == '\r') {
            ++at;
        }
        if (at < text.size() && text[at] == '\n') {
            ++at;
        }
        if (line.empty()) {
            break;
        }
        // Drops exactly one leading space, so "Implementation-Title: authlib-inj" followed by "
        // ector" becomes one line ending in "authlib-injector". A first line that starts with a
        // space has nothing to join and is kept as it stands.
        if (line.front() == ' ' && !lines.empty()) {
            lines.back().append(line.substr(1));
        } else {
            lines.emplace_back(line);
        }
    }
    return lines;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Each full 3-byte group becomes 4 characters: "Man" (0x4D 0x61 0x6E) gives indexes 19, 22, 5
    // and 46, which are "TWFu".
    for (; i + 3 <= bytes.size(); i += 3) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        const auto c = static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[a >> 2];
        out += kAlphabet[((a & 0x03) << 4) | (b >> 4)];
        out += kAlphabet[((b & 0x0F) << 2) | (c >> 6)];
        out += kAlphabet[c & 0x3F];
    }
    // One leftover byte gives two characters and "==" ("M" becomes "TQ=="); two leftover bytes
    // give three characters and "=" ("Ma" becomes "TWE=").
    if (i < bytes.size()) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const bool two = i + 1 < bytes.size();
        const auto b = two ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        out += kAlphabet[a >> 2];
        out += kAlphabet[((a & 0x03) << 4) | (b >> 4)];
        out += two ? kAlphabet[(b & 0x0F) << 2] : '=';
        out += '=';
    }
    return out;
}

Result<std::string> JarManifestAttribute(const std::string& jarPath, std::string_view name) {
    Result<ZipArchive> archive = ZipArchive::Open(jarPath);
    if (!archive) {
        return MakeError("not a jar (zip archive) that can be read", jarPath);
    }
    const ZipEntry* manifest = archive.Value().Find(kManifestEntry);
    // The entry's stated size is checked before anything is read, and the read is capped at the
    // same limit.
    if (manifest == nullptr || manifest->size > kManifestLimit) {
        return MakeError("the jar holds no readable " + std::string(kManifestEntry), jarPath);
    }
    Result<std::string> read = archive.Value().ReadText(*manifest, kManifestLimit);
    if (!read) {
        return MakeError("the jar's " + std::string(kManifestEntry) + " cannot be read", jarPath);
    }
    const std::string& text = read.Value();
    for (const std::string& line : MainSection(text)) {
        const std::size_t colon = line.find(':');
        // The colon must sit right after the name, so the line "Implementation-Title-Extra: x"
        // does not match the name "Implementation-Title"; the first matching line wins.
        if (colon != std::string::npos && colon == name.size() && StartsWith(line, name, true)) {
            return TrimBlanks(std::string_view(line).substr(colon + 1));
        }
    }
    return std::string();
}

Result<std::vector<std::string>> AuthlibAgentArguments(const AuthlibAgent& agent) {
    if (agent.apiRoot.empty()) {
        return MakeError("the authentication agent needs the account service's API root",
                         agent.jarPath);
    }
    Result<std::string> title = JarManifestAttribute(agent.jarPath, "Implementation-Title");
    if (!title) {
        return MakeError("the authentication agent was refused: " + title.GetError().message,
                         agent.jarPath);
    }
    // The comparison is exact after trimming, so a missing attribute, which comes back as "", is
    // refused as well.
    if (title.Value() != kAuthlibInjectorTitle) {
        return MakeError(
            "the authentication agent was refused: its manifest says Implementation-Title: \"" +
                title.Value() + "\", not \"" + std::string(kAuthlibInjectorTitle) +
                "\"; the game does not start with a foreign agent inside it",
            agent.jarPath);
    }
    return std::vector<std::string>{
        "-javaagent:" + agent.jarPath + "=" + agent.apiRoot,
        "-Dauthlibinjector.yggdrasil.prefetched=" + Base64Encode(agent.metadata),
    };
}

}  // namespace tavrin
