#pragma once

#include <QIcon>
#include <QString>

class QComboBox;
class QMessageBox;
class QWidget;

namespace tavrin {

// The one-line credit at the bottom left of both windows.
inline constexpr const char* kCreditText = "Tavrin · 开源启动器";

// Marks `label` as the credit line, which the style sheet draws smaller and dimmer.
void MarkAsCredit(QWidget* label);

// The launcher's own look: dark translucent controls with light text over the blurred
// background, one accent colour for the main buttons. Both windows apply it to themselves,
// so it does not depend on the application object. It styles only the controls placed on the
// windows: the notices, dialogs and tooltips opened over them keep Qt's plain look.
QString LauncherStyleSheet();

// Gives `window` the launcher's font (a CJK-capable sans serif) and style sheet.
void ApplyLauncherLook(QWidget* window);

// Makes `box` an editable list that never adds what is typed to its items. Its editor shows
// the window's font like every other box: under the style sheet it would otherwise keep the
// system's default font, at another size and with the Japanese forms of Chinese characters.
void MakeEditableList(QComboBox* box);

// The drawn glyphs of the two picture buttons of the title strip.
QIcon MinimiseGlyph();
QIcon CloseGlyph();

// Shows a message box over `parent` without waiting for it: window-modal, deleted when it is
// closed. Returns the box (tests find and close it).
QMessageBox* ShowNotice(QWidget* parent, int icon, const QString& title, const QString& text);

}  // namespace tavrin
