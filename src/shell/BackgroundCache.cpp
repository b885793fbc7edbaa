/*
 * Builds a text key that describes the background's source, blur radius and window size, and keeps
 * a cache file made of that key followed directly by PNG bytes. Reading compares the file's first
 * key-length bytes with the expected key and decodes the rest. Any mismatch, size problem or
 * decode failure gives a null image, so the caller blurs again. Writing encodes the picture as PNG
 * and hands key plus PNG to ReplaceFileContents.
 */
#include "shell/BackgroundCache.h"

#include <QBuffer>
#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/ReplaceFileContents.h"
#include "shell/WindowEffects.h"

namespace tavrin {
namespace {

constexpr const char* kCacheFileName = "TavrinLauncherBackground.cache";
// First line of the file; a new layout or a new blur gets a new number.
constexpr const char* kCacheFormat = "TavrinLauncherBackground 1";
// The cache is a few hundred kilobytes; anything far larger is not ours.
constexpr std::uintmax_t kMaxCacheBytes = 32u << 20;

// FNV-1a over the built-in picture, so that a build with another default picture never
// takes the old one's cache.
std::uint64_t Fingerprint(const QByteArray& bytes) {
    // Starts at the FNV-1a offset basis. Each byte is XORed in and then multiplied by the prime,
    // and the product wraps modulo 2^64 because the type is unsigned.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

}  // namespace

// An empty settings path gives an empty cache path, which the read and write functions below both
// treat as "no cache".
std::string BackgroundCachePath(const std::string& settingsFilePath) {
    if (settingsFilePath.empty()) {
        return {};
    }
    // For "/home/a/settings.ini" this gives "/home/a/TavrinLauncherBackground.cache". A bare file
    // name has an empty parent, so the result is a path relative to the working directory.
    return (std::filesystem::path(settingsFilePath).parent_path() / kCacheFileName).string();
}

std::string BackgroundCacheKey(const std::string& backgroundImage, QSize window, int radius) {
    std::string source;
    // An empty setting means the built-in picture. Its byte count and fingerprint stand in for a
    // path and time.
    if (backgroundImage.empty()) {
        const QByteArray builtIn = DefaultBackgroundPicture();
        if (builtIn.isEmpty()) {
            return {};
        }
        source = "built-in " + std::to_string(builtIn.size()) + " " +
                 std::to_string(Fingerprint(builtIn));
    } else {
        // The error_code overloads are used so that a missing or unreadable file yields an empty
        // key instead of throwing.
        std::error_code error;
        const std::filesystem::path path(backgroundImage);
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (error) {
            return {};
        }
        const auto time = std::filesystem::last_write_time(path, error);
        if (error) {
            return {};
        }
        // The modification time as a nanosecond count, so rewriting the picture file changes the
        // key even when its size stays the same.
        const auto ticks =
            std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
        source =
            "file " + std::to_string(size) + " " + std::to_string(ticks) + " " + backgroundImage;
    }
    // One line each; a path with a line break would break the layout, so it is not cached.
    if (source.find('\n') != std::string::npos) {
        return {};
    }
    // For radius 20 and an 800x500 window the key ends "...\nradius 20\nwindow 800x500\n\n". The
    // blank line closes the header, and the PNG bytes follow with no separator.
    return std::string(kCacheFormat) + "\nsource " + source + "\nradius " + std::to_string(radius) +
           "\nwindow " + std::to_string(window.width()) + "x" + std::to_string(window.height()) +
           "\n\n";
}

QImage ReadBackgroundCache(const std::string& cachePath, const std::string& key, QSize window) {
    if (cachePath.empty() || key.empty()) {
        return {};
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(cachePath, error);
    // The file must be longer than the key, so at least one PNG byte follows it. Files over the
    // size limit are refused before any read.
    if (error || size <= key.size() || size > kMaxCacheBytes) {
        return {};
    }
    std::ifstream in(cachePath, std::ios::binary);
    std::string header(key.size(), '\0');
    if (!in.read(header.data(), static_cast<std::streamsize>(header.size())) || header != key) {
        return {};
    }
    // Whatever follows the key is taken as the PNG.
    QByteArray png(static_cast<qsizetype>(size - key.size()), Qt::Uninitialized);
    if (!in.read(png.data(), png.size())) {
        return {};
    }
    QImage picture = DecodePicture(png, "PNG");
    // A picture of any other size counts as no cache, even when the key matched.
    if (picture.size() != window) {
        return {};
    }
    return std::move(picture).convertToFormat(QImage::Format_RGB32);
}

Result<void> WriteBackgroundCache(const std::string& cachePath, const std::string& key,
                                  const QImage& picture) {
    // Nothing is written for an empty path, an empty key or a null picture.
    if (cachePath.empty() || key.empty() || picture.isNull()) {
        return MakeError("nothing to cache", cachePath);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        return MakeError("cannot encode the background", cachePath);
    }
    // The same key-then-PNG layout that ReadBackgroundCache expects.
    std::string contents = key;
    contents.append(png.constData(), static_cast<std::size_t>(png.size()));
    return ReplaceFileContents(cachePath, contents);
}

}  // namespace tavrin
