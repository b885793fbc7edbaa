// The Win32 windows under Wine and Xvfb, driven through their real controls: every control's
// kind, place, size, text and tab order against the rows both front ends share, the settings
// window over the mask, and the blurred background that arrives after the window shows.

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows/WideText.h"
#include "settings/SettingsFile.h"
#include "shell/WindowControlRows.h"
#include "winshell/BuiltInPictures.h"
#include "winshell/ControlLayout.h"
#include "winshell/Dialogs.h"
#include "winshell/Dpi.h"
#include "winshell/LauncherWindows.h"
#include "winshell/PictureCodec.h"
#include "winshell/WindowBackground.h"
#include "winshell/WindowsServices.h"

#include "Win32WindowTestSupport.h"

namespace tavrin::test {
namespace {

using namespace tavrin::winshell;

// Chooses the table from the row's window name: "main" gives kMainControls, "install" gives
// kInstallControls, and any other name falls to kSettingsControls. It then scans that table for
// the row's name and returns a pointer into it, or nullptr when no entry matches. Callers that
// take SpecFor(row)->id without a check need each row they pass to have an entry.
const ControlSpec* SpecFor(const ControlRow& row) {
    // Copying into std::string makes the == tests below compare text and not char pointers.
    const std::string window = row.window;
    // Each arm is wrapped in std::span<const ControlSpec> so the nested conditional has one type
    // for tables of different lengths.
    for (const ControlSpec& spec : window == "main" ? std::span<const ControlSpec>(kMainControls)
                                   : window == "install"
                                       ? std::span<const ControlSpec>(kInstallControls)
                                       : std::span<const ControlSpec>(kSettingsControls)) {
        // Both names are C strings, so one side is wrapped to compare their contents.
        if (std::string(spec.name) == row.name) {
            return &spec;
        }
    }
    // Reached only when no entry of the chosen table has the row's name; ExpectRowShown asserts on
    // it.
    return nullptr;
}

// The control of `row` in `window`: shown, at the row's place and size, of its kind, with its
// text.
void ExpectRowShown(HWND window, const ControlRow& row) {
    // Prefixes every failure below with the window and row name, so a wrong place says which
    // control it was.
    SCOPED_TRACE(std::string(row.window) + " " + row.name);
    const ControlSpec* spec = SpecFor(row);
    // An ASSERT in this void helper leaves only the helper, so the calling loop goes on with the
    // next row.
    ASSERT_NE(spec, nullptr) << "no Win32 control of that name";
    HWND control = GetDlgItem(window, spec->id);
    ASSERT_NE(control, nullptr);
    // A hidden control stops here; its place, kind and text are not compared.
    ASSERT_TRUE(IsWindowVisible(control));
    // PlaceIn gives the control's rectangle in the parent's client coordinates, the same frame as
    // row.place. The comparisons are exact, with no tolerance.
    const RECT place = PlaceIn(window, control);
    EXPECT_EQ(place.left, row.place.x);
    EXPECT_EQ(place.top, row.place.y);
    // RECT holds edges, so the size is derived: a row at x 10 with width 80 needs a right edge of
    // 90.
    EXPECT_EQ(place.right - place.left, row.place.width);
    EXPECT_EQ(place.bottom - place.top, row.place.height);
    // Compared below with the system class names Static, Edit, ComboBox and Button.
    const std::string type = WindowClass(control);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    switch (row.kind) {
        case Kind::Label:
        case Kind::Picture:
            EXPECT_EQ(type, "Static");
            // Labels and pictures are both Static. The SS_TYPEMASK bits tell them apart: only a
            // picture may be owner-drawn, so the test is true for Picture and false for Label.
            EXPECT_EQ((style & SS_TYPEMASK) == SS_OWNERDRAW, row.kind == Kind::Picture);
            break;
        case Kind::Edit:
        case Kind::Password:
            EXPECT_EQ(type, "Edit");
            // EM_GETPASSWORDCHAR is nonzero only for an edit that masks its text, so a plain edit
            // must give zero and a password edit must not.
            EXPECT_EQ(SendMessageW(control, EM_GETPASSWORDCHAR, 0, 0) != 0,
                      row.kind == Kind::Password);
            break;
        case Kind::EditableList:
            EXPECT_EQ(type, "ComboBox");
            // The low two bits of a combo box style hold its type, CBS_SIMPLE, CBS_DROPDOWN or
            // CBS_DROPDOWNLIST, so the style is masked with 3.
            EXPECT_EQ(style & 3, CBS_DROPDOWN);  // a text field over the list
            break;
        case Kind::List:
            EXPECT_EQ(type, "ComboBox");
            EXPECT_EQ(style & 3, CBS_DROPDOWNLIST);  // a choice, no text field
            break;
        case Kind::Button:
        case Kind::PictureButton:
            EXPECT_EQ(type, "Button");
            break;
        // These kinds are checked for the install window by its own switch in
        // InstallWindowListsShowsProgressAndCancels. A main or settings row of one of them fails
        // here.
        case Kind::ListBox:
        case Kind::CheckBox:
        case Kind::ProgressBar:
            ADD_FAILURE() << "not a kind of these windows";
            break;
    }
    // A null text leaves the control's text unchecked; only rows that give a text compare it.
    if (row.text != nullptr) {
        EXPECT_EQ(WindowText(control), row.text);
    }
}

// The windows over a program folder of their own, with the real services: the settings file
// there, its .minecraft, the launch road.
class Win32Windows : public testing::Test {
  protected:
    // Writes the program folder before the services and windows are made from its path: a fake
    // version, so the version list has an entry, and a settings file with a Java path that does
    // not exist, 1024 of memory and a login address that nothing serves.
    void SetUp() override {
        std::filesystem::create_directories(m_folder.Path() / ".minecraft" / "versions" / "fake");
        // The least version description: an id, a type, a main class, empty arguments and no
        // libraries.
        std::ofstream(m_folder.Path() / ".minecraft" / "versions" / "fake" / "fake.json")
            << R"({"id":"fake","type":"release","mainClass":"Main","minecraftArguments":"","libraries":[]})";
        // Binary mode, so the \r\n line ends go to the file as written, with no text-mode change.
        std::ofstream(m_folder.Path() / "TavrinLauncherConfig.log", std::ios::binary)
            << "[JavaPath]\r\nJavaPath=C:\\nowhere\\javaw.exe\r\n[Memory]\r\nMemory=1024\r\n"
            // No service listens there: a login fails at once.
            << "[AuthServer]\r\nAuthServer=http://127.0.0.1:9/\r\n";
        // TAVRIN_LOGIN_MODULE_DIR comes from the build, as a macro.
        m_services = std::make_unique<WindowsServices>(m_folder.Utf8(), TAVRIN_LOGIN_MODULE_DIR);
        // The official version list and an install stand in for the network here: a short
        // list, and an install that reports 2 of 5 files and runs until it is cancelled.
        m_frontend = m_services->Services();
        // The overrides change only m_frontend, the table handed to LauncherWindows. The list has
        // two releases and one snapshot in this order, so the install window shows two entries
        // without snapshots and three with them.
        m_frontend.listRemoteVersions = []() -> Result<std::vector<RemoteVersionEntry>> {
            return std::vector<RemoteVersionEntry>{
                {"1.21", "release"}, {"24w10a", "snapshot"}, {"1.20.1", "release"}};
        };
        // Reports once, then waits on the cancel flag. The numbers 2, 5 and 40 are what the
        // install test expects as the status "2/5 (40%)" and a bar at 40.
        m_frontend.installVersion = [](const std::string&,
                                       const std::function<void(const DownloadProgress&)>& progress,
                                       const std::atomic<bool>& cancel) -> Result<void> {
            progress(DownloadProgress{2, 5, 40, 100, 0});
            // The 30-second deadline bounds the wait when nothing cancels; the flag is polled
            // every 5 ms.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!cancel && std::chrono::steady_clock::now() < deadline) {
                Sleep(5);
            }
            // Returns an error in both cases, cancelled or timed out; the install test expects the
            // window then to show kInstallCancelled.
            return MakeError("the install was cancelled");
        };
        // The opener only records each path in m_opened and succeeds. It captures this, and
        // TearDown resets m_windows before the fixture's members are destroyed.
        m_windows = std::make_unique<LauncherWindows>(
            m_frontend, m_folder.Utf8(), [this](const std::string& path) -> Result<void> {
                m_opened.push_back(path);
                return {};
            });
        // The window is shown before waiting, because the version choice fills only after the
        // first paint.
        m_windows->Show();
        // The versions arrive after the first paint.
        ASSERT_TRUE(PumpUntil(
            [&] { return SendDlgItemMessageW(Main(), kVersionsId, CB_GETCOUNT, 0, 0) > 0; }));
        // Every test starts with the settings window open; a test that needs the main window alone
        // calls CloseSettings first.
        ClickControl(Main(), kSettingsButtonId);
        ASSERT_NE(m_windows->Settings(), nullptr);
    }
    // Windows go before services, the reverse of the order they were made in.
    void TearDown() override {
        m_windows.reset();
        m_services.reset();
    }
    HWND Main() { return m_windows->Main().Handle(); }
    // Null whenever no settings window is open, as after CloseSettings.
    HWND Settings() { return m_windows->Settings() ? m_windows->Settings()->Handle() : nullptr; }
    // Closes through the save button. Settings() must be null right after the click, while the old
    // window may be destroyed later, so the saved handle is pumped until IsWindow fails.
    void CloseSettings() {
        HWND settings = Settings();
        ClickControl(settings, kSaveButtonId);
        EXPECT_EQ(Settings(), nullptr);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(settings); }));
    }

    // Declared first, so it is made first and destroyed last, after the services and windows that
    // were given its path.
    TempFolder m_folder;
    std::vector<std::string> m_opened;
    std::unique_ptr<WindowsServices> m_services;
    FrontendServices m_frontend;
    std::unique_ptr<LauncherWindows> m_windows;
};

// Rows of "main" are looked up in the main window, and every other row in the settings window. The
// count confirms that the loop went over the whole table.
TEST_F(Win32Windows, EveryControlHasTheSharedRowsKindPlaceAndText) {
    int checked = 0;
    for (const ControlRow& row : kControls) {
        HWND window = std::string(row.window) == "main" ? Main() : Settings();
        ExpectRowShown(window, row);
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(std::size(kControls)));
    // The captions come from the same constants the windows use.
    EXPECT_EQ(WindowText(Main()), winshell::kMainCaption);
    EXPECT_EQ(WindowText(Settings()), winshell::kSettingsCaption);
}

// No two shown controls of `window` overlap.
void ExpectNoOverlap(HWND window, const std::string& shown) {
    // Only visible children with a nonzero id count. The loop follows GetWindow's sibling chain
    // from the first child.
    std::vector<HWND> controls;
    std::vector<RECT> places;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child) && GetDlgCtrlID(child) != 0) {
            controls.push_back(child);
            places.push_back(PlaceIn(window, child));
        }
    }
    // At least ten controls, so that an empty or half-built window cannot pass for lack of
    // overlaps.
    ASSERT_GE(controls.size(), 10u) << shown;
    // Each pair is tested once (j > i): 12 controls give 66 tests. RECT's right and bottom edges
    // are exclusive, so controls that only touch do not intersect.
    for (std::size_t i = 0; i < places.size(); ++i) {
        for (std::size_t j = i + 1; j < places.size(); ++j) {
            RECT both{};
            EXPECT_FALSE(IntersectRect(&both, &places[i], &places[j]))
                << shown << ": " << GetDlgCtrlID(controls[i]) << " and "
                << GetDlgCtrlID(controls[j]);
        }
    }
}

// For each window, builds the tab order expected from the rows and walks the real one with
// GetNextDlgTabItem.
TEST_F(Win32Windows, ControlsDoNotOverlapAndTabInTheSharedOrder) {
    for (HWND window : {Main(), Settings()}) {
        const char* name = window == Main() ? "main" : "settings";
        ExpectNoOverlap(window, name);
        // Tab goes through the fields and buttons in the rows' order, the account kind's
        // after the shared ones, then round again; a greyed one (the mirror address while no
        // custom mirror is chosen) is passed over.
        std::vector<int> expected;
        // The account-kind rows are appended after the shared ones, the order in which tab reaches
        // them.
        std::vector<ControlRow> rows(std::begin(kControls), std::end(kControls));
        rows.insert(rows.end(), std::begin(kAccountKindRows), std::end(kAccountKindRows));
        for (const ControlRow& row : rows) {
            // Labels and pictures take no tab stop. Hidden rows, such as other account kinds'
            // rows, and disabled ones, such as the greyed mirror address, drop out too.
            if (std::string(row.window) == name && row.kind != Kind::Label &&
                row.kind != Kind::Picture &&
                IsWindowVisible(GetDlgItem(window, SpecFor(row)->id)) &&
                IsWindowEnabled(GetDlgItem(window, SpecFor(row)->id))) {
                expected.push_back(SpecFor(row)->id);
            }
        }
        // The expected list above rests on this: with the default source the mirror address is
        // disabled and so left out.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Settings(), kMirrorAddressId)));
        std::vector<int> seen;
        // A null start gives the first tab stop; FALSE walks forward.
        HWND at = GetNextDlgTabItem(window, nullptr, FALSE);
        // Takes at most expected.size() steps, so the wrap back to the start is checked on its own
        // below.
        for (std::size_t i = 0; i < expected.size() && at != nullptr; ++i) {
            seen.push_back(GetDlgCtrlID(at));
            at = GetNextDlgTabItem(window, at, FALSE);
        }
        EXPECT_EQ(seen, expected) << name;
        // After a full round the next stop is the first again: with {A, B, C} expected, the fourth
        // step gives A.
        if (at != nullptr) {
            EXPECT_EQ(GetDlgCtrlID(at), expected.front()) << name;
        }
    }
}

// Each account kind shows its own rows where the shared table puts them, hides the others' and
// keeps every control whole, in a window of the same size.
TEST_F(Win32Windows, EachAccountKindShowsItsRowsAndNothingOverlaps) {
    // The settings window is modal over the main one, so it is closed first.
    CloseSettings();
    struct KindRows {
        const char* label;
        std::vector<std::string> shown;  // the kind rows of this kind besides the choice
    };
    // In the choice's order. Index 1 shows no kind rows besides the choice; its mail and password
    // fields are checked separately below.
    const KindRows kinds[] = {
        {"微软账号", {"标签_微软账号", "标签_微软玩家", "按钮_微软登录"}},
        {"外置登录", {}},
        {"离线模式", {"标签_玩家名", "编辑框_玩家名"}},
    };
    HWND choice = GetDlgItem(Main(), kAccountKindId);
    // The loop below indexes exactly three entries.
    ASSERT_EQ(SendMessageW(choice, CB_GETCOUNT, 0, 0), 3);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(kinds[index].label);
        // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's choice would
        // send is sent by hand.
        SendMessageW(choice, CB_SETCURSEL, index, 0);
        SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(kAccountKindId, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(choice));
        EXPECT_EQ(WindowText(choice), kinds[index].label);
        for (const ControlRow& row : kAccountKindRows) {
            const bool ofThisKind = std::find(kinds[index].shown.begin(), kinds[index].shown.end(),
                                              row.name) != kinds[index].shown.end();
            // The choice is shown for every kind, but its text changes, so a copy without a text
            // is checked.
            if (std::string(row.name) == "组合框_账号类型") {
                ControlRow shown = row;
                shown.text = nullptr;  // the kind just chosen, checked above
                ExpectRowShown(Main(), shown);
            } else if (ofThisKind) {
                ExpectRowShown(Main(), row);
            } else {
                // Rows of the other kinds must be hidden; SpecFor must still find them.
                EXPECT_FALSE(IsWindowVisible(GetDlgItem(Main(), SpecFor(row)->id))) << row.name;
            }
        }
        // Only the second kind, index 1, shows the mail and password fields.
        const bool password = index == 1;
        EXPECT_EQ(IsWindowVisible(GetDlgItem(Main(), kEMailId)) != FALSE, password);
        EXPECT_EQ(IsWindowVisible(GetDlgItem(Main(), kPasswordId)) != FALSE, password);
        ExpectNoOverlap(Main(), kinds[index].label);
        RECT client{};
        GetClientRect(Main(), &client);
        // Switching kinds keeps the client area at the table's size, scaled by the window's DPI.
        EXPECT_EQ(client.right, Scaled(kWindowWidth, WindowDpi(Main())));
        EXPECT_EQ(client.bottom, Scaled(kWindowHeight, WindowDpi(Main())));
    }
}

// Two rounds: the first with the window SetUp opened, the second reopened by its button, so that
// each opening makes one mask and each close removes it.
TEST_F(Win32Windows, SettingsOpenOverOneMaskThatGoesWhenTheyClose) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            ClickControl(Main(), kSettingsButtonId);
        }
        ASSERT_NE(Settings(), nullptr);
        // The mask is a child of the main window and covers its whole client area.
        HWND mask = m_windows->Mask();
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(GetParent(mask), Main());
        EXPECT_TRUE(IsWindowVisible(mask));
        RECT client{};
        GetClientRect(Main(), &client);
        const RECT covered = PlaceIn(Main(), mask);
        EXPECT_TRUE(EqualRect(&covered, &client));
        EXPECT_FALSE(IsWindowEnabled(Main()));  // the settings window is modal
        EXPECT_EQ(GetWindow(Settings(), GW_OWNER), Main());
        // Counts children of the mask's class; exactly one, so none is left over from the round
        // before.
        int masks = 0;
        for (HWND child = GetWindow(Main(), GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            masks += WindowClass(child) == "TavrinWindowMask" ? 1 : 0;
        }
        EXPECT_EQ(masks, 1);

        CloseSettings();
        // After the close the mask's window is destroyed and Mask() no longer hands it out.
        EXPECT_FALSE(IsWindow(mask));
        EXPECT_EQ(m_windows->Mask(), nullptr);
        EXPECT_TRUE(IsWindowEnabled(Main()));
    }
}

// Waits for the cache file, which is written after the window shows. Reading it with a key made
// from the default picture, the client size and a radius of 150 must give a picture.
TEST_F(Win32Windows, BackgroundArrivesAfterTheWindowShowsAndIsCached) {
    const std::filesystem::path cache = m_folder.Path() / "TavrinLauncherBackground.cache";
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(cache); }, 60));
    RECT client{};
    GetClientRect(Main(), &client);
    const std::string key =
        BackgroundCacheKey({}, DefaultBackgroundPicture(), client.right, client.bottom, 150);
    const Picture cached =
        ReadBackgroundCache(windows::WideToUtf8(cache.wstring()), key, client.right, client.bottom);
    ASSERT_FALSE(cached.Empty()) << "the cache does not hold this window's background";

    // The pictures for the README, once the background is on screen.
    if (std::getenv("TAVRIN_SCREENSHOT_DIR") != nullptr) {
        // A condition that is never true just pumps messages for the given time, so painting ends
        // before the capture.
        PumpUntil([] { return false; }, 2);
        // The settings window is taken first, because it is closed before the main window is
        // taken.
        EXPECT_TRUE(SaveScreenshotIfAsked(Settings(), "windows-settings.png"));
        CloseSettings();
        PumpUntil([] { return false; }, 2);
        EXPECT_TRUE(SaveScreenshotIfAsked(Main(), "windows-main.png"));
    }
}

// "安装版本" opens its window over the settings: the shared rows, the list with the snapshots
// behind the box, an install's progress, its cancel, and the close.
TEST_F(Win32Windows, InstallWindowListsShowsProgressAndCancels) {
    // The install window opens from the settings window and is modal over it.
    ClickControl(Settings(), kInstallVersionsId);
    ASSERT_NE(m_windows->Install(), nullptr);
    HWND install = m_windows->Install()->Handle();
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(install) != FALSE; }));
    EXPECT_FALSE(IsWindowEnabled(Settings()));  // modal over the settings
    EXPECT_EQ(WindowText(install), kInstallCaption);
    RECT client{};
    GetClientRect(install, &client);
    // Compared with the constants as they are, with no DPI scaling as the main window has.
    EXPECT_EQ(client.right, kInstallWindowWidth);
    EXPECT_EQ(client.bottom, kInstallWindowHeight);
    // Checked here rather than with ExpectRowShown, which fails on the list, check box and
    // progress kinds.
    for (const ControlRow& row : kInstallRows) {
        SCOPED_TRACE(row.name);
        const ControlSpec* spec = SpecFor(row);
        ASSERT_NE(spec, nullptr);
        HWND control = GetDlgItem(install, spec->id);
        ASSERT_NE(control, nullptr);
        const RECT place = PlaceIn(install, control);
        EXPECT_EQ(place.left, row.place.x);
        EXPECT_EQ(place.top, row.place.y);
        EXPECT_EQ(place.right - place.left, row.place.width);
        EXPECT_EQ(place.bottom - place.top, row.place.height);
        const std::string type = WindowClass(control);
        switch (row.kind) {
            case Kind::ListBox:
                EXPECT_EQ(type, "ListBox");
                break;
            case Kind::CheckBox:
                EXPECT_EQ(type, "Button");
                // BS_TYPEMASK holds the button's type; an automatic check box toggles on its own
                // when clicked.
                EXPECT_EQ(GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
                break;
            case Kind::ProgressBar:
                EXPECT_EQ(type, "msctls_progress32");
                break;
            case Kind::Label:
                EXPECT_EQ(type, "Static");
                break;
            // Every other kind of install row is expected to be a button.
            default:
                EXPECT_EQ(type, "Button");
                break;
        }
        if (row.text != nullptr) {
            EXPECT_EQ(WindowText(control), row.text);
        }
    }

    HWND list = GetDlgItem(install, kInstallListId);
    // Reads every list entry; the version ids here are short enough for the 64-character buffer.
    const auto listed = [&] {
        std::vector<std::string> ids;
        const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            wchar_t text[64] = {};
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            ids.push_back(windows::WideToUtf8(text));
        }
        return ids;
    };
    // Without snapshots the stub's list shows only its two releases, 24w10a left out.
    ASSERT_TRUE(PumpUntil([&] { return SendMessageW(list, LB_GETCOUNT, 0, 0) == 2; }));
    EXPECT_EQ(listed(), (std::vector<std::string>{"1.21", "1.20.1"}));
    // The check is set, then the click lets the window hear of it; after that all three entries
    // show in the stub's order.
    SendDlgItemMessageW(install, kSnapshotsId, BM_SETCHECK, BST_CHECKED, 0);
    ClickControl(install, kSnapshotsId);
    EXPECT_EQ(listed(), (std::vector<std::string>{"1.21", "24w10a", "1.20.1"}));

    // In the three-entry list, index 1 is 24w10a, the version the status text names.
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    ClickControl(install, kInstallButtonId);
    HWND bar = GetDlgItem(install, kInstallProgressId);
    // The bar reaches 40 from the stub's single report. While the install runs, the install button
    // and the list are disabled and only cancel stays enabled.
    ASSERT_TRUE(PumpUntil([&] { return SendMessageW(bar, PBM_GETPOS, 0, 0) == 40; }));
    EXPECT_EQ(WindowText(GetDlgItem(install, kInstallStatusId)), "正在安装 24w10a… 2/5 (40%)");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(install, kInstallButtonId)));
    EXPECT_FALSE(IsWindowEnabled(list));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(install, kInstallCancelId)));
    if (std::getenv("TAVRIN_SCREENSHOT_DIR") != nullptr) {
        PumpUntil([] { return false; }, 1);
        EXPECT_TRUE(SaveScreenshotIfAsked(install, "windows-install.png"));
    }

    // Cancel sets the flag; the stub sees it within 5 ms and returns its error. After that the
    // status shows kInstallCancelled, the bar is back at 0 and the buttons are swapped back.
    ClickControl(install, kInstallCancelId);
    ASSERT_TRUE(PumpUntil([&] { return !m_windows->InstallLogic()->Installing(); }));
    EXPECT_EQ(WindowText(GetDlgItem(install, kInstallStatusId)), kInstallCancelled);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(install, kInstallButtonId)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(install, kInstallCancelId)));

    // Install() is null right after the click, the window is destroyed while messages are pumped,
    // and the settings window is enabled again.
    ClickControl(install, kInstallCloseId);
    EXPECT_EQ(m_windows->Install(), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(install); }));
    EXPECT_TRUE(IsWindowEnabled(Settings()));
}

// "下载源" by the keyboard alone, with the messages going through the program's own dialog
// handling: Tab reaches it from the field before it, the arrow keys choose, the window hears
// of the choice (the mirror address opens for a custom mirror), and Tab goes on from it.
TEST_F(Win32Windows, TheDownloadSourceIsChosenWithTheKeyboard) {
    HWND source = GetDlgItem(Settings(), kDownloadSourceId);
    HWND mirror = GetDlgItem(Settings(), kMirrorAddressId);
    // Posts a key press to the focused control and drains the queue through HandleDialogMessage,
    // as the program's own loop would. The keydown's lParam 1 is a repeat count of one; 0xC0000001
    // also sets the previous-state and transition bits of a release.
    const auto press = [](UINT key) {
        HWND focus = GetFocus();
        PostMessageW(focus, WM_KEYDOWN, key, 1);
        PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (!HandleDialogMessage(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    };
    // Starts on the first source with the mirror address disabled.
    ASSERT_EQ(SendMessageW(source, CB_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(IsWindowEnabled(mirror));
    SetForegroundWindow(Settings());
    // TRUE walks backward, so focus lands on the stop before the source and one Tab must reach it.
    SetFocus(GetNextDlgTabItem(Settings(), source, TRUE));
    press(VK_TAB);
    ASSERT_EQ(GetFocus(), source);
    // Two presses move 0 to 1 to 2. Choice 2 is the custom mirror, which enables the address.
    press(VK_DOWN);
    press(VK_DOWN);
    EXPECT_EQ(SendMessageW(source, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(WindowText(source), kDownloadSourceChoices[2]);
    EXPECT_TRUE(IsWindowEnabled(mirror));
    // Opened, its entries are light text on the dark field (the first one is not chosen).
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(source, &info));
    SendMessageW(source, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(info.hwndList) != FALSE; }));
    // One more pump so the opened list is painted before it is read.
    PumpUntil([] { return false; }, 1);
    const Picture opened = ScreenPixels(info.hwndList);
    // Samples the first entry from row 2 and column 2 inward, past the border, and counts pixels
    // with any channel over 200. With an entry of 20 and a width of 104 the area is 18 × 100; 540
    // light pixels would be 30% and fail. std::max(1, …) keeps the division off zero.
    const int entry = static_cast<int>(SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0));
    int light = 0;
    for (int y = 2; y < std::min(entry, opened.height); ++y) {
        for (int x = 2; x < opened.width - 2; ++x) {
            const std::uint32_t pixel =
                opened.pixels[static_cast<std::size_t>(y) * opened.width + x];
            light += std::max({pixel & 0xff, (pixel >> 8) & 0xff, (pixel >> 16) & 0xff}) > 200;
        }
    }
    EXPECT_LT(light * 100 / std::max(1, (entry - 2) * (opened.width - 4)), 30)
        << "percent of light pixels in the first entry";
    SendMessageW(source, CB_SHOWDROPDOWN, FALSE, 0);
    // With the mirror address enabled, Tab goes on from the source to it.
    press(VK_TAB);
    EXPECT_EQ(GetFocus(), mirror);
    // Back to the official source: the address greys again.
    SetFocus(source);
    // Two presses go back from 2 to 0, the first source, and the address is disabled again.
    press(VK_UP);
    press(VK_UP);
    EXPECT_EQ(SendMessageW(source, CB_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(IsWindowEnabled(mirror));
}

TEST_F(Win32Windows, SettingsSavedInTheWindowComeBackInTheFileAndTheNextOpening) {
    // Texts are set straight into the fields. The JVM field gets its own hint text, which must be
    // stored as empty.
    SetWindowTextW(GetDlgItem(Settings(), kMemoryId), L"3072");
    SetWindowTextW(GetDlgItem(Settings(), kTitleId), L"我的游戏");
    SetWindowTextW(GetDlgItem(Settings(), kJvmId), L"按需填写");  // the hint is never stored
    // The custom mirror: its address box is greyed until that source is chosen.
    HWND mirror = GetDlgItem(Settings(), kMirrorAddressId);
    EXPECT_FALSE(IsWindowEnabled(mirror));
    // CB_SETCURSEL sends no notice, so the click lets the window hear of the choice and enable the
    // address.
    SendDlgItemMessageW(Settings(), kDownloadSourceId, CB_SETCURSEL, 2, 0);
    ClickControl(Settings(), kDownloadSourceId);
    EXPECT_TRUE(IsWindowEnabled(mirror));
    SetWindowTextW(mirror, L"https://mirror.example.com/mc");
    CloseSettings();
    // Read after CloseSettings has saved. DownloadSource holds the mirror's address, not the text
    // of the choice.
    const SettingsFile file(SettingsFilePath(m_folder.Utf8()));
    EXPECT_EQ(file.ReadSetting("Memory"), "3072");
    EXPECT_EQ(file.ReadSetting("GameTitle"), "我的游戏");
    EXPECT_EQ(file.ReadSetting("Jvm"), "");
    EXPECT_EQ(file.ReadSetting("DownloadSource"), "https://mirror.example.com/mc");

    // On reopening, the empty JVM setting shows the hint again and the stored address selects
    // "自定义镜像".
    ClickControl(Main(), kSettingsButtonId);
    ASSERT_NE(Settings(), nullptr);
    EXPECT_EQ(WindowText(GetDlgItem(Settings(), kMemoryId)), "3072");
    EXPECT_EQ(WindowText(GetDlgItem(Settings(), kTitleId)), "我的游戏");
    EXPECT_EQ(WindowText(GetDlgItem(Settings(), kJvmId)), "按需填写");
    EXPECT_EQ(WindowText(GetDlgItem(Settings(), kDownloadSourceId)), "自定义镜像");
    EXPECT_EQ(WindowText(GetDlgItem(Settings(), kMirrorAddressId)),
              "https://mirror.example.com/mc");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Settings(), kMirrorAddressId)));
}

// Incomplete boxes and a login that fails each end in their notice over the main window, and
// nothing is started: no launch log is written.
TEST_F(Win32Windows, ALaunchThatCannotLogInShowsItsNoticeAndStartsNothing) {
    // Three rows: both fields empty, then no password, then both filled, which reaches the login
    // address that nothing serves and fails.
    CloseSettings();
    struct Row {
        const wchar_t* account;
        const wchar_t* password;
        std::string notice;
    };
    const Row rows[] = {
        {L"", L"", "请填写邮箱和密码。"},
        {L"player@example.com", L"", "请填写密码。"},
        {L"player@example.com", L"secret", "登录失败"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.notice);
        SetWindowTextW(GetDlgItem(Main(), kEMailId), row.account);
        SetWindowTextW(GetDlgItem(Main(), kPasswordId), row.password);
        // The message box runs the window's messages until its OK: a second thread reads it
        // and presses OK.
        std::atomic<bool> read{false};
        std::string title;
        std::string text;
        // The message box runs its own message loop inside the click, so this thread finds it and
        // presses OK. It takes the main window and the test thread's id by value, polls every 20
        // ms for up to 10 s and sets read whether or not a box came, so the pump below ends.
        std::thread reader([&, main = Main(), thread = GetCurrentThreadId()] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < deadline) {
                if (HWND box = DialogOwnedBy(main, thread)) {
                    title = WindowText(box);
                    text = MessageBoxText(box);
                    PostMessageW(box, WM_COMMAND, IDOK, 0);
                    break;
                }
                Sleep(20);
            }
            read = true;
        });
        ClickControl(Main(), kLaunchButtonId);
        // Pumps the main thread's messages so the box can appear and take the posted OK.
        EXPECT_TRUE(PumpUntil([&] { return read.load(); }));
        // Joined before title and text are read, since the reader thread writes them.
        reader.join();
        EXPECT_EQ(title, "提示");
        EXPECT_NE(text.find(row.notice), std::string::npos) << text;
        // Waits for the launch to end; the main window's title is then back to its caption.
        EXPECT_TRUE(PumpUntil([&] { return !m_windows->Logic().LaunchRunning(); }));
        EXPECT_EQ(m_windows->Main().Title(), windows::Utf8ToWide(winshell::kMainCaption));
    }
    // After all three rows no launch log exists, so nothing was started.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / ".minecraft" / "Mireltlog.log"));
}

}  // namespace
}  // namespace tavrin::test
