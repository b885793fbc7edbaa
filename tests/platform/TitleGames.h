#pragma once

#include <string>
#include <vector>

// Command lines of the Java stand-ins for game windows (tests/launch/java). The test target
// defines TAVRIN_TITLE_GAME_CLASSES, TAVRIN_LWJGL_JAR and TAVRIN_LWJGL_NATIVES.
namespace tavrin::testing {

// An AWT frame titled `title`, putting its title back every `resetMs` ms (0: never), ending
// after `lifetimeMs` ms or when `stopFile` exists.
inline std::vector<std::string> AwtTitleGame(const std::string& title, int resetMs, int lifetimeMs,
                                             const std::string& stopFile = {}) {
    std::vector<std::string> argv{"java",
                                  "-Djava.awt.headless=false",
                                  "-cp",
                                  TAVRIN_TITLE_GAME_CLASSES,
                                  "TitleGame",
                                  title,
                                  std::to_string(resetMs),
                                  std::to_string(lifetimeMs)};
    if (!stopFile.empty()) {
        argv.push_back(stopFile);
    }
    return argv;
}

inline bool LwjglAvailable() {
    return std::string(TAVRIN_LWJGL_JAR).size() > 0;
}

// The same with an LWJGL 2 Display window, which carries no _NET_WM_PID.
inline std::vector<std::string> LwjglTitleGame(const std::string& title, int resetMs,
                                               int lifetimeMs, const std::string& stopFile = {}) {
    std::vector<std::string> argv{"java",
                                  std::string("-Djava.library.path=") + TAVRIN_LWJGL_NATIVES,
                                  "-cp",
                                  std::string(TAVRIN_TITLE_GAME_CLASSES) + ":" + TAVRIN_LWJGL_JAR,
                                  "LwjglTitleGame",
                                  title,
                                  std::to_string(resetMs),
                                  std::to_string(lifetimeMs)};
    if (!stopFile.empty()) {
        argv.push_back(stopFile);
    }
    return argv;
}

}  // namespace tavrin::testing
