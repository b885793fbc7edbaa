#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tavrin::winshell {

// The launcher's small windows over its main windows. Each opens without waiting and calls
// back on the window thread; none decides anything: texts come from the caller.

// A message box over `owner` ("提示" and the like) with one OK button; `icon` is one of
// MB_ICONINFORMATION, MB_ICONWARNING, MB_ICONERROR. It waits for the OK, as message boxes
// do, while the window's messages keep running.
void ShowMessageBox(HWND owner, const std::string& title, const std::string& text, UINT icon);

// A file-open dialog ("选择您的javaw.exe" and the like): `filterName` and `filterPattern` make
// its one filter ("javaw.exe" | "javaw.exe"), `fileName` is preselected, `directory` is where
// it starts (empty: the system's choice). The chosen path, or empty when cancelled. The
// dialogs' library (comdlg32) loads at the first call.
std::string ChooseFileToOpen(HWND owner, const std::string& title, const std::string& fileName,
                             const std::string& filterName, const std::string& filterPattern,
                             const std::string& directory);

// "选择角色": the names in a list; `answer` gets the index chosen, or -1 when cancelled.
// Returns the dialog's window.
HWND AskCharacter(HWND owner, const std::string& title, const std::string& question,
                  const std::vector<std::string>& names, std::function<void(int)> answer);

// "微软账号登录": the instructions, the code large with a button that copies it, the link as a
// button that opens it, a countdown line below and "取消". The buttons call their actions;
// closing the window in any way calls `closed` (WhenDialogCloses). Returns the window.
struct DeviceCodeTexts {
    std::string title;
    std::string instructions;
    std::string code;
    std::string copy;  // the copy button's text
    std::string link;
    std::string countdown;
    std::string cancel;
};
HWND OpenDeviceCodeWindow(HWND owner, const DeviceCodeTexts& texts, std::function<void()> copy,
                          std::function<void()> openLink, std::function<void()> cancel);
// Control ids of the device-code window.
inline constexpr int kDeviceCodeTextId = 3010;
inline constexpr int kDeviceCodeCopyId = 3011;
inline constexpr int kDeviceCodeLinkId = 3012;
inline constexpr int kDeviceCodeCountdownId = 3013;
inline constexpr int kDeviceCodeInstructionsId = 3014;

// A window of text lines ("游戏日志", the crash dialog): a read-only text box that keeps to
// its newest line, `summary` above it (none when empty) and a row of buttons below, each
// calling its action. Returns the window; the owner may append lines to it later.
struct TextWindowButton {
    int id;
    std::string text;
    std::function<void()> action;
};
HWND OpenTextWindow(HWND owner, const std::string& title, const std::string& summary,
                    const std::string& lines, const std::vector<TextWindowButton>& buttons,
                    int width, int height);
// Control ids of a text window: the summary and the text box.
inline constexpr int kTextWindowSummaryId = 3001;
inline constexpr int kTextWindowLinesId = 3002;
// Adds `lines` (one per line) at the end of the text window's box, following the newest one
// unless the player has scrolled up. `clear` empties the box first. With `keepLines` set, the
// oldest lines go once the box holds more than that.
void AppendTextWindowLines(HWND window, const std::vector<std::string>& lines, bool clear,
                           std::size_t keepLines = 0);
// Calls `closed` when the small window `window` goes.
void WhenDialogCloses(HWND window, std::function<void()> closed);
// Shows `note` in the text window's summary line.
void SetTextWindowSummary(HWND window, const std::string& note);

// The dialog class's window procedure handles Tab and Enter through this: true when `message`
// went to one of the launcher's small windows.
bool HandleDialogMessage(MSG& message);

}  // namespace tavrin::winshell
