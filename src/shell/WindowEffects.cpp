#include "shell/WindowEffects.h"

#include <QFile>

#include "shell/Background.h"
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
    auto work = [currentSettings = services.currentSettings, blur = services.blurPicture]() {
        const QByteArray source = BackgroundSource(currentSettings().backgroundImage);
        if (source.isEmpty() || !blur) {
            return QImage();
        }
        return QImage::fromData(blur(source, kBackgroundBlurRadius));
    };
    RunInBackground(frame, context.workers, std::move(work),
                    [frame](const QImage& picture) { frame->SetBackgroundPicture(picture); });
}

}  // namespace tavrin
