#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "account/MicrosoftLogin.h"
#include "account/MicrosoftReplies.h"

namespace tavrin {

// What the "微软账号登录" dialog shows while a device login waits for the player: the code
// to type, the page to type it at, the QR code's text and how long the code stays good.
// Cancel() stops the login's polling at once, from any thread.
class DeviceCodePrompt {
  public:
    static constexpr const char* kTitle = "微软账号登录";
    static constexpr const char* kCancel = "取消";
    static constexpr const char* kCopied = "代码已复制";

    // `shownAt`: seconds since the epoch when the code arrived.
    DeviceCodePrompt(const DeviceCode& code, std::int64_t shownAt,
                     std::shared_ptr<LoginCancel> cancel);

    const std::string& Code() const { return m_code; }
    const std::string& Link() const { return m_link; }
    // The text of the QR code: the page with the code filled in, so a phone that reads it
    // needs no typing.
    std::string QrText() const;
    // The sentence above the code; `withQr` false where the dialog shows no QR code.
    std::string Instructions(bool withQr = true) const;

    // Whole seconds left of the code's life at `now`; 0 once it has expired.
    int SecondsLeft(std::int64_t now) const;
    // "代码将在 14:59 后失效", or that the code has expired.
    std::string CountdownText(std::int64_t now) const;

    void Cancel();
    bool Cancelled() const;

  private:
    std::string m_code;
    std::string m_link;
    std::int64_t m_expiresAt = 0;
    std::shared_ptr<LoginCancel> m_cancel;
};

}  // namespace tavrin
