#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/JavaRegistration.h"
#include "shell/AppGlobals.h"
#include "shell/ShellContext.h"

namespace tavrin::test {

// Processes events until `done` holds or `timeoutMs` has passed; returns done().
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000);

// Writes `bytes` to `path`, creating the folders above it.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// A Java registry that names a fixed home folder.
class FixedJavaRegistry : public JavaRegistry {
  public:
    explicit FixedJavaRegistry(std::string home) : m_home(std::move(home)) {}
    std::string CurrentJavaHome() const override { return m_home; }

  private:
    std::string m_home;
};

// One launcher installation in a temporary folder: the program directory with its game
// directory, settings file and a small tree of Java runtimes, the real process-wide objects
// over it, and a context for the windows whose opener and file chooser record what they are
// asked instead of opening anything.
class Installation {
  public:
    // `runtimes`: folder names of runtimes to create beside each other (each with bin/java
    // and a release file); the first is the registered one. `versions`: installed version
    // folders.
    explicit Installation(const std::vector<std::string>& runtimes = {},
                          const std::vector<std::string>& versions = {});
    ~Installation();

    std::string ProgramDirectory() const { return m_paths.programDirectory; }
    std::string GameDirectory() const { return m_paths.gameDirectory; }
    std::string SettingsPath() const { return m_paths.settingsFilePath; }
    std::string JavaFolder() const { return m_javaFolder; }
    AppGlobals& Globals() { return *m_globals; }
    ShellContext& Context() { return m_context; }

    // Waits until every worker of the windows has finished and its result was delivered.
    void SettleWorkers();

    std::vector<std::string> opened;         // paths handed to the desktop opener
    std::vector<FileDialogRequest> dialogs;  // file dialogs asked for
    // What the next file dialog answers: a path, or empty for a cancelled dialog.
    QString nextChosenFile;
    int endProgramCalls = 0;

  private:
    QTemporaryDir m_root;
    AppPaths m_paths;
    std::string m_javaFolder;
    QThreadPool m_workers;
    std::unique_ptr<AppGlobals> m_globals;
    ShellContext m_context;
};

// Folder for the screenshots the tests save (inside the build tree).
std::string ScreenshotDirectory();

}  // namespace tavrin::test
