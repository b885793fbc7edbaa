#include "shell/AppGlobals.h"

#include <QBuffer>
#include <QByteArray>

#include "frontend/DirectAccountModule.h"
#include "shell/WindowEffects.h"
#include "shell/effects/WindowBackground.h"
#include "skin/HeadAvatar.h"

namespace tavrin {
namespace {

// The pictures of the Qt windows, drawn by QtGui.
PictureHooks QtPictures() {
    PictureHooks pictures;
    pictures.drawHead = [](std::string_view skin, int size) -> std::string {
        const QByteArray bytes(skin.data(), static_cast<qsizetype>(skin.size()));
        if (DecodePicture(bytes).isNull()) {
            return {};
        }
        return DrawHeadAvatar(skin, size);
    };
    pictures.defaultHead = [](DefaultSkin skin) { return DefaultHeadPicture(skin).toStdString(); };
    pictures.defaultAvatar = [] { return DefaultAvatarPicture().toStdString(); };
    return pictures;
}

}  // namespace

AppGlobals::AppGlobals(AppPaths paths, std::unique_ptr<JavaRegistry> registry)
    : m_shared(
          std::move(paths), std::move(registry),
          [this](bool, std::string&) { return m_accounts.get(); }, QtPictures()) {
    m_accounts =
        MakeDirectAccountModule({&m_shared.File(), m_shared.Places().programDirectory,
                                 m_shared.Places().gameDirectory, m_shared.Places().trustedCaFile});
}

AppGlobals::~AppGlobals() = default;

ShellServices AppGlobals::Services() {
    ShellServices s;
    static_cast<FrontendServices&>(s) = m_shared.Services();
    s.blurBackground = [](const QByteArray& picture, QSize window, int radius) {
        return BlurredWindowBackground(picture, window, radius);
    };
    return s;
}

}  // namespace tavrin
