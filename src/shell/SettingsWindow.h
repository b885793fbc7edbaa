#pragma once

#include <QPointer>
#include <QString>

#include "frontend/SettingsWindowLogic.h"
#include "shell/LauncherFrame.h"
#include "shell/QtScheduler.h"

class QCloseEvent;
class QComboBox;
class QLineEdit;

namespace tavrin {

class InstallWindow;
struct FileDialogRequest;
struct ShellContext;

// The settings window: Java executable, background picture, JVM options, heap size, game
// window title, server to join, game window size, the account service and the download
// source. Opened by the main
// window's settings button over a blurred still picture of the main window, modal for the
// whole launcher; closing it (by either button, or by the window system) stores the boxes
// and removes the mask. There is no way to close it without saving. A view over
// SettingsWindowLogic: this class draws and forwards the buttons.
//
// GUI thread only. `context` must outlive the window. Deletes itself when closed.
class SettingsWindow : public LauncherFrame, private SettingsWindowView {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = kSettingsCaption;
    static constexpr const char* kJvmPlaceholder = tavrin::kJvmPlaceholder;
    static constexpr const char* kNoJava = tavrin::kNoJava;
    static constexpr const char* kAutomaticJava = tavrin::kAutomaticJava;
    static constexpr const char* kAppliesAfterReload = tavrin::kAppliesAfterReload;

    // Builds the window and starts its logic before it is shown. `owner` is the main window
    // (or null); the settings window is a window of its own above it.
    explicit SettingsWindow(ShellContext& context, QWidget* owner = nullptr);

    // What the two file dialogs show, in this system's form.
    static FileDialogRequest JavaDialogRequest();
    static FileDialogRequest BackgroundDialogRequest();

    void OnBrowseJavaClicked() { m_logic.OnBrowseJavaClicked(); }
    void OnBrowseBackgroundClicked() { m_logic.OnBrowseBackgroundClicked(); }
    void OnInstallClicked() { m_logic.OnInstallClicked(); }
    // Stores the boxes into the settings record and file, removes the masks and closes.
    void SaveAndCloseSettings() { m_logic.OnDoneClicked(); }

  signals:
    // Emitted when the Java list worker has delivered its entries.
    void JavaListShown();
    // "安装版本" opened the install window.
    void InstallWindowOpened(InstallWindow* window);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildControls();

    // SettingsWindowView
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

    ShellContext& m_context;
    QComboBox* m_java = nullptr;
    QLineEdit* m_background = nullptr;
    QLineEdit* m_jvm = nullptr;
    QLineEdit* m_memory = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_autoJoin = nullptr;
    QLineEdit* m_high = nullptr;
    QLineEdit* m_wide = nullptr;
    QLineEdit* m_accountService = nullptr;
    QComboBox* m_downloadSource = nullptr;
    QLineEdit* m_mirrorAddress = nullptr;
    QPointer<InstallWindow> m_installWindow;  // while open
    QtScheduler m_scheduler;
    SettingsWindowLogic m_logic;  // after everything it shows and its scheduler
};

}  // namespace tavrin
