#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "frontend/AccountPanel.h"
#include "frontend/AccountPanelView.h"
#include "frontend/FrontendServices.h"
#include "frontend/Scheduler.h"
#include "winshell/LauncherFrame.h"

namespace tavrin::winshell {

// What the account area needs: the panel's services and the head's picture.
struct AccountAreaServices {
    AccountPanelServices panel;
    // (worker) The head `head` chooses, as encoded picture bytes.
    std::function<std::string(const HeadChoice& head)> headPicture;
};

// The Win32 view of the account area in the main window: the kind choice, offline play's
// "玩家名" box, the Microsoft player with "登录" or "退出", the head, and the "微软账号登录"
// window. Its controls are the main window's own (ControlLayout.h); what they show is decided
// by AccountPanel. Window thread only.
class AccountArea : private AccountPanelView {
  public:
    // Without `services.panel.readSetting` the area keeps to the password kind: nothing is
    // stored and no login but the window's own runs. Its work (the stored player, the head, a
    // login) runs on the workers of `scheduler`, the window's.
    AccountArea(LauncherFrame& frame, Scheduler& scheduler, AccountAreaServices services,
                std::function<void(const std::string& path)> openWithDesktop);
    ~AccountArea() override;
    AccountArea(const AccountArea&) = delete;
    AccountArea& operator=(const AccountArea&) = delete;

    // Shows the stored kind and its rows; call once the settings are loaded.
    void Start();
    AccountKind Kind() const { return m_panel->Kind(); }
    // A command of one of the area's controls; false when `id` is not the area's.
    bool OnCommand(int id);
    // The login a launch of the offline or Microsoft kind starts with; `done` runs on the
    // window thread. A login the player cancelled or declined gives a failed outcome with no
    // status.
    void LoginForLaunch(std::function<void(const LoginOutcome&)> done);
    // The open "微软账号登录" window, or null.
    HWND DeviceCodeWindow() const { return m_deviceCode; }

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
    void TickCountdown();

    LauncherFrame& m_frame;
    Scheduler& m_scheduler;
    AccountAreaServices m_services;
    std::function<void(const std::string& path)> m_openWithDesktop;
    HWND m_deviceCode = nullptr;
    std::shared_ptr<DeviceCodePrompt> m_prompt;
    int m_headRequest = 0;  // only the latest head asked for is shown
    // Work handed back to the window thread checks this first: the area may have gone.
    std::shared_ptr<const char> m_alive = std::make_shared<const char>('\0');
    std::unique_ptr<AccountPanel> m_panel;
};

}  // namespace tavrin::winshell
