/*
 * Builds the launcher's small windows by hand from one registered window class instead of dialog
 * templates. Each window owns a heap DialogState kept in its user data. MakeDialog attaches it,
 * AddControl reads its font, and DialogProcedure routes button clicks through it. On WM_NCDESTROY
 * the procedure runs `closed`, re-enables an owner it disabled and frees the state with its fonts.
 * The character question answers once through `answer`; the other windows run `actions` by control
 * id. For Tab and Enter, the message loop has to pass messages through HandleDialogMessage.
 */
#include "winshell/Dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/SystemLibrary.h"
#include "platform/windows/WideText.h"
#include "winshell/Dpi.h"
#include "winshell/LauncherFrame.h"

namespace tavrin::winshell {
namespace {

// Also compared in HandleDialogMessage to recognise these windows among all top-level ones.
constexpr const wchar_t* kDialogClass = L"TavrinDialog";
// Kept apart from the text window's ids (3001, 3002) and the device-code ids (3010 to 3014).
constexpr int kListId = 3003;
// Escape and Enter, turned by IsDialogMessageW into WM_COMMAND with these ids and notification
// code 0, which equals BN_CLICKED, take the same path as clicks.
constexpr int kOkId = IDOK;
constexpr int kCancelId = IDCANCEL;

// What one small window holds; deleted with the window.
struct DialogState {
    HWND owner = nullptr;
    HFONT font = nullptr;
    HFONT largeFont = nullptr;  // the device code's
    // Keyed by control id; an empty function counts as no action.
    std::map<int, std::function<void()>> actions;
    std::function<void(int)> answer;  // the character question's
    // Set only when this window disabled the owner, so an owner that was already disabled stays so
    // after the close.
    bool ownerDisabled = false;
    // Run from WM_NCDESTROY, so any way the window goes calls it once.
    std::function<void()> closed;
};

// Null before MakeDialog stores the state, and after WM_NCDESTROY clears it; messages sent during
// CreateWindowExW arrive while it is still null, so every handler checks.
DialogState* StateOf(HWND window) {
    return reinterpret_cast<DialogState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Answer(HWND window, int index) {
    DialogState* state = StateOf(window);
    if (state != nullptr && state->answer) {
        // Moved out and cleared before the call, so a callback that clicks or closes this window
        // again finds no answer and cannot run it twice.
        auto answer = std::move(state->answer);
        state->answer = nullptr;
        answer(index);
    }
    DestroyWindow(window);
}

LRESULT CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = StateOf(window);
    switch (message) {
        case WM_COMMAND: {
            // Only clicks count; other notifications, such as the list's selection changes under
            // LBS_NOTIFY, fall through to DefWindowProcW.
            if (state == nullptr || HIWORD(wParam) != BN_CLICKED) {
                break;
            }
            const int id = LOWORD(wParam);
            // While a question is pending, only its OK and Cancel act, and any other button is
            // swallowed without looking at `actions`.
            if (state->answer) {
                if (id == kOkId) {
                    const LRESULT index = SendDlgItemMessageW(window, kListId, LB_GETCURSEL, 0, 0);
                    // OK with nothing selected answers -1, the same as cancelling; an empty list
                    // of names leaves LB_GETCURSEL at LB_ERR.
                    Answer(window, index == LB_ERR ? -1 : static_cast<int>(index));
                } else if (id == kCancelId) {
                    Answer(window, -1);
                }
                return 0;
            }
            auto found = state->actions.find(id);
            // A registered action runs instead of closing: the device-code window's Cancel calls
            // `cancel` and the window stays until that action closes it. Only OK or Cancel without
            // an action closes the window here.
            if (found != state->actions.end() && found->second) {
                found->second();
            } else if (id == kCancelId || id == kOkId) {
                DestroyWindow(window);
            }
            return 0;
        }
        case WM_CLOSE:
            if (state != nullptr && state->answer) {
                Answer(window, -1);
                return 0;
            }
            // Without a pending question, the title-bar close and Alt+F4 destroy the window
            // directly, without running the Cancel action.
            DestroyWindow(window);
            return 0;
        case WM_CTLCOLORSTATIC:
            // The read-only text box and the labels on the dialog's own ground.
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
            // The brush comes from GetSysColorBrush and belongs to the system, so nothing frees
            // it.
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        // The last message the window gets; `closed` runs first, then the owner takes input again
        // and is brought forward, then the fonts and the state go.
        case WM_NCDESTROY:
            if (state != nullptr) {
                if (state->closed) {
                    state->closed();
                }
                if (state->ownerDisabled && IsWindow(state->owner)) {
                    EnableWindow(state->owner, TRUE);
                    SetForegroundWindow(state->owner);
                }
                if (state->font != nullptr) {
                    DeleteObject(state->font);
                }
                if (state->largeFont != nullptr) {
                    DeleteObject(state->largeFont);
                }
                // Cleared before the delete, so any later lookup finds null instead of freed
                // memory.
                SetWindowLongPtrW(window, GWLP_USERDATA, 0);
                delete state;
            }
            // Falls through so DefWindowProcW still sees WM_NCDESTROY.
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterDialogClass() {
    // A function-local static registers the class once per process; a failed registration is not
    // retried, and CreateWindowExW then fails, which MakeDialog reports as null.
    static const bool registered = [] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof(type);
        type.style = CS_DBLCLKS;
        type.lpfnWndProc = DialogProcedure;
        // The class and its windows both use the program's instance handle, the pair
        // CreateWindowExW looks the class up by.
        type.hInstance = GetModuleHandleW(nullptr);
        type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        type.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        type.lpszClassName = kDialogClass;
        return RegisterClassExW(&type) != 0;
    }();
    (void)registered;
}

// A dialog window of `width` x `height` client pixels at 100 %, centred over `owner`.
HWND MakeDialog(HWND owner, const std::string& title, int width, int height, bool resizable,
                DialogState* state, UINT& dpi) {
    RegisterDialogClass();
    // DPI of the owner's monitor, or the system's without an owner; returned so the caller places
    // its controls at the same scale.
    dpi = WindowDpi(owner);
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN |
                        (resizable ? WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX : 0);
    // Client size is scaled first, then grown by the frame: 360 x 240 at 144 DPI gives 540 x 360
    // client pixels before the caption and borders are added.
    RECT frame{0, 0, Scaled(width, dpi), Scaled(height, dpi)};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    RECT over{};
    if (owner != nullptr) {
        GetWindowRect(owner, &over);
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &over, 0);
    }
    const int w = frame.right - frame.left;
    const int h = frame.bottom - frame.top;
    // Centred over the owner's window or the work area: over a rectangle from 0 to 1000 wide with
    // w 540, the left edge is (1000 - 540) / 2 = 230.
    HWND window =
        CreateWindowExW(WS_EX_DLGMODALFRAME, kDialogClass, windows::Utf8ToWide(title).c_str(),
                        style, over.left + ((over.right - over.left) - w) / 2,
                        over.top + ((over.bottom - over.top) - h) / 2, w, h, owner, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        // MakeDialog owns `state` from the call on and deletes it on failure, so callers just
        // return null and must not touch it again.
        delete state;
        return nullptr;
    }
    state->owner = owner;
    // Made at the dialog's DPI; AddControl gives it to every control and WM_NCDESTROY deletes it.
    state->font = MakeLauncherFont(13, dpi);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    return window;
}

HWND AddControl(HWND dialog, const wchar_t* type, const std::wstring& text, DWORD style, int id,
                int x, int y, int width, int height, UINT dpi) {
    // Callers pass the 100 % layout and it is scaled here; for a child window the menu argument
    // carries the control id.
    HWND control = CreateWindowExW(
        0, type, text.c_str(), WS_CHILD | WS_VISIBLE | style, Scaled(x, dpi), Scaled(y, dpi),
        Scaled(width, dpi), Scaled(height, dpi), dialog,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (control != nullptr) {
        // Only called on windows from MakeDialog, whose state is already set, so the lookup is not
        // checked.
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(StateOf(dialog)->font), FALSE);
    }
    return control;
}

// Lines joined with the text box's CR LF.
std::wstring BoxText(const std::string& lines) {
    // Every LF becomes CR LF and any CR is dropped, so "a\r\nb" and "a\nb" both give "a\r\nb"; a
    // lone CR disappears.
    std::wstring text;
    for (wchar_t c : windows::Utf8ToWide(lines)) {
        if (c == L'\n') {
            text += L"\r\n";
        } else if (c != L'\r') {
            text += c;
        }
    }
    return text;
}

}  // namespace

void ShowMessageBox(HWND owner, const std::string& title, const std::string& text, UINT icon) {
    MessageBoxW(owner, windows::Utf8ToWide(text).c_str(), windows::Utf8ToWide(title).c_str(),
                MB_OK | icon);
}

std::string ChooseFileToOpen(HWND owner, const std::string& title, const std::string& fileName,
                             const std::string& filterName, const std::string& filterPattern,
                             const std::string& directory) {
    // Loaded at the first call and kept for the process; if loading failed, every later call
    // returns empty as well.
    static const Result<SystemLibrary> comdlg32 = SystemLibrary::Load("comdlg32.dll");
    decltype(&GetOpenFileNameW) open = nullptr;
    if (!comdlg32 || !comdlg32.Value().Bind("GetOpenFileNameW", open)) {
        return {};
    }
    // "name\0pattern\0\0"
    std::wstring filter = windows::Utf8ToWide(filterName);
    filter.push_back(L'\0');
    filter += windows::Utf8ToWide(filterPattern);
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    std::wstring file = windows::Utf8ToWide(fileName);
    // One buffer carries the preselected name in and the chosen path out; nMaxFile counts its
    // 32768 wide characters.
    file.resize(32768, L'\0');
    const std::wstring wideTitle = windows::Utf8ToWide(title);
    const std::wstring folder = windows::Utf8ToWide(directory);
    OPENFILENAMEW question{};
    question.lStructSize = sizeof(question);
    question.hwndOwner = owner;
    question.lpstrFilter = filter.c_str();
    question.nFilterIndex = 1;
    question.lpstrFile = file.data();
    question.nMaxFile = static_cast<DWORD>(file.size());
    question.lpstrTitle = wideTitle.c_str();
    question.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    question.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!open(&question)) {
        return {};
    }
    // Without OFN_ALLOWMULTISELECT the answer is one path, ending at the first NUL.
    file.resize(file.find(L'\0'));
    return windows::WideToUtf8(file);
}

HWND AskCharacter(HWND owner, const std::string& title, const std::string& question,
                  const std::vector<std::string>& names, std::function<void(int)> answer) {
    auto* state = new DialogState;
    state->answer = std::move(answer);
    // Overwritten by MakeDialog with the owner's DPI.
    UINT dpi = 96;
    HWND dialog = MakeDialog(owner, title, 360, 240, false, state, dpi);
    if (dialog == nullptr) {
        return nullptr;
    }
    AddControl(dialog, L"STATIC", windows::Utf8ToWide(question), SS_LEFT, kTextWindowSummaryId, 12,
               10, 336, 40, dpi);
    HWND list =
        AddControl(dialog, L"LISTBOX", L"", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY,
                   kListId, 12, 52, 336, 136, dpi);
    for (const std::string& name : names) {
        SendMessageW(list, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(windows::Utf8ToWide(name).c_str()));
    }
    // The first name is preselected, so OK at once answers 0; with no names nothing is selected
    // and OK answers -1.
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    AddControl(dialog, L"BUTTON", L"确定", WS_TABSTOP | BS_DEFPUSHBUTTON, kOkId, 176, 200, 80, 28,
               dpi);
    AddControl(dialog, L"BUTTON", L"取消", WS_TABSTOP, kCancelId, 268, 200, 80, 28, dpi);
    // Modal to its owner: the owner takes no input until the answer.
    if (owner != nullptr && IsWindowEnabled(owner)) {
        // Only an owner that was enabled gets disabled, and the flag tells WM_NCDESTROY to enable
        // it again.
        state->ownerDisabled = true;
        EnableWindow(owner, FALSE);
    }
    ShowWindow(dialog, SW_SHOW);
    // Focus in the list lets the arrow keys choose and Enter reach the default button, IDOK.
    SetFocus(list);
    return dialog;
}

HWND OpenDeviceCodeWindow(HWND owner, const DeviceCodeTexts& texts, std::function<void()> copy,
                          std::function<void()> openLink, std::function<void()> cancel) {
    // Unlike the character question, this window leaves its owner enabled; Cancel sits under
    // kCancelId, so both its button and Escape run `cancel`.
    auto* state = new DialogState;
    state->actions[kDeviceCodeCopyId] = std::move(copy);
    state->actions[kDeviceCodeLinkId] = std::move(openLink);
    state->actions[kCancelId] = std::move(cancel);
    UINT dpi = 96;
    HWND dialog = MakeDialog(owner, texts.title, 400, 236, false, state, dpi);
    if (dialog == nullptr) {
        return nullptr;
    }
    AddControl(dialog, L"STATIC", windows::Utf8ToWide(texts.instructions), SS_LEFT | SS_NOPREFIX,
               kDeviceCodeInstructionsId, 16, 12, 368, 40, dpi);
    HWND code = AddControl(dialog, L"STATIC", windows::Utf8ToWide(texts.code),
                           SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, kDeviceCodeTextId, 16, 56, 256,
                           48, dpi);
    // Kept in the state so that WM_NCDESTROY frees it together with the normal font.
    state->largeFont = MakeLauncherFont(30, dpi, true);
    SendMessageW(code, WM_SETFONT, reinterpret_cast<WPARAM>(state->largeFont), FALSE);
    AddControl(dialog, L"BUTTON", windows::Utf8ToWide(texts.copy), WS_TABSTOP, kDeviceCodeCopyId,
               284, 66, 100, 28, dpi);
    // The link is the default button, so Enter opens it.
    AddControl(dialog, L"BUTTON", windows::Utf8ToWide(texts.link), WS_TABSTOP | BS_DEFPUSHBUTTON,
               kDeviceCodeLinkId, 16, 116, 368, 28, dpi);
    AddControl(dialog, L"STATIC", windows::Utf8ToWide(texts.countdown), SS_LEFT | SS_NOPREFIX,
               kDeviceCodeCountdownId, 16, 156, 368, 24, dpi);
    AddControl(dialog, L"BUTTON", windows::Utf8ToWide(texts.cancel), WS_TABSTOP, kCancelId, 304,
               196, 80, 28, dpi);
    ShowWindow(dialog, SW_SHOW);
    return dialog;
}

HWND OpenTextWindow(HWND owner, const std::string& title, const std::string& summary,
                    const std::string& lines, const std::vector<TextWindowButton>& buttons,
                    int width, int height) {
    auto* state = new DialogState;
    for (const TextWindowButton& button : buttons) {
        // Copied, not moved, since the buttons arrive by const reference.
        state->actions[button.id] = button.action;
    }
    UINT dpi = 96;
    HWND dialog = MakeDialog(owner, title, width, height, true, state, dpi);
    if (dialog == nullptr) {
        return nullptr;
    }
    // With both parts present, width 600 and height 400 give a box at y 52 of height 400 - 16 - 44
    // - 40 = 300, with the buttons at y 364.
    const int summaryHeight = summary.empty() ? 0 : 44;
    const int buttonRow = buttons.empty() ? 0 : 40;
    // Created even at zero height, so the summary id is always present for SetTextWindowSummary.
    AddControl(dialog, L"STATIC", windows::Utf8ToWide(summary), SS_LEFT | SS_NOPREFIX,
               kTextWindowSummaryId, 10, 8, width - 20, summaryHeight, dpi);
    HWND box = AddControl(dialog, L"EDIT", BoxText(lines),
                          WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                              ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_TABSTOP,
                          kTextWindowLinesId, 10, 8 + summaryHeight, width - 20,
                          height - 16 - summaryHeight - buttonRow, dpi);
    // Lifts the edit control's default text limit so long logs are not cut off.
    SendMessageW(box, EM_SETLIMITTEXT, 0x7ffffffe, 0);
    int x = width - 10;
    // Buttons are laid out right to left from the last one, each 20 plus 14 per UTF-16 unit wide:
    // two two-character buttons in width 600 get w 48, at x 542 and then 486.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        const int w = 20 + 14 * static_cast<int>(windows::Utf8ToWide(it->text).size());
        x -= w;
        AddControl(dialog, L"BUTTON", windows::Utf8ToWide(it->text), WS_TABSTOP, it->id, x,
                   height - 36, w, 28, dpi);
        x -= 8;
    }
    // Caret at the end, scrolled into view, so the window opens on its newest line.
    const int length = GetWindowTextLengthW(box);
    SendMessageW(box, EM_SETSEL, length, length);
    SendMessageW(box, EM_SCROLLCARET, 0, 0);
    ShowWindow(dialog, SW_SHOW);
    return dialog;
}

void AppendTextWindowLines(HWND window, const std::vector<std::string>& lines, bool clear,
                           std::size_t keepLines) {
    // Windows without a text box, such as the character question, are left alone.
    HWND box = GetDlgItem(window, kTextWindowLinesId);
    if (box == nullptr) {
        return;
    }
    if (clear) {
        SetWindowTextW(box, L"");
    }
    // The player who scrolled up to read keeps their place.
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof(scroll);
    scroll.fMask = SIF_ALL;
    GetScrollInfo(box, SB_VERT, &scroll);
    // Following when the box has no page yet or shows its last page: nMax 99, nPage 20 and nPos 80
    // give 100 >= 99.
    const bool following =
        scroll.nPage == 0 || scroll.nPos + static_cast<int>(scroll.nPage) >= scroll.nMax;
    std::string text;
    for (const std::string& line : lines) {
        // A newline before every line but the first one into an empty box: ["a", "b"] into an
        // empty box gives "a\nb", and into "x" gives "x\na\nb".
        if (GetWindowTextLengthW(box) > 0 || !text.empty()) {
            text += '\n';
        }
        text += line;
    }
    DWORD start = 0;
    DWORD end = 0;
    // The player's selection is saved before the caret moves to the end for the insert.
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const int length = GetWindowTextLengthW(box);
    SendMessageW(box, EM_SETSEL, length, length);
    // Replacing the empty selection at the end appends without resetting the whole text; FALSE
    // keeps the change out of undo.
    SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(BoxText(text).c_str()));
    // The oldest lines beyond the bound go (the box does not wrap: a line of the box is one
    // of the game's).
    DWORD removed = 0;
    int removedLines = 0;
    const auto count = static_cast<std::size_t>(SendMessageW(box, EM_GETLINECOUNT, 0, 0));
    if (keepLines > 0 && count > keepLines) {
        removedLines = static_cast<int>(count - keepLines);
        removed = static_cast<DWORD>(SendMessageW(box, EM_LINEINDEX, removedLines, 0));
        SendMessageW(box, EM_SETSEL, 0, removed);
        SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    }
    if (following) {
        const int newLength = GetWindowTextLengthW(box);
        SendMessageW(box, EM_SETSEL, newLength, newLength);
        SendMessageW(box, EM_SCROLLCARET, 0, 0);
    } else {
        // The saved selection moves back by the removed characters, not below 0.
        SendMessageW(box, EM_SETSEL, start > removed ? start - removed : 0,
                     end > removed ? end - removed : 0);
        // The saved position less the removed lines, not below 0: 500 with 3 lines dropped gives
        // 497.
        SetScrollPos(box, SB_VERT, std::max(0, scroll.nPos - removedLines), TRUE);
    }
}

void WhenDialogCloses(HWND window, std::function<void()> closed) {
    if (DialogState* state = StateOf(window)) {
        // A later call replaces the earlier callback.
        state->closed = std::move(closed);
    }
}

void SetTextWindowSummary(HWND window, const std::string& note) {
    // The character question's label shares this id, so the note would also replace its question.
    SetDlgItemTextW(window, kTextWindowSummaryId, windows::Utf8ToWide(note).c_str());
}

bool HandleDialogMessage(MSG& message) {
    // The root window, so keys pressed in a child control count for the window that holds it.
    HWND top = GetAncestor(message.hwnd, GA_ROOT);
    if (top == nullptr) {
        return false;
    }
    wchar_t type[64] = {};
    GetClassNameW(top, type, 64);
    // Besides the dialogs, frames known to LauncherFrame get the same Tab and Enter handling.
    if (lstrcmpW(type, kDialogClass) != 0 && LauncherFrame::FromHandle(top) == nullptr) {
        return false;
    }
    // True means IsDialogMessageW handled it, and the caller must neither translate nor dispatch
    // it.
    return IsDialogMessageW(top, &message) != FALSE;
}

}  // namespace tavrin::winshell
