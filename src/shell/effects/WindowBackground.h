#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace tavrin {

// The background of a window of `window` size made from the picture `source` (encoded bytes):
// the picture covers the window, proportions kept and the overflow cut evenly on both sides,
// blurred with StackBlur at `radius` as measured on the picture at its own size. The result
// is exactly the window's size and opaque (RGB32: a transparent picture shows its colours
// without their transparency), ready to be drawn at the window's corner without scaling; a null image when the bytes don't decode or a size is empty.
//
// A picture larger than twice the covering size is decoded smaller (JPEG decodes at a
// fraction of its size directly) and blurred at the radius scaled alike: the window shows the
// same picture as a blur of the full-size picture scaled down, within a few levels per
// channel, for a fraction of the time and memory. Any thread.
QImage BlurredWindowBackground(const QByteArray& source, QSize window, int radius);

}  // namespace tavrin
