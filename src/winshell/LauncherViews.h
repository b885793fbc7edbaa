#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontend/GameOutputFeed.h"
#include "frontend/InstallWindowView.h"
#include "frontend/MainWindowView.h"
#include "frontend/SettingsWindowView.h"
#include "winshell/LauncherFrame.h"

namespace tavrin::winshell {

// What the views cannot do alone: the windows' own comings and goings, which the window set
// (LauncherWindows) owns.
struct ViewHost {
    std::function<std::string()> backgroundImage;  // the BackgroundImage setting
    std::string cachePath;                         // the background cache file
    std::function<void()> openSettings;
    std::function<void()> closeSettings;
    std::function<void()> openInstall;
    std::function<void()> closeInstall;
    std::function<void(GameOutputRing&)> openOutput;
    std::function<void(HWND)> openedCrashDialog;
    std::function<void(const std::string& path)> openWithDesktop;
};

// The main window shown for MainWindowLogic: each method puts what it is given into the
// controls, nothing more.
class Win32MainView : public MainWindowView {
  public:
    Win32MainView(LauncherFrame& frame, ViewHost& host) : m_frame(frame), m_host(host) {}

    MainWindowForm ReadForm() const override;
    void ShowAccount(const std::string& account) override;
    void ShowPassword(const std::string& password) override;
    void ShowVersions(const std::vector<std::string>& versions, int selected,
                      const std::string& emptyText) override;
    void ShowAvatar(const std::string& picture) override;
    void ShowAccountService(const std::string& serviceName, const std::string& apiRoot,
                            const std::string& accountLabel) override;
    void ShowTitle(const std::string& title) override;
    void ShowNotice(const Notice& notice) override;
    void AskCharacter(const std::vector<std::string>& names,
                      std::function<void(int index)> answer) override;
    void StartBackground(std::function<void()> shown) override;
    void StartupWorkDone() override {}
    void ShowCrashReport(const CrashReport& report) override;
    void ShowOutputWindow(GameOutputRing& ring) override;
    void OpenSettings() override;
    void EndProgram() override;

  private:
    LauncherFrame& m_frame;
    ViewHost& m_host;
    // Background loads still running end with the view (last member: joined first).
    std::vector<std::jthread> m_backgroundLoads;
};

// The settings window shown for SettingsWindowLogic.
class Win32SettingsView : public SettingsWindowView {
  public:
    Win32SettingsView(LauncherFrame& frame, ViewHost& host) : m_frame(frame), m_host(host) {}

    SettingsForm ReadForm() const override;
    void ShowForm(const SettingsForm& form, const std::string& memoryHint) override;
    void ShowJavaList(const std::vector<JavaListEntry>& choices, int selected) override;
    void AddJavaEntry(const JavaListEntry& choice) override;
    void ShowBackgroundPath(const std::string& path) override;
    void ShowNotice(const Notice& notice) override;
    void ChooseFile(const FileQuestion& question,
                    std::function<void(const std::string& path)> chosen) override;
    void StartBackground() override;
    void OpenInstallWindow() override;
    void EnableMirrorAddress(bool enabled) override;
    void CloseWindow() override;

  private:
    LauncherFrame& m_frame;
    ViewHost& m_host;
    // Background loads still running end with the view (last member: joined first).
    std::vector<std::jthread> m_backgroundLoads;
};

// The install window ("安装版本") shown for InstallWindowLogic.
class Win32InstallView : public InstallWindowView {
  public:
    Win32InstallView(LauncherFrame& frame, ViewHost& host) : m_frame(frame), m_host(host) {}

    void ShowVersions(const std::vector<std::string>& versions) override;
    int SelectedVersion() const override;
    void ShowStatus(const std::string& text) override;
    void ShowProgress(int percent) override;
    void ShowInstalling(bool installing) override;
    void ShowNotice(const Notice& notice) override;
    void CloseWindow() override;

  private:
    LauncherFrame& m_frame;
    ViewHost& m_host;
};

// The output window ("游戏日志") as the output feed sees it.
class Win32OutputView : public GameOutputView {
  public:
    explicit Win32OutputView(HWND window) : m_window(window) {}
    void ClearLines() override;
    void AppendLines(const std::vector<std::string>& lines) override;

  private:
    HWND m_window;
};

}  // namespace tavrin::winshell
