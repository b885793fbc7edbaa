/*
 * Connects the shared AccountPanel to the main window's Win32 controls. The panel decides what to
 * show and calls back through the AccountPanelView methods here, while control commands and launch
 * logins are forwarded to it. Work leaving the window thread goes through the scheduler's workers
 * or posted messages. Callbacks coming back hold a weak pointer to m_alive and do nothing once the
 * area is gone. The device-code window is tracked in m_deviceCode and m_prompt, which its close
 * callback clears, and a one-second timer keeps its countdown text current while it is open.
 */
#include "winshell/AccountArea.h"

#include "frontend/DeviceCodePrompt.h"
#include "platform/windows/WideText.h"
#include "winshell/ControlLayout.h"
#include "winshell/Dialogs.h"
#include "winshell/PictureCodec.h"

namespace tavrin::winshell {
namespace {

constexpr const char* kNoticeTitle = "提示";
constexpr const char* kCopyCode = "复制代码";

// `text` on the clipboard as Unicode text; false when the clipboard is busy.
bool CopyToClipboard(HWND owner, const std::string& text) {
    const std::wstring wide = windows::Utf8ToWide(text);
    if (!OpenClipboard(owner)) {
        return false;
    }
    // The clipboard is emptied before the copy is tried, so a failed allocation or a failed
    // SetClipboardData leaves it empty.
    EmptyClipboard();
    // The size includes room for the terminating zero that CF_UNICODETEXT text needs; the copy
    // below includes it too.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    bool copied = false;
    if (memory != nullptr) {
        auto* target = static_cast<wchar_t*>(GlobalLock(memory));
        std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, target);
        GlobalUnlock(memory);
        copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        // Once SetClipboardData succeeds the clipboard owns the memory; only on failure is it
        // freed here.
        if (!copied) {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
    return copied;
}

}  // namespace

AccountArea::AccountArea(LauncherFrame& frame, Scheduler& scheduler, AccountAreaServices services,
                         std::function<void(const std::string& path)> openWithDesktop)
    : m_frame(frame),
      m_scheduler(scheduler),
      m_services(std::move(services)),
      m_openWithDesktop(std::move(openWithDesktop)) {
    HWND kinds = m_frame.Control(kAccountKindId);
    for (AccountKind kind : kAccountKinds) {
        // Items are added in kAccountKinds order, so a list index maps straight back to a kind in
        // OnCommand and ShowKind.
        SendMessageW(kinds, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(windows::Utf8ToWide(AccountKindLabel(kind)).c_str()));
    }
    SendMessageW(m_frame.Control(kOfflineNameId), EM_SETLIMITTEXT, 64, 0);
    m_frame.SetHint(kOfflineNameId, kOfflineNameHint);
    // A service set without readSetting is replaced whole by PasswordOnlyAccountServices, not
    // merged with the given one.
    AccountPanelServices panel =
        m_services.panel.readSetting ? m_services.panel : PasswordOnlyAccountServices();
    m_panel =
        std::make_unique<AccountPanel>(static_cast<AccountPanelView&>(*this), std::move(panel));
    // The password rows show until Start shows the stored kind.
    ShowKind(AccountKind::Password);
}

AccountArea::~AccountArea() {
    // The panel cancels a waiting login before the controls it shows into go away.
    m_panel.reset();
    // Passing null as the close callback before destroying the window stops that callback, which
    // uses this area's members, from running during destruction.
    if (m_deviceCode != nullptr && IsWindow(m_deviceCode)) {
        WhenDialogCloses(m_deviceCode, nullptr);
        DestroyWindow(m_deviceCode);
    }
}

void AccountArea::Start() {
    m_panel->Start();
}

bool AccountArea::OnCommand(int id) {
    switch (id) {
        case kAccountKindId: {
            // With no selection CB_GETCURSEL gives a negative value; the range check also keeps
            // the array index inside kAccountKinds.
            const LRESULT index = SendMessageW(m_frame.Control(kAccountKindId), CB_GETCURSEL, 0, 0);
            if (index >= 0 && index < static_cast<LRESULT>(std::size(kAccountKinds))) {
                m_panel->ChooseKind(kAccountKinds[index]);
            }
            return true;
        }
        case kMicrosoftButtonId:
            m_panel->MicrosoftButtonClicked();
            return true;
        default:
            return false;
    }
}

void AccountArea::LoginForLaunch(std::function<void(const LoginOutcome&)> done) {
    // The name as the box holds it now (the panel hears of edits only here).
    if (m_panel->Kind() == AccountKind::Offline) {
        m_panel->OfflineNameEdited(m_frame.Text(kOfflineNameId));
    }
    // Only success, status and player name pass from the panel's sign-in to the outcome.
    m_panel->LoginForLaunch([done = std::move(done)](const AccountSignIn& signIn) {
        LoginOutcome outcome;
        outcome.succeeded = signIn.succeeded;
        outcome.status = signIn.status;
        outcome.playerName = signIn.playerName;
        done(outcome);
    });
}

void AccountArea::ShowKind(AccountKind kind) {
    // The list item at the kind's place in kAccountKinds is selected; a kind not in that list
    // leaves the selection unchanged.
    for (int index = 0; index < static_cast<int>(std::size(kAccountKinds)); ++index) {
        if (kAccountKinds[index] == kind) {
            SendMessageW(m_frame.Control(kAccountKindId), CB_SETCURSEL, index, 0);
        }
    }
    const auto show = [this](std::initializer_list<int> ids, bool shown) {
        for (int id : ids) {
            ShowWindow(m_frame.Control(id), shown ? SW_SHOW : SW_HIDE);
        }
    };
    // Each group of rows is visible only for its own kind, so at most one group shows at a time.
    show({kEMailLabelId, kEMailId, kPasswordLabelId, kPasswordId, kServiceNameId},
         kind == AccountKind::Password);
    show({kOfflineLabelId, kOfflineNameId}, kind == AccountKind::Offline);
    show({kMicrosoftLabelId, kMicrosoftPlayerId, kMicrosoftButtonId},
         kind == AccountKind::Microsoft);
}

void AccountArea::ShowOfflineName(const std::string& name) {
    m_frame.SetText(kOfflineNameId, name);
}

void AccountArea::ShowMicrosoftAccount(const MicrosoftAccountLine& line) {
    // A short text stands for a longer explanation: the row shows the whole of it.
    m_frame.SetText(kMicrosoftPlayerId, line.tooltip.empty() ? line.text : line.tooltip);
    m_frame.SetText(kMicrosoftButtonId, line.button);
    EnableWindow(m_frame.Control(kMicrosoftButtonId), line.buttonEnabled ? TRUE : FALSE);
}

void AccountArea::ShowHead(const HeadChoice& head) {
    if (!m_services.headPicture) {
        return;
    }
    // Each call takes a new request number. Example: with requests 1 and 2 in flight, if 1
    // finishes last it finds m_headRequest at 2 and is dropped, so an older head never replaces a
    // newer one.
    const int request = ++m_headRequest;
    // The picture function is captured by value so the worker does not read m_services. The
    // returned delivery runs through RunInBackground, which checks m_alive first.
    RunInBackground([picture = m_services.headPicture, head, request, this] {
        std::string bytes = picture(head);
        return std::function<void()>([this, request, bytes = std::move(bytes)] {
            // Empty bytes keep the head that is shown now.
            if (request == m_headRequest && !bytes.empty()) {
                m_frame.SetPicture(DecodePicture(bytes));
            }
        });
    });
}

void AccountArea::ShowNotice(const std::string& text) {
    HWND window = m_frame.Handle();
    // The window handle and text are captured rather than this, so the posted warning still shows
    // after the area is gone.
    m_frame.Post([window, text] { ShowMessageBox(window, kNoticeTitle, text, MB_ICONWARNING); });
}

void AccountArea::Ask(const std::string& question, std::function<void(bool yes)> answer) {
    HWND window = m_frame.Handle();
    // The box waits for its answer: shown from the window's messages, so this call returns.
    m_frame.Post(
        [window, question, answer = std::move(answer), alive = std::weak_ptr<const char>(m_alive)] {
            const int chosen = MessageBoxW(window, windows::Utf8ToWide(question).c_str(),
                                           windows::Utf8ToWide(kNoticeTitle).c_str(),
                                           MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
            // The area may be destroyed while the modal box is open, so the answer is given only
            // if it still exists.
            if (alive.lock()) {
                answer(chosen == IDOK);
            }
        });
}

void AccountArea::OpenDeviceCode(std::shared_ptr<DeviceCodePrompt> prompt) {
    // Any earlier device-code window is destroyed first; its close callback cancels that window's
    // prompt.
    CloseDeviceCode();
    m_prompt = prompt;
    DeviceCodeTexts texts;
    texts.title = DeviceCodePrompt::kTitle;
    // No QR code on Windows: there is no QR library for this build.
    texts.instructions = prompt->Instructions(false);
    texts.code = prompt->Code();
    texts.copy = kCopyCode;
    texts.link = prompt->Link();
    // Without a clock the countdown is computed from time 0.
    texts.countdown = prompt->CountdownText(m_services.panel.now ? m_services.panel.now() : 0);
    texts.cancel = DeviceCodePrompt::kCancel;
    HWND dialog = nullptr;
    dialog = OpenDeviceCodeWindow(
        m_frame.Handle(), texts,
        [this, prompt] {
            // The copy button can only run once the window is open and m_deviceCode is set. On
            // success the button's text changes to the copied text.
            if (CopyToClipboard(m_deviceCode, prompt->Code())) {
                SetDlgItemTextW(m_deviceCode, kDeviceCodeCopyId,
                                windows::Utf8ToWide(DeviceCodePrompt::kCopied).c_str());
            }
        },
        [this, prompt] {
            if (m_openWithDesktop) {
                m_openWithDesktop(prompt->Link());
            }
        },
        [this, prompt] {
            // The polling stops now; the window goes once its own message has returned.
            prompt->Cancel();
            // The close is posted instead of destroying the window inside its own button handler;
            // the weak pointer skips it if the area has gone first.
            m_frame.Post([this, alive = std::weak_ptr<const char>(m_alive)] {
                if (alive.lock()) {
                    CloseDeviceCode();
                }
            });
        });
    // When the window cannot open, the login is cancelled at once instead of waiting for a player
    // who sees no code.
    if (dialog == nullptr) {
        prompt->Cancel();
        return;
    }
    m_deviceCode = dialog;
    // However it closes, the login stops waiting for the player at once.
    WhenDialogCloses(dialog, [this, prompt] {
        prompt->Cancel();
        m_deviceCode = nullptr;
        m_prompt.reset();
    });
    // The first countdown tick comes a second later, and each tick schedules the next.
    m_frame.After(1000, [this, alive = std::weak_ptr<const char>(m_alive)] {
        if (alive.lock()) {
            TickCountdown();
        }
    });
}

void AccountArea::TickCountdown() {
    // The chain stops here once the window has closed and its callback has cleared the state.
    if (m_deviceCode == nullptr || !m_prompt) {
        return;
    }
    const std::int64_t now = m_services.panel.now ? m_services.panel.now() : 0;
    SetDlgItemTextW(m_deviceCode, kDeviceCodeCountdownId,
                    windows::Utf8ToWide(m_prompt->CountdownText(now)).c_str());
    m_frame.After(1000, [this, alive = std::weak_ptr<const char>(m_alive)] {
        if (alive.lock()) {
            TickCountdown();
        }
    });
}

void AccountArea::CloseDeviceCode() {
    if (m_deviceCode != nullptr && IsWindow(m_deviceCode)) {
        DestroyWindow(m_deviceCode);  // its close callback stops the login's waiting
    }
    // Cleared even when the window was already gone, so a stale handle is not kept.
    m_deviceCode = nullptr;
}

void AccountArea::RunInBackground(std::function<std::function<void()>()> work) {
    // A worker that ends after the window finds its message dropped, and one that ends after
    // the area finds it gone; the windows' owner waits for it before the services go.
    auto deliver = std::make_shared<std::function<void()>>();
    // The worker stores the continuation that work returns in the shared deliver. The second
    // function runs it only if the area still exists and a continuation was set; an empty one is
    // skipped.
    m_scheduler.RunOnWorker([deliver, work = std::move(work)] { *deliver = work(); },
                            [deliver, alive = std::weak_ptr<const char>(m_alive)] {
                                if (alive.lock() && *deliver) {
                                    (*deliver)();
                                }
                            });
}

std::function<void(std::function<void()>)> AccountArea::WindowPoster() {
    // The poster captures the window handle and a weak pointer, not this, so it may outlive the
    // area. A task that arrives after the area is gone is dropped.
    return [window = m_frame.Handle(),
            alive = std::weak_ptr<const char>(m_alive)](std::function<void()> task) {
        LauncherFrame::PostTo(window, [alive, task = std::move(task)] {
            if (alive.lock()) {
                task();
            }
        });
    };
}

}  // namespace tavrin::winshell
