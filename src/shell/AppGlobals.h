#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "account/LaunchSession.h"
#include "account/ServiceLogin.h"
#include "discovery/JavaRuntime.h"
#include "discovery/JavaRuntimeSession.h"
#include "discovery/LauncherUtilities.h"
#include "launch/GameContext.h"
#include "launch/GameProcess.h"
#include "launch/LaunchState.h"
#include "platform/JavaRegistration.h"
#include "platform/SecretStore.h"
#include "settings/LauncherSettings.h"
#include "settings/SettingsFile.h"
#include "shell/ShellServices.h"
#include "shell/WindowMask.h"

namespace tavrin {

// Where one run of the launcher lives. Start-up fills it from the program's own directory;
// tests point it at temporary folders.
struct AppPaths {
    std::string programDirectory;
    std::string gameDirectory;     // programDirectory + "/.minecraft" for the real program
    std::string settingsFilePath;  // SettingsFilePath(programDirectory) for the real program
    // Certificate authorities to trust for the account and session services instead of the
    // system's (tests with a local HTTPS service); empty for the real program.
    std::string trustedCaFile;
    // JAVA_HOME and PATH as Java runtimes are searched there: the launcher's own environment
    // for the real program, nothing (no search there) unless a test sets them.
    std::optional<std::string> javaHome;
    std::optional<std::string> searchPath;
};

// The process-wide objects of the launcher, created in this order and destroyed in reverse
// when the program ends: the logged-in session, the utility object, the launch state and the
// game process, the mask list, the Java runtime list; the settings record and its file. The
// blur and the skin drawing keep no state of their own, so they need no object here.
//
// Created on the GUI thread before the first window. The services it hands out (Services())
// refer to these objects: whoever owns the AppGlobals keeps it alive until the windows and
// their workers have finished.
class AppGlobals {
  public:
    // `registry` tells discovery which Java runtime the system registers; null means the
    // system's own (the alternatives system's `java`).
    explicit AppGlobals(AppPaths paths, std::unique_ptr<JavaRegistry> registry = nullptr);
    ~AppGlobals();
    AppGlobals(const AppGlobals&) = delete;
    AppGlobals& operator=(const AppGlobals&) = delete;

    const AppPaths& Paths() const { return m_paths; }
    GameContext Game() const { return GameContext{m_paths.gameDirectory}; }
    LauncherSettings& Settings() { return m_settings; }
    const SettingsFile& File() const { return m_file; }
    MaskList& Masks() { return m_masks; }
    GameProcess& Process() { return m_gameProcess; }
    LaunchSession& Session() { return m_session; }

    // The windows' services bound to these objects and the real modules.
    ShellServices Services();

  private:
    // The head of the cached skin of `playerName`; null when no readable skin is kept.
    QImage CachedSkinHead(const std::string& playerName) const;

    AppPaths m_paths;
    LaunchSession m_session;
    LauncherUtilities m_utilities;
    LaunchState m_launchState;  // before the game process: its readers use it
    GameProcess m_gameProcess;
    MaskList m_masks;
    std::mutex m_javaMutex;  // the Java list is filled by one settings window worker at a time
    JavaRuntimeList m_javaRuntimes;
    std::unique_ptr<JavaRegistry> m_registry;
    // Every place Java runtimes are kept, and the versions read of them, for this run.
    std::unique_ptr<JavaRuntimeSession> m_javaSession;
    LauncherSettings m_settings;
    SettingsFile m_file;
    SecretStore m_secrets;  // the remembered password
    // The account services found in this run, and a login waiting for the player's character
    // (its tokens in memory only).
    AccountServiceCache m_accountServices;
    std::mutex m_pendingMutex;
    std::optional<PendingCharacterLogin> m_pendingLogin;
    // Loading (file -> record) and saving (record -> file) each run as one step, so a load
    // that a settings window started cannot put old values back into the record after the
    // window has saved newer ones.
    std::mutex m_settingsSync;
    // Serialises launches' use of the game process and launch state (one launch at a time).
    std::mutex m_launchMutex;
};

}  // namespace tavrin
