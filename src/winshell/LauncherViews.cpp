/*
 * Connects the launcher's logic to its windows. Each Show call writes a value into a LauncherFrame
 * control by its id, and each ReadForm gathers the controls' current texts and list choices into a
 * form. Anything that runs its own modal loop, such as a message box or a file dialog, is posted
 * to the window's messages, so the logic's call returns before it opens. Opening or closing other
 * windows goes through the host's callbacks, and any callback left empty is skipped. Backgrounds
 * load later and reach the frame through LoadBackgroundLater's callback.
 */
#include "winshell/LauncherViews.h"

#include <commctrl.h>

#include "frontend/SettingsWindowLogic.h"
#include "platform/windows/WideText.h"
#include "winshell/BackgroundLoader.h"
#include "winshell/Dialogs.h"
#include "winshell/PictureCodec.h"

namespace tavrin::winshell {
namespace {

// Information, and any value outside the three listed kinds, falls through to the information
// icon.
UINT IconOf(NoticeKind kind) {
    switch (kind) {
        case NoticeKind::Warning:
            return MB_ICONWARNING;
        case NoticeKind::Critical:
            return MB_ICONERROR;
        case NoticeKind::Information:
            break;
    }
    return MB_ICONINFORMATION;
}

// A message box waits for its OK; shown from the window's messages, so the logic's call
// returns first.
void PostNotice(LauncherFrame& frame, const Notice& notice) {
    // The notice is captured by value because the task runs after PostNotice returns, when the
    // caller's Notice may be gone; the handle is copied for the same reason.
    HWND window = frame.Handle();
    frame.Post([window, notice] {
        ShowMessageBox(window, notice.title, notice.text, IconOf(notice.kind));
    });
}

// Gives -1 when the list has no choice (CB_ERR), otherwise the zero-based index.
int ListSelection(HWND list) {
    const LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

// Replaces every entry; a `selected` of -1 leaves no choice shown.
void FillList(HWND list, const std::vector<std::string>& entries, int selected) {
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const std::string& entry : entries) {
        // The wide string is a temporary that lives until SendMessageW returns.
        SendMessageW(list, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(windows::Utf8ToWide(entry).c_str()));
    }
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

}  // namespace

MainWindowForm Win32MainView::ReadForm() const {
    MainWindowForm form;
    form.account = m_frame.Text(kEMailId);
    form.password = m_frame.Text(kPasswordId);
    // Both the field's text and the index are read, because an editable list can hold typed text
    // that matches no entry; the index is then -1.
    form.versionText = m_frame.Text(kVersionsId);
    form.versionIndex = ListSelection(m_frame.Control(kVersionsId));
    return form;
}

void Win32MainView::ShowAccount(const std::string& account) {
    m_frame.SetText(kEMailId, account);
}

void Win32MainView::ShowPassword(const std::string& password) {
    m_frame.SetText(kPasswordId, password);
}

void Win32MainView::ShowVersions(const std::vector<std::string>& versions, int selected,
                                 const std::string& emptyText) {
    FillList(m_frame.Control(kVersionsId), versions, selected);
    // Set after FillList, so that list's reset cannot wipe the text shown in place of an empty
    // list.
    if (versions.empty()) {
        m_frame.SetText(kVersionsId, emptyText);
    }
}

void Win32MainView::ShowAvatar(const std::string& picture) {
    m_frame.SetPicture(DecodePicture(picture));
}

// The second argument is ignored.
void Win32MainView::ShowAccountService(const std::string& serviceName, const std::string&,
                                       const std::string& accountLabel) {
    m_frame.SetText(kServiceNameId, serviceName);
    m_frame.SetText(kEMailLabelId, accountLabel);
}

void Win32MainView::ShowTitle(const std::string& title) {
    m_frame.SetTitle(title);
}

void Win32MainView::ShowNotice(const Notice& notice) {
    PostNotice(m_frame, notice);
}

void Win32MainView::AskCharacter(const std::vector<std::string>& names,
                                 std::function<void(int index)> answer) {
    winshell::AskCharacter(m_frame.Handle(), "选择角色", "这个账号有多个角色，请选择要使用的角色：",
                           names, std::move(answer));
}

// The scale handler is set only once, and it calls back with no `shown`, so `shown` runs at most
// for the first load. Each call, scale changes included, adds one entry to m_backgroundLoads.
void Win32MainView::StartBackground(std::function<void()> shown) {
    // On a monitor of another scale the window gets a background made at its new size.
    if (!m_frame.onScaleChanged) {
        m_frame.onScaleChanged = [this] { StartBackground(nullptr); };
    }
    m_backgroundLoads.push_back(LoadBackgroundLater(
        m_frame.Handle(), m_host.backgroundImage ? m_host.backgroundImage() : "", m_host.cachePath,
        [frame = &m_frame, shown = std::move(shown)](Picture picture) {
            frame->SetBackground(std::move(picture));
            if (shown) {
                shown();
            }
        }));
}

void Win32MainView::ShowCrashReport(const CrashReport& report) {
    std::vector<TextWindowButton> buttons;
    // Makes one task per path. It calls the host's openWithDesktop at click time, not when the
    // report is shown. A report with both paths gets buttons 3101, 3102 and the close button; a
    // report with neither gets only the close button.
    auto open = [this](const std::string& path) {
        return [this, path] {
            if (m_host.openWithDesktop) {
                m_host.openWithDesktop(path);
            }
        };
    };
    if (!report.crashReportPath.empty()) {
        buttons.push_back({3101, kCrashOpenReport, open(report.crashReportPath)});
    }
    if (!report.launchLogPath.empty()) {
        buttons.push_back({3102, kCrashOpenLog, open(report.launchLogPath)});
    }
    buttons.push_back({IDCANCEL, kCrashClose, nullptr});
    HWND dialog = OpenTextWindow(m_frame.Handle(), kCrashTitle, report.summary, report.output,
                                 buttons, 640, 420);
    // Gives the host the dialog's handle so it can track the dialog.
    if (m_host.openedCrashDialog) {
        m_host.openedCrashDialog(dialog);
    }
}

void Win32MainView::ShowOutputWindow(GameOutputRing& ring) {
    if (m_host.openOutput) {
        m_host.openOutput(ring);
    }
}

void Win32MainView::OpenSettings() {
    if (m_host.openSettings) {
        m_host.openSettings();
    }
}

void Win32MainView::EndProgram() {
    // Destroying the frame's window leads to WM_DESTROY, where the frame calls onDestroyed.
    DestroyWindow(m_frame.Handle());
}

SettingsForm Win32SettingsView::ReadForm() const {
    SettingsForm form;
    // Read as in the main form: the index of the choice and the text in the field.
    form.javaIndex = ListSelection(m_frame.Control(kJavaListId));
    form.javaText = m_frame.Text(kJavaListId);
    form.background = m_frame.Text(kBackgroundId);
    form.jvm = m_frame.Text(kJvmId);
    form.memory = m_frame.Text(kMemoryId);
    form.title = m_frame.Text(kTitleId);
    form.autoJoin = m_frame.Text(kAutoJoinId);
    form.high = m_frame.Text(kHeightId);
    form.wide = m_frame.Text(kWidthId);
    form.accountService = m_frame.Text(kServiceId);
    // The download source is read as an index, not as text.
    form.downloadSource = ListSelection(m_frame.Control(kDownloadSourceId));
    form.mirrorAddress = m_frame.Text(kMirrorAddressId);
    return form;
}

void Win32SettingsView::ShowForm(const SettingsForm& form, const std::string& memoryHint) {
    m_frame.SetText(kBackgroundId, form.background);
    m_frame.SetText(kJvmId, form.jvm);
    m_frame.SetText(kMemoryId, form.memory);
    m_frame.SetText(kTitleId, form.title);
    m_frame.SetText(kAutoJoinId, form.autoJoin);
    m_frame.SetText(kHeightId, form.high);
    m_frame.SetText(kWidthId, form.wide);
    m_frame.SetText(kServiceId, form.accountService);
    // The choices are rebuilt from kDownloadSourceChoices each time; the form decides only which
    // one is selected.
    FillList(m_frame.Control(kDownloadSourceId),
             std::vector<std::string>(std::begin(kDownloadSourceChoices),
                                      std::end(kDownloadSourceChoices)),
             form.downloadSource);
    m_frame.SetText(kMirrorAddressId, form.mirrorAddress);
    // Hints are grey, shown only while a box is empty and unfocused, and never become the box's
    // text.
    m_frame.SetHint(kMirrorAddressId, kMirrorAddressHint);
    m_frame.SetHint(kMemoryId, memoryHint);
    m_frame.SetHint(kServiceId, kAccountServiceHint);
}

void Win32SettingsView::ShowJavaList(const std::vector<JavaListEntry>& choices, int selected) {
    std::vector<std::string> texts;
    for (const JavaListEntry& choice : choices) {
        texts.push_back(choice.text);
    }
    FillList(m_frame.Control(kJavaListId), texts, selected);
}

void Win32SettingsView::AddJavaEntry(const JavaListEntry& choice) {
    HWND list = m_frame.Control(kJavaListId);
    // CB_ADDSTRING returns where the entry landed, which in a sorted list need not be the end, so
    // that index is the one selected. On failure it is CB_ERR (-1), which leaves no choice.
    const LRESULT index = SendMessageW(
        list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(windows::Utf8ToWide(choice.text).c_str()));
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Win32SettingsView::ShowBackgroundPath(const std::string& path) {
    m_frame.SetText(kBackgroundId, path);
}

void Win32SettingsView::ShowNotice(const Notice& notice) {
    PostNotice(m_frame, notice);
}

void Win32SettingsView::ChooseFile(const FileQuestion& question,
                                   std::function<void(const std::string& path)> chosen) {
    // The system's dialog runs the window's messages while it is open; its answer is handed
    // on from the window's messages afterwards.
    HWND window = m_frame.Handle();
    m_frame.Post([window, question, chosen = std::move(chosen)] {
        const std::string path =
            ChooseFileToOpen(window, question.title, question.fileName, question.filterName,
                             question.filterGlob, question.directory);
        // An empty path is not passed on.
        if (!path.empty()) {
            chosen(path);
        }
    });
}

void Win32SettingsView::StartBackground() {
    // Same pattern as the main view, with nothing to run once the picture is shown.
    if (!m_frame.onScaleChanged) {
        m_frame.onScaleChanged = [this] { StartBackground(); };
    }
    m_backgroundLoads.push_back(LoadBackgroundLater(
        m_frame.Handle(), m_host.backgroundImage ? m_host.backgroundImage() : "", m_host.cachePath,
        [frame = &m_frame](Picture picture) { frame->SetBackground(std::move(picture)); }));
}

void Win32SettingsView::OpenInstallWindow() {
    if (m_host.openInstall) {
        m_host.openInstall();
    }
}

void Win32SettingsView::EnableMirrorAddress(bool enabled) {
    EnableWindow(m_frame.Control(kMirrorAddressId), enabled ? TRUE : FALSE);
}

void Win32SettingsView::CloseWindow() {
    if (m_host.closeSettings) {
        m_host.closeSettings();
    }
}

void Win32InstallView::ShowVersions(const std::vector<std::string>& versions) {
    HWND list = m_frame.Control(kInstallListId);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& version : versions) {
        SendMessageW(list, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(windows::Utf8ToWide(version).c_str()));
    }
    // Starts with no choice, so SelectedVersion gives -1 until the user picks one.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

int Win32InstallView::SelectedVersion() const {
    const LRESULT index = SendMessageW(m_frame.Control(kInstallListId), LB_GETCURSEL, 0, 0);
    // Gives -1 on LB_ERR, meaning nothing is selected.
    return index == LB_ERR ? -1 : static_cast<int>(index);
}

void Win32InstallView::ShowStatus(const std::string& text) {
    m_frame.SetText(kInstallStatusId, text);
}

void Win32InstallView::ShowProgress(int percent) {
    SendMessageW(m_frame.Control(kInstallProgressId), PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

void Win32InstallView::ShowInstalling(bool installing) {
    // During an install, only the cancel button stays usable; when it ends, everything is enabled
    // again except cancel.
    for (const int id : {kInstallListId, kSnapshotsId, kInstallButtonId}) {
        EnableWindow(m_frame.Control(id), installing ? FALSE : TRUE);
    }
    EnableWindow(m_frame.Control(kInstallCancelId), installing ? TRUE : FALSE);
}

void Win32InstallView::ShowNotice(const Notice& notice) {
    PostNotice(m_frame, notice);
}

void Win32InstallView::CloseWindow() {
    if (m_host.closeInstall) {
        m_host.closeInstall();
    }
}

// The output view writes to its text window by handle, not through a LauncherFrame.
void Win32OutputView::ClearLines() {
    AppendTextWindowLines(m_window, {}, true);
}

void Win32OutputView::AppendLines(const std::vector<std::string>& lines) {
    AppendTextWindowLines(m_window, lines, false, kOutputWindowLines);
}

}  // namespace tavrin::winshell
