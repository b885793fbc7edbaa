#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "launch/GameContext.h"
#include "launch/GameFiles.h"
#include "launch/LaunchRequest.h"
#include "launch/VersionManifest.h"

namespace tavrin {

// What BuildLaunchArguments returns when the version yields no game arguments; the launch
// driver compares its result with this text.
inline constexpr std::string_view kLaunchArgumentsFailure = "取minecraftArguments失败";

// The placeholders of the game-argument template, in the order their values are decided.
inline constexpr std::size_t kPlaceholderCount = 12;
inline constexpr std::array<std::string_view, kPlaceholderCount> kPlaceholders = {
    "${auth_player_name}", "${version_name}",      "${version_type}",      "${game_directory}",
    "${assets_root}",      "${game_assets}",       "${assets_index_name}", "${auth_uuid}",
    "${auth_session}",     "${auth_access_token}", "${user_properties}",   "${user_type}",
};

// Replaces every placeholder of kPlaceholders (letter case ignored) by the value at the same
// index, in one pass from left to right: at each position the placeholders are tried in
// table order, and an inserted value is never searched again. For values that hold no
// placeholder this equals replacing the placeholders one after another in table order.
std::string FillPlaceholders(std::string_view text,
                             const std::array<std::string, kPlaceholderCount>& values);

// n characters; each from a class chosen with equal chance among digits, upper-case and
// lower-case letters, then a character of that class with equal chance.
std::string RandomText(std::size_t n);

// "Module Launcher", or launcherName + " - Module Launcher" when a name is given.
std::string LaunchTitle(std::string_view launcherName);

// The window-size and server options after the game arguments, with their leading spaces;
// empty when there are none. Size options only when both height and width are given.
std::string GameArgumentTail(std::string_view windowHeight, std::string_view windowWidth,
                             std::string_view serverAddress);

// The text that follows the quoted Java path on the game's command line, or
// kLaunchArgumentsFailure when the chain yields no game arguments. The player name, UUID,
// access token and user properties each reach the game as exactly one argument, unchanged,
// once the text is split by SplitCommandLine. Reads the manifests once.
//
// The caller stops the output reader of an earlier launch before calling this.
std::string BuildLaunchArguments(const GameContext& context, const LaunchRequest& request,
                                 const GameFiles& files = {});
// The same on manifests already read for this launch.
std::string BuildLaunchArguments(const GameContext& context, const LaunchManifests& manifests,
                                 const LaunchRequest& request, const GameFiles& files = {});

// The same, also giving the arguments the text splits into (without splitting it again for
// a chain of the modern form, which is built as arguments first).
std::string BuildLaunchArguments(const GameContext& context, const LaunchManifests& manifests,
                                 const LaunchRequest& request, const GameFiles& files,
                                 std::vector<std::string>& argv);

}  // namespace tavrin
