#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>

#include "frontend/FrontendServices.h"

namespace tavrin {

// What the Qt windows ask of the rest of the launcher: the front end's services, and the
// one picture step that works in Qt's own types.
struct ShellServices : FrontendServices {
    // (worker) The picture blurred at `radius` (as measured on the picture at its own size),
    // covering a window of `window` size exactly; null when it cannot be decoded.
    std::function<QImage(const QByteArray& picture, QSize window, int radius)> blurBackground;
};

}  // namespace tavrin
