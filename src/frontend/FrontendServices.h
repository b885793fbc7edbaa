#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "common/Result.h"
#include "launch/GameEnd.h"
#include "launch/GameOutputRing.h"
#include "launch/LaunchRoad.h"
#include "net/Downloads.h"
#include "settings/LauncherSettings.h"

namespace tavrin {

// The values one launch takes from the windows and the settings; the player's identity is
// added from the session by the launch service itself.
struct LaunchInputs {
    std::string versionId;
    std::string nativesVersionId;  // the version named in the list's text field
    SettingsValues settings;       // Java path, heap, JVM options, window size, server
    // Texts the game's output must never show besides the session's access token (the
    // password typed for this launch).
    std::vector<std::string> secrets;
    // Hears how the fetching of the version's missing files goes, on the transfer's threads
    // (see WindowFileCompletion); empty: nobody listens.
    std::function<void(const DownloadProgress&)> fileProgress;
};

// What the login before a launch answered.
struct LoginOutcome {
    bool succeeded = false;  // the launch may go on
    std::string status;      // the login's status text, shown to the player on failure
    std::string playerName;  // the session's player afterwards (empty after a failure)
    // The account's characters when the player has to choose one (chooseCharacter); the
    // login then waits and `succeeded` is false.
    std::vector<std::string> characters;
};

// One version of the official version list, as the install window shows it.
struct RemoteVersionEntry {
    std::string id;
    std::string type;  // "release", "snapshot", "old_beta", "old_alpha"
};

// The account service of the settings as the main window shows it.
struct AccountServiceView {
    std::string serverName;  // meta.serverName; empty: none, or no service set
    std::string apiRoot;     // shown as the tooltip
    bool nonEmailLogin = false;
};

// What the windows ask of the rest of the launcher, in no toolkit's types: pictures travel
// as their encoded bytes (PNG or JPEG). Start-up binds every entry to the real modules over
// the process-wide objects; the windows never reach a global themselves, so tests run them on
// temporary folders.
//
// Threads: entries marked "worker" may block and are called on worker threads; the others
// are quick and called on the UI thread. Every entry may be called from any thread.
struct FrontendServices {
    // Settings record and file.
    std::function<SettingsValues()> loadSettings;             // file -> record; returns the record
    std::function<SettingsValues()> currentSettings;          // the record as it is now
    std::function<void(const SettingsValues&)> saveSettings;  // record = values, then saved
    // Saves the record and the main window's values when the program ends.
    std::function<void(const std::string& password, int versionIndex, const std::string& eMail)>
        saveSettingsOnExit;
    std::function<std::string(const std::string& key)> readSetting;
    // (worker) The remembered password to put into the password box on start-up.
    std::function<std::string()> rememberedPassword;

    // Environment (worker).
    std::function<std::vector<std::string>()> listVersions;
    // (worker) The index of `versions` (as listVersions gave them) selected at start: the
    // version launched last, else the stored list index, else the newest version that no
    // other inherits from; -1 when there are none. Unset: the stored list index.
    std::function<int(const std::vector<std::string>& versions)> startVersionIndex;
    // Empties the shared Java runtime list, discovers the runtimes into it and returns the
    // executables' paths in list order.
    std::function<std::vector<std::string>()> findJavaRuntimes;
    // The version of the runtime whose executable is `javaPath` (its release file's), which
    // the settings window shows in front of the path; empty when unknown. Unset: paths alone.
    std::function<std::string(const std::string& javaPath)> javaRuntimeVersion;
    // The heap a launch gets while Memory is empty (megabytes), which the heap box shows.
    std::function<int()> defaultMaxMemoryMb;

    // One launch (worker): log in; a failed login clears the session's identity.
    std::function<LoginOutcome(const std::string& eMail, const std::string& password)> authenticate;
    // (worker) The character at `index` of the last outcome's `characters`: the login is
    // refreshed with it and the choice remembered. An index outside them drops the waiting
    // login (the player cancelled).
    std::function<LoginOutcome(int index)> chooseCharacter;
    // (worker) The account service the settings name, asked once per run; empty when none
    // is set or it cannot be found.
    std::function<AccountServiceView()> accountService;
    // Stores the service address the settings window shows; a changed address forgets the
    // root and the character found for the old one.
    std::function<void(const std::string& address)> saveAccountService;
    // Stores the DownloadSource setting ("official", "bmclapi" or a mirror's root URL), which
    // the next launch's file step and install use.
    std::function<void(const std::string& source)> saveDownloadSource;
    // The launch road after the login: chain, missing files (fetched, their progress told to
    // `inputs.fileProgress`), Java runtime, natives, start. `progress` hears
    // of each step on the worker and may hold it (returning false stops the launch). The
    // result is the game's process id, or why nothing started.
    std::function<Result<int>(const LaunchInputs& inputs, const LaunchProgress& progress)>
        runLaunch;
    // (worker) The official versions, newest first (the list is kept for an hour); why not.
    std::function<Result<std::vector<RemoteVersionEntry>>()> listRemoteVersions;
    // (worker) Installs the official version `versionId`: its manifest, then every file it
    // needs, each report of the transfer handed to `progress` (on the transfer's threads).
    // Returns soon with an error once `cancel` is set, leaving no partial file.
    std::function<Result<void>(const std::string& versionId,
                               const std::function<void(const DownloadProgress&)>& progress,
                               const std::atomic<bool>& cancel)>
        installVersion;
    // (worker) Fetches the skin of the session's player, caches it, remembers the player and
    // returns the head drawn from it (PNG bytes, 112 x 112). When no skin arrives: the head of
    // the last good cached skin, else the player's default head (JPEG bytes, Steve or Alex by
    // the session's uuid). Never empty.
    std::function<std::string()> refreshSkin;
    // Keeps giving the window of the game `gamePid` (which runLaunch returned) `title` until
    // that game has ended or `stop` is requested.
    std::function<void(const std::string& title, int gamePid, std::stop_token stop)>
        retitleGameWindow;
    std::function<void()> trimWorkingSet;
    // Worker, for as long as the game runs: waits until the game `gamePid` (which runLaunch
    // returned) has ended and tells how; nothing when `stop` is requested first or that game
    // is no longer the latest one started.
    std::function<std::optional<GameEnd>(int gamePid, std::stop_token stop)> waitForGameEnd;
    // The latest output lines of the current game, masked (lives as long as the services).
    std::function<GameOutputRing*()> gameOutput;

    // (worker) The head of `playerName` as encoded picture bytes: drawn from their cached skin
    // (112 x 112 PNG), else the player's default head (by PlayerUuid). An empty name (no player
    // known yet) gives the launcher's default avatar.
    std::function<std::string(const std::string& playerName)> cachedAvatar;
};

}  // namespace tavrin
