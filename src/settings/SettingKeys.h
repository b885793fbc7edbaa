#pragma once

namespace tavrin {

// Every key the launcher keeps in the settings file. Each key is a section of its own name.
// Every default is the empty text; the windows supply the defaults the player sees.

// Fields of the settings record (LauncherSettings).
inline constexpr const char* kJavaSelect = "JavaSelect";  // integer: Java list selection
inline constexpr const char* kJavaPath = "JavaPath";      // Java executable that starts the game
inline constexpr const char* kMemory = "Memory";          // maximum heap, megabytes, decimal
inline constexpr const char* kJvm = "Jvm";                // extra JVM options
inline constexpr const char* kBackgroundImage = "BackgroundImage";  // picture behind both windows
inline constexpr const char* kGameTitle = "GameTitle";  // title given to the game window
inline constexpr const char* kAutoJoin = "AutoJoin";    // server to join: host[:port]
inline constexpr const char* kHigh = "High";            // game window height, decimal
inline constexpr const char* kWide = "Wide";            // game window width, decimal

// Window values without a record field.
inline constexpr const char* kSelectVersion = "SelectVersion";  // integer: version list selection
inline constexpr const char* kUser = "User";                    // account e-mail last typed
inline constexpr const char* kPassword = "Password";            // remembered password, scrambled
inline constexpr const char* kPlayerName = "PlayerName";  // player of the last launch (skin cache)
inline constexpr const char* kPlayerUuid = "PlayerUuid";  // that player's id (default head)
inline constexpr const char* kLastVersion = "LastVersion";  // version launched last
inline constexpr const char* kAccountKind = "AccountKind";  // kind of account the window plays
inline constexpr const char* kOfflinePlayerName = "OfflinePlayerName";  // offline play's name

// Service hosts, read by the login and skin code; not part of the record and never written
// by SaveSettings.
inline constexpr const char* kAuthServer = "AuthServer";        // account authentication service
inline constexpr const char* kSessionServer = "SessionServer";  // session (profile) service

// A third-party authentication service, read by the login and the launch.
inline constexpr const char* kAccountService = "AccountService";  // address as the player typed it
inline constexpr const char* kAccountServiceRoot = "AccountServiceRoot";  // its API root, found
inline constexpr const char* kAccountProfile = "AccountProfile";    // id of the chosen character
inline constexpr const char* kAuthlibInjector = "AuthlibInjector";  // path of the agent jar

// The Microsoft account: the application id and the four service hosts.
inline constexpr const char* kMicrosoftClientId = "MicrosoftClientId";
inline constexpr const char* kMicrosoftLoginServer = "MicrosoftLoginServer";
inline constexpr const char* kXboxUserServer = "XboxUserServer";
inline constexpr const char* kXboxXstsServer = "XboxXstsServer";
inline constexpr const char* kMinecraftServicesServer = "MinecraftServicesServer";

// Downloads: how many files at once, from where, and the official roots (tests and special
// set-ups stand in for them; http and https only).
inline constexpr const char* kDownloadThreads = "DownloadThreads";
inline constexpr const char* kDownloadSource = "DownloadSource";
inline constexpr const char* kLibrariesServer = "LibrariesServer";
inline constexpr const char* kAssetsServer = "AssetsServer";
inline constexpr const char* kVersionListServer = "VersionListServer";
inline constexpr const char* kFabricMetaServer = "FabricMetaServer";

struct SettingKey {
    const char* name;
    const char* holds;
};

// The whole table: the keys in the order SaveSettingsOnExit writes them into a fresh file,
// then the ones written elsewhere or only read.
inline constexpr SettingKey kSettingKeys[] = {
    {kJavaSelect, "index of the selection in the settings window's Java list"},
    {kJavaPath, "full path of the Java executable that starts the game"},
    {kMemory, "maximum Java heap in megabytes, decimal"},
    {kPassword, "the remembered password, scrambled"},
    {kAutoJoin, "server to join when the game starts: host, optionally \":\" and port"},
    {kHigh, "game window height, decimal"},
    {kWide, "game window width, decimal"},
    {kJvm, "extra JVM options, put in front of the launcher's own"},
    {kBackgroundImage, "path of the picture shown blurred behind both windows"},
    {kGameTitle, "title the game window is given after the start"},
    {kSelectVersion, "index of the selection in the main window's version list"},
    {kUser, "the account e-mail address last typed"},
    {kPlayerName, "player name of the last launch, whose skin is cached"},
    {kPlayerUuid,
     "that player's UUID, which chooses the default head (Steve or Alex) while no skin is cached"},
    {kLastVersion,
     "the version launched last, selected at the next start when it is still installed"},
    {kAccountKind,
     "the account kind chosen in the main window: microsoft, password (a third-party or "
     "AuthServer login by password) or offline; empty: password"},
    {kOfflinePlayerName, "the player name offline play was last started with"},
    {kAuthServer, "host of the account authentication service"},
    {kSessionServer, "host of the session (profile) service"},
    {kAccountService,
     "address of a third-party authentication service as typed (no scheme means https://); "
     "its API root then gives AuthServer and SessionServer unless those are set"},
    {kAccountServiceRoot,
     "the API root last found behind AccountService, written by the login; used while the "
     "service cannot be asked"},
    {kAccountProfile, "profile id of the character chosen last, taken again without asking"},
    {kAuthlibInjector,
     "path of the authlib-injector jar; empty: an authlib-injector*.jar beside the program"},
    {kMicrosoftClientId,
     "application (client) id for the Microsoft login; empty: the one built in, if any"},
    {kMicrosoftLoginServer, "host of the Microsoft login (device code and tokens)"},
    {kXboxUserServer, "host of the Xbox Live user authentication"},
    {kXboxXstsServer, "host of the Xbox Live XSTS authorization"},
    {kMinecraftServicesServer, "host of the Minecraft services (login, profile, entitlements)"},
    {kDownloadThreads, "files downloaded at once, 1 to 64; empty: 16"},
    {kDownloadSource,
     "where files are downloaded from: official (empty too), bmclapi, or the root URL of a "
     "mirror laid out like BMCLAPI; a file the mirror lacks comes from the official source"},
    {kLibrariesServer,
     "root URL of libraries named only by name and without a url; empty: "
     "https://libraries.minecraft.net/"},
    {kAssetsServer,
     "root URL of the asset objects; empty: https://resources.download.minecraft.net/"},
    {kVersionListServer,
     "root URL of the official version list (mc/game/version_manifest_v2.json below it); "
     "empty: https://piston-meta.mojang.com/"},
    {kFabricMetaServer,
     "root URL of Fabric's meta service (v2/versions/loader/... below it); empty: "
     "https://meta.fabricmc.net/"},
};

}  // namespace tavrin
