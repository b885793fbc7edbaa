/*
 * Turns an encoded picture into an opaque, blurred background sized to a window, and keeps one
 * such background in a cache file as a text key followed by PNG bytes. BlurredWindowBackground
 * decodes the picture, may shrink it, blurs it, un-premultiplies it and cuts it to the window.
 * BackgroundCacheKey describes the source, the radius and the window. ReadBackgroundCache returns
 * a picture only when the file starts with exactly that key and decodes to the window's size.
 * WriteBackgroundCache stores key plus PNG, so a later start can skip the decode and the blur.
 */
#include "winshell/WindowBackground.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/ReplaceFileContents.h"
#include "shell/effects/CoverPicture.h"
#include "shell/effects/StackBlur.h"
#include "winshell/PictureCodec.h"

namespace tavrin::winshell {
namespace {

// First line of every key. Changing it makes every existing cache file miss, because reads compare
// the key byte for byte.
constexpr const char* kCacheFormat = "TavrinLauncherBackground 1";
// 32 << 20 is 33554432 bytes (32 MiB). Larger files are ignored before anything is read into
// memory.
constexpr std::uintmax_t kMaxCacheBytes = 32u << 20;

// Hash of the built-in picture's bytes: each byte is XORed in, then the value is multiplied by the
// constant, wrapping modulo 2^64. Together with the size placed beside it in the key, a changed
// built-in picture gives a different key.
std::uint64_t Fingerprint(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

}  // namespace

Picture BlurredWindowBackground(std::string_view source, int width, int height, int radius) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    // Decoded premultiplied (the default), which is the form StackBlur is given here.
    Picture image = DecodePicture(source);
    if (image.Empty()) {
        return {};
    }
    const PictureSize full{image.width, image.height};
    const PictureSize window{width, height};
    const PictureSize blurSize = BlurSize(full, window);
    // Only a size change rescales. When BlurSize keeps the full size, the decoded pixels are
    // blurred as they are.
    if (!(blurSize == full)) {
        image = ScalePicture(image, blurSize.width, blurSize.height);
    }
    // The radius is given for the picture at its own size, so it is adjusted to the width actually
    // being blurred.
    const int scaledRadius = BlurRadiusAt(radius, image.width, full.width);
    StackBlur(image.pixels.data(), image.width, image.height, image.width, scaledRadius);
    // Shown opaque: colours un-premultiplied, alpha dropped.
    for (std::uint32_t& pixel : image.pixels) {
        // Example: alpha 128 and channel 64 give (64*255 + 64) / 128 = 128. Fully opaque pixels
        // are left untouched. Alpha 0 becomes black, which also avoids dividing by zero, and min
        // clamps any channel larger than its alpha.
        const std::uint32_t alpha = pixel >> 24;
        if (alpha != 0xff) {
            std::uint32_t out = 0xff000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t c = (pixel >> shift) & 0xff;
                const std::uint32_t v =
                    alpha == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + alpha / 2) / alpha);
                out |= v << shift;
            }
            pixel = out;
        }
    }
    // The covering size is computed from the original decoded size and the window, whatever size
    // the blurred image now has.
    return CoverAndCut(image, CoveringSize(full, window), window);
}

std::string BackgroundCacheKey(const std::string& backgroundImage, std::string_view builtIn,
                               int width, int height, int radius) {
    std::string source;
    if (backgroundImage.empty()) {
        if (builtIn.empty()) {
            return {};
        }
        // Example: a built-in picture of 1000 bytes, window 800x600 and radius 20 give
        // "TavrinLauncherBackground 1\nsource built-in 1000 <hash>\nradius 20\nwindow
        // 800x600\n\n". The blank line ends the key.
        source = "built-in " + std::to_string(builtIn.size()) + " " +
                 std::to_string(Fingerprint(builtIn));
    } else {
        std::error_code error;
        const std::filesystem::path path = std::filesystem::u8path(backgroundImage);
        // A file's key rests on its size, its last write time in nanoseconds and its path, so
        // editing or replacing the file changes the key without the file being read. Any error
        // getting either value gives an empty key, which turns the cache off.
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (error) {
            return {};
        }
        const auto time = std::filesystem::last_write_time(path, error);
        if (error) {
            return {};
        }
        const auto ticks =
            std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
        source =
            "file " + std::to_string(size) + " " + std::to_string(ticks) + " " + backgroundImage;
    }
    // The key is made of lines, and a newline inside a path would break that layout, so such a
    // source gets no key.
    if (source.find('\n') != std::string::npos) {
        return {};
    }
    return std::string(kCacheFormat) + "\nsource " + source + "\nradius " + std::to_string(radius) +
           "\nwindow " + std::to_string(width) + "x" + std::to_string(height) + "\n\n";
}

Picture ReadBackgroundCache(const std::string& cachePath, const std::string& key, int width,
                            int height) {
    if (cachePath.empty() || key.empty()) {
        return {};
    }
    const std::filesystem::path path = std::filesystem::u8path(cachePath);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A file no longer than the key cannot hold a picture after it.
    if (error || size <= key.size() || size > kMaxCacheBytes) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::string contents(static_cast<std::size_t>(size), '\0');
    // The whole file is read, then its start must equal the key exactly. A different picture,
    // radius or window size misses here.
    if (!in.read(contents.data(), static_cast<std::streamsize>(contents.size())) ||
        contents.compare(0, key.size(), key) != 0) {
        return {};
    }
    // (A PNG of 8-bit RGB or RGBA, as both systems' writers make it, is read without the
    // imaging component, which then stays unloaded at start.)
    Picture picture = DecodePicture(std::string_view(contents).substr(key.size()));
    // A picture of any other size is refused, even under a matching key.
    if (picture.width != width || picture.height != height) {
        return {};
    }
    return picture;
}

bool WriteBackgroundCache(const std::string& cachePath, const std::string& key,
                          const Picture& picture) {
    // An empty key means BackgroundCacheKey found no usable source, so nothing is cached.
    if (cachePath.empty() || key.empty() || picture.Empty()) {
        return false;
    }
    const std::string png = EncodePng(picture);
    if (png.empty()) {
        return false;
    }
    // The key and the PNG are handed over as one content, so the key is never stored without the
    // picture that follows it.
    return static_cast<bool>(ReplaceFileContents(cachePath, key + png));
}

}  // namespace tavrin::winshell
