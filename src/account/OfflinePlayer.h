#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// How a player name for offline play stands against the usual rule.
enum class OfflineNameCheck {
    Usual,    // 3 to 16 characters of A-Z a-z 0-9 _
    Unusual,  // something else: single play takes it, servers may refuse it
    Empty,    // nothing (or only blanks) at all: refused
};

OfflineNameCheck CheckOfflinePlayerName(std::string_view name);

// The rule as the window says it, and as the command line says it.
inline constexpr const char* kOfflineNameRuleText =
    "玩家名通常由 3 到 16 个英文字母、数字或下划线（_）组成。其他名字在单人游戏中可以使用，"
    "但服务器可能会拒绝。";
inline constexpr const char* kOfflineNameRuleEnglish =
    "a player name is normally 3 to 16 characters of A-Z, a-z, 0-9 and _; single play takes "
    "other names, servers may refuse them";
inline constexpr const char* kOfflineNameEmptyText = "请输入玩家名。";

// The UUID an offline-mode server gives `name`, as 32 hex digits without dashes: version 3
// (name-based, MD5) of the bytes "OfflinePlayer:" + name, without a namespace, so the same
// name keeps the same inventory on such a server from one launch to the next.
std::string OfflinePlayerUuid(std::string_view name);

// The same with dashes (8-4-4-4-12), as servers print it.
std::string DashedUuid(std::string_view undashed);

// A fresh access token for one offline launch: 32 hex digits from the system's random source.
std::string NewOfflineAccessToken();

// What `${user_type}` says for a Microsoft account. Offline play and password logins leave it
// to the launch, which says "mojang" as the classic command text always has.
inline constexpr const char* kUserTypeMicrosoft = "msa";

}  // namespace tavrin
