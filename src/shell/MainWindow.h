#pragma once

#include <QPointer>
#include <QString>

#include <stop_token>
#include <string>
#include <thread>

#include "launch/GameEnd.h"
#include "shell/LauncherFrame.h"
#include "shell/ShellServices.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

struct ShellContext;
class AccountBox;
class CrashDialog;
class GameOutputWindow;
class SettingsWindow;

// The launcher's start-up window: e-mail, password and version, the player's head, the
// settings button and the launch button, over the blurred background.
//
// A launch never freezes the window: login, natives and the game's start run on workers, the
// waits between the status titles are timers, and the titles appear in their order for their
// times. While one launch is running its steps, further presses of the launch button are
// ignored (LaunchRunning()); after the title has returned to the caption a new launch may
// start, and its title keeper replaces the one of the launch before.
//
// GUI thread only. `context` must outlive the window.
class MainWindow : public LauncherFrame {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Tavrin Launcher 1.9.1";
    static constexpr const char* kNoVersions = "没有找到您的Minecraft。";
    static constexpr const char* kIncomplete = "请您先检查您的启动信息是否完整!";
    // What is missing, on the line under kIncomplete.
    static constexpr const char* kNoLaunchableVersion = "没有找到可以启动的版本。";
    static constexpr const char* kChooseVersion = "请选择要启动的版本。";
    static constexpr const char* kNoticeTitle = "提示";
    // Shown above the reason when a version cannot be started.
    static constexpr const char* kLaunchFailed = "游戏没有启动，原因如下：";
    static constexpr int kLoggedInWaitMs = 1000;
    static constexpr int kNativesWaitMs = 1000;
    static constexpr int kStartingWaitMs = 2000;
    // The start's work begins after the window's first paint, or this long after it was
    // shown when no paint comes.
    static constexpr int kStartupWorkLatestMs = 500;

    // Builds the window with its controls and runs OnMainWindowCreated before it is shown.
    // The start's workers begin once the window has been painted (or at the next pass of the
    // event loop when it is not shown).
    explicit MainWindow(ShellContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

    // True from an accepted press of the launch button until the title is the caption again.
    bool LaunchRunning() const { return m_launchRunning; }
    // The open settings window, or null.
    SettingsWindow* OpenSettingsWindow() const;
    // The open game output window, or null.
    GameOutputWindow* OpenOutputWindow() const;
    // The account area: the kind choice and each kind's rows.
    AccountBox* Accounts() const { return m_accountBox; }
    // The crash dialog shown last, while it is open; else null.
    CrashDialog* OpenCrashDialog() const;

    // The handlers, public so start-up and tests can drive them as the buttons do.
    void OnLaunchClicked();
    void OnSettingsClicked();
    void OnCloseClicked();
    void OnMinimiseClicked();
    // Opens the game output window, or raises the open one.
    void OnLogClicked();

  signals:
    // Emitted each time the title strip changes (the status titles of a launch).
    void FrameTitleShown(const QString& title);
    // Emitted when a launch has run its steps and the title is the caption again.
    void LaunchStepsFinished();
    // Emitted when the start-up worker has delivered the version list and the head.
    void VersionsShown();
    // Emitted once every worker of the start (versions and head, background, remembered
    // password, account service) has delivered and a shown window has painted it all; the
    // memory they used may go back then.
    void StartupWorkFinished();
    // Emitted when a failed login stopped a launch (its status text is shown in a notice).
    void LaunchStoppedByLogin(const QString& status);
    // Emitted when the player cancelled the character question (the launch stops there).
    void CharacterChoiceCancelled();
    // Emitted when the account service's name and the e-mail label have been shown.
    void AccountServiceShown();
    // Emitted when the launched game has ended and whether the crash dialog was shown.
    void GameEnded(bool crashDialogShown);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void OnMainWindowCreated();
    // Starts the start's workers and writes the change log, once.
    void StartStartupWork();
    void StartupJobDone();
    void BuildControls();
    void ShowTitle(const QString& title);
    // Why the launch cannot start with what the window holds; empty when nothing is missing.
    QString MissingLaunchInput() const;
    void ShowAvatar(const QByteArray& picture);  // PNG or JPEG bytes
    void ShowAvatar(QImage image);
    // The outcome of the login (or of the character choice) of a launch.
    void LaunchStepLogin(const LaunchInputs& inputs, const LoginOutcome& login);
    void AskCharacter(const LaunchInputs& inputs, const std::vector<std::string>& characters);
    // Asks the account service on a worker and shows its name and the e-mail label.
    void RefreshAccountService();
    void ShowAccountService(const AccountServiceView& view);
    // The steps of one launch after the login: the launch road on a worker, whose steps wait
    // for their titles, then the start's title and its wait.
    void LaunchStepRoad(const LaunchInputs& inputs);
    void LaunchStepStarted(const Result<int>& started);
    void LaunchStepsDone(int gamePid);
    // Waits on a thread of its own for the game to end; shows the crash dialog if it crashed.
    void WatchGame(int gamePid);
    void ShowGameEnd(const GameEnd& end);

    ShellContext& m_context;
    QLabel* m_avatar = nullptr;
    QLabel* m_eMailLabel = nullptr;
    QLabel* m_serviceName = nullptr;
    QLineEdit* m_eMail = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_versions = nullptr;
    QPushButton* m_settingsButton = nullptr;
    QPushButton* m_launchButton = nullptr;
    QPushButton* m_logButton = nullptr;
    QPushButton* m_minimise = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_credit = nullptr;
    AccountBox* m_accountBox = nullptr;
    QPointer<SettingsWindow> m_settingsWindow;
    QPointer<GameOutputWindow> m_outputWindow;
    QPointer<CrashDialog> m_crashDialog;
    bool m_launchRunning = false;
    bool m_startupWorkStarted = false;
    int m_startupJobsLeft = 0;  // start-up workers that have not delivered yet
    bool m_announceStartupAfterPaint = false;
    // Keeps the game window's title while the game runs; stopped when a newer launch takes
    // over or the window goes away.
    std::jthread m_titleKeeper;
    // Waits for the latest launched game to end; replaced by a newer launch's watcher and
    // stopped when the window goes away (the game keeps running).
    std::jthread m_gameWatcher;
};

}  // namespace tavrin
