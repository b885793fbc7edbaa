/*
 * Finds the visible top-level window of a set of processes and reads or sets its title, through
 * user32 functions bound at run time. The constructor binds eight functions into a Connection and
 * keeps it only if every Bind succeeds, so IsOpen tells whether the other methods can act.
 * FindProcessWindow polls EnumWindows with a Search record that VisitWindow fills with the first
 * matching window. The handle it returns, as an integer WindowHandle, feeds SetWindowTitle,
 * ReadWindowTitles and WindowProcessId. Each of these gives false, empty titles or 0 when there is
 * no connection or the handle is 0.
 */
#include "platform/GameWindow.h"

#include "platform/SystemLibrary.h"
#include "platform/windows/WideText.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace tavrin {

// user32, loaded when the first window connection opens: a program that imports it pays
// tens of milliseconds at every start, and the command line rarely looks at windows.
struct WindowDisplay::Connection {
    decltype(&EnumWindows) enumWindows = nullptr;
    decltype(&GetWindowThreadProcessId) windowProcessId = nullptr;
    decltype(&IsWindowVisible) isWindowVisible = nullptr;
    decltype(&IsWindow) isWindow = nullptr;
    decltype(&GetWindow) getWindow = nullptr;
    decltype(&SetWindowTextW) setWindowText = nullptr;
    decltype(&GetWindowTextW) getWindowText = nullptr;
    decltype(&GetWindowTextLengthW) getWindowTextLength = nullptr;
};

namespace {

// Window handles are 32-bit values on every Windows, so they fit WindowHandle.
HWND ToHwnd(WindowHandle window) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

WindowHandle FromHwnd(HWND window) {
    return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window));
}

// Reaches VisitWindow by address through the LPARAM. A fresh Search for each poll keeps found null
// until a window in that pass matches.
struct Search {
    const WindowDisplay::Connection* connection;
    const std::vector<int>* processIds;
    HWND found = nullptr;
};

BOOL CALLBACK VisitWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    const WindowDisplay::Connection& user32 = *search->connection;
    // Top-level windows of the game's own processes only, and only those shown (not the
    // hidden helper windows that Java and the graphics drivers make), owned by no other.
    if (!user32.isWindowVisible(window) || user32.getWindow(window, GW_OWNER) != nullptr) {
        return TRUE;
    }
    DWORD owner = 0;
    user32.windowProcessId(window, &owner);
    const auto& ids = *search->processIds;
    // The process id comes back as a DWORD and is compared as an int, matching the caller's list.
    if (std::find(ids.begin(), ids.end(), static_cast<int>(owner)) == ids.end()) {
        return TRUE;
    }
    search->found = window;
    // FALSE ends the enumeration at the first match, so one window is returned even if a process
    // shows several.
    return FALSE;
}

}  // namespace

WindowDisplay::WindowDisplay(const std::string& /*displayName: one desktop on Windows*/) {
    // Static, so user32 is loaded once per process and shared by every WindowDisplay; a failed
    // load leaves every later instance without a connection.
    static const Result<SystemLibrary> user32 = SystemLibrary::Load("user32.dll");
    if (!user32) {
        return;
    }
    auto connection = std::make_unique<Connection>();
    const SystemLibrary& library = user32.Value();
    // The chain stops at the first symbol that fails to bind, and the half-filled Connection is
    // then dropped.
    bool bound = library.Bind("EnumWindows", connection->enumWindows) &&
                 library.Bind("GetWindowThreadProcessId", connection->windowProcessId) &&
                 library.Bind("IsWindowVisible", connection->isWindowVisible) &&
                 library.Bind("IsWindow", connection->isWindow) &&
                 library.Bind("GetWindow", connection->getWindow) &&
                 library.Bind("SetWindowTextW", connection->setWindowText) &&
                 library.Bind("GetWindowTextW", connection->getWindowText) &&
                 library.Bind("GetWindowTextLengthW", connection->getWindowTextLength);
    if (bound) {
        m_connection = std::move(connection);
    }
}

WindowDisplay::~WindowDisplay() = default;

bool WindowDisplay::IsOpen() const {
    return m_connection != nullptr;
}

WindowHandle WindowDisplay::FindProcessWindow(const std::vector<int>& processIds, int timeoutMs) {
    if (!m_connection || processIds.empty()) {
        return 0;
    }
    // A timeout of zero or less still makes one full pass, because the deadline is checked only
    // after enumerating.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        Search search{m_connection.get(), &processIds};
        m_connection->enumWindows(VisitWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            return FromHwnd(search.found);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return 0;
        }
        // Polls every 50 ms, so a window that appears is found within about one interval of
        // showing.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool WindowDisplay::SetWindowTitle(WindowHandle window, const std::string& utf8Title) {
    if (!m_connection || window == 0 || !m_connection->isWindow(ToHwnd(window))) {
        return false;
    }
    return m_connection->setWindowText(ToHwnd(window), windows::Utf8ToWide(utf8Title).c_str()) != 0;
}

WindowTitles WindowDisplay::ReadWindowTitles(WindowHandle window) {
    WindowTitles titles;
    if (!m_connection || window == 0 || !m_connection->isWindow(ToHwnd(window))) {
        return titles;
    }
    int length = m_connection->getWindowTextLength(ToHwnd(window));
    // One extra character leaves room for the terminating null that the title copy writes; an
    // empty title still gets a buffer of size 1.
    std::wstring title(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
    int got =
        m_connection->getWindowText(ToHwnd(window), title.data(), static_cast<int>(title.size()));
    // The title is cut to the characters actually copied, which can be fewer if it shrank after
    // the length query; a negative count becomes 0.
    title.resize(static_cast<std::size_t>(std::max(got, 0)));
    // One title on Windows, and it is Unicode: both fields carry it.
    titles.legacyName = windows::WideToUtf8(title);
    titles.utf8Name = titles.legacyName;
    return titles;
}

int WindowDisplay::WindowProcessId(WindowHandle window) {
    if (!m_connection || window == 0) {
        return 0;
    }
    DWORD owner = 0;
    m_connection->windowProcessId(ToHwnd(window), &owner);
    return static_cast<int>(owner);
}

}  // namespace tavrin
