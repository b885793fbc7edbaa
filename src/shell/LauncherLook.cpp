/*
 * Holds the launcher's shared look. It has a style sheet that applies only to the direct children
 * of LauncherFrame windows, and a pixel-sized font. It also has a setup for editable combo boxes,
 * the two title-strip glyphs drawn in code, and a helper that shows a message box without
 * blocking. ApplyLauncherLook puts the font and the style sheet on one window. The style sheet
 * then picks out single controls by the object names the windows give them, and picks out the
 * credit label by the property MarkAsCredit sets.
 */
#include "shell/LauncherLook.h"

#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace tavrin {

// Qt writes the namespaced class tavrin::LauncherFrame as tavrin--LauncherFrame in selectors, and
// a type selector also matches its subclasses, so every launcher window is covered; ">" limits
// each rule to direct children.
QString LauncherStyleSheet() {
    // Every rule is for the controls placed right on a launcher window ("Frame > Control").
    // A notice, dialog or file chooser opened over the window is its child too, and would
    // otherwise take the light text of this dark look onto its own light ground, where it
    // cannot be read; so those keep Qt's plain look whole, tooltips included.
    return QStringLiteral(R"(
tavrin--LauncherFrame > QLabel { color: #eef1f8; background: transparent; }
tavrin--LauncherFrame > QLabel[credit="true"] { color: rgba(238, 241, 248, 150); font-size: 11px; }
tavrin--LauncherFrame > QLineEdit, tavrin--LauncherFrame > QComboBox {
    color: #ffffff;
    background: rgba(12, 16, 28, 150);
    border: 1px solid rgba(255, 255, 255, 70);
    border-radius: 4px;
    padding: 0 8px;
    selection-background-color: rgba(90, 150, 255, 200);
    lineedit-password-character: 9679;
}
tavrin--LauncherFrame > QLineEdit:focus, tavrin--LauncherFrame > QComboBox:focus {
    border: 1px solid rgba(120, 176, 255, 220);
}
tavrin--LauncherFrame > QComboBox::drop-down { border: none; width: 22px; }
tavrin--LauncherFrame > QComboBox QAbstractItemView {
    color: #ffffff;
    background: rgb(28, 32, 46);
    selection-background-color: rgb(70, 120, 220);
}
tavrin--LauncherFrame > QPushButton {
    color: #ffffff;
    background: rgba(255, 255, 255, 36);
    border: 1px solid rgba(255, 255, 255, 80);
    border-radius: 4px;
}
tavrin--LauncherFrame > QPushButton:hover { background: rgba(255, 255, 255, 60); }
tavrin--LauncherFrame > QPushButton:pressed { background: rgba(255, 255, 255, 24); }
tavrin--LauncherFrame > QPushButton#按钮_启动游戏 {
    background: rgba(64, 132, 246, 220);
    border: 1px solid rgba(150, 196, 255, 200);
    font-size: 15px;
    font-weight: bold;
}
tavrin--LauncherFrame > QPushButton#按钮_启动游戏:hover { background: rgba(88, 152, 255, 235); }
tavrin--LauncherFrame > QPushButton#最小化, tavrin--LauncherFrame > QPushButton#关闭 {
    background: transparent;
    border: none;
    border-radius: 0;
}
tavrin--LauncherFrame > QListWidget {
    color: #ffffff;
    background: rgba(12, 16, 28, 150);
    border: 1px solid rgba(255, 255, 255, 70);
    border-radius: 4px;
    outline: none;
    selection-color: #ffffff;
    selection-background-color: rgba(70, 120, 220, 220);
}
tavrin--LauncherFrame > QCheckBox { color: #eef1f8; background: transparent; }
tavrin--LauncherFrame > QCheckBox::indicator {
    width: 13px;
    height: 13px;
    border: 1px solid rgba(255, 255, 255, 170);
    border-radius: 3px;
    background: rgba(12, 16, 28, 150);
}
tavrin--LauncherFrame > QCheckBox::indicator:checked {
    background: rgba(64, 132, 246, 230);
    border: 1px solid rgba(150, 196, 255, 230);
}
tavrin--LauncherFrame > QPushButton:disabled, tavrin--LauncherFrame > QCheckBox:disabled {
    color: rgba(238, 241, 248, 110);
}
tavrin--LauncherFrame > QProgressBar {
    background: rgba(12, 16, 28, 150);
    border: 1px solid rgba(255, 255, 255, 70);
    border-radius: 4px;
}
tavrin--LauncherFrame > QProgressBar::chunk { background: rgba(64, 132, 246, 220); }
tavrin--LauncherFrame > QPushButton#最小化:hover { background: rgba(255, 255, 255, 40); }
tavrin--LauncherFrame > QPushButton#关闭:hover { background: rgba(232, 64, 64, 220); }
)");
}

void MarkAsCredit(QWidget* label) {
    // Matched by the [credit="true"] selector. Qt looks at the property when it styles the widget,
    // so it should be set before the label is first shown; a later change is not restyled on its
    // own.
    label->setProperty("credit", true);
}

void ApplyLauncherLook(QWidget* window) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // A pixel size, not a point size, so code that shrinks a control's font must scale pixelSize.
    font.setPixelSize(13);
    font.setStyleHint(QFont::SansSerif);
    window->setFont(font);
    window->setStyleSheet(LauncherStyleSheet());
}

void MakeEditableList(QComboBox* box) {
    box->setEditable(true);
    // With NoInsert, pressing Enter leaves the typed text in the edit field and adds no item.
    box->setInsertPolicy(QComboBox::NoInsert);
    // The style sheet treats the editor as the box's inner part and gives it the
    // application's font, not the window's; an explicit font is kept.
    box->lineEdit()->setFont(box->font());
}

namespace {

// Draws one 30x30 glyph to match the 30x30 title-strip buttons: with cross set, two diagonals from
// (10,10) to (20,20) form an X; otherwise one horizontal stroke forms the minimise bar.
QIcon DrawGlyph(bool cross) {
    QPixmap pixmap(30, 30);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(240, 242, 248), 1.6));
    if (cross) {
        p.drawLine(QPointF(10, 10), QPointF(20, 20));
        p.drawLine(QPointF(20, 10), QPointF(10, 20));
    } else {
        p.drawLine(QPointF(10, 15.5), QPointF(20, 15.5));
    }
    return QIcon(pixmap);
}

}  // namespace

QIcon MinimiseGlyph() {
    return DrawGlyph(false);
}
QIcon CloseGlyph() {
    return DrawGlyph(true);
}

QMessageBox* ShowNotice(QWidget* parent, int icon, const QString& title, const QString& text) {
    // The icon arrives as a plain int and is cast back to QMessageBox::Icon, so callers must pass
    // one of that enum's values.
    auto* box =
        new QMessageBox(static_cast<QMessageBox::Icon>(icon), title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal blocks only the parent's window, not the whole launcher.
    box->setWindowModality(Qt::WindowModal);
    // open() returns at once, unlike exec(), so the caller keeps running while the box is shown.
    box->open();
    return box;
}

}  // namespace tavrin
