#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "discovery/JavaRuntime.h"
#include "discovery/JavaRuntimeSession.h"
#include "discovery/LauncherUtilities.h"
#include "frontend/AccountModule.h"
#include "frontend/AccountPanel.h"
#include "frontend/FrontendServices.h"
#include "launch/GameContext.h"
#include "launch/GameProcess.h"
#include "launch/LaunchState.h"
#include "platform/JavaRegistration.h"
#include "settings/LauncherSettings.h"
#include "settings/SettingsFile.h"
#include "skin/DefaultSkin.h"

namespace tavrin {

// Where one run of the launcher lives. Start-up fills it from the program's own directory;
// tests point it at temporary folders.
struct LauncherPlaces {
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

// The pictures each front end draws with its own picture code; encoded bytes (PNG or JPEG).
struct PictureHooks {
    // (worker) The player's head, `size` square, drawn from skin bytes; empty bytes when the
    // skin is no picture.
    std::function<std::string(std::string_view skinBytes, int size)> drawHead;
    // The head the game gives a player without a skin of their own.
    std::function<std::string(DefaultSkin skin)> defaultHead;
    // The launcher's own avatar, shown while no player is known.
    std::function<std::string()> defaultAvatar;
};

// The account module, as the front end has it: `load` false asks only for one that is there
// already (nothing is loaded for it). Null, with `why` saying so, when there is none.
using AccountModuleSource = std::function<AccountModule*(bool load, std::string& why)>;

// The process-wide objects of the windows and the services the front-end logic asks of them,
// bound to the real modules: the settings file and record, the installed versions, the Java
// runtimes, the launch road, the game's process, end and output, the account module (logins,
// session, secret store, skin download) and the front end's pictures. Both front ends build
// their services here; each supplies only its pictures, how it gets the account module and
// its scheduler.
//
// The services it hands out refer to these objects: whoever owns it keeps it alive until the
// windows and their workers have finished.
class LauncherServices {
  public:
    // `registry` tells discovery which Java runtime the system registers; null means the
    // system's own.
    LauncherServices(LauncherPlaces places, std::unique_ptr<JavaRegistry> registry,
                     AccountModuleSource accounts, PictureHooks pictures);
    ~LauncherServices();
    LauncherServices(const LauncherServices&) = delete;
    LauncherServices& operator=(const LauncherServices&) = delete;

    const LauncherPlaces& Places() const { return m_places; }
    GameContext Game() const { return GameContext{m_places.gameDirectory}; }
    LauncherSettings& Settings() { return m_settings; }
    const SettingsFile& File() const { return m_file; }
    GameProcess& Process() { return m_gameProcess; }
    // The session's player as the last login left it (empty before any).
    LaunchSessionValues Session();

    // The windows' services bound to these objects.
    FrontendServices Services();
    // The account area's services over the same objects.
    AccountPanelServices AccountPanel();
    // (worker) The head `head` chooses: the cached skin's when one is kept, else the default
    // skin's.
    std::string HeadPicture(const HeadChoice& head);

  private:
    AccountModule* Accounts(std::string& why) { return m_accounts(true, why); }
    AccountModule* AccountsIfLoaded();
    // The head drawn from the cached skin of `playerName`; empty when no readable skin is kept.
    std::string CachedSkinHead(const std::string& playerName);

    LauncherPlaces m_places;
    AccountModuleSource m_accounts;
    PictureHooks m_pictures;
    LauncherUtilities m_utilities;
    LaunchState m_launchState;  // before the game process: its readers use it
    GameProcess m_gameProcess;
    std::mutex m_javaMutex;  // the Java list is filled by one settings window worker at a time
    JavaRuntimeList m_javaRuntimes;
    std::unique_ptr<JavaRegistry> m_registry;
    // Every place Java runtimes are kept, and the versions read of them, for this run.
    std::unique_ptr<JavaRuntimeSession> m_javaSession;
    LauncherSettings m_settings;
    SettingsFile m_file;
    // Loading (file -> record) and saving (record -> file) each run as one step, so a load
    // that a settings window started cannot put old values back into the record after the
    // window has saved newer ones.
    std::mutex m_settingsSync;
    // Serialises launches' use of the game process and launch state (one launch at a time).
    std::mutex m_launchMutex;
};

}  // namespace tavrin
