/*
 * Builds the window's blurred background without holding up the window thread. The client size is
 * read on the caller's thread. A jthread then looks up the cache under a key made from the
 * picture, size and radius, decodes and blurs only on a miss, and posts the result back to the
 * window.
 */
#include "winshell/BackgroundLoader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "winshell/BuiltInPictures.h"
#include "winshell/Dpi.h"
#include "winshell/LauncherFrame.h"
#include "winshell/WindowBackground.h"

namespace tavrin::winshell {
namespace {

std::string ReadWholeFile(const std::string& path) {
    // A missing or unreadable file gives an empty string.
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::jthread LoadBackgroundLater(HWND window, std::string backgroundImage, std::string cachePath,
                                 std::function<void(Picture)> shown) {
    RECT client{};
    // The size is taken now, on the window's thread; the worker uses these values for both the
    // cache key and the blur.
    GetClientRect(window, &client);
    const int width = client.right;
    const int height = client.bottom;
    // The window may go first: then the picture's message finds no window and is dropped.
    return std::jthread([=, shown = std::move(shown)]() mutable {
        const std::string key = BackgroundCacheKey(backgroundImage, DefaultBackgroundPicture(),
                                                   width, height, kBackgroundRadius);
        Picture picture = ReadBackgroundCache(cachePath, key, width, height);
        // On a miss the picture is built and stored under the same key, so a later start at this
        // size reads it from the cache.
        if (picture.Empty()) {
            const std::string file =
                backgroundImage.empty() ? std::string() : ReadWholeFile(backgroundImage);
            picture = BlurredWindowBackground(
                backgroundImage.empty() ? DefaultBackgroundPicture() : std::string_view(file),
                width, height, kBackgroundRadius);
            WriteBackgroundCache(cachePath, key, picture);
        }
        LauncherFrame::PostTo(window,
                              [shown = std::move(shown), picture = std::move(picture)]() mutable {
                                  shown(std::move(picture));
                              });
    });
}

}  // namespace tavrin::winshell
