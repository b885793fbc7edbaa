/*
 * Builds the process-wide objects the Windows front end shares and fills a FrontendServices table
 * with lambdas over them. Objects is constructed in member order: the settings file from the
 * program directory, the Java registry and the account loader. The body then sets the game
 * directory and creates the Java session and every service. Each lambda captures the Objects
 * pointer, so the table is usable only while the WindowsServices lives. Settings changes go
 * through m_settingsSync, and launches and the lookup of the running game go through
 * m_launchMutex.
 */
#include "winshell/WindowsServices.h"

#include <mutex>

#include "common/Text.h"
#include "discovery/JavaRuntimeSession.h"
#include "discovery/LauncherUtilities.h"
#include "launch/GameContext.h"
#include "launch/GameProcess.h"
#include "launch/LaunchState.h"
#include "platform/JavaRegistration.h"
#include "settings/LauncherSettings.h"
#include "settings/SettingsFile.h"

#include "discovery/JavaRuntimeSearch.h"
#include "discovery/StartVersion.h"
#include "frontend/FileStep.h"
#include "frontend/OfficialInstall.h"
#include "launch/LaunchRoad.h"
#include "launch/PrepareLaunch.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingKeys.h"
#include "winshell/AccountModuleLoader.h"
#include "winshell/BuiltInPictures.h"

namespace tavrin::winshell {

// Members are constructed in this order and destroyed in reverse, so m_services and its lambdas
// are destroyed before the objects they reach. m_programDirectory and m_file must precede
// m_accounts, which is given both.
struct WindowsServices::Objects {
    Objects(std::string programDirectory, std::string moduleDirectory);

    std::string m_programDirectory;
    GameContext m_game;
    SettingsFile m_file;
    LauncherSettings m_settings;
    std::mutex m_settingsSync;
    LauncherUtilities m_utilities;
    std::unique_ptr<JavaRegistry> m_registry;
    std::unique_ptr<JavaRuntimeSession> m_java;
    std::mutex m_launchMutex;
    LaunchState m_launchState;  // before the game process: its readers use it
    GameProcess m_gameProcess;
    AccountModuleLoader m_accounts;
    FrontendServices m_services;
};

// Objects is complete in this file, and the destructor is defaulted here for the same reason, so
// std::unique_ptr can create and delete it.
WindowsServices::WindowsServices(std::string programDirectory, std::string moduleDirectory)
    : m_objects(
          std::make_unique<Objects>(std::move(programDirectory), std::move(moduleDirectory))) {}

const FrontendServices& WindowsServices::Services() const {
    return m_objects->m_services;
}

const std::string& WindowsServices::ProgramDirectory() const {
    return m_objects->m_programDirectory;
}

WindowsServices::Objects::Objects(std::string programDirectory, std::string moduleDirectory)
    : m_programDirectory(std::move(programDirectory)),
      m_file(SettingsFilePath(m_programDirectory)),
      m_registry(SystemJavaRegistry()),
      m_accounts(
          AccountModuleSetup{&m_file, m_programDirectory, m_programDirectory + "\\.minecraft", ""},
          std::move(moduleDirectory)) {
    // Set before the Java session is made, because its search places are computed from it.
    m_game.gameDirectory = m_programDirectory + "\\.minecraft";
    m_java = std::make_unique<JavaRuntimeSession>(
        HostJavaSearchPlaces(m_programDirectory, m_game.gameDirectory, m_registry.get()));

    FrontendServices& s = m_services;
    // Reloads the file into m_settings under the lock and returns a copy of the values.
    s.loadSettings = [this] {
        std::lock_guard lock(m_settingsSync);
        LoadSettings(m_file, m_settings);
        return m_settings.Snapshot();
    };
    s.currentSettings = [this] { return m_settings.Snapshot(); };
    s.saveSettings = [this](const SettingsValues& values) {
        std::lock_guard lock(m_settingsSync);
        m_settings.Replace(values);
        (void)SaveSettings(m_file, m_settings);  // not written: the values stay in memory
    };
    s.saveSettingsOnExit = [this](const std::string& password, int versionIndex,
                                  const std::string& eMail) {
        std::lock_guard lock(m_settingsSync);
        // The password goes into the Credential Manager; the file's Password then holds the
        // scrambled empty password. Without the store nothing is remembered and the file keeps
        // whatever Password it held. The login module is not loaded just to forget nothing.
        std::string why;
        // inFile stays empty, so the scrambled empty password is written, only when the module
        // took the password. Otherwise inFile holds the file's current password unscrambled, and
        // SaveSettingsOnExit writes it back.
        AccountModule* accounts = password.empty() ? m_accounts.IfLoaded() : m_accounts.Get(why);
        std::string inFile;
        if (accounts == nullptr || !accounts->RememberPassword(eMail, password)) {
            inFile = UnscramblePassword(m_file.ReadSetting(kPassword), DefaultPasswordKey());
        }
        (void)SaveSettingsOnExit(m_file, m_settings, inFile, versionIndex, eMail,
                                 DefaultPasswordKey());
    };
    s.readSetting = [this](const std::string& key) { return m_file.ReadSetting(key); };
    s.rememberedPassword = [this] {
        // No account yet, nothing remembered: the window starts without the login module.
        const std::string eMail = m_file.ReadSetting(kUser);
        std::string why;
        AccountModule* accounts = eMail.empty() ? nullptr : m_accounts.Get(why);
        return accounts != nullptr ? accounts->RecallPassword(eMail) : std::string();
    };
    s.listVersions = [this] {
        std::vector<std::string> versions;
        m_utilities.ListVersions(m_game, versions);
        return versions;
    };
    s.startVersionIndex = [this](const std::vector<std::string>& versions) {
        // The last launched version and the select-version setting are read from the file on every
        // call.
        return StartVersionIndex(m_game, versions, m_file.ReadSetting(kLastVersion),
                                 m_file.ReadSetting(kSelectVersion));
    };
    s.findJavaRuntimes = [this] {
        std::vector<std::string> paths;
        // Only the javaw path of each runtime found is passed on, in the session's order.
        for (const JavaRuntime& runtime : m_java->FindRuntimes()) {
            paths.push_back(runtime.javawPath);
        }
        return paths;
    };
    s.javaRuntimeVersion = [this](const std::string& javaPath) {
        return m_utilities.JavaRuntimeVersion(javaPath);
    };
    s.defaultMaxMemoryMb = [] { return DefaultMaxMemoryMb(); };
    s.authenticate = [this](const std::string& eMail, const std::string& password) {
        std::string why;
        AccountModule* accounts = m_accounts.Get(why);
        // When the module cannot be loaded, the outcome's status is the loader's reason, the same
        // shape a failed login has.
        if (accounts == nullptr) {
            LoginOutcome outcome;
            outcome.status = why;
            return outcome;
        }
        return accounts->Authenticate(eMail, password);
    };
    s.chooseCharacter = [this](int index) {
        std::string why;
        AccountModule* accounts = m_accounts.Get(why);
        if (accounts == nullptr) {
            LoginOutcome outcome;
            outcome.status = why;
            return outcome;
        }
        return accounts->ChooseCharacter(index);
    };
    s.accountService = [this] {
        std::string why;
        AccountModule* accounts =
            TrimBlanks(m_file.ReadSetting(kAccountService)).empty() ? nullptr : m_accounts.Get(why);
        return accounts != nullptr ? accounts->FindAccountService() : AccountServiceView{};
    };
    s.saveAccountService = [this](const std::string& address) {
        (void)m_file.WriteSetting(kAccountService, address);
    };
    s.listRemoteVersions = [this] { return ListOfficialVersions(m_game, m_file, {}); };
    s.installVersion = [this](const std::string& versionId, const auto& progress,
                              const std::atomic<bool>& cancel) {
        return InstallOfficialVersion(m_game, m_file, {}, versionId, progress, cancel);
    };
    s.saveDownloadSource = [this](const std::string& source) {
        (void)m_file.WriteSetting(kDownloadSource, source);  // not written: the old source stays
    };
    s.runLaunch = [this](const LaunchInputs& inputs,
                         const LaunchProgress& progress) -> Result<int> {
        // Held for the whole launch, so launches run one at a time and waitForGameEnd reads
        // m_gameProcess only between them.
        std::lock_guard lock(m_launchMutex);
        // The login before this launch filled the module's session.
        std::string why;
        AccountModule* accounts = m_accounts.Get(why);
        if (accounts == nullptr) {
            return MakeError(why);
        }
        // Player name, token, id and properties, plus user type and xuid, all come from the
        // module's session.
        const LaunchSessionValues session = accounts->Session();
        LaunchRequest request =
            MakeLaunchRequest(inputs.settings, inputs.versionId, session.playerName,
                              session.accessToken, session.uuid, session.userProperties);
        request.extraSecrets = inputs.secrets;
        request.userType = session.userType;
        request.xuid = session.xuid;
        LaunchRoadOptions options;
        options.completeFiles = WindowFileCompletion(m_game, m_file, {}, inputs.fileProgress);
        options.progress = progress;
        options.nativesVersionId = inputs.nativesVersionId;
        Result<AuthlibAgent> agent = accounts->AgentForLaunch();
        // If the module cannot give an agent, the launch stops before anything is started.
        if (!agent) {
            return agent.GetError();
        }
        options.authlibAgent = agent.Value();
        Result<LaunchStarted> started =
            RunLaunchRoad(m_game, request, options, m_launchState, m_gameProcess);
        if (!started) {
            return started.GetError();
        }
        // Selected at the next start. Not written, it is simply not remembered.
        (void)m_file.WriteSetting(kLastVersion, inputs.versionId);
        // This process id is what the front end later passes to waitForGameEnd.
        return started.Value().processId;
    };
    s.refreshSkin = [] { return std::string(DefaultAvatarPicture()); };
    s.retitleGameWindow = [](const std::string&, int, std::stop_token) {};
    s.trimWorkingSet = [this] { m_utilities.TrimWorkingSet(); };
    s.waitForGameEnd = [this](int gamePid, std::stop_token stop) -> std::optional<GameEnd> {
        // The lock is taken only to pick up the watch, and the wait happens outside it, so a long
        // game does not block the next launch. A pid that is not the latest launched process gives
        // nullopt at once.
        std::shared_ptr<const GameWatch> watch;
        {
            std::lock_guard lock(m_launchMutex);
            if (m_gameProcess.ProcessId() == gamePid) {
                watch = m_gameProcess.WatchLatest();
            }
        }
        return watch ? watch->WaitForEnd(std::move(stop)) : std::nullopt;
    };
    // The pointer stays valid as long as this WindowsServices lives.
    s.gameOutput = [this] { return &m_launchState.Output(); };
    // Every account gets the built-in avatar. refreshSkin gives the same picture, and
    // retitleGameWindow does nothing here.
    s.cachedAvatar = [](const std::string&) { return std::string(DefaultAvatarPicture()); };
}

WindowsServices::~WindowsServices() = default;

}  // namespace tavrin::winshell
