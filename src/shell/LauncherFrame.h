#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace tavrin {

// The frame both launcher windows are drawn with: a frameless window of a fixed size that
// paints its own background picture (covering the whole window, darkened so the controls
// stay readable), a title bar strip with the title text, and lets the player drag the window
// by that strip. The window's caption (windowTitle) is fixed; the title shown in the strip
// is separate and is what the launch handler changes.
//
// GUI thread only.
class LauncherFrame : public QWidget {
    Q_OBJECT
  public:
    // Height of the strip at the top that shows the title and moves the window.
    static constexpr int kTitleBarHeight = 30;

    explicit LauncherFrame(QWidget* parent = nullptr);

    // The text in the title strip.
    QString FrameTitle() const { return m_frameTitle; }
    void SetFrameTitle(const QString& title);

    // The background picture; a null image shows no picture (the plain frame colour). A
    // picture of the frame's size is drawn as it is; any other covers the frame, scaled.
    // Only the pixmap made of it is kept.
    QImage BackgroundPicture() const { return m_background.toImage(); }
    void SetBackgroundPicture(const QImage& picture);

  signals:
    // The background picture was set (also to none).
    void BackgroundPictureSet();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QString m_frameTitle;
    QPixmap m_background;
    bool m_dragging = false;
    QPoint m_dragOffset;  // cursor position relative to the window's top-left corner
};

}  // namespace tavrin
