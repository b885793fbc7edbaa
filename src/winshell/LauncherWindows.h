#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "frontend/FrontendServices.h"
#include "frontend/GameOutputFeed.h"
#include "frontend/InstallWindowLogic.h"
#include "frontend/MainWindowLogic.h"
#include "frontend/SettingsWindowLogic.h"
#include "frontend/WorkerThreads.h"
#include "platform/DesktopOpen.h"
#include "winshell/AccountArea.h"
#include "winshell/FrameScheduler.h"
#include "winshell/LauncherFrame.h"
#include "winshell/LauncherViews.h"
#include "winshell/WindowMask.h"

namespace tavrin::winshell {

// The launcher's windows on Windows: the main window, the settings window opened over the
// mask, the output window and the crash dialog, each a view over the front-end logic, which
// decides what they show. This class only makes and unmakes windows and forwards clicks.
//
// The windows' work off the window thread runs on their workers, which the windows' end waits
// for: every window goes first, with its logic (a Microsoft login and an install are
// cancelled, timers and queued tasks are dropped), then the workers end before anything they
// use goes. A game started from the windows keeps running.
//
// Window thread only. `services` must outlive it.
class LauncherWindows {
  public:
    // Without `accounts` the account area keeps to the password kind.
    LauncherWindows(const FrontendServices& services, std::string programDirectory,
                    DesktopOpener openWithDesktop, AccountAreaServices accounts = {});
    ~LauncherWindows();

    LauncherFrame& Main() { return *m_main; }
    // The settings window while it is open, else none.
    LauncherFrame* Settings() { return m_settingsOpen ? m_settings.get() : nullptr; }
    // The install window while it is open, else none.
    LauncherFrame* Install() { return m_installOpen ? m_install.get() : nullptr; }
    InstallWindowLogic* InstallLogic() { return m_installOpen ? m_installLogic.get() : nullptr; }
    // The mask over the main window while the settings window is open, else none.
    HWND Mask() const { return m_mask ? m_mask->Handle() : nullptr; }
    // The output window and the latest crash dialog while open, else none.
    HWND OutputWindow() const { return m_output; }
    HWND CrashDialog() const { return m_crash; }
    MainWindowLogic& Logic() { return *m_mainLogic; }
    AccountArea& Accounts() { return *m_accounts; }

    void Show();
    // Closes every window and ends their logic; the workers may still be finishing (see
    // Workers). The object is left with no windows: only Workers and the destructor remain.
    void CloseWindows();
    // The windows' worker threads. The destructor waits for them however long they take;
    // the program waits a while first and ends without them when they take longer.
    WorkerThreads& Workers() { return m_workers; }

  private:
    void OnMainCommand(int id);
    void OnSettingsCommand(int id);
    void OpenSettings();
    void CloseSettings();
    void OpenOutput(GameOutputRing& ring);
    void OnInstallCommand(int id);
    void OpenInstall();
    void CloseInstall();
    void DropInstall();

    // First: the workers end after every window and the logic over it have gone.
    WorkerThreads m_workers;
    ViewHost m_host;
    std::unique_ptr<LauncherFrame> m_main;
    std::unique_ptr<FrameScheduler> m_mainScheduler;
    std::unique_ptr<Win32MainView> m_mainView;
    std::unique_ptr<MainWindowLogic> m_mainLogic;
    std::unique_ptr<AccountArea> m_accounts;

    const FrontendServices& m_services;
    std::unique_ptr<WindowMask> m_mask;
    bool m_settingsOpen = false;
    std::unique_ptr<LauncherFrame> m_settings;
    std::unique_ptr<FrameScheduler> m_settingsScheduler;
    std::unique_ptr<Win32SettingsView> m_settingsView;
    std::unique_ptr<SettingsWindowLogic> m_settingsLogic;

    bool m_installOpen = false;
    std::unique_ptr<LauncherFrame> m_install;
    std::unique_ptr<FrameScheduler> m_installScheduler;
    std::unique_ptr<Win32InstallView> m_installView;
    std::unique_ptr<InstallWindowLogic> m_installLogic;

    HWND m_output = nullptr;
    std::unique_ptr<Win32OutputView> m_outputView;
    std::unique_ptr<GameOutputFeed> m_outputFeed;
    HWND m_crash = nullptr;
};

// Runs the windows over `services` until the program ends; the exit status.
int RunLauncherWindows(const FrontendServices& services, const std::string& programDirectory,
                       AccountAreaServices accounts);

}  // namespace tavrin::winshell
