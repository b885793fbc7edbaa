#pragma once

// Driving the Win32 windows from a test on their own thread: the window messages pumped until
// a condition holds, clicks as the controls send them, texts read back, and the "提示" boxes
// read and answered, one by one or all of a window's while a test runs.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/windows/WideText.h"

namespace tavrin::test {

// Runs the window messages until `done` holds or `seconds` have passed; whether it held.
inline bool PumpUntil(const std::function<bool()>& done, int seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

// A click on a window's control, as the control itself tells its window.
inline void ClickControl(HWND window, int id) {
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

inline std::string WindowClass(HWND window) {
    wchar_t type[64] = {};
    GetClassNameW(window, type, 64);
    return windows::WideToUtf8(type);
}

// The whole text, however long: a box of the game's lines holds thousands of characters, and a
// read cut at a fixed length shows only the start of its later lines.
inline std::string WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return windows::WideToUtf8(text);
}

// A dialog box (#32770) owned by `owner` on the thread's screen now, or none.
inline HWND DialogOwnedBy(HWND owner, DWORD thread) {
    struct Search {
        HWND owner;
        HWND found = nullptr;
    } search{owner};
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            if (WindowClass(window) == "#32770" && GetWindow(window, GW_OWNER) == search->owner &&
                IsWindowVisible(window)) {
                search->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The texts of a message box's static controls, joined.
inline std::string MessageBoxText(HWND box) {
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (WindowClass(child) == "Static") {
            text += WindowText(child);
        }
    }
    return text;
}

// What a message box said, and its title.
struct MessageBoxSeen {
    bool seen = false;
    std::string title;
    std::string text;
};

// Does `act` (which makes a message box of `owner` appear, on this thread) and answers the box
// with `answer` (IDOK, IDYES, IDNO) from a second thread, since the box runs the window's
// messages until it is answered. What the box said; `seen` false when none came in `seconds`.
inline MessageBoxSeen AnswerMessageBox(HWND owner, const std::function<void()>& act,
                                       int answer = IDOK, int seconds = 20) {
    MessageBoxSeen seen;
    std::atomic<bool> done{false};
    std::thread reader([&, thread = GetCurrentThreadId()] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (HWND box = DialogOwnedBy(owner, thread)) {
                seen.title = WindowText(box);
                seen.text = MessageBoxText(box);
                seen.seen = true;
                PostMessageW(box, WM_COMMAND, answer, 0);
                break;
            }
            Sleep(20);
        }
        done = true;
    });
    act();
    PumpUntil([&] { return done.load(); }, seconds + 5);
    reader.join();
    return seen;
}

// Answers every message box ("提示") of `owner` from a second thread while it lives, keeping
// what they said: a notice in the middle of a launch or an install runs the window's messages
// until its OK and would hold the test up, and its text says what went wrong.
class NoticeWatcher {
  public:
    explicit NoticeWatcher(HWND owner)
        : m_thread([this, owner, ui = GetCurrentThreadId()] {
              while (!m_stop) {
                  if (HWND box = DialogOwnedBy(owner, ui)) {
                      {
                          std::lock_guard lock(m_mutex);
                          m_seen += WindowText(box) + ": " + MessageBoxText(box) + "\n";
                      }
                      PostMessageW(box, WM_COMMAND, IDOK, 0);
                      Sleep(200);
                  }
                  Sleep(20);
              }
          }) {}
    ~NoticeWatcher() {
        m_stop = true;
        m_thread.join();
    }
    NoticeWatcher(const NoticeWatcher&) = delete;
    NoticeWatcher& operator=(const NoticeWatcher&) = delete;
    std::string Seen() {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

  private:
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::string m_seen;
    std::thread m_thread;
};

}  // namespace tavrin::test
