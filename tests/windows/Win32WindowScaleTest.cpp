// The Win32 windows at the monitor's scale, under Wine and Xvfb: the run's prefix says the
// DPI (96 in the shared prefix, 144 for 150 % in a prefix of its own, through LogPixels), and
// TAVRIN_EXPECTED_DPI tells this program which one to expect. Every control's place and size,
// and every font, must be the 100 % layout's times the scale, drawn by a window that handles
// the DPI itself (not a 96-DPI window stretched by the system, which blurs the text). The
// lists, editable or a plain choice, must look like the input boxes: their text in the middle
// of the height, their frame the boxes' thin light line, a thin chevron where they open.

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "Win32WindowTestSupport.h"
#include "settings/SettingsFile.h"
#include "winshell/BackgroundLoader.h"
#include "winshell/BuiltInPictures.h"
#include "winshell/ControlLayout.h"
#include "winshell/Dpi.h"
#include "winshell/LauncherWindows.h"
#include "winshell/WindowBackground.h"
#include "winshell/WindowsServices.h"

namespace tavrin::test {
namespace {

using namespace tavrin::winshell;

UINT ExpectedDpi() {
    const char* dpi = std::getenv("TAVRIN_EXPECTED_DPI");
    return dpi != nullptr ? static_cast<UINT>(std::atoi(dpi)) : 96u;
}

// A 100 % length at the expected scale, rounded half away from zero.
int AtScale(int length) {
    return static_cast<int>(std::lround(length * static_cast<double>(ExpectedDpi()) / 96.0));
}

int FontHeight(HWND control) {
    auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    LOGFONTW description{};
    if (font == nullptr || GetObjectW(font, sizeof(description), &description) == 0) {
        return 0;
    }
    return std::abs(description.lfHeight);
}

// The brightest channel of a pixel.
int Brightest(std::uint32_t pixel) {
    return std::max({pixel & 0xff, (pixel >> 8) & 0xff, (pixel >> 16) & 0xff});
}

class Win32WindowScale : public testing::Test {
  protected:
    static void SetUpTestSuite() { DeclareDpiAwareness(); }
    void SetUp() override {
        std::filesystem::create_directories(m_folder.Path() / ".minecraft" / "versions" / "fake");
        std::ofstream(m_folder.Path() / ".minecraft" / "versions" / "fake" / "fake.json")
            << R"({"id":"fake","type":"release","mainClass":"Main","minecraftArguments":"","libraries":[]})";
        std::ofstream(m_folder.Path() / "TavrinLauncherConfig.log", std::ios::binary)
            << "[JavaPath]\r\nJavaPath=C:\\nowhere\\javaw.exe\r\n";
        m_services = std::make_unique<WindowsServices>(m_folder.Utf8());
        m_windows = std::make_unique<LauncherWindows>(
            m_services->Services(), m_folder.Utf8(),
            [](const std::string&) -> Result<void> { return {}; });
        m_windows->Show();
        ASSERT_TRUE(PumpUntil(
            [&] { return SendDlgItemMessageW(Main(), kVersionsId, CB_GETCOUNT, 0, 0) > 0; }));
        ClickControl(Main(), kSettingsButtonId);
        ASSERT_NE(m_windows->Settings(), nullptr);
    }
    void TearDown() override {
        m_windows.reset();
        m_services.reset();
    }
    HWND Main() { return m_windows->Main().Handle(); }
    HWND Settings() { return m_windows->Settings()->Handle(); }

    TempFolder m_folder;
    std::unique_ptr<WindowsServices> m_services;
    std::unique_ptr<LauncherWindows> m_windows;
};

TEST_F(Win32WindowScale, EveryControlIsPlacedAndLetteredAtTheMonitorsScale) {
    ASSERT_EQ(WindowDpi(Main()), ExpectedDpi()) << "the prefix does not have the expected DPI";
    // The window handles its DPI itself: the system does not stretch it.
    using ContextOf = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
    using AwarenessOf = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto contextOf = reinterpret_cast<ContextOf>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetWindowDpiAwarenessContext")));
    auto awarenessOf = reinterpret_cast<AwarenessOf>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    ASSERT_TRUE(contextOf != nullptr && awarenessOf != nullptr);
    EXPECT_EQ(awarenessOf(contextOf(Main())), DPI_AWARENESS_PER_MONITOR_AWARE);

    struct Window {
        HWND handle;
        std::span<const ControlSpec> controls;
    };
    for (const Window& window :
         {Window{Main(), kMainControls}, Window{Settings(), kSettingsControls}}) {
        RECT client{};
        GetClientRect(window.handle, &client);
        EXPECT_EQ(client.right, AtScale(kWindowWidth));
        EXPECT_EQ(client.bottom, AtScale(kWindowHeight));
        for (const ControlSpec& spec : window.controls) {
            SCOPED_TRACE(spec.name);
            HWND control = GetDlgItem(window.handle, spec.id);
            ASSERT_NE(control, nullptr);
            const RECT place = PlaceIn(window.handle, control);
            EXPECT_EQ(place.left, AtScale(spec.x));
            EXPECT_EQ(place.top, AtScale(spec.y));
            EXPECT_EQ(place.right - place.left, AtScale(spec.width));
            EXPECT_EQ(place.bottom - place.top, AtScale(spec.height));
            if (spec.kind == ControlKind::Picture || spec.kind == ControlKind::PictureButton) {
                continue;
            }
            // The launcher's texts: 13 px, the two big buttons 15 px, the small notes 11 px.
            int pixels = 13;
            if (spec.id == kLaunchButtonId || spec.id == kSaveButtonId) {
                pixels = 15;
            } else if (spec.id == kMainCreditId || spec.id == kSettingsCreditId ||
                       spec.id == kServiceNameId) {
                pixels = 11;
            }
            EXPECT_EQ(FontHeight(control), AtScale(pixels));
        }
    }
}

TEST_F(Win32WindowScale, ListsLookLikeTheInputBoxes) {
    // Wait until the background is on screen, so that the frame is read over the picture.
    const std::filesystem::path cache = m_folder.Path() / "TavrinLauncherBackground.cache";
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(cache); }, 60));
    PumpUntil([] { return false; }, 1);
    struct List {
        HWND window;
        int list;
        int box;        // an input box of the same window, for comparison
        bool editable;  // a text field over the list, or a plain choice
    };
    // The settings window first, then the main window once the settings window (at the same
    // place) has closed: the screen shows the window on top.
    const List rows[] = {{Settings(), kJavaListId, kJvmId, true},
                         {Settings(), kDownloadSourceId, kJvmId, false},
                         {Main(), kVersionsId, kEMailId, true},
                         {Main(), kAccountKindId, kEMailId, false}};
    for (const List& row : rows) {
        if (row.window == Main() && m_windows->Settings() != nullptr) {
            ClickControl(Settings(), kSaveButtonId);
            ASSERT_TRUE(PumpUntil([&] { return m_windows->Settings() == nullptr; }));
            PumpUntil([] { return false; }, 1);
        }
        SCOPED_TRACE(GetDlgCtrlID(GetDlgItem(row.window, row.list)));
        HWND list = GetDlgItem(row.window, row.list);
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        ASSERT_TRUE(GetComboBoxInfo(list, &info));
        RECT client{};
        GetClientRect(list, &client);
        if (row.editable) {
            ASSERT_NE(info.hwndItem, nullptr);
            const RECT field = PlaceIn(list, info.hwndItem);
            // The text field sits in the middle of the height, 8 px in, as a box's text does.
            EXPECT_LE(std::abs(field.top - (client.bottom - field.bottom)), 1)
                << field.top << " above, " << client.bottom - field.bottom << " below";
            EXPECT_EQ(field.left, AtScale(8));
            EXPECT_EQ(FontHeight(info.hwndItem), AtScale(13));
            HWND box = GetDlgItem(row.window, row.box);
            RECT boxClient{};
            GetClientRect(box, &boxClient);
            EXPECT_LE(std::abs((field.bottom - field.top) - (boxClient.bottom - boxClient.top)), 2);
        } else {
            EXPECT_EQ(FontHeight(list), AtScale(13));
        }

        // On screen: the frame is the boxes' thin line over the dark field, not the system's
        // white 3-D edge, all round.
        const Picture shot = ScreenPixels(row.window);
        RECT place = PlaceIn(row.window, list);
        const int rows[] = {place.top, place.bottom - 1};
        for (int y : rows) {
            for (int x = place.left + 2; x < place.right - 2; x += 7) {
                const std::uint32_t pixel =
                    shot.pixels[static_cast<std::size_t>(y) * shot.width + x];
                EXPECT_LT(Brightest(pixel), 170) << "at " << x << ", " << y;
            }
        }
        for (int x : {static_cast<int>(place.left), static_cast<int>(place.right - 1)}) {
            for (int y = place.top + 2; y < place.bottom - 2; y += 5) {
                const std::uint32_t pixel =
                    shot.pixels[static_cast<std::size_t>(y) * shot.width + x];
                EXPECT_LT(Brightest(pixel), 170) << "at " << x << ", " << y;
            }
        }
        // The frame is there: a line lighter than the field just inside it.
        const int middle = (place.left + place.right) / 2;
        const std::uint32_t edge =
            shot.pixels[static_cast<std::size_t>(place.top) * shot.width + middle];
        const std::uint32_t inside =
            shot.pixels[static_cast<std::size_t>(place.top + 2) * shot.width + middle];
        EXPECT_GT(Brightest(edge), Brightest(inside) + 8);

        // Where the list opens, the dark field with a thin chevron, not the system's light
        // button; and the choice's text, light on the field, 8 px in.
        const auto lightIn = [&](int left, int right) {
            int light = 0;
            int all = 0;
            for (int y = place.top + 3; y < place.bottom - 3; ++y) {
                for (int x = place.left + left; x < place.left + right; ++x) {
                    light +=
                        Brightest(shot.pixels[static_cast<std::size_t>(y) * shot.width + x]) > 150;
                    ++all;
                }
            }
            return all > 0 ? light * 100 / all : 100;
        };
        EXPECT_LT(lightIn(info.rcButton.left + 1, info.rcButton.right - 1), 20)
            << "percent of light pixels where the list opens";
        EXPECT_GT(lightIn(AtScale(8), AtScale(40)), 2) << "percent of light pixels in the text";
    }
}

// The title strip's buttons as drawn on screen: light strokes over the dark strip, like the
// other front end's, a pixel and a half wide with soft edges. A close button's cross is its two
// diagonals from 10 to 20 px of its 30 px square, the minimise button's dash the row at 15 px.
// Across each stroke there is a light core and a lit neighbour: a one-pixel hard line all but
// vanishes when a picture of the window is seen smaller.
TEST_F(Win32WindowScale, TheTitleStripButtonsAreDrawn) {
    const std::filesystem::path cache = m_folder.Path() / "TavrinLauncherBackground.cache";
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(cache); }, 60));
    PumpUntil([] { return false; }, 1);
    struct Button {
        bool settings;  // in the settings window, or the main window once it has closed
        int id;
        bool cross;  // or the dash
    };
    const Button buttons[] = {
        {true, kSettingsCloseId, true}, {false, kMainCloseId, true}, {false, kMinimiseId, false}};
    for (const Button& button : buttons) {
        SCOPED_TRACE(button.id);
        if (!button.settings && m_windows->Settings() != nullptr) {
            ClickControl(Settings(), kSaveButtonId);
            ASSERT_TRUE(PumpUntil([&] { return m_windows->Settings() == nullptr; }));
            PumpUntil([] { return false; }, 1);
        }
        HWND window = button.settings ? Settings() : Main();
        const Picture shot = ScreenPixels(window);
        const RECT place = PlaceIn(window, GetDlgItem(window, button.id));
        const auto at = [&](int x, int y) {
            return Brightest(
                shot.pixels[static_cast<std::size_t>(place.top + y) * shot.width + place.left + x]);
        };
        const int strip = at(AtScale(3), AtScale(26));
        EXPECT_LT(strip, 90) << "the strip around the glyph is dark";
        EXPECT_LT(at(AtScale(26), AtScale(3)), 90);
        // Lines across the strokes: rows through the cross away from its middle (where its
        // two strokes meet), columns through the dash.
        const int side = AtScale(30);
        const int lines[] = {AtScale(11), AtScale(12), AtScale(18), AtScale(19)};
        for (int line : lines) {
            SCOPED_TRACE(line);
            int brightest = 0;
            int lit = 0;
            for (int i = 0; i < side; ++i) {
                const int value = button.cross ? at(i, line) : at(line, i);
                brightest = std::max(brightest, value);
                lit += value > strip + 40;
            }
            EXPECT_GT(brightest, 200) << "the stroke's light core";
            // Two pixels or more across each stroke (the cross crosses each row twice).
            EXPECT_GE(lit, button.cross ? 4 : 2);
            EXPECT_LE(lit, button.cross ? AtScale(8) : AtScale(4)) << "a stroke, not a box";
        }
    }
}

// An empty input box shows its hint in grey, as the other front end does, where it is empty
// and without the focus; the hint is never the box's text, so an empty box saves empty.
TEST_F(Win32WindowScale, EmptyBoxesShowTheirHintsInGrey) {
    const std::filesystem::path cache = m_folder.Path() / "TavrinLauncherBackground.cache";
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(cache); }, 60));
    PumpUntil([] { return false; }, 1);
    struct Look {
        int grey = 0;   // pixels of the hint's grey: mid-light, without colour
        int white = 0;  // pixels of typed text
    };
    const auto lookOf = [&](HWND window, int id) {
        const Picture shot = ScreenPixels(window);
        RECT client{};
        HWND box = GetDlgItem(window, id);
        GetClientRect(box, &client);
        MapWindowPoints(box, window, reinterpret_cast<POINT*>(&client), 2);
        Look look;
        for (int y = client.top; y < client.bottom; ++y) {
            for (int x = client.left; x < client.right; ++x) {
                const std::uint32_t pixel =
                    shot.pixels[static_cast<std::size_t>(y) * shot.width + x];
                const int high = Brightest(pixel);
                const int low = std::min({pixel & 0xff, (pixel >> 8) & 0xff, (pixel >> 16) & 0xff});
                look.grey += high >= 120 && high <= 175 && high - low < 24;
                look.white += high > 215;
            }
        }
        return look;
    };
    struct Box {
        bool settings;  // in the settings window, or the main window once it has closed
        int id;
        const char* typed;  // a value to type over the hint
        int elsewhere;      // a control of the same window to hold the focus
    };
    const Box boxes[] = {{true, kMemoryId, "2048", kTitleId},
                         {true, kMirrorAddressId, "https://mirror.example.com", kTitleId},
                         {true, kServiceId, "https://skins.example.com", kTitleId},
                         {false, kOfflineNameId, "Steve_01", kVersionsId}};
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.id);
        if (!box.settings && m_windows->Settings() != nullptr) {
            // Saved with the boxes left empty: empty in the file, not the hints.
            ClickControl(Settings(), kSaveButtonId);
            ASSERT_TRUE(PumpUntil([&] { return m_windows->Settings() == nullptr; }));
            const SettingsFile file(SettingsFilePath(m_folder.Utf8()));
            EXPECT_EQ(file.ReadSetting("Memory"), "");
            EXPECT_EQ(file.ReadSetting("AuthServer"), "");
            // The offline kind shows the name box.
            SendDlgItemMessageW(Main(), kAccountKindId, CB_SETCURSEL, 2, 0);
            ClickControl(Main(), kAccountKindId);
            ASSERT_TRUE(IsWindowVisible(GetDlgItem(Main(), kOfflineNameId)));
            PumpUntil([] { return false; }, 1);
        }
        HWND window = box.settings ? Settings() : Main();
        HWND edit = GetDlgItem(window, box.id);
        ASSERT_EQ(WindowText(edit), "");
        SetFocus(GetDlgItem(window, box.elsewhere));
        PumpUntil([] { return false; }, 1);
        const Look empty = lookOf(window, box.id);
        EXPECT_GT(empty.grey, AtScale(12) * AtScale(2)) << "the hint's grey in the empty box";
        EXPECT_EQ(empty.white, 0);
        EXPECT_EQ(WindowText(edit), "") << "the hint is not the box's text";

        // With the focus the box is empty, ready for typing.
        EnableWindow(edit, TRUE);
        SetFocus(edit);
        PumpUntil([] { return false; }, 1);
        const Look focused = lookOf(window, box.id);
        EXPECT_LT(focused.grey, empty.grey / 10) << "the hint went with the focus";

        // Typed text, the focus elsewhere: the text in white, no hint under it.
        SetWindowTextW(edit, windows::Utf8ToWide(box.typed).c_str());
        SetFocus(GetDlgItem(window, box.elsewhere));
        PumpUntil([] { return false; }, 1);
        const Look typed = lookOf(window, box.id);
        EXPECT_GT(typed.white, 0);
        EXPECT_EQ(WindowText(edit), box.typed);
        // Emptied again: the hint is back.
        SetWindowTextW(edit, L"");
        PumpUntil([] { return false; }, 1);
        EXPECT_GT(lookOf(window, box.id).grey, empty.grey / 2);
    }
}

TEST_F(Win32WindowScale, TheBackgroundIsMadeAtTheWindowsSize) {
    const std::filesystem::path cache = m_folder.Path() / "TavrinLauncherBackground.cache";
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(cache); }, 60));
    const int width = AtScale(kWindowWidth);
    const int height = AtScale(kWindowHeight);
    const std::string key =
        BackgroundCacheKey({}, DefaultBackgroundPicture(), width, height, kBackgroundRadius);
    EXPECT_FALSE(
        ReadBackgroundCache(windows::WideToUtf8(cache.wstring()), key, width, height).Empty());
    if (ExpectedDpi() != 96) {
        PumpUntil([] { return false; }, 2);
        const std::string percent = std::to_string(ExpectedDpi() * 100 / 96);
        SaveScreenshotIfAsked(Settings(), "windows-settings-" + percent + ".png");
        ClickControl(Settings(), kSaveButtonId);
        PumpUntil([] { return false; }, 2);
        SaveScreenshotIfAsked(Main(), "windows-main-" + percent + ".png");
    }
}

// Moved to a monitor of another scale, the main window takes the new size at once and then a
// background made at that size (blurred again and cached), not the old one stretched.
TEST_F(Win32WindowScale, AnotherMonitorsScaleBringsABackgroundMadeAtTheNewSize) {
    const std::string cache =
        windows::WideToUtf8((m_folder.Path() / "TavrinLauncherBackground.cache").wstring());
    const auto cached = [&](int width, int height) {
        const std::string key =
            BackgroundCacheKey({}, DefaultBackgroundPicture(), width, height, kBackgroundRadius);
        return !ReadBackgroundCache(cache, key, width, height).Empty();
    };
    ASSERT_TRUE(
        PumpUntil([&] { return cached(AtScale(kWindowWidth), AtScale(kWindowHeight)); }, 60));

    const UINT next = ExpectedDpi() == 96 ? 120 : 96;
    const int width = MulDiv(kWindowWidth, static_cast<int>(next), 96);
    const int height = MulDiv(kWindowHeight, static_cast<int>(next), 96);
    RECT place{};
    GetWindowRect(Main(), &place);
    RECT suggested{place.left, place.top, place.left + width, place.top + height};
    SendMessageW(Main(), WM_DPICHANGED, MAKEWPARAM(next, next),
                 reinterpret_cast<LPARAM>(&suggested));
    RECT client{};
    GetClientRect(Main(), &client);
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
    EXPECT_TRUE(PumpUntil([&] { return cached(width, height); }, 60))
        << "no background made at " << width << "x" << height;
}

}  // namespace
}  // namespace tavrin::test
