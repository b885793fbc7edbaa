#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// The three kinds of account a launch can play with.
enum class AccountKind {
    Microsoft,  // device code, Xbox Live, the Minecraft services
    Password,   // today's e-mail and password login, at AuthServer or a third-party service
    Offline,    // a player name only
};

// The grey hint in the empty offline name box.
inline constexpr const char* kOfflineNameHint = "3 到 16 个字母、数字或下划线";

// The kinds in the order the window offers them.
inline constexpr AccountKind kAccountKinds[] = {AccountKind::Microsoft, AccountKind::Password,
                                                AccountKind::Offline};

// What the window calls the kind: "微软账号", "外置登录", "离线模式".
const char* AccountKindLabel(AccountKind kind);

// The kind as the AccountKind setting keeps it: "microsoft", "password", "offline".
const char* AccountKindSettingValue(AccountKind kind);

// The kind a stored AccountKind value names, ignoring case and blanks; anything else (an
// empty or unknown value) is the password login the window always offered.
AccountKind AccountKindFromSetting(std::string_view value);

}  // namespace tavrin
