#pragma once

#include <QString>

#include "shell/LauncherFrame.h"

class QCloseEvent;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tavrin {

struct FileDialogRequest;
struct ShellContext;

// The settings window: Java executable, background picture, JVM options, heap size, game
// window title, server to join and game window size. Opened by the main window's settings
// button over a blurred still picture of the main window, modal for the whole launcher;
// closing it (by either button, or by the window system) stores the boxes and removes the
// mask. There is no way to close it without saving.
//
// GUI thread only. `context` must outlive the window. Deletes itself when closed.
class SettingsWindow : public LauncherFrame {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Tavrin Launcher 1.9.1 - 设置";
    static constexpr const char* kJvmPlaceholder = "按需填写";
    static constexpr const char* kNoJava = "没有找到您的Java。";
    // The first entry of the Java list: no runtime of the player's choice (an empty JavaPath),
    // the launch takes the one that suits the version. It reads kNoJava when none was found.
    static constexpr const char* kAutomaticJava = "自动选择（推荐）";
    static constexpr const char* kAppliesAfterReload = "这些更改将在重载后应用。";

    // Builds the window and runs OnSettingsWindowCreated before it is shown. `owner` is the
    // main window (or null); the settings window is a window of its own above it.
    explicit SettingsWindow(ShellContext& context, QWidget* owner = nullptr);

    // What the two file dialogs show, in this system's form.
    static FileDialogRequest JavaDialogRequest();
    static FileDialogRequest BackgroundDialogRequest();

    void OnBrowseJavaClicked();
    void OnBrowseBackgroundClicked();
    // Stores the boxes into the settings record and file, removes the masks and closes.
    void SaveAndCloseSettings();

  signals:
    // Emitted when the Java list worker has delivered its entries.
    void JavaListShown();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildControls();
    void OnSettingsWindowCreated();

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
    bool m_saved = false;
};

}  // namespace tavrin
