#pragma once

#include <QDialog>

#include <functional>
#include <memory>

#include "platform/DesktopOpen.h"

class QLabel;
class QPushButton;
class QTimer;

namespace tavrin {

class DeviceCodePrompt;

// "微软账号登录": the device code of a Microsoft login, large, copied to the clipboard with
// one click; the link, opened in the browser with one click; a QR code of the link with the
// code; the seconds left of the code; and "取消", which stops the login's polling at once.
// Closing the dialog cancels too. GUI thread only.
class MicrosoftLoginDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kQrModule = 4;  // pixels per module of the QR code

    MicrosoftLoginDialog(std::shared_ptr<DeviceCodePrompt> prompt, DesktopOpener open,
                         std::function<std::int64_t()> now, QWidget* parent = nullptr);

    // Closes the dialog without cancelling (the login has ended on its own).
    void Finish();

    // The handlers, public so tests drive them as the buttons do.
    void OnCodeClicked();
    void OnLinkClicked();
    void OnCancelClicked();

  protected:
    void reject() override;

  private:
    void ShowCountdown();

    std::shared_ptr<DeviceCodePrompt> m_prompt;
    DesktopOpener m_open;
    std::function<std::int64_t()> m_now;
    QLabel* m_countdown = nullptr;
    QLabel* m_note = nullptr;
    QTimer* m_ticker = nullptr;
    bool m_finished = false;
};

}  // namespace tavrin
