#include "shell/AppGlobals.h"

#include <QBuffer>
#include <QByteArray>

#include <fstream>
#include <iterator>
#include <string_view>

#include "account/AccountLogin.h"
#include "account/LoginForLaunch.h"
#include "account/RememberedPassword.h"
#include "account/ServiceEndpoints.h"
#include "account/ServiceLogin.h"
#include "common/Text.h"
#include "discovery/LaunchJavaChooser.h"
#include "discovery/StartVersion.h"
#include "frontend/FileStep.h"
#include "frontend/OfficialInstall.h"
#include "launch/LaunchRoad.h"
#include "launch/PrepareLaunch.h"
#include "launch/Retitle.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingKeys.h"
#include "shell/WindowEffects.h"
#include "shell/effects/WindowBackground.h"
#include "skin/DefaultSkin.h"
#include "skin/HeadAvatar.h"
#include "skin/SkinFetch.h"

namespace tavrin {
namespace {

QByteArray ToBytes(const std::string& bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The whole file, or empty bytes when it cannot be read.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

AppGlobals::AppGlobals(AppPaths paths, std::unique_ptr<JavaRegistry> registry)
    : m_paths(std::move(paths)),
      m_registry(registry ? std::move(registry) : SystemJavaRegistry()),
      m_file(m_paths.settingsFilePath) {
    JavaSearchPlaces places;
    places.programDirectory = m_paths.programDirectory;
    places.gameDirectory = m_paths.gameDirectory;
    places.javaHome = m_paths.javaHome;
    places.path = m_paths.searchPath;
    places.registry = m_registry.get();
    m_javaSession = std::make_unique<JavaRuntimeSession>(std::move(places));
}

AppGlobals::~AppGlobals() = default;

QImage AppGlobals::CachedSkinHead(const std::string& playerName) const {
    // A missing, refused or unreadable cache file is no skin.
    const Result<std::string> path = SkinCacheFile(m_paths.gameDirectory, playerName);
    const std::string skin = path.Ok() ? ReadWholeFile(path.Value()) : std::string();
    if (DecodePicture(ToBytes(skin)).isNull()) {
        return {};
    }
    return DrawHeadAvatarImage(skin, kAvatarSize);
}

ShellServices AppGlobals::Services() {
    ShellServices s;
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
        // file keeps whatever Password it held (an older launcher's is not lost).
        std::string inFile;
        if (!RememberPassword(m_file, m_secrets, AuthServerHost(m_file), eMail, password).Ok()) {
            inFile = UnscramblePassword(m_file.ReadSetting(kPassword), DefaultPasswordKey());
        }
        (void)SaveSettingsOnExit(m_file, m_settings, inFile, versionIndex, eMail,
                                 DefaultPasswordKey());
    };
    s.readSetting = [this](const std::string& key) { return m_file.ReadSetting(key); };
    s.rememberedPassword = [this] {
        return RecallPassword(m_file, m_secrets, AuthServerHost(m_file), m_file.ReadSetting(kUser));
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
        HttpTransportOptions transport;
        transport.trustedCaFile = m_paths.trustedCaFile;
        // Without AccountService this is the login at AuthServer, as it always was.
        ServiceLoginResult login = LoginAtAccountService(m_file, m_accountServices, eMail, password,
                                                         "", m_session, transport);
        LoginOutcome outcome;
        outcome.status = login.status;
        outcome.succeeded = login.Succeeded();
        outcome.playerName = m_session.Snapshot().playerName;
        if (login.pending) {
            for (const GameProfile& character : login.pending->profiles) {
                outcome.characters.push_back(character.name);
            }
        }
        std::lock_guard lock(m_pendingMutex);
        m_pendingLogin = std::move(login.pending);
        return outcome;
    };
    s.chooseCharacter = [this](int index) {
        std::optional<PendingCharacterLogin> pending;
        {
            std::lock_guard lock(m_pendingMutex);
            pending.swap(m_pendingLogin);
        }
        LoginOutcome outcome;
        if (!pending || index < 0 || static_cast<std::size_t>(index) >= pending->profiles.size()) {
            outcome.status = kLoginFailed;
            return outcome;
        }
        HttpTransportOptions transport;
        transport.trustedCaFile = m_paths.trustedCaFile;
        outcome.status =
            ChooseCharacter(m_file, *pending, pending->profiles[index], m_session, transport);
        outcome.succeeded = outcome.status == kLoginSucceeded;
        outcome.playerName = m_session.Snapshot().playerName;
        return outcome;
    };
    s.accountService = [this] {
        AccountServiceView view;
        const std::string address = m_file.ReadSetting(kAccountService);
        if (TrimBlanks(address).empty()) {
            return view;
        }
        HttpTransportOptions transport;
        transport.trustedCaFile = m_paths.trustedCaFile;
        Result<AccountServiceInfo> found = m_accountServices.Find(address, transport);
        if (found) {
            view.serverName = found.Value().serverName;
            view.apiRoot = found.Value().apiRoot;
            view.nonEmailLogin = found.Value().nonEmailLogin;
        }
        return view;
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
        return ListOfficialVersions(Game(), m_file, m_paths.trustedCaFile);
    };
    s.installVersion = [this](const std::string& versionId, const auto& progress,
                              const std::atomic<bool>& cancel) {
        return InstallOfficialVersion(Game(), m_file, m_paths.trustedCaFile, versionId, progress,
                                      cancel);
    };
    s.saveDownloadSource = [this](const std::string& source) {
        (void)m_file.WriteSetting(kDownloadSource, source);  // not written: the old source stays
    };
    s.runLaunch = [this](const LaunchInputs& inputs,
                         const LaunchProgress& progress) -> Result<int> {
        // One launch at a time uses the game process and the shared launch state.
        std::lock_guard lock(m_launchMutex);
        const LaunchSessionValues session = m_session.Snapshot();
        LaunchRequest request =
            MakeLaunchRequest(inputs.settings, inputs.versionId, session.playerName,
                              session.accessToken, session.uuid, session.userProperties);
        request.extraSecrets = inputs.secrets;
        request.userType = session.userType;
        request.xuid = session.xuid;
        LaunchRoadOptions options;
        options.chooseJava = LaunchJavaChooser(*m_javaSession, NoteLanguage::Chinese);
        options.completeFiles =
            WindowFileCompletion(Game(), m_file, m_paths.trustedCaFile, inputs.fileProgress);
        options.progress = progress;
        options.nativesVersionId = inputs.nativesVersionId;
        if (!TrimBlanks(m_file.ReadSetting(kAccountService)).empty()) {
            // The service the login used (found then, so not asked again): the agent points
            // the game at it when a jar is there.
            HttpTransportOptions transport;
            transport.trustedCaFile = m_paths.trustedCaFile;
            Result<AccountServiceInfo> service =
                m_accountServices.Find(m_file.ReadSetting(kAccountService), transport);
            if (!service) {
                return service.GetError();
            }
            Result<std::string> jar = FindAuthlibInjectorJar(m_file, m_paths.programDirectory);
            if (!jar) {
                return jar.GetError();
            }
            options.authlibAgent = {jar.Value(), service.Value().apiRoot, service.Value().metadata};
        }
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
        const LaunchSessionValues session = m_session.Snapshot();
        if (session.offline) {
            // No service knows an offline player: the game shows the default skin.
            return DefaultHeadPicture(DefaultSkinForUuid(session.uuid)).toStdString();
        }
        SkinRefreshContext context;
        context.playerName = session.playerName;
        context.uuid = session.uuid;
        context.profileUrl = SessionProfileUrl(m_file, session.uuid);
        context.settingsFilePath = m_paths.settingsFilePath;
        context.gameDirectory = m_paths.gameDirectory;
        context.fetchOptions.transport.trustedCaFile = m_paths.trustedCaFile;
        std::string avatar;
        context.onAvatar = [&avatar](std::string png) { avatar = std::move(png); };
        if (RefreshSkin(context).skin.Ok()) {
            return avatar;
        }
        // No skin arrived (the service has none for this player, or could not be asked): the
        // last good one, else the player's default head; never an empty square.
        const QImage cached = CachedSkinHead(session.playerName);
        if (!cached.isNull()) {
            return PngBytes(cached);
        }
        return DefaultHeadPicture(DefaultSkinForUuid(session.uuid)).toStdString();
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
            return DefaultAvatarPicture().toStdString();  // no player known yet
        }
        const QImage head = CachedSkinHead(playerName);
        if (!head.isNull()) {
            return PngBytes(head);
        }
        // No skin of this player is kept: the head the game gives them.
        return DefaultHeadPicture(DefaultSkinForUuid(m_file.ReadSetting(kPlayerUuid)))
            .toStdString();
    };

    s.blurBackground = [](const QByteArray& picture, QSize window, int radius) {
        return BlurredWindowBackground(picture, window, radius);
    };
    return s;
}

}  // namespace tavrin
