#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <vector>

namespace tavrin {

// A mask covers a window's client area. The launcher puts one over the main window while
// the settings window is open: a still, softened picture of what the main window showed.
// The other kinds exist for completeness: a coloured, translucent layer that lets input
// pass, and a plain covering that leaves a hole over one other window.
//
// Two kinds of window carry a mask:
// - the child kind (blur, or neither blur nor layered): a child widget of the target that
//   covers the target's whole rectangle; it moves with the target on its own and is placed
//   again when the target is resized;
// - the layered kind (layered without blur): a frameless tool window owned by the target,
//   kept over the target's screen rectangle, translucent at the mask's alpha, transparent for
//   mouse input.
// At most one mask covers a target: creating a second removes the first. A mask dies with
// its target (it is the target's child or owned window).
//
// Everything here runs on the GUI thread.
class WindowMask : public QWidget {
    Q_OBJECT
  public:
    // The object name every mask carries, so a window's mask can be found among its children.
    static constexpr const char* kObjectName = "VudevMask";

    WindowMask(QWidget* target, QWidget* hole, bool blur, bool layered);

    QWidget* Target() const { return m_target; }
    QWidget* Hole() const { return m_hole; }
    bool Blurs() const { return m_blur; }
    bool IsLayered() const { return m_layered; }
    // The still picture shown by a child mask; null when none was taken.
    QImage CachedImage() const { return m_cache; }
    // The colour of a layered mask; invalid when it has none (then it shows black).
    QColor LayerColour() const { return m_layerColour; }

    // Used by CaptureMask and CreateMask; not meant for other callers.
    void SetCachedImage(const QImage& image);
    void SetLayerColour(const QColor& colour);

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> m_target;
    QPointer<QWidget> m_hole;
    bool m_blur;
    bool m_layered;
    QImage m_cache;
    QColor m_layerColour;
};

// The masks created since the last RemoveAllMasks, in creation order. Masks that died with
// their window are skipped.
class MaskList {
  public:
    void Add(WindowMask* mask);
    // The masks of the list that still exist.
    std::vector<WindowMask*> LiveMasks() const;
    void Clear() { m_masks.clear(); }

  private:
    std::vector<QPointer<WindowMask>> m_masks;
};

// The mask currently covering `target`, or null.
WindowMask* MaskOf(const QWidget* target);

// Covers `target` with a new mask and appends it to `list`; null (and nothing changed) when
// `target` is null. `hole`: a window whose rectangle stays uncovered, or null. `colour`: the
// layered kind's colour, or the tint blended over the still picture at `alpha`; an invalid
// or black colour means none (black). `alpha` is clamped to 0..255. With `blur` the mask
// covers the target's top-level window.
WindowMask* CreateMask(MaskList& list, QWidget* target, QWidget* hole = nullptr, bool blur = false,
                       bool layered = false, QColor colour = QColor(), int alpha = 150);

// Puts the mask over its target's client area again and cuts out its hole.
void PlaceMask(WindowMask* mask);

// Takes the still picture of the mask's target (the target's own drawing, without the mask):
// softened when `blur` (SoftenBitmap, else shrunk to a sixth and stretched back), then with
// `colour` blended over it at `alpha` when alpha > 0.
void CaptureMask(WindowMask* mask, bool blur, QColor colour, int alpha);

// The size of the small intermediate picture of SoftenBitmap: each side divided by
// 2 * factor (factor 2 when below 1), cut toward zero.
QSize SoftenedSize(QSize size, int factor = 2);

// Softens a picture by scaling it down to SoftenedSize with smooth filtering and back up to
// its own size. Null when the picture or the small size has a side of 0.
QImage SoftenBitmap(const QImage& image, int factor = 2);

// Takes the mask off its target and destroys it.
void RemoveMask(WindowMask* mask);

// Removes every mask of the list, in list order, and empties the list.
void RemoveAllMasks(MaskList& list);

}  // namespace tavrin
