#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"

namespace tavrin {

// What a jar's manifest must say to be taken as the authentication agent.
inline constexpr std::string_view kAuthlibInjectorTitle = "authlib-injector";

// The authentication agent of a launch with a third-party account service: the agent jar
// (which the player puts beside the launcher; the launcher ships none), the service's API
// root and its metadata document, handed to the agent so that it need not ask again.
struct AuthlibAgent {
    std::string jarPath;   // empty: no agent
    std::string apiRoot;   // absolute URL
    std::string metadata;  // the metadata document as the service sent it
};

// Standard Base64 (RFC 4648, with "=" padding, no line breaks).
std::string Base64Encode(std::string_view bytes);

// The value of `name` among the main attributes of the jar's META-INF/MANIFEST.MF (names
// without regard to letter case, continuation lines joined); "" when the manifest has no
// such attribute. An error when the file is no zip archive or holds no manifest.
Result<std::string> JarManifestAttribute(const std::string& jarPath, std::string_view name);

// The two JVM arguments that put the agent into the game, in this order:
//   -javaagent:<jar>=<API root>
//   -Dauthlibinjector.yggdrasil.prefetched=<Base64 of the metadata>
// Refused, with the jar's path and what its manifest says, unless the manifest's
// Implementation-Title is kAuthlibInjectorTitle: another jar would run foreign code inside
// the game. Also refused without an API root.
Result<std::vector<std::string>> AuthlibAgentArguments(const AuthlibAgent& agent);

}  // namespace tavrin
