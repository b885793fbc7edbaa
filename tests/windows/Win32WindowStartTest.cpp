// The Win32 main window's start under Wine and Xvfb: with its background cached, the window
// shows that background and the built-in head without loading the imaging component, which
// loads only when a picture needs it.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "shell/effects/PngPixels.h"
#include "winshell/BackgroundLoader.h"
#include "winshell/BuiltInPictures.h"
#include "winshell/ControlLayout.h"
#include "winshell/LauncherWindows.h"
#include "winshell/PictureCodec.h"
#include "winshell/WindowBackground.h"
#include "winshell/WindowsServices.h"

#include "Win32WindowTestSupport.h"

namespace tavrin::test {
namespace {

using namespace tavrin::winshell;

bool ImagingLoaded() {
    return GetModuleHandleW(L"windowscodecs.dll") != nullptr;
}

std::uint32_t PixelAt(const Picture& picture, int x, int y) {
    return picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
}
int Red(std::uint32_t pixel) {
    return static_cast<int>((pixel >> 16) & 0xff);
}
int Blue(std::uint32_t pixel) {
    return static_cast<int>(pixel & 0xff);
}

// (The only test of this program: the imaging component, once loaded, stays.)
TEST(Win32WindowStart, ShowsTheCachedBackgroundAndTheHeadWithoutTheImagingComponent) {
    ASSERT_FALSE(ImagingLoaded());
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / ".minecraft");
    std::ofstream(folder.Path() / "TavrinLauncherConfig.log", std::ios::binary)
        << "[JavaPath]\r\nJavaPath=C:\\nowhere\\javaw.exe\r\n";
    auto services = std::make_unique<WindowsServices>(folder.Utf8());
    auto windows = std::make_unique<LauncherWindows>(
        services->Services(), folder.Utf8(), [](const std::string&) -> Result<void> { return {}; });
    HWND main = windows->Main().Handle();

    // The background of an earlier start, cached at this window's size: a plain red, so that
    // it cannot be mistaken for the built-in picture or the bare ground.
    const SIZE size = windows->Main().ClientSize();
    Picture red;
    red.width = size.cx;
    red.height = size.cy;
    red.pixels.assign(static_cast<std::size_t>(size.cx) * size.cy, 0xffdc2828u);
    const std::string key =
        BackgroundCacheKey({}, DefaultBackgroundPicture(), size.cx, size.cy, kBackgroundRadius);
    ASSERT_FALSE(key.empty());
    std::ofstream(folder.Path() / "TavrinLauncherBackground.cache", std::ios::binary)
        << key << WritePngPixels(red, false);

    windows->Show();
    const RECT avatar = PlaceIn(main, GetDlgItem(main, kAvatarId));
    // A point of the ground left of the controls, and one on the face's skin (the built-in
    // head is a face of 8 x 8 cells; row 3, column 4 is skin).
    const int groundX = 3;
    const int groundY = size.cy / 2;
    const int side = std::min(avatar.right - avatar.left, avatar.bottom - avatar.top);
    const int faceX = avatar.left + (avatar.right - avatar.left - side) / 2 + side * 9 / 16;
    const int faceY = avatar.top + (avatar.bottom - avatar.top - side) / 2 + side * 7 / 16;
    Picture shown;
    const bool arrived = PumpUntil(
        [&] {
            shown = ScreenPixels(main);
            const std::uint32_t ground = PixelAt(shown, groundX, groundY);
            const std::uint32_t face = PixelAt(shown, faceX, faceY);
            // Red under the dark veil; the skin's light orange as it is.
            return Red(ground) > 60 && Red(ground) > Blue(ground) + 30 && Red(face) > 150 &&
                   Red(face) > Blue(face) + 50;
        },
        30);
    ASSERT_TRUE(arrived) << std::hex << "ground " << PixelAt(shown, groundX, groundY) << ", face "
                         << PixelAt(shown, faceX, faceY);
    EXPECT_FALSE(ImagingLoaded()) << "the window's start loaded the imaging component";

    // A picture our own reader does not take (the built-in background is a JPEG) loads it.
    EXPECT_FALSE(DecodePicture(DefaultBackgroundPicture()).Empty());
    EXPECT_TRUE(ImagingLoaded());
    windows.reset();
    services.reset();
}

}  // namespace
}  // namespace tavrin::test
