#include "shell/Startup.h"

#include <QApplication>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/DesktopOpen.h"
#include "platform/Environment.h"
#include "platform/MemoryTrim.h"
#include "platform/ProgramDirectory.h"
#include "settings/SettingsFile.h"
#include "shell/AppGlobals.h"
#include "shell/MainWindow.h"
#include "shell/ShellContext.h"

namespace tavrin {
namespace {

// How long the end of the program waits for workers still busy (a login or a skin download
// on a slow network). They only fill windows that are gone by then; beyond this the
// process ends under them, as it would for a killed launcher.
constexpr int kWorkerGraceMs = 3000;

// The latest moment the memory of the start goes back, even while a worker still waits (an
// account service on a slow network).
constexpr int kStartupTrimLatestMs = 10000;

constexpr int kIdleWorkerEndsMs = 1000;

}  // namespace

void EndProgram() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->hide();
    }
    QCoreApplication::exit(0);
}

int RunLauncher(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tavrin Launcher"));
    app.setApplicationVersion(QStringLiteral("1.9.1"));
    // The close button saves and then ends the program; a main window closed by the window
    // system ends it too (without saving, as before: only the close button saves).

    // The process-wide objects, then the game directory beside the program.
    QThreadPool workers;
    workers.setMaxThreadCount(8);
    // The start's workers are done within a moment; a worker idle for a second ends, and its
    // stack goes back with it (a later job starts a new one).
    workers.setExpiryTimeout(kIdleWorkerEndsMs);
    const std::string programDirectory = ProgramDirectory();
    auto globals = std::make_unique<AppGlobals>(AppPaths{programDirectory,
                                                         DefaultGameDirectory(),
                                                         SettingsFilePath(programDirectory),
                                                         {},
                                                         EnvironmentVariable("JAVA_HOME"),
                                                         EnvironmentVariable("PATH")});

    ShellContext context;
    context.programDirectory = globals->Paths().programDirectory;
    context.gameDirectory = globals->Paths().gameDirectory;
    context.settingsFilePath = globals->Paths().settingsFilePath;
    context.openWithDesktop = SystemDesktopOpener();
    context.chooseFile = SystemFileChooser();
    context.endProgram = [] { EndProgram(); };
    context.masks = &globals->Masks();
    context.workers = &workers;
    context.services = globals->Services();
    context.accounts = BindAccountBoxServices(*globals);

    int code = 0;
    {
        MainWindow window(context);
        window.show();
        // Once the start-up's workers (background, versions, head, remembered password) are
        // done, the heap they used goes back to the system: the launcher waits beside the
        // game for hours, so what it holds idle matters.
        QObject::connect(&window, &MainWindow::StartupWorkFinished, [] { TrimWorkingSet(); });
        QTimer::singleShot(kStartupTrimLatestMs, &window, [] { TrimWorkingSet(); });
        code = app.exec();
    }
    if (!workers.waitForDone(kWorkerGraceMs)) {
        // A worker is stuck on the network and still uses the process-wide objects: end
        // here, without destroying them under it. The settings were saved already.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    globals.reset();
    return code;
}

}  // namespace tavrin
