#pragma once

#include <QPointer>
#include <QString>

#include "frontend/MainWindowLogic.h"
#include "frontend/MainWindowTexts.h"
#include "frontend/Notice.h"
#include "shell/LauncherFrame.h"
#include "shell/QtScheduler.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

struct ShellContext;
class CrashDialog;
class GameOutputWindow;
class SettingsWindow;

// The launcher's start-up window: e-mail, password and version, the player's head, the
// settings button and the launch button, over the blurred background. A view over
// MainWindowLogic, which decides what it shows and when: this class draws and forwards the
// buttons.
//
// GUI thread only. `context` must outlive the window.
class MainWindow : public LauncherFrame, private MainWindowView {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = kMainCaption;
    static constexpr const char* kNoVersions = tavrin::kNoVersions;
    static constexpr const char* kIncomplete = tavrin::kIncomplete;
    static constexpr const char* kNoticeTitle = tavrin::kNoticeTitle;
    static constexpr const char* kLaunchFailed = tavrin::kLaunchFailed;
    // The start's work begins after the window's first paint, or this long after it was
    // shown when no paint comes.
    static constexpr int kStartupWorkLatestMs = 500;

    // Builds the window with its controls and starts its logic before it is shown. The
    // start's workers begin once the window has been painted (or at the next pass of the
    // event loop when it is not shown).
    explicit MainWindow(ShellContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

    // True from an accepted press of the launch button until the title is the caption again.
    bool LaunchRunning() const { return m_logic.LaunchRunning(); }
    // The open settings window, or null.
    SettingsWindow* OpenSettingsWindow() const;
    // The open game output window, or null.
    GameOutputWindow* OpenOutputWindow() const;
    // The crash dialog shown last, while it is open; else null.
    CrashDialog* OpenCrashDialog() const;

    // The handlers, public so start-up and tests can drive them as the buttons do.
    void OnLaunchClicked() { m_logic.OnLaunchClicked(); }
    void OnSettingsClicked() { m_logic.OnSettingsClicked(); }
    void OnCloseClicked() { m_logic.OnCloseClicked(); }
    void OnMinimiseClicked();
    // Opens the game output window, or raises the open one.
    void OnLogClicked() { m_logic.OnLogClicked(); }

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
    void BuildControls();

    // MainWindowView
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
    void StartupWorkDone() override;
    void ShowCrashReport(const CrashReport& report) override;
    void ShowOutputWindow(GameOutputRing& ring) override;
    void OpenSettings() override;
    void EndProgram() override;
    void LaunchFinished(LaunchFinish how, const std::string& status) override;
    void GameHasEnded(bool crashReportShown) override;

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
    QPointer<SettingsWindow> m_settingsWindow;
    QPointer<GameOutputWindow> m_outputWindow;
    QPointer<CrashDialog> m_crashDialog;
    bool m_painted = false;
    bool m_announceStartupAfterPaint = false;
    QtScheduler m_scheduler;
    MainWindowLogic m_logic;  // after everything it shows and its scheduler
};

}  // namespace tavrin
