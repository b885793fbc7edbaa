#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "frontend/AccountPanel.h"
#include "shell/ShellServices.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tavrin {

struct ShellContext;
class MicrosoftLoginDialog;

// The main window's controls the account area shows or hides besides its own.
struct AccountRows {
    QLabel* avatar = nullptr;  // the head
    QLabel* eMailLabel = nullptr;
    QLineEdit* eMail = nullptr;
    QLabel* passwordLabel = nullptr;
    QLineEdit* password = nullptr;
    QLabel* serviceName = nullptr;
};

// The Qt view of the account area: the kind choice right of the e-mail box, offline play's
// "玩家名" box, the Microsoft player with "登录" or "退出", the head, and the "微软账号登录"
// dialog. Its controls are the window's own children, placed like the window's other
// controls; what they show is decided by AccountPanel. GUI thread only.
class AccountBox : public QObject, private AccountPanelView {
    Q_OBJECT
  public:
    AccountBox(QWidget* window, ShellContext& context, AccountRows rows);
    ~AccountBox() override;

    // Shows the stored kind and its rows; call once the settings are loaded.
    void Start();
    AccountKind Kind() const { return m_panel->Kind(); }
    // The login a launch of the offline or Microsoft kind starts with; `done` runs on the GUI
    // thread. A login the player cancelled or declined gives a failed outcome with no status.
    void LoginForLaunch(std::function<void(const LoginOutcome&)> done);
    // The open "微软账号登录" dialog, or null.
    MicrosoftLoginDialog* OpenDialog() const;

  signals:
    // Each time a head has been drawn into the head's picture box.
    void HeadShown();
    // The "微软账号登录" dialog has opened.
    void DeviceCodeShown();

  private:
    void ShowKind(AccountKind kind) override;
    void ShowOfflineName(const std::string& name) override;
    void ShowMicrosoftAccount(const MicrosoftAccountLine& line) override;
    void ShowHead(const HeadChoice& head) override;
    void ShowNotice(const std::string& text) override;
    void Ask(const std::string& question, std::function<void(bool yes)> answer) override;
    void OpenDeviceCode(std::shared_ptr<DeviceCodePrompt> prompt) override;
    void CloseDeviceCode() override;
    void RunInBackground(std::function<std::function<void()>()> work) override;
    std::function<void(std::function<void()>)> WindowPoster() override;

    QWidget* m_window;
    ShellContext& m_context;
    AccountRows m_rows;
    QComboBox* m_kind = nullptr;
    QLabel* m_offlineLabel = nullptr;
    QLineEdit* m_offlineName = nullptr;
    QLabel* m_microsoftLabel = nullptr;
    QLabel* m_microsoftPlayer = nullptr;
    QPushButton* m_microsoftButton = nullptr;
    QPointer<MicrosoftLoginDialog> m_dialog;
    int m_headRequest = 0;  // only the latest head asked for is shown
    std::unique_ptr<AccountPanel> m_panel;
};

}  // namespace tavrin
