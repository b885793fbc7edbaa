/*
 * Builds the command-line arguments that follow the Java executable for a chain of the modern
 * form. ChainArguments walks the manifests parent first and, through AppendAllowedArguments and
 * one RuleChecker, collects the raw arguments whose rules allow them. BuildModernArguments first
 * sets the features those rules test, then builds the classpath and a table of placeholder values.
 * AppendFilled then fills the raw JVM and game arguments into one list, around the launcher's own
 * flags and the main class. The features must be in the environment before the arguments are
 * gathered, since the rules read them.
 */
#include "launch/ModernArguments.h"

#include <unordered_map>

#include "common/Text.h"
#include "launch/LaunchArguments.h"
#include "launch/Libraries.h"
#include "launch/SplitCommandLine.h"

namespace tavrin {

namespace {

// These are feature names that the manifests' rules test. The first is set only when both window
// width and height are given. The second is set only when a server is given and some game rule of
// the chain names it.
constexpr std::string_view kCustomResolution = "has_custom_resolution";
constexpr std::string_view kQuickPlayMultiplayer = "is_quick_play_multiplayer";

// One argument as a manifest writes it, placeholders still in it.
using RawArguments = std::vector<std::string>;

// The items of one "arguments.<kind>" array that apply here: texts as they are, objects
// when their rules allow them, with a "value" that is a text or an array of texts.
void AppendAllowedArguments(const JsonDocument& doc, const std::string& array, RuleChecker& rules,
                            RawArguments& out) {
    const int count = doc.Count(array);
    for (int i = 0; i < count; ++i) {
        const std::string item = array + "[" + std::to_string(i) + "]";
        // Items that are neither text nor object are skipped, as are non-text elements of a
        // "value" array.
        switch (doc.TypeOf(item)) {
            case JsonValueType::Text:
                out.push_back(doc.GetText(item));
                break;
            case JsonValueType::Object: {
                if (!rules.Allows(doc, item + ".rules")) {
                    break;
                }
                const std::string value = item + ".value";
                if (doc.TypeOf(value) == JsonValueType::Text) {
                    out.push_back(doc.GetText(value));
                } else if (doc.TypeOf(value) == JsonValueType::Array) {
                    const int values = doc.Count(value);
                    for (int v = 0; v < values; ++v) {
                        const std::string element = value + "[" + std::to_string(v) + "]";
                        if (doc.TypeOf(element) == JsonValueType::Text) {
                            out.push_back(doc.GetText(element));
                        }
                    }
                }
                break;
            }
            default:
                break;
        }
    }
}

// True when some rule of an "arguments.game" item of the chain asks for `feature`.
bool ChainOffersFeature(const LaunchManifests& manifests, std::string_view feature) {
    const std::string wanted(feature);
    for (std::size_t m = 0; m < manifests.Size(); ++m) {
        const JsonDocument& doc = manifests.Manifest(m);
        const int count = doc.Count("arguments.game");
        for (int i = 0; i < count; ++i) {
            const std::string rules = "arguments.game[" + std::to_string(i) + "].rules";
            const int ruleCount = doc.Count(rules);
            for (int r = 0; r < ruleCount; ++r) {
                // Only the key's existence is checked, not its value, and only the game arguments
                // of the chain are searched.
                if (doc.Exists(rules + "[" + std::to_string(r) + "].features." + wanted)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The JVM (or game) arguments of the chain, parent first. A manifest's old
// "minecraftArguments" replaces the game arguments gathered from its parents, as it always
// held the whole set.
RawArguments ChainArguments(const LaunchManifests& manifests, bool game,
                            const RuleEnvironment& environment) {
    RawArguments out;
    RuleChecker rules(environment);
    // Counts down from Size() so the last manifest, the parent, comes first; decrementing inside
    // the test avoids wrapping when the chain is empty.
    for (std::size_t m = manifests.Size(); m-- > 0;) {
        const JsonDocument& doc = manifests.Manifest(m);
        if (game) {
            const std::string legacy = doc.GetText("minecraftArguments");
            if (!legacy.empty()) {
                // Example: a parent with "arguments.game" [a, b] and a child with
                // "minecraftArguments" "x  y" leaves [x, y]; a later manifest with
                // "arguments.game" appends after those.
                out.clear();
                // Runs of spaces give empty words, which are dropped.
                for (std::string& word : SplitText(legacy, " ")) {
                    if (!word.empty()) {
                        out.push_back(std::move(word));
                    }
                }
                continue;
            }
        }
        AppendAllowedArguments(doc, game ? "arguments.game" : "arguments.jvm", rules, out);
    }
    return out;
}

bool Mentions(const RawArguments& arguments, std::string_view placeholder) {
    for (const std::string& argument : arguments) {
        if (argument.find(placeholder) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool IsOption(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

// Fills every argument; one whose placeholders leave it empty is dropped, and with it the
// option in front of it.
template <typename Lookup>
void AppendFilled(const RawArguments& raw, const Lookup& lookup, std::vector<std::string>& out) {
    // Example: raw ["--quickPlayMultiplayer", "${quickPlayMultiplayer}"] with an empty value
    // pushes the option, then finds the value empty and pops the option, leaving nothing. Only an
    // option written without placeholders is popped, and an argument already empty in the manifest
    // is kept.
    bool lastIsOption = false;  // out.back() is an option written in full by the manifest
    for (const std::string& argument : raw) {
        const bool hasPlaceholder = argument.find("${") != std::string::npos;
        std::string filled = hasPlaceholder ? FillNamedPlaceholders(argument, lookup) : argument;
        if (hasPlaceholder && filled.empty()) {
            if (lastIsOption) {
                out.pop_back();
            }
            lastIsOption = false;
            continue;
        }
        // A filled value never counts as an option, so a value starting with "-" is never popped
        // by the next empty argument.
        lastIsOption = !hasPlaceholder && IsOption(filled);
        out.push_back(std::move(filled));
    }
}

}  // namespace

// The host is the text before the first colon and the port the text after the last: "host:25566"
// gives host and 25566, and "a:b:c" gives a and c. With no colon or an empty side, every colon is
// removed and the port is 25565, so "host:" gives host on 25565. An empty or colon-only text gives
// nothing.
std::optional<ServerTarget> ParseServerAddress(std::string_view serverAddress) {
    if (serverAddress.empty()) {
        return std::nullopt;
    }
    const std::size_t firstColon = serverAddress.find(':');
    const std::size_t lastColon = serverAddress.rfind(':');
    const std::string_view host = firstColon == std::string_view::npos
                                      ? std::string_view()
                                      : serverAddress.substr(0, firstColon);
    const std::string_view port = lastColon == std::string_view::npos
                                      ? std::string_view()
                                      : serverAddress.substr(lastColon + 1);
    if (!port.empty() && !host.empty()) {
        return ServerTarget{std::string(host), std::string(port)};
    }
    std::string bare = ReplaceAll(serverAddress, ":", "");
    if (bare.empty()) {
        return std::nullopt;
    }
    return ServerTarget{std::move(bare), "25565"};
}

std::string JoinArguments(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) {
        if (!text.empty()) {
            text += ' ';
        }
        text += QuoteArgument(argument);
    }
    return text;
}

std::vector<std::string> BuildModernArguments(
    const GameContext& context, const LaunchManifests& manifests, const LaunchRequest& request,
    const RuleEnvironment& machine, const Log4jProtection& log4j, const GameFiles& files) {
    const PlatformConventions& conventions = context.Conventions();
    const bool sizeGiven = !request.windowHeight.empty() && !request.windowWidth.empty();
    const std::optional<ServerTarget> server = ParseServerAddress(request.serverAddress);
    // Quick play needs both a parsed server and a chain that offers it.
    const bool quickPlay = server && ChainOffersFeature(manifests, kQuickPlayMultiplayer);

    // This is a copy, so the caller's machine environment gets none of the features added here.
    RuleEnvironment environment = machine;
    if (sizeGiven) {
        environment.features.insert(std::string(kCustomResolution));
    }
    if (quickPlay) {
        environment.features.insert(std::string(kQuickPlayMultiplayer));
    }

    const RawArguments gameRaw = ChainArguments(manifests, true, environment);
    // A chain with no game arguments yields nothing, before any JVM or classpath work is done.
    if (gameRaw.empty()) {
        return {};
    }
    const RawArguments jvmRaw = ChainArguments(manifests, false, environment);

    // The classpath: the chain's libraries that are there, the client jar last.
    const std::string librariesDirectory = context.LibrariesDirectory();
    std::vector<std::string> libraryPaths;
    for (const LibraryEntry& entry :
         ModernClasspathLibraries(manifests, environment, conventions)) {
        libraryPaths.push_back(JoinPath(conventions, librariesDirectory, entry.relativePath));
    }
    const std::string clientJarId = manifests.ClientJarId();
    std::string classpath;
    // Missing jars are dropped and each kept one is followed by the separator, so the client jar
    // closes the text. With a.jar, b.jar and ';' it reads a.jar;b.jar;<client jar>.
    for (const std::string& path : ExistingLibraries(libraryPaths, files)) {
        classpath += path;
        classpath += conventions.classpathSeparator;
    }
    classpath += context.ClientJarPath(clientJarId);

    const std::string assetsDirectory = context.AssetsDirectory();
    // game_assets takes <assets>/virtual/legacy when that folder exists, else the assets folder
    // itself.
    const std::string legacyAssets =
        JoinPath(conventions, JoinPath(conventions, assetsDirectory, "virtual"), "legacy");
    std::string assetIndex = AssetIndexName(manifests);
    // Falls back to the nearest manifest's assetIndex.id when AssetIndexName gives nothing.
    if (assetIndex.empty()) {
        assetIndex = manifests.Nearest("assetIndex.id");
    }
    // Without a token or UUID, each gets 32 random characters in upper case; the one token serves
    // both auth_access_token and auth_session.
    const std::string token =
        request.accessToken.empty() ? ToUpperAscii(RandomText(32)) : request.accessToken;
    const std::string uuid = request.uuid.empty() ? ToUpperAscii(RandomText(32)) : request.uuid;

    const std::unordered_map<std::string_view, std::string> shared = {
        {"auth_player_name", request.playerName},
        {"auth_uuid", uuid},
        {"auth_access_token", token},
        {"auth_session", token},
        {"user_properties", request.userProperties.empty() ? "{}" : request.userProperties},
        {"user_type", request.userType.empty() ? std::string("mojang") : request.userType},
        {"auth_xuid", request.xuid},
        // The official launcher's telemetry id: this launcher has none to give.
        {"clientid", std::string()},
        {"version_type", manifests.Nearest("type")},
        {"game_directory", context.gameDirectory},
        {"assets_root", assetsDirectory},
        {"game_assets", files.DirectoryExists(legacyAssets) ? legacyAssets : assetsDirectory},
        {"assets_index_name", assetIndex},
        {"natives_directory", context.NativesDirectory()},
        {"launcher_name", std::string(kLauncherBrand)},
        {"launcher_version", std::string(kLauncherVersion)},
        {"classpath", classpath},
        {"classpath_separator", std::string(1, conventions.classpathSeparator)},
        {"library_directory", librariesDirectory},
        {"file_separator", std::string(1, conventions.pathSeparator)},
        {"primary_jar_name", clientJarId + ".jar"},
        {"resolution_width", request.windowWidth},
        {"resolution_height", request.windowHeight},
        {"quickPlayMultiplayer", quickPlay ? server->host + ":" + server->port : std::string()},
    };
    // ${version_name} differs: the JVM's names the jar on the classpath, the game's the
    // version the player chose.
    const auto lookupIn = [&shared](const std::string& versionName) {
        // The returned lookup keeps a reference to shared, so it must not outlive this function;
        // versionName is held by value. Any name not in the table gives an empty text, which
        // AppendFilled treats as a missing value.
        return [&shared, versionName](std::string_view name) -> std::string {
            if (name == "version_name") {
                return versionName;
            }
            const auto found = shared.find(name);
            return found == shared.end() ? std::string() : found->second;
        };
    };

    // Order: the settings' JVM options, the launcher's fixed flags and heap, log4j, then the
    // manifests' JVM arguments, so the manifests' arguments follow every earlier one.
    std::vector<std::string> arguments = SplitCommandLine(request.jvmOptions);
    arguments.emplace_back("-XX:+UseG1GC");
    arguments.push_back("-Xmx" + request.maxMemoryMb + "m");
    arguments.emplace_back("-Dfml.ignoreInvalidMinecraftCertificates=true");
    arguments.emplace_back("-Dfml.ignorePatchDiscrepancies=true");
    for (std::string& argument : Log4jArguments(log4j)) {
        arguments.push_back(std::move(argument));
    }
    AppendFilled(jvmRaw, lookupIn(clientJarId), arguments);
    // These flags are added only when no manifest JVM argument mentions the placeholder.
    if (!Mentions(jvmRaw, "${natives_directory}")) {
        arguments.push_back("-Djava.library.path=" + context.NativesDirectory());
    }
    if (!Mentions(jvmRaw, "${classpath}")) {
        arguments.emplace_back("-cp");
        arguments.push_back(classpath);
    }
    arguments.insert(arguments.end(), request.javaAgentArguments.begin(),
                     request.javaAgentArguments.end());
    arguments.push_back(MainClass(manifests));
    AppendFilled(gameRaw, lookupIn(request.versionId), arguments);

    // When a game argument mentions ${resolution_width}, --height and --width are not added.
    if (sizeGiven && !Mentions(gameRaw, "${resolution_width}")) {
        arguments.insert(arguments.end(),
                         {"--height", request.windowHeight, "--width", request.windowWidth});
    }
    // With quick play the address goes in through ${quickPlayMultiplayer}, so --server and --port
    // are added only without it.
    if (server && !quickPlay) {
        arguments.insert(arguments.end(), {"--server", server->host, "--port", server->port});
    }
    return arguments;
}

}  // namespace tavrin
