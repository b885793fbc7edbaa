#include <QFileDialog>

#include "shell/ShellContext.h"

namespace tavrin {

FileChooser SystemFileChooser() {
    return [](QWidget* parent, const FileDialogRequest& request,
              std::function<void(const QString&)> chosen) {
        auto* dialog = new QFileDialog(parent, request.title, request.directory, request.filter);
        dialog->setObjectName(QStringLiteral("通用对话框"));
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        // Qt's own dialog: the same on every desktop, and it keeps the launcher's process
        // free of the desktop's file-dialog services.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->selectFile(request.fileName);
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                         [chosen = std::move(chosen)](const QString& path) {
                             if (!path.isEmpty()) {
                                 chosen(path);
                             }
                         });
        dialog->open();
    };
}

}  // namespace tavrin
