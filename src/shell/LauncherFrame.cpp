/*
 * Paints a frameless launcher window by hand and lets the player move it by dragging its title
 * strip. paintEvent lays down, in order, the plain colour, the background picture, a darkening
 * gradient, the strip with its border line, and the title text. The three mouse handlers share
 * m_dragging and m_dragOffset, so that a left press inside the strip, the moves while that button
 * is held, and its release together form one drag. Any other mouse event goes on to QWidget.
 */
#include "shell/LauncherFrame.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace tavrin {

LauncherFrame::LauncherFrame(QWidget* parent) : QWidget(parent) {
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Window);
    // paintEvent fills every pixel first, so Qt need not clear the window before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LauncherFrame::SetFrameTitle(const QString& title) {
    if (title == m_frameTitle) {
        return;
    }
    m_frameTitle = title;
    // The title is drawn only inside the strip, so only the strip is repainted.
    update(0, 0, width(), kTitleBarHeight);
}

void LauncherFrame::SetBackgroundPicture(const QImage& picture) {
    m_background = picture.isNull() ? QPixmap() : QPixmap::fromImage(picture);
    update();
    emit BackgroundPictureSet();
}

void LauncherFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(24, 28, 38));
    if (m_background.size() == size()) {
        p.drawPixmap(0, 0, m_background);
    } else if (!m_background.isNull()) {
        // Cover the whole window, keeping the picture's proportions and cutting the overflow
        // evenly on both sides.
        const QSize scaled = m_background.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        // Example: an 800x400 picture over the 641x402 frame keeps its 2:1 ratio and must cover
        // the full height, so it becomes 804x402; x is (641-804)/2 = -81, and 81 pixels are cut on
        // each side.
        const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
                           scaled.width(), scaled.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(target, m_background);
    }
    // A dark veil, heavier at the bottom where the buttons sit, keeps white text readable on
    // any picture.
    QLinearGradient veil(0, 0, 0, height());
    veil.setColorAt(0.0, QColor(10, 12, 20, 120));
    veil.setColorAt(1.0, QColor(10, 12, 20, 170));
    p.fillRect(rect(), veil);
    p.fillRect(0, 0, width(), kTitleBarHeight, QColor(0, 0, 0, 90));
    p.setPen(QColor(255, 255, 255, 40));
    p.drawLine(0, kTitleBarHeight, width(), kTitleBarHeight);
    // The rectangle is shrunk by one pixel so its right and bottom edges fall inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    p.setPen(QColor(236, 240, 248));
    QFont titleFont = font();
    titleFont.setPixelSize(13);
    p.setFont(titleFont);
    p.drawText(QRect(10, 0, width() - 80, kTitleBarHeight), Qt::AlignVCenter | Qt::AlignLeft,
               m_frameTitle);
}

void LauncherFrame::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->position().y() < kTitleBarHeight) {
        m_dragging = true;
        // The cursor's offset inside the frame is kept, so each move below keeps that same point
        // of the window under the cursor.
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void LauncherFrame::mouseMoveEvent(QMouseEvent* event) {
    // A move without the left button held does not drag; it goes on to QWidget.
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void LauncherFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace tavrin
