#include "winshell/LauncherWindows.h"

#include <chrono>
#include <cstdio>

#include "winshell/Dialogs.h"
#include "winshell/Dpi.h"

namespace tavrin::winshell {
namespace {

constexpr const char* kCacheFileName = "TavrinLauncherBackground.cache";

// How long the end of the program waits for workers still busy (a login or a skin download
// on a slow network). They only fill windows that are gone by then; beyond this the process
// ends under them, as it would for a killed launcher.
constexpr std::chrono::milliseconds kWorkerGrace(3000);

std::string InFolder(const std::string& folder, const char* name) {
    if (folder.empty()) {
        return name;
    }
    const char last = folder.back();
    return folder + (last == '\\' || last == '/' ? "" : "\\") + name;
}

}  // namespace

LauncherWindows::LauncherWindows(const FrontendServices& services, std::string programDirectory,
                                 DesktopOpener openWithDesktop, AccountAreaServices accounts)
    : m_services(services) {
    m_host.backgroundImage = [&services] {
        return services.currentSettings ? services.currentSettings().backgroundImage
                                        : std::string();
    };
    m_host.cachePath = InFolder(programDirectory, kCacheFileName);
    m_host.openSettings = [this] { OpenSettings(); };
    m_host.closeSettings = [this] { CloseSettings(); };
    m_host.openInstall = [this] { OpenInstall(); };
    m_host.closeInstall = [this] { CloseInstall(); };
    m_host.openOutput = [this](GameOutputRing& ring) { OpenOutput(ring); };
    m_host.openedCrashDialog = [this](HWND dialog) {
        if (m_crash != nullptr && IsWindow(m_crash)) {
            DestroyWindow(m_crash);  // the latest crash replaces the one before
        }
        m_crash = dialog;
        WhenDialogCloses(dialog, [this, dialog] {
            if (m_crash == dialog) {
                m_crash = nullptr;
            }
        });
    };
    m_host.openWithDesktop = [openWithDesktop](const std::string& path) {
        if (openWithDesktop) {
            (void)openWithDesktop(path);
        }
    };

    m_main = std::make_unique<LauncherFrame>(kMainCaption, kMainControls, nullptr);
    m_mainScheduler = std::make_unique<FrameScheduler>(*m_main, m_workers);
    m_mainView = std::make_unique<Win32MainView>(*m_main, m_host);
    m_accounts = std::make_unique<AccountArea>(*m_main, *m_mainScheduler, std::move(accounts),
                                               m_host.openWithDesktop);
    m_mainLogic =
        std::make_unique<MainWindowLogic>(*m_mainView, *m_mainScheduler, services,
                                          std::move(programDirectory), std::move(openWithDesktop));
    MainWindowLogic::AccountKinds kinds;
    kinds.loginWithBoxes = [this] { return m_accounts->Kind() == AccountKind::Password; };
    kinds.loginForLaunch = [this](std::function<void(const LoginOutcome&)> done) {
        m_accounts->LoginForLaunch(std::move(done));
    };
    m_mainLogic->SetAccountKinds(std::move(kinds));
    m_main->onCommand = [this](int id) { OnMainCommand(id); };
    m_main->onDestroyed = [] { PostQuitMessage(0); };
    // What the first paint does not need waits until it is on screen.
    m_main->onFirstPaint = [this] { m_mainLogic->StartStartupWork(); };
    m_mainLogic->Start();
    m_accounts->Start();
}

LauncherWindows::~LauncherWindows() {
    CloseWindows();
    // m_workers, the last member to go, waits for the workers.
}

void LauncherWindows::CloseWindows() {
    if (!m_main) {
        return;
    }
    m_outputFeed.reset();
    if (m_output != nullptr && IsWindow(m_output)) {
        WhenDialogCloses(m_output, nullptr);
        DestroyWindow(m_output);
    }
    if (m_crash != nullptr && IsWindow(m_crash)) {
        WhenDialogCloses(m_crash, nullptr);
        DestroyWindow(m_crash);
    }
    DropInstall();
    m_settingsLogic.reset();
    m_settingsView.reset();
    m_settingsScheduler.reset();
    m_settings.reset();
    m_mask.reset();
    m_main->onDestroyed = nullptr;
    m_mainLogic.reset();
    m_accounts.reset();  // cancels a Microsoft login that still runs
    m_mainView.reset();
    m_mainScheduler.reset();
    m_main.reset();
}

void LauncherWindows::Show() {
    ShowWindow(m_main->Handle(), SW_SHOW);
    UpdateWindow(m_main->Handle());
}

void LauncherWindows::OnMainCommand(int id) {
    if (m_accounts->OnCommand(id)) {
        return;
    }
    switch (id) {
        case kLaunchButtonId:
            m_mainLogic->OnLaunchClicked();
            break;
        case kSettingsButtonId:
            m_mainLogic->OnSettingsClicked();
            break;
        case kLogButtonId:
            m_mainLogic->OnLogClicked();
            break;
        case kMinimiseId:
            ShowWindow(m_main->Handle(), SW_MINIMIZE);
            break;
        case kMainCloseId:
            m_mainLogic->OnCloseClicked();
            break;
        default:
            break;
    }
}

void LauncherWindows::OnSettingsCommand(int id) {
    switch (id) {
        case kBrowseJavaId:
            m_settingsLogic->OnBrowseJavaClicked();
            break;
        case kBrowseBackgroundId:
            m_settingsLogic->OnBrowseBackgroundClicked();
            break;
        case kInstallVersionsId:
            m_settingsLogic->OnInstallClicked();
            break;
        case kDownloadSourceId:
            m_settingsLogic->OnDownloadSourceChosen(static_cast<int>(
                SendMessageW(m_settings->Control(kDownloadSourceId), CB_GETCURSEL, 0, 0)));
            break;
        case kSaveButtonId:
        case kSettingsCloseId:
            m_settingsLogic->OnDoneClicked();
            break;
        default:
            break;
    }
}

void LauncherWindows::OpenSettings() {
    if (m_settingsOpen) {
        SetForegroundWindow(m_settings->Handle());
        return;
    }
    // A window still going from the last close goes now.
    DropInstall();
    m_settingsLogic.reset();
    m_settingsView.reset();
    m_settingsScheduler.reset();
    m_settings.reset();
    // The still image is taken before anything covers the main window.
    m_mask = std::make_unique<WindowMask>(m_main->Handle());
    m_settings =
        std::make_unique<LauncherFrame>(kSettingsCaption, kSettingsControls, m_main->Handle());
    m_settingsScheduler = std::make_unique<FrameScheduler>(*m_settings, m_workers);
    m_settingsView = std::make_unique<Win32SettingsView>(*m_settings, m_host);
    m_settingsLogic =
        std::make_unique<SettingsWindowLogic>(*m_settingsView, *m_settingsScheduler, m_services);
    m_settings->onCommand = [this](int id) { OnSettingsCommand(id); };
    m_settingsOpen = true;
    EnableWindow(m_main->Handle(), FALSE);  // modal, without a loop of its own
    m_settingsLogic->Start();
    ShowWindow(m_settings->Handle(), SW_SHOW);
}

// Called from inside the settings logic: the window goes from sight now, the objects after
// the logic's call has returned.
void LauncherWindows::CloseSettings() {
    if (!m_settingsOpen) {
        return;
    }
    m_settingsOpen = false;
    EnableWindow(m_main->Handle(), TRUE);
    ShowWindow(m_settings->Handle(), SW_HIDE);
    m_mask.reset();
    SetForegroundWindow(m_main->Handle());
    m_main->Post([this] {
        if (!m_settingsOpen) {
            DropInstall();
            m_settingsLogic.reset();
            m_settingsView.reset();
            m_settingsScheduler.reset();
            m_settings.reset();
        }
        m_mainLogic->OnSettingsClosed();
    });
}

void LauncherWindows::OnInstallCommand(int id) {
    switch (id) {
        case kSnapshotsId:
            m_installLogic->OnSnapshotsToggled(
                SendMessageW(m_install->Control(kSnapshotsId), BM_GETCHECK, 0, 0) == BST_CHECKED);
            break;
        case kInstallButtonId:
            m_installLogic->OnInstallClicked();
            break;
        case kInstallCancelId:
            m_installLogic->OnCancelClicked();
            break;
        case kInstallCloseId:
            m_installLogic->OnCloseClicked();
            break;
        default:
            break;
    }
}

void LauncherWindows::DropInstall() {
    m_installLogic.reset();  // cancels an install that still runs
    m_installView.reset();
    m_installScheduler.reset();
    m_install.reset();
}

void LauncherWindows::OpenInstall() {
    if (m_installOpen) {
        SetForegroundWindow(m_install->Handle());
        return;
    }
    if (!m_settingsOpen) {
        return;
    }
    DropInstall();  // a window still going from the last close goes now
    m_install =
        std::make_unique<LauncherFrame>(kInstallCaption, kInstallControls, m_settings->Handle(),
                                        SIZE{kInstallWindowWidth, kInstallWindowHeight});
    m_installScheduler = std::make_unique<FrameScheduler>(*m_install, m_workers);
    m_installView = std::make_unique<Win32InstallView>(*m_install, m_host);
    m_installLogic =
        std::make_unique<InstallWindowLogic>(*m_installView, *m_installScheduler, m_services);
    m_install->onCommand = [this](int id) { OnInstallCommand(id); };
    m_installOpen = true;
    EnableWindow(m_settings->Handle(), FALSE);  // modal over the settings window
    m_installLogic->Start();
    ShowWindow(m_install->Handle(), SW_SHOW);
}

// Called from inside the install logic: the window goes from sight now, the objects after the
// logic's call has returned.
void LauncherWindows::CloseInstall() {
    if (!m_installOpen) {
        return;
    }
    m_installOpen = false;
    if (m_settingsOpen) {
        EnableWindow(m_settings->Handle(), TRUE);
        SetForegroundWindow(m_settings->Handle());
    }
    ShowWindow(m_install->Handle(), SW_HIDE);
    m_main->Post([this] {
        if (!m_installOpen) {
            DropInstall();
        }
    });
}

void LauncherWindows::OpenOutput(GameOutputRing& ring) {
    if (m_output != nullptr && IsWindow(m_output)) {
        SetForegroundWindow(m_output);
        return;
    }
    m_output = OpenTextWindow(nullptr, kGameOutputTitle, "", "", {}, 720, 420);
    if (m_output == nullptr) {
        return;
    }
    m_outputView = std::make_unique<Win32OutputView>(m_output);
    m_outputFeed = std::make_unique<GameOutputFeed>(ring, *m_outputView, *m_mainScheduler);
    // Closed: nothing listens to the ring any more.
    WhenDialogCloses(m_output, [this] {
        m_output = nullptr;
        m_main->Post([this] {
            if (m_output == nullptr) {
                m_outputFeed.reset();
                m_outputView.reset();
            }
        });
    });
}

int RunLauncherWindows(const FrontendServices& services, const std::string& programDirectory,
                       AccountAreaServices accounts) {
    DeclareDpiAwareness();
    LauncherWindows windows(services, programDirectory, SystemDesktopOpener(), std::move(accounts));
    windows.Show();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!HandleDialogMessage(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    const int code = static_cast<int>(message.wParam);
    windows.CloseWindows();
    if (!windows.Workers().WaitUntilIdle(kWorkerGrace)) {
        // A worker is stuck on the network and still uses the services: end here, without
        // destroying them under it. The settings were saved already.
        std::fflush(nullptr);
        TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    }
    return code;
}

}  // namespace tavrin::winshell
