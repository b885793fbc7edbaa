#include "frontend/LauncherServices.h"

#include <chrono>
#include <fstream>
#include <iterator>

#include "account/MicrosoftEndpoints.h"
#include "common/Text.h"
#include "discovery/JavaRuntimeSearch.h"
#include "discovery/LaunchJavaChooser.h"
#include "discovery/StartVersion.h"
#include "frontend/FileStep.h"
#include "frontend/OfficialInstall.h"
#include "launch/LaunchRoad.h"
#include "launch/PrepareLaunch.h"
#include "launch/Retitle.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingKeys.h"
#include "skin/SkinCache.h"

namespace tavrin {
namespace {

// The whole file, or empty bytes when it cannot be read.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

LoginOutcome FailedLogin(std::string status) {
    LoginOutcome outcome;
    outcome.status = std::move(status);
    return outcome;
}

}  // namespace

LauncherServices::LauncherServices(LauncherPlaces places, std::unique_ptr<JavaRegistry> registry,
                                   AccountModuleSource accounts, PictureHooks pictures)
    : m_places(std::move(places)),
      m_accounts(std::move(accounts)),
      m_pictures(std::move(pictures)),
      m_registry(registry ? std::move(registry) : SystemJavaRegistry()),
      m_file(m_places.settingsFilePath) {
    JavaSearchPlaces search;
    search.programDirectory = m_places.programDirectory;
    search.gameDirectory = m_places.gameDirectory;
    search.javaHome = m_places.javaHome;
    search.path = m_places.searchPath;
    search.registry = m_registry.get();
    m_javaSession = std::make_unique<JavaRuntimeSession>(std::move(search));
}

LauncherServices::~LauncherServices() = default;

AccountModule* LauncherServices::AccountsIfLoaded() {
    std::string why;
    return m_accounts(false, why);
}

LaunchSessionValues LauncherServices::Session() {
    AccountModule* accounts = AccountsIfLoaded();
    return accounts != nullptr ? accounts->Session() : LaunchSessionValues{};
}

std::string LauncherServices::CachedSkinHead(const std::string& playerName) {
    // A missing, refused or unreadable cache file is no skin.
    const Result<std::string> path = SkinCacheFile(m_places.gameDirectory, playerName);
    const std::string skin = path.Ok() ? ReadWholeFile(path.Value()) : std::string();
    return skin.empty() ? std::string() : m_pictures.drawHead(skin, kAvatarSize);
}

std::string LauncherServices::HeadPicture(const HeadChoice& head) {
    if (!head.cachedSkinOf.empty()) {
        std::string drawn = CachedSkinHead(head.cachedSkinOf);
        if (!drawn.empty()) {
            return drawn;
        }
    }
    return m_pictures.defaultHead(head.defaultSkin);
}

FrontendServices LauncherServices::Services() {
    FrontendServices s;
    s.loadSettings = [this] {
        std::lock_guard lock(m_settingsSync);
        LoadSettings(m_file, m_settings);
        return m_settings.Snapshot();
    };
    s.currentSettings = [this] { return m_settings.Snapshot(); };
    s.saveSettings = [this](const SettingsValues& values) {
        std::lock_guard lock(m_settingsSync);
        m_settings.Replace(values);
        // A settings file that cannot be written is not reported: the values stay in memory.
        (void)SaveSettings(m_file, m_settings);
    };
    s.saveSettingsOnExit = [this](const std::string& password, int versionIndex,
                                  const std::string& eMail) {
        std::lock_guard lock(m_settingsSync);
        // The password goes into the desktop's secret store; the file's Password then holds
        // the scrambled empty password. Without a secret store nothing is remembered and the
        // file keeps whatever Password it held (an older launcher's is not lost). The account
        // module is not loaded just to forget a password nobody typed.
        std::string why;
        AccountModule* accounts = password.empty() ? AccountsIfLoaded() : Accounts(why);
        std::string inFile;
        if (accounts == nullptr || !accounts->RememberPassword(eMail, password)) {
            inFile = UnscramblePassword(m_file.ReadSetting(kPassword), DefaultPasswordKey());
        }
        (void)SaveSettingsOnExit(m_file, m_settings, inFile, versionIndex, eMail,
                                 DefaultPasswordKey());
    };
    s.readSetting = [this](const std::string& key) { return m_file.ReadSetting(key); };
    s.rememberedPassword = [this] {
        // No account and no password in the file: nothing can be remembered, and the window
        // starts without the account module. A password an older launcher left in the file is
        // shown (and moved into the secret store on the way).
        const std::string eMail = m_file.ReadSetting(kUser);
        const std::string inFile =
            UnscramblePassword(m_file.ReadSetting(kPassword), DefaultPasswordKey());
        std::string why;
        AccountModule* accounts = eMail.empty() && inFile.empty() ? nullptr : Accounts(why);
        return accounts != nullptr ? accounts->RecallPassword(eMail) : inFile;
    };

    s.listVersions = [this] {
        std::vector<std::string> versions;
        m_utilities.ListVersions(Game(), versions);
        return versions;
    };
    s.startVersionIndex = [this](const std::vector<std::string>& versions) {
        return StartVersionIndex(Game(), versions, m_file.ReadSetting(kLastVersion),
                                 m_file.ReadSetting(kSelectVersion));
    };
    s.findJavaRuntimes = [this] {
        std::lock_guard lock(m_javaMutex);
        m_javaRuntimes.clear();  // every opening lists each runtime once
        m_javaRuntimes = m_javaSession->FindRuntimes();
        std::vector<std::string> paths;
        for (const JavaRuntime& runtime : m_javaRuntimes) {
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
        AccountModule* accounts = Accounts(why);
        return accounts != nullptr ? accounts->Authenticate(eMail, password) : FailedLogin(why);
    };
    s.chooseCharacter = [this](int index) {
        std::string why;
        AccountModule* accounts = Accounts(why);
        return accounts != nullptr ? accounts->ChooseCharacter(index) : FailedLogin(why);
    };
    s.accountService = [this] {
        // No service named: nothing to find, and nothing loaded to find it.
        std::string why;
        AccountModule* accounts =
            TrimBlanks(m_file.ReadSetting(kAccountService)).empty() ? nullptr : Accounts(why);
        return accounts != nullptr ? accounts->FindAccountService() : AccountServiceView{};
    };
    s.saveAccountService = [this](const std::string& address) {
        const std::string typed = TrimBlanks(address);
        if (typed == TrimBlanks(m_file.ReadSetting(kAccountService))) {
            return;  // unchanged: a file without the key stays without it
        }
        // What was found for the old address does not hold for the new one. A file that
        // cannot be written keeps the old service, as every other setting would.
        (void)m_file.WriteSettings(
            {{kAccountService, typed}, {kAccountServiceRoot, ""}, {kAccountProfile, ""}});
    };
    s.listRemoteVersions = [this] {
        return ListOfficialVersions(Game(), m_file, m_places.trustedCaFile);
    };
    s.installVersion = [this](const std::string& versionId, const auto& progress,
                              const std::atomic<bool>& cancel) {
        return InstallOfficialVersion(Game(), m_file, m_places.trustedCaFile, versionId, progress,
                                      cancel);
    };
    s.saveDownloadSource = [this](const std::string& source) {
        (void)m_file.WriteSetting(kDownloadSource, source);  // not written: the old source stays
    };
    s.runLaunch = [this](const LaunchInputs& inputs,
                         const LaunchProgress& progress) -> Result<int> {
        // One launch at a time uses the game process and the shared launch state.
        std::lock_guard lock(m_launchMutex);
        // The login before this launch filled the module's session.
        std::string why;
        AccountModule* accounts = Accounts(why);
        if (accounts == nullptr) {
            return MakeError(why);
        }
        const LaunchSessionValues session = accounts->Session();
        LaunchRequest request =
            MakeLaunchRequest(inputs.settings, inputs.versionId, session.playerName,
                              session.accessToken, session.uuid, session.userProperties);
        request.extraSecrets = inputs.secrets;
        request.userType = session.userType;
        request.xuid = session.xuid;
        LaunchRoadOptions options;
        options.chooseJava = LaunchJavaChooser(*m_javaSession, NoteLanguage::Chinese);
        options.completeFiles =
            WindowFileCompletion(Game(), m_file, m_places.trustedCaFile, inputs.fileProgress);
        options.progress = progress;
        options.nativesVersionId = inputs.nativesVersionId;
        // At an account service the agent points the game at it (found at the login, so not
        // asked again); none without one.
        Result<AuthlibAgent> agent = accounts->AgentForLaunch();
        if (!agent) {
            return agent.GetError();
        }
        options.authlibAgent = agent.Value();
        Result<LaunchStarted> started =
            RunLaunchRoad(Game(), request, options, m_launchState, m_gameProcess);
        if (!started) {
            return started.GetError();
        }
        // Selected at the next start. Not written, it is simply not remembered.
        (void)m_file.WriteSetting(kLastVersion, inputs.versionId);
        return started.Value().processId;
    };
    s.refreshSkin = [this] {
        const LaunchSessionValues session = Session();
        const std::string defaultHead = m_pictures.defaultHead(DefaultSkinForUuid(session.uuid));
        if (session.offline) {
            // No service knows an offline player: the game shows the default skin.
            return defaultHead;
        }
        std::string why;
        AccountModule* accounts = Accounts(why);
        if (accounts != nullptr) {
            if (std::optional<std::string> head = accounts->RefreshSkin(m_pictures.drawHead)) {
                return *head;
            }
        }
        // No skin arrived (the service has none for this player, or could not be asked): the
        // last good one, else the player's default head; never an empty square.
        std::string cached = CachedSkinHead(session.playerName);
        return cached.empty() ? defaultHead : cached;
    };
    s.retitleGameWindow = [](const std::string& title, int gamePid, std::stop_token stop) {
        RetitleOptions options;
        options.stop = std::move(stop);
        (void)RetitleGameWindow(title, gamePid, options);
    };
    s.trimWorkingSet = [this] { m_utilities.TrimWorkingSet(); };
    s.waitForGameEnd = [this](int gamePid, std::stop_token stop) -> std::optional<GameEnd> {
        std::shared_ptr<const GameWatch> watch;
        {
            std::lock_guard lock(m_launchMutex);
            if (m_gameProcess.ProcessId() == gamePid) {
                watch = m_gameProcess.WatchLatest();
            }
        }
        // The wait itself holds no lock: further launches go on meanwhile.
        return watch ? watch->WaitForEnd(std::move(stop)) : std::nullopt;
    };
    s.gameOutput = [this] { return &m_launchState.Output(); };
    s.cachedAvatar = [this](const std::string& playerName) -> std::string {
        if (playerName.empty()) {
            return m_pictures.defaultAvatar();  // no player known yet
        }
        std::string head = CachedSkinHead(playerName);
        if (!head.empty()) {
            return head;
        }
        // No skin of this player is kept: the head the game gives them.
        return m_pictures.defaultHead(DefaultSkinForUuid(m_file.ReadSetting(kPlayerUuid)));
    };
    return s;
}

AccountPanelServices LauncherServices::AccountPanel() {
    AccountPanelServices s;
    s.readSetting = [this](const std::string& key) { return m_file.ReadSetting(key); };
    s.writeSetting = [this](const std::string& key, const std::string& value) {
        // A settings file that cannot be written keeps the old choice; the window goes on.
        (void)m_file.WriteSetting(key, value);
    };
    s.microsoftClientId = [this] { return MicrosoftClientId(m_file); };
    s.storedMicrosoftPlayer = [this]() -> std::optional<StoredMicrosoftPlayer> {
        std::string why;
        AccountModule* accounts = Accounts(why);
        return accounts != nullptr ? accounts->StoredMicrosoft() : std::nullopt;
    };
    s.microsoftSignIn = [this](bool newDeviceLogin,
                               const std::function<void(const DeviceCode&)>& showCode,
                               LoginCancel& cancel) {
        std::string why;
        AccountModule* accounts = Accounts(why);
        if (accounts == nullptr) {
            AccountSignIn failed;
            failed.status = why;
            return failed;
        }
        return accounts->MicrosoftSignIn(newDeviceLogin, showCode, cancel);
    };
    s.forgetMicrosoftAccount = [this]() -> Result<void> {
        std::string why;
        AccountModule* accounts = Accounts(why);
        if (accounts == nullptr) {
            return MakeError(why);
        }
        return accounts->ForgetMicrosoftAccount();
    };
    s.startOfflineSession = [this](const std::string& name, const std::string& uuid) {
        std::string why;
        if (AccountModule* accounts = Accounts(why)) {
            accounts->StartOfflineSession(name, uuid);
        }
    };
    s.now = &SecondsNow;
    return s;
}

}  // namespace tavrin
