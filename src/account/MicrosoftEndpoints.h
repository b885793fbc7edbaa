#pragma once

#include "common/Result.h"

#include <string>
#include <vector>

namespace tavrin {

class SettingsFile;

// The official hosts of the Microsoft login chain, used when the settings name none.
inline constexpr const char* kDefaultMicrosoftLoginServer = "https://login.microsoftonline.com";
inline constexpr const char* kDefaultXboxUserServer = "https://user.auth.xboxlive.com";
inline constexpr const char* kDefaultXboxXstsServer = "https://xsts.auth.xboxlive.com";
inline constexpr const char* kDefaultMinecraftServicesServer = "https://api.minecraftservices.com";

// Where the four services of the Microsoft login live, each without a trailing "/".
struct MicrosoftHosts {
    std::string login;     // device code and tokens (…/consumers/oauth2/v2.0/…)
    std::string xboxUser;  // …/user/authenticate
    std::string xsts;      // …/xsts/authorize
    std::string services;  // …/authentication/login_with_xbox, …/minecraft/profile
    // One line for each host set by hand to plain http: its answers (tokens) can be read and
    // changed on the way. For the front ends to show; the login goes on.
    std::vector<std::string> warnings;
};

// The four hosts from the settings (`MicrosoftLoginServer`, `XboxUserServer`, `XboxXstsServer`,
// `MinecraftServicesServer`), trimmed, else the official ones. A host that is not an http or
// https address is an error that names the setting.
Result<MicrosoftHosts> ReadMicrosoftHosts(const SettingsFile& settings);

// The application (client) id the login asks for: the `MicrosoftClientId` setting, else the
// one this build was made with (TAVRIN_MSA_CLIENT_ID); empty when neither gives one.
std::string MicrosoftClientId(const SettingsFile& settings);

// The client id this build was made with; may be empty.
std::string BuiltInMicrosoftClientId();

// What the Microsoft kind says when there is no client id.
inline constexpr const char* kNoMicrosoftClientIdText =
    "这个版本没有微软应用 ID，无法使用微软账号登录。请在设置文件 TavrinLauncherConfig.log 中设置 "
    "MicrosoftClientId（或在构建时用 -DTAVRIN_MSA_CLIENT_ID=… 写入）：一个接受个人微软账号、"
    "允许公共客户端流程的 Azure 应用的 ID。";

}  // namespace tavrin
