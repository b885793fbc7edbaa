#pragma once

#include "frontend/InstallWindowLogic.h"
#include "shell/LauncherFrame.h"
#include "shell/QtScheduler.h"

class QCheckBox;
class QCloseEvent;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tavrin {

struct ShellContext;

// The install window ("安装版本"), opened from the settings window and modal over it: the
// official versions, a check box for the snapshots, "安装" with a progress bar and a status
// line, and "取消". A view over InstallWindowLogic: this class draws and forwards the controls.
//
// GUI thread only. `context` must outlive the window. Deletes itself when closed.
class InstallWindow : public LauncherFrame, private InstallWindowView {
    Q_OBJECT
  public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 340;

    explicit InstallWindow(ShellContext& context, QWidget* owner = nullptr);

    bool Installing() const { return m_logic.Installing(); }

  signals:
    // The version list has been shown (again).
    void VersionsShown();
    // An install has started (true) or ended, however it ended (false).
    void InstallingChanged(bool installing);
    // `versionId` is installed.
    void Installed(const QString& versionId);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildControls();

    // InstallWindowView
    void ShowVersions(const std::vector<std::string>& versions) override;
    int SelectedVersion() const override;
    void ShowStatus(const std::string& text) override;
    void ShowProgress(int percent) override;
    void ShowInstalling(bool installing) override;
    void ShowNotice(const Notice& notice) override;
    void CloseWindow() override;
    void VersionInstalled(const std::string& versionId) override;

    QListWidget* m_versions = nullptr;
    QCheckBox* m_snapshots = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_install = nullptr;
    bool m_closing = false;
    bool m_installing = false;
    QtScheduler m_scheduler;
    InstallWindowLogic m_logic;  // after everything it shows and its scheduler
};

}  // namespace tavrin
