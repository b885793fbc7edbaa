/*
 * Holds one device code for the login dialog, turning it into the link, the QR text and a
 * countdown against an expiry fixed at construction, and passes cancellation on to the login's
 * shared LoginCancel.
 */
#include "frontend/DeviceCodePrompt.h"

#include <algorithm>
#include <cstdio>

namespace tavrin {

DeviceCodePrompt::DeviceCodePrompt(const DeviceCode& code, std::int64_t shownAt,
                                   std::shared_ptr<LoginCancel> cancel)
    : m_code(code.userCode),
      m_link(code.verificationUri),
      m_expiresAt(shownAt + std::max(code.expiresIn, 0)),
      m_cancel(std::move(cancel)) {}

std::string DeviceCodePrompt::QrText() const {
    return m_link + "?otc=" + m_code;
}

std::string DeviceCodePrompt::Instructions(bool withQr) const {
    if (!withQr) {
        return "请在浏览器中打开下面的网址，输入这个代码并登录您的微软账号。";
    }
    return "请在浏览器中打开下面的网址，输入这个代码并登录您的微软账号；也可以用手机扫描二维码。";
}

int DeviceCodePrompt::SecondsLeft(std::int64_t now) const {
    return static_cast<int>(std::max<std::int64_t>(m_expiresAt - now, 0));
}

std::string DeviceCodePrompt::CountdownText(std::int64_t now) const {
    const int left = SecondsLeft(now);
    if (left == 0) {
        return "代码已失效，请取消后重新登录。";
    }
    char text[64];
    // Example: 899 seconds left gives "代码将在 14:59 后失效".
    std::snprintf(text, sizeof text, "代码将在 %d:%02d 后失效", left / 60, left % 60);
    return text;
}

void DeviceCodePrompt::Cancel() {
    // A null cancel makes Cancel do nothing and Cancelled report false.
    if (m_cancel) {
        m_cancel->Cancel();
    }
}

bool DeviceCodePrompt::Cancelled() const {
    return m_cancel && m_cancel->Cancelled();
}

}  // namespace tavrin
