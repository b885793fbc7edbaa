#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavrin {

// All inputs of one launch. Texts are in the narrow encoding; empty means "not given"
// where a field may be empty. The main window fills it from the settings and the session.
struct LaunchRequest {
    std::string versionId;       // directory name below <game directory>/versions
    std::string javaPath;        // full path of the Java executable
    std::string playerName;      // player name for the game
    std::string accessToken;     // may be empty: a random one is used
    std::string uuid;            // may be empty: a random one is used
    std::string userProperties;  // user-properties JSON text; may be empty: {} is used
    std::string userType;        // ${user_type}: "msa", "legacy"; empty: "mojang"
    std::string xuid;           // ${auth_xuid}: the Xbox user id of a Microsoft login; may be empty
    std::string maxMemoryMb;    // maximum Java heap in megabytes, decimal text
    std::string jvmOptions;     // extra JVM options, placed first on the command line
    std::string windowHeight;   // game window height; may be empty
    std::string windowWidth;    // game window width; may be empty
    std::string serverAddress;  // host, optionally ":" and port; may be empty
    std::string launcherName;   // shown to the game as version name and type
    // JVM arguments that go right before the main class in both command forms (the
    // authentication agent); empty: none, and the command is exactly as without them.
    std::vector<std::string> javaAgentArguments;
    std::string logName;  // base name of the launch log; empty means no log
    // Further texts to hide in the game's output besides the access token (the password of
    // the login); empty texts are ignored.
    std::vector<std::string> extraSecrets;
    // Given each line of game output, on the output reader's thread; may be empty.
    std::function<void(const std::string&)> outputCallback;
};

// Everything the game's output must never show of this request: the access token and the
// extra secrets (empty ones included; the mask ignores them).
inline std::vector<std::string> RequestSecrets(const LaunchRequest& request) {
    std::vector<std::string> secrets{request.accessToken};
    secrets.insert(secrets.end(), request.extraSecrets.begin(), request.extraSecrets.end());
    return secrets;
}

}  // namespace tavrin
