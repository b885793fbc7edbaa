/*
 * Builds a non-editable list dialog of character names with fixed Chinese labels, opens it with
 * open() rather than exec(), and returns it to the caller.
 */
#include "shell/CharacterChoiceDialog.h"

#include <QInputDialog>

namespace tavrin {

QInputDialog* OpenCharacterChoice(QWidget* parent, const QStringList& names) {
    auto* dialog = new QInputDialog(parent);
    dialog->setObjectName(QStringLiteral("对话框_选择角色"));
    // The dialog deletes itself once closed, so the returned pointer must not be kept past its
    // accepted() or rejected() handler.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QString::fromUtf8(kChooseCharacterTitle));
    dialog->setLabelText(QString::fromUtf8(kChooseCharacterLabel));
    dialog->setComboBoxItems(names);
    dialog->setComboBoxEditable(false);
    dialog->setOkButtonText(QStringLiteral("确定"));
    dialog->setCancelButtonText(QStringLiteral("取消"));
    dialog->open();
    return dialog;
}

}  // namespace tavrin
