#pragma once

#include <QString>

#include <functional>
#include <string>

#include "platform/DesktopOpen.h"
#include "shell/AccountBinding.h"
#include "shell/ShellServices.h"

class QThreadPool;
class QWidget;

namespace tavrin {

class MaskList;

// What a file-open dialog shows. The folder, file name and filter are given in this
// system's own form (on Linux the home folder and the Java executable "java").
struct FileDialogRequest {
    QString title;
    QString fileName;   // preselected file name
    QString filter;     // Qt form: "description (patterns)"
    QString directory;  // folder the dialog opens in
};

// Shows a file-open dialog over `parent` and later calls `chosen` with the picked file's
// path, on the GUI thread. A cancelled dialog never calls `chosen`.
using FileChooser = std::function<void(QWidget* parent, const FileDialogRequest& request,
                                       std::function<void(const QString& path)> chosen)>;

// The real dialog (a non-blocking QFileDialog, Qt's own widgets so it looks the same on
// every desktop).
FileChooser SystemFileChooser();

// Everything the two windows need from outside, passed in explicitly. Start-up fills it for
// the real program; tests fill it for temporary folders. Owned by whoever creates the
// windows and must outlive them.
struct ShellContext {
    std::string programDirectory;
    std::string gameDirectory;
    std::string settingsFilePath;
    DesktopOpener openWithDesktop;  // opens the change log
    FileChooser chooseFile;
    // Ends the program after the close button has saved (EndProgram at start-up).
    std::function<void()> endProgram;
    MaskList* masks = nullptr;  // the process's mask list
    // Where the windows' workers run; QThreadPool::globalInstance() when null. Whoever owns
    // the pool waits for it before the services' objects go away.
    QThreadPool* workers = nullptr;
    ShellServices services;
    AccountBoxServices accounts;  // the account area's kinds (BindAccountBoxServices)
};

}  // namespace tavrin
