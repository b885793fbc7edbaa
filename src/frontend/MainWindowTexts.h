#pragma once

namespace tavrin {

// The main window's own texts and the waits between the titles of a launch.
inline constexpr const char* kMainCaption = "Tavrin Launcher 1.9.1";
inline constexpr const char* kNoVersions = "没有找到您的Minecraft。";
inline constexpr const char* kIncomplete = "请您先检查您的启动信息是否完整!";
// What is missing, on the line under kIncomplete.
inline constexpr const char* kNoLaunchableVersion = "没有找到可以启动的版本。";
inline constexpr const char* kChooseVersion = "请选择要启动的版本。";
// Shown above the reason when a version cannot be started.
inline constexpr const char* kLaunchFailed = "游戏没有启动，原因如下：";
inline constexpr const char* kEMailLabel = "邮箱";
inline constexpr const char* kAccountNameLabel = "账号";  // services that log in by name
inline constexpr int kLoggedInWaitMs = 1000;
inline constexpr int kNativesWaitMs = 1000;
inline constexpr int kStartingWaitMs = 2000;

}  // namespace tavrin
