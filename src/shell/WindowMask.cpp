/*
 * Covers a target widget with a mask widget and keeps it there. CreateMask first removes any mask
 * the target already has (found with MaskOf), then builds a WindowMask. The mask's constructor
 * installs its event filter on the target and every ancestor. CreateMask then places the mask and
 * gives it its picture: either a captured, optionally softened and tinted still, or a translucent
 * colour for the layered kind. From then on, moves and resizes reach eventFilter, which places the
 * mask again. RemoveMask undoes the filters before deleting, and MaskList holds guarded pointers
 * so masks destroyed with their window drop out on their own.
 */
#include "shell/WindowMask.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace tavrin {
namespace {

// Only the RGB bits are compared, so black at any alpha counts as no colour, the same as an
// invalid colour.
bool IsNoColour(const QColor& colour) {
    return !colour.isValid() || (colour.rgb() & 0xFFFFFFu) == 0;
}

// Watches the target and its ancestors: a move or resize of any of them can change where
// the target's client area is on the screen (what the layered kind follows) or its size
// (what both kinds follow).
void WatchChain(WindowMask* mask, QWidget* target) {
    // Walks up to the top-level window, so a move of any enclosing widget reaches eventFilter.
    for (QWidget* w = target; w != nullptr; w = w->parentWidget()) {
        w->installEventFilter(mask);
    }
}

// Must walk the same chain WatchChain did, so that no ancestor keeps calling into a deleted mask.
void UnwatchChain(WindowMask* mask, QWidget* target) {
    for (QWidget* w = target; w != nullptr; w = w->parentWidget()) {
        w->removeEventFilter(mask);
    }
}

}  // namespace

// Blur wins over layered: blur with layered still gives the child kind. m_layered repeats the same
// test, so IsLayered always matches the window flags chosen here.
WindowMask::WindowMask(QWidget* target, QWidget* hole, bool blur, bool layered)
    : QWidget(target, (layered && !blur)
                          ? Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                Qt::WindowDoesNotAcceptFocus
                          : Qt::Widget),
      m_target(target),
      m_hole(hole),
      m_blur(blur),
      m_layered(layered && !blur) {
    setObjectName(kObjectName);
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (m_layered) {
        // Input passes through to the window below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Only the filters are set here; the geometry stays unset until CreateMask calls PlaceMask.
    WatchChain(this, target);
}

void WindowMask::SetCachedImage(const QImage& image) {
    m_cache = image;
    update();
}

void WindowMask::SetLayerColour(const QColor& colour) {
    m_layerColour = colour;
    update();
}

// A still picture is drawn at its own size from the corner. Without one, the layer colour or black
// fills the mask, which is also what a child mask shows when its capture failed.
void WindowMask::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_cache.isNull()) {
        p.drawImage(QPoint(0, 0), m_cache);
        return;
    }
    p.fillRect(rect(), m_layerColour.isValid() ? m_layerColour : QColor(Qt::black));
}

bool WindowMask::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // A child mask moves with its target by itself, so it reacts only to the target's own
            // events. A layered mask sits at screen coordinates and must follow every ancestor's
            // move too.
            if (watched == m_target || m_layered) {
                PlaceMask(this);
            }
            break;
        default:
            break;
    }
    // The event is never consumed; the watched widget still handles it.
    return QWidget::eventFilter(watched, event);
}

void MaskList::Add(WindowMask* mask) {
    m_masks.emplace_back(mask);
}

std::vector<WindowMask*> MaskList::LiveMasks() const {
    std::vector<WindowMask*> live;
    for (const QPointer<WindowMask>& mask : m_masks) {
        // A QPointer turns null once its mask is destroyed, for example with its target.
        if (mask != nullptr) {
            live.push_back(mask.data());
        }
    }
    return live;
}

WindowMask* MaskOf(const QWidget* target) {
    if (target == nullptr) {
        return nullptr;
    }
    // Both kinds are constructed with the target as parent, so direct children are enough.
    for (WindowMask* mask : target->findChildren<WindowMask*>(Qt::FindDirectChildrenOnly)) {
        if (mask->Target() == target) {
            return mask;
        }
    }
    return nullptr;
}

WindowMask* CreateMask(MaskList& list, QWidget* target, QWidget* hole, bool blur, bool layered,
                       QColor colour, int alpha) {
    if (target == nullptr) {
        return nullptr;
    }
    alpha = std::clamp(alpha, 0, 255);
    // With blur, up to two masks are removed: the one on the given widget and the one on its
    // top-level window.
    if (WindowMask* old = MaskOf(target)) {
        RemoveMask(old);
    }
    if (blur) {
        // A blurred still picture only makes sense of the whole window.
        target = target->window();
        if (WindowMask* old = MaskOf(target)) {
            RemoveMask(old);
        }
    }
    auto* mask = new WindowMask(target, hole, blur, layered);
    // Placed before the capture and before show, so the first paint already has the final
    // geometry.
    PlaceMask(mask);
    if (blur) {
        CaptureMask(mask, true, QColor(), alpha);
    } else if (mask->IsLayered()) {
        mask->SetLayerColour(IsNoColour(colour) ? QColor() : colour);
        // Example: the default alpha 150 gives an opacity of about 0.59.
        mask->setWindowOpacity(alpha / 255.0);
    } else {
        CaptureMask(mask, false, colour, alpha);
    }
    if (!mask->IsLayered()) {
        // Only a child mask shares a parent with the target's other children; raising puts it
        // above them.
        mask->raise();
    }
    mask->show();
    list.Add(mask);
    return mask;
}

void PlaceMask(WindowMask* mask) {
    if (mask == nullptr || mask->Target() == nullptr) {
        return;
    }
    QWidget* target = mask->Target();
    if (mask->IsLayered()) {
        // A layered mask is a window of its own, so its rectangle is the target's client area in
        // screen coordinates.
        mask->setGeometry(QRect(target->mapToGlobal(QPoint(0, 0)), target->size()));
    } else {
        mask->setGeometry(target->rect());
    }
    if (QWidget* hole = mask->Hole()) {
        // The hole's corner in target coordinates, which are also the mask's since the mask starts
        // at the target's origin; the xor removes the hole's rectangle from the covered region.
        const QPoint corner = target->mapFromGlobal(hole->mapToGlobal(QPoint(0, 0)));
        const QRegion whole(0, 0, target->width() + 1, target->height() + 1);
        mask->setMask(whole.xored(QRegion(QRect(corner, hole->size()))));
    } else {
        mask->clearMask();
    }
}

QSize SoftenedSize(QSize size, int factor) {
    if (factor < 1) {
        factor = 2;
    }
    // Example: 800 x 600 at factor 2 divides by 4, giving 200 x 150; a factor of 0 is treated as
    // 2.
    const int divisor = 2 * factor;
    return QSize(size.width() / divisor, size.height() / divisor);
}

QImage SoftenBitmap(const QImage& image, int factor) {
    const QSize small = SoftenedSize(image.size(), factor);
    // The small size is empty once a side is shorter than the divisor, such as 3 pixels wide at
    // factor 2.
    if (image.isNull() || small.isEmpty()) {
        return QImage();
    }
    const QImage reduced = image.convertToFormat(QImage::Format_RGB32)
                               .scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return reduced.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Hiding the mask keeps a child mask out of the grab, and its earlier visibility is put back
// afterwards.
void CaptureMask(WindowMask* mask, bool blur, QColor colour, int alpha) {
    if (mask == nullptr || mask->Target() == nullptr) {
        return;
    }
    QWidget* source = mask->Target();
    // The picture is of the target's own drawing: hide the mask while it is taken.
    const bool wasVisible = mask->isVisible();
    mask->setVisible(false);
    QImage image = source->grab(source->rect()).toImage().convertToFormat(QImage::Format_RGB32);
    mask->setVisible(wasVisible);
    if (image.isNull()) {
        return;
    }
    if (blur) {
        QImage softened = SoftenBitmap(image);
        if (softened.isNull()) {
            // Too small to soften by quarters: shrink to a sixth and stretch back instead.
            const QSize sixth(image.width() / 6, image.height() / 6);
            if (!sixth.isEmpty()) {
                softened =
                    image.scaled(sixth, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            } else {
                softened = image;
            }
        }
        image = softened;
    }
    alpha = std::clamp(alpha, 0, 255);
    // The tint's alpha replaces the colour's own and is painted over the picture; an alpha of 0
    // leaves it untinted.
    if (alpha > 0) {
        QPainter p(&image);
        QColor tint = IsNoColour(colour) ? QColor(Qt::black) : colour;
        tint.setAlpha(alpha);
        p.fillRect(image.rect(), tint);
    }
    mask->SetCachedImage(image);
}

// The filters come off before the delete, while the target is still reachable through the guarded
// pointer.
void RemoveMask(WindowMask* mask) {
    if (mask == nullptr) {
        return;
    }
    if (QWidget* target = mask->Target()) {
        UnwatchChain(mask, target);
    }
    mask->hide();
    delete mask;
}

void RemoveAllMasks(MaskList& list) {
    for (WindowMask* mask : list.LiveMasks()) {
        RemoveMask(mask);
    }
    // Cleared afterwards so the list also drops entries whose masks had already died.
    list.Clear();
}

}  // namespace tavrin
