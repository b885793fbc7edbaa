#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launch/GameContext.h"
#include "launch/GameFiles.h"
#include "launch/LaunchRequest.h"
#include "launch/Log4jMend.h"
#include "launch/Rules.h"
#include "launch/VersionManifest.h"

namespace tavrin {

// The brand a modern game is told through ${launcher_name} and ${launcher_version}.
inline constexpr std::string_view kLauncherBrand = "Tavrin Launcher";
inline constexpr std::string_view kLauncherVersion = "1.9.1";

// Where "自动进入服务器" points: host and port. A text without a port (or with an empty
// host or port) is the whole text without its colons on port 25565.
struct ServerTarget {
    std::string host;
    std::string port;
};
std::optional<ServerTarget> ParseServerAddress(std::string_view serverAddress);

// Replaces every ${name} of `text` by its value from `lookup` in one pass from left to
// right; an inserted value is never searched again. A name that `lookup` does not know
// becomes empty; a "${" without its "}" stays as written.
template <typename Lookup>
std::string FillNamedPlaceholders(std::string_view text, const Lookup& lookup) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find("${", i);
        if (open == std::string_view::npos) {
            break;
        }
        const std::size_t close = text.find('}', open + 2);
        if (close == std::string_view::npos) {
            break;
        }
        out.append(text, i, open - i);
        out += lookup(text.substr(open + 2, close - open - 2));
        i = close + 1;
    }
    out.append(text.substr(i));
    return out;
}

// The arguments that follow the Java executable for a chain of the modern form:
//  - the launcher's own first: the JVM options of the settings, G1, the heap, the two fml
//    flags, the log4j protection when the chain needs it;
//  - the manifests' JVM arguments, parent first, those whose rules allow them here, with
//    their placeholders filled (${version_name} there is the client jar's version, so a
//    list of jars to ignore names the jar that is on the classpath); -Djava.library.path
//    and -cp only when the manifests give none;
//  - the main class, then the game arguments, parent first, with the same rules;
//  - the window size when the manifests' own resolution arguments did not take it, and the
//    server: --quickPlayMultiplayer host:port where the chain offers quick play, else
//    --server/--port.
// A placeholder without a value is empty; when that empties the value of an option, the
// option goes too. Values from outside (name, token, UUID, properties) are one argument
// each and never searched again. Empty when the chain yields no game arguments.
std::vector<std::string> BuildModernArguments(
    const GameContext& context, const LaunchManifests& manifests, const LaunchRequest& request,
    const RuleEnvironment& machine, const Log4jProtection& log4j, const GameFiles& files = {});

// The text that SplitCommandLine turns back into `arguments`: each through QuoteArgument,
// joined by single spaces.
std::string JoinArguments(const std::vector<std::string>& arguments);

}  // namespace tavrin
