/*
 * Builds the text that follows the Java path on the game's command line, together with the
 * argument list it splits into. A chain of the modern form gets its arguments from
 * BuildModernArguments, which are then joined into text. A chain of the old form gets its text
 * from BuildOldFormArguments, and SplitCommandLine splits that text back into argv. To build the
 * old form, FillPlaceholders fills the chain's game-argument template, and the JVM options,
 * classpath and main class are put in front of it. The two shorter overloads only load the
 * manifests or supply a scratch argv, then hand over to the full one.
 */
#include "launch/LaunchArguments.h"

#include <optional>
#include <random>
#include <vector>

#include "common/Text.h"
#include "launch/Libraries.h"
#include "launch/Log4jMend.h"
#include "launch/ModernArguments.h"
#include "launch/Rules.h"
#include "launch/SplitCommandLine.h"

namespace tavrin {

namespace {

// Callers pass only positions inside text, so the subtraction cannot wrap. Only ASCII upper-case
// letters are folded, so "${AUTH_UUID}" matches "${auth_uuid}".
bool MatchesAt(std::string_view text, std::size_t at, std::string_view placeholder) {
    if (text.size() - at < placeholder.size()) {
        return false;
    }
    for (std::size_t i = 0; i < placeholder.size(); ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != placeholder[i]) {  // the placeholders are lower case
            return false;
        }
    }
    return true;
}

// Each call draws fresh text, so an empty token and an empty UUID get different random values.
// ToUpperAscii leaves only digits and capitals.
std::string OrRandom(const std::string& value) {
    return value.empty() ? ToUpperAscii(RandomText(32)) : value;
}

}  // namespace

std::string FillPlaceholders(std::string_view text,
                             const std::array<std::string, kPlaceholderCount>& values) {
    std::string out;
    out.reserve(text.size() + 256);
    std::size_t i = 0;
    while (i < text.size()) {
        // Every placeholder begins with "${": only there is a table lookup worth it.
        if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '{') {
            bool replaced = false;
            for (std::size_t k = 0; k < kPlaceholderCount; ++k) {
                // The first placeholder in table order that matches at this "${" wins, and its
                // value is copied in without being scanned again.
                if (MatchesAt(text, i, kPlaceholders[k])) {
                    out += values[k];
                    i += kPlaceholders[k].size();
                    replaced = true;
                    break;
                }
            }
            // When no placeholder matches, only the '$' is copied and scanning resumes at '{', so
            // "${unknown}" passes through unchanged.
            if (replaced) {
                continue;
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}

// The class is picked before the character, so a digit comes up with chance 1/3 even though digits
// are only 10 of the 62 characters. n = 0 gives an empty string.
std::string RandomText(std::size_t n) {
    static constexpr std::string_view kClasses[] = {
        "0123456789",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
        "abcdefghijklmnopqrstuvwxyz",
    };
    // One engine per thread, seeded once from the system's entropy source.
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> pickClass(0, 2);
    std::string text;
    text.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view chars = kClasses[pickClass(engine)];
        // The bound is 9 for digits and 25 for either alphabet.
        std::uniform_int_distribution<std::size_t> pickChar(0, chars.size() - 1);
        text += chars[pickChar(engine)];
    }
    return text;
}

std::string LaunchTitle(std::string_view launcherName) {
    if (launcherName.empty()) {
        return "Module Launcher";
    }
    return std::string(launcherName) + " - Module Launcher";
}

std::string GameArgumentTail(std::string_view windowHeight, std::string_view windowWidth,
                             std::string_view serverAddress) {
    std::string tail;
    // A height without a width, or the other way round, adds no size options.
    if (!windowHeight.empty() && !windowWidth.empty()) {
        tail += " --height ";
        tail += windowHeight;
        tail += " --width ";
        tail += windowWidth;
    }
    if (!serverAddress.empty()) {
        std::string server;
        if (const std::optional<ServerTarget> target = ParseServerAddress(serverAddress)) {
            server = " --server " + target->host + " --port " + target->port;
        }
        tail += ' ';
        tail += server;
    }
    if (!tail.empty()) {
        // The extra leading space means height "480" and width "854" with no server give "
        // --height 480 --width 854", which starts with two spaces.
        tail.insert(tail.begin(), ' ');
    }
    return tail;
}

namespace {
std::string BuildOldFormArguments(const GameContext& context, const LaunchManifests& manifests,
                                  const LaunchRequest& request, const Log4jProtection& log4j,
                                  const GameFiles& files);
}  // namespace

std::string BuildLaunchArguments(const GameContext& context, const LaunchRequest& request,
                                 const GameFiles& files) {
    // The manifests are read here once and then shared by every later step of the build.
    return BuildLaunchArguments(context, LaunchManifests::Load(context, request.versionId, files),
                                request, files);
}

std::string BuildLaunchArguments(const GameContext& context, const LaunchManifests& manifests,
                                 const LaunchRequest& request, const GameFiles& files) {
    std::vector<std::string> argv;
    return BuildLaunchArguments(context, manifests, request, files, argv);
}

std::string BuildLaunchArguments(const GameContext& context, const LaunchManifests& manifests,
                                 const LaunchRequest& request, const GameFiles& files,
                                 std::vector<std::string>& argv) {
    // The log4j protection is decided once and used by both forms.
    const Log4jProtection log4j = Log4jProtectionFor(context, manifests);
    if (manifests.IsModern()) {
        argv = BuildModernArguments(context, manifests, request,
                                    HostRuleEnvironment(context.Conventions()), log4j, files);
        // BuildModernArguments signals failure with an empty list, which is reported as the same
        // failure text the old form uses.
        if (argv.empty()) {
            return std::string(kLaunchArgumentsFailure);
        }
        return JoinArguments(argv);
    }
    std::string text = BuildOldFormArguments(context, manifests, request, log4j, files);
    // argv comes from splitting the finished text, so it equals what StartGame gets when it splits
    // the same text.
    argv = SplitCommandLine(text);
    return text;
}

namespace {

// The classic text of a chain without JVM arguments of its own.
std::string BuildOldFormArguments(const GameContext& context, const LaunchManifests& manifests,
                                  const LaunchRequest& request, const Log4jProtection& log4j,
                                  const GameFiles& files) {
    const std::string title = LaunchTitle(request.launcherName);
    const std::string token = OrRandom(request.accessToken);
    const std::string uuid = OrRandom(request.uuid);
    // Properties that are not given become "{}", an empty JSON object.
    const std::string props = request.userProperties.empty() ? "{}" : request.userProperties;
    const std::string tail =
        GameArgumentTail(request.windowHeight, request.windowWidth, request.serverAddress);

    const std::string argumentTemplate = MergeGameArguments(manifests);
    // A chain with no game-argument template yields the failure text, and nothing of the command
    // is built.
    if (argumentTemplate.empty()) {
        return std::string(kLaunchArgumentsFailure);
    }

    const PlatformConventions& conventions = context.Conventions();
    const std::string assetsDirectory = context.AssetsDirectory();
    const std::string legacyAssets =
        JoinPath(conventions, JoinPath(conventions, assetsDirectory, "virtual"), "legacy");
    // The quoted title fills both "${version_name}" and "${version_type}".
    const std::string quotedTitle = QuoteAlways(title);

    // Values from outside (the login's answer, the player's name) go in through QuoteArgument
    // so each stays one argument whatever it holds; the launcher's own texts keep their quotes.
    const std::array<std::string, kPlaceholderCount> values = {
        QuoteArgument(request.playerName),
        quotedTitle,
        quotedTitle,
        QuoteAlways(context.gameDirectory),
        QuoteAlways(assetsDirectory),
        QuoteAlways(files.DirectoryExists(legacyAssets) ? legacyAssets : assetsDirectory),
        AssetIndexName(manifests),
        QuoteArgument(uuid),
        QuoteArgument(token),
        QuoteArgument(token),
        QuoteArgument(props),
        request.userType.empty() ? std::string("mojang") : QuoteArgument(request.userType),
    };
    // The values are indexed as kPlaceholders is, so reordering either table changes which value
    // replaces which placeholder.
    const std::string gameArguments = FillPlaceholders(argumentTemplate, values);

    // The client jar is taken from the last version in the chain.
    const std::string clientJar = context.ClientJarPath(manifests.Chain().back());
    // Only libraries that exist according to files go on the classpath.
    const std::string classpath =
        ClasspathText(ExistingLibraries(CollectLibraries(context, manifests), files), conventions);

    std::string text;
    text.reserve(request.jvmOptions.size() + classpath.size() + gameArguments.size() + 512);
    text += request.jvmOptions;
    text += " ";
    text += " -XX:+UseG1GC -Xmx";
    text += request.maxMemoryMb;
    text += "m -Dfml.ignoreInvalidMinecraftCertificates=true -Dfml.ignorePatchDiscrepancies=true";
    // Only a chain whose log4j runs lookups in messages gets these; every other old-form text
    // stays as it always was.
    for (const std::string& argument : Log4jArguments(log4j)) {
        // An argument without '=' gives npos, and npos + 1 wraps to 0, so the whole argument is
        // appended unchanged after the space.
        const std::size_t equals = argument.find('=');
        text += ' ';
        text += argument.substr(0, equals + 1);
        // Only the value of the configuration-file option goes through QuoteAlways; the values of
        // all other log4j options are appended as they are.
        text += StartsWith(argument, "-Dlog4j.configurationFile=")
                    ? QuoteAlways(argument.substr(equals + 1))
                    : argument.substr(equals + 1);
    }
    text += " -Djava.library.path=";
    text += QuoteAlways(context.NativesDirectory());
    text += " -cp ";
    text += classpath;
    text += QuoteAlways(clientJar);
    // Each agent argument is quoted on its own, so each one stays a single argument after
    // splitting.
    for (const std::string& argument : request.javaAgentArguments) {
        text += ' ';
        text += QuoteArgument(argument);
    }
    text += " ";
    text += MainClass(manifests);
    text += " ";
    text += gameArguments;
    text += tail;
    return TrimSpaces(text);
}

}  // namespace

}  // namespace tavrin
