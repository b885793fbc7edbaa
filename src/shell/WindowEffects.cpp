#include "shell/WindowEffects.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include "shell/Background.h"
#include "shell/BackgroundCache.h"
#include "shell/LauncherFrame.h"
#include "shell/ShellContext.h"

// The pictures are compiled into this library; make sure the resource registers even when
// the linker would otherwise drop it from the static library.
static void RegisterShellPictures() {
    Q_INIT_RESOURCE(tavrin_pictures);
}

namespace tavrin {
namespace {

QByteArray ReadResource(const char* path) {
    static const bool registered = (RegisterShellPictures(), true);
    (void)registered;
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

}  // namespace

QByteArray DefaultBackgroundPicture() {
    return ReadResource(":/tavrin/pictures/default_background.jpg");
}

QByteArray DefaultAvatarPicture() {
    return ReadResource(":/tavrin/pictures/default_avatar.jpg");
}

QByteArray DefaultHeadPicture(DefaultSkin skin) {
    return skin == DefaultSkin::Alex ? ReadResource(":/tavrin/pictures/default_avatar_alex.jpg")
                                     : DefaultAvatarPicture();
}

QImage DecodePicture(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // A guessing reader asks every plugin first whether it knows the bytes, loading them
    // all (and libjpeg with them) even for a PNG.
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);  // as QImage::fromData reads it
    return reader.read();
}

QImage DecodePicture(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        return DecodePicture(bytes, "PNG");
    }
    if (bytes.startsWith("\xff\xd8\xff")) {
        return DecodePicture(bytes, "JPEG");
    }
    return bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
}

QByteArray BackgroundSource(const std::string& backgroundImage) {
    if (backgroundImage.empty()) {
        return DefaultBackgroundPicture();
    }
    QFile file(QString::fromStdString(backgroundImage));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

void ShowBlurredBackground(LauncherFrame* frame, const ShellContext& context) {
    const ShellServices& services = context.services;
    // The window is on screen already; the picture follows from a worker. A cache hit reads
    // one small file; otherwise the picture is decoded, blurred and scaled to the window once
    // and the result cached for the next start. Only the final picture stays in memory.
    auto work = [currentSettings = services.currentSettings, blur = services.blurBackground,
                 cachePath = BackgroundCachePath(context.settingsFilePath),
                 window = frame->size()]() {
        const std::string backgroundImage = currentSettings().backgroundImage;
        const std::string key = BackgroundCacheKey(backgroundImage, window, kBackgroundBlurRadius);
        QImage cached = ReadBackgroundCache(cachePath, key, window);
        if (!cached.isNull()) {
            return cached;
        }
        const QByteArray source = BackgroundSource(backgroundImage);
        if (source.isEmpty() || !blur) {
            return QImage();
        }
        QImage picture = blur(source, window, kBackgroundBlurRadius);
        if (!picture.isNull()) {
            // A cache that cannot be written (a read-only folder) only costs the next start
            // the blur again.
            (void)WriteBackgroundCache(cachePath, key, picture);
        }
        return picture;
    };
    RunInBackground(frame, context.workers, std::move(work),
                    [frame](const QImage& picture) { frame->SetBackgroundPicture(picture); });
}

}  // namespace tavrin
