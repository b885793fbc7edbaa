#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frontend/AccountKind.h"
#include "skin/DefaultSkin.h"

namespace tavrin {

class DeviceCodePrompt;

// The Microsoft row of the account area.
struct MicrosoftAccountLine {
    std::string text;  // the signed-in player's name, "尚未登录", or why the kind cannot log in
    std::string tooltip;        // the whole explanation when `text` is short for it; may be empty
    std::string button;         // "登录" or "退出"
    bool buttonEnabled = true;  // false while a login or a sign-out runs
};

// Which head the account area shows: the head of the cached skin of `cachedSkinOf` when one is
// kept (never for offline play, which has no skin), else the default skin.
struct HeadChoice {
    std::string cachedSkinOf;
    DefaultSkin defaultSkin = DefaultSkin::Steve;
    bool operator==(const HeadChoice&) const = default;
};

// What the account area of a window can do, with no decisions of its own. The Qt window and
// the Win32 window implement it; AccountPanel decides what it shows. Called on the window's
// thread only.
class AccountPanelView {
  public:
    virtual ~AccountPanelView() = default;

    // Selects `kind` in the kind choice and shows that kind's rows only.
    virtual void ShowKind(AccountKind kind) = 0;
    virtual void ShowOfflineName(const std::string& name) = 0;
    virtual void ShowMicrosoftAccount(const MicrosoftAccountLine& line) = 0;
    virtual void ShowHead(const HeadChoice& head) = 0;
    virtual void ShowNotice(const std::string& text) = 0;
    // Asks a yes-or-no question; `answer` runs later on the window's thread (never when the
    // view goes away first).
    virtual void Ask(const std::string& question, std::function<void(bool yes)> answer) = 0;
    // Opens the "微软账号登录" dialog for `prompt`; its "取消" calls prompt->Cancel().
    virtual void OpenDeviceCode(std::shared_ptr<DeviceCodePrompt> prompt) = 0;
    virtual void CloseDeviceCode() = 0;
    // Runs `work` off the window's thread; the task it returns runs afterwards on the window's
    // thread, and is dropped when the view has gone away meanwhile.
    virtual void RunInBackground(std::function<std::function<void()>()> work) = 0;
    // A function that any thread may call to run a task on the window's thread; tasks that
    // arrive after the view has gone away are dropped.
    virtual std::function<void(std::function<void()>)> WindowPoster() = 0;
};

}  // namespace tavrin
