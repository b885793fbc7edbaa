/*
 * Support code for the shell tests. WaitFor pumps the Qt event loop until a condition holds.
 * WriteFile and ReadFile handle raw bytes. Installation builds a throwaway launcher installation
 * under a temporary folder, with fake Java runtimes and version folders, real AppGlobals and a
 * ShellContext whose callbacks record requests into public fields instead of acting. The worker
 * pool must be drained before the globals go away. The custom main picks a headless Qt platform
 * before the QApplication exists, then runs GoogleTest.
 */
#include "ShellTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/SettingsFile.h"

namespace tavrin::test {

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            // Checks once more after the deadline, so a condition that became true during the last
            // round still counts as success.
            return done();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Also delivers deleteLater destructions, which processEvents on its own leaves pending,
        // so objects scheduled for deletion really go while waiting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Truncation replaces any earlier content entirely rather than appending.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Installation::Installation(const std::vector<std::string>& runtimes,
                           const std::vector<std::string>& versions) {
    // A program directory with a space and Chinese characters, as players' folders often are.
    const std::string root = m_root.path().toStdString();
    m_paths.programDirectory = root + "/启动器 目录";
    m_paths.gameDirectory = m_paths.programDirectory + "/.minecraft";
    m_paths.settingsFilePath = SettingsFilePath(m_paths.programDirectory);
    std::filesystem::create_directories(m_paths.programDirectory);
    for (const std::string& version : versions) {
        std::filesystem::create_directories(m_paths.gameDirectory + "/versions/" + version);
    }
    m_javaFolder = root + "/jvm";
    for (const std::string& runtime : runtimes) {
        const std::string home = m_javaFolder + "/" + runtime;
        // Each runtime gets a shell script that exits 0 as its java binary, so anything that runs
        // it succeeds without a real JVM.
        WriteFile(home + "/bin/java", "#!/bin/sh\nexit 0\n");
        // owner_all sets the execute bit; without it the script could not be run as a program.
        std::filesystem::permissions(home + "/bin/java", std::filesystem::perms::owner_all);
        WriteFile(home + "/release", "JAVA_VERSION=\"17.0.9\"\nOS_ARCH=\"amd64\"\n");
    }
    // Only the first runtime is registered with the Java registry; with no runtimes the registry
    // reports an empty home.
    const std::string registered =
        runtimes.empty() ? std::string() : m_javaFolder + "/" + runtimes[0];
    m_globals =
        std::make_unique<AppGlobals>(m_paths, std::make_unique<FixedJavaRegistry>(registered));

    m_context.programDirectory = m_paths.programDirectory;
    m_context.gameDirectory = m_paths.gameDirectory;
    m_context.settingsFilePath = m_paths.settingsFilePath;
    m_context.openWithDesktop = [this](const std::string& path) -> Result<void> {
        opened.push_back(path);
        return {};
    };
    m_context.chooseFile = [this](QWidget*, const FileDialogRequest& request,
                                  std::function<void(const QString&)> chosen) {
        dialogs.push_back(request);
        // An empty nextChosenFile never calls the callback, which the windows see as a cancelled
        // dialog.
        if (!nextChosenFile.isEmpty()) {
            chosen(nextChosenFile);
        }
    };
    m_context.endProgram = [this] { ++endProgramCalls; };
    // Points into m_globals, which lives as long as this Installation, so the context never
    // outlives it.
    m_context.masks = &m_globals->Masks();
    m_context.workers = &m_workers;
    m_context.services = m_globals->Services();
    m_context.accounts = BindAccountBoxServices(*m_globals);
}

Installation::~Installation() {
    // Workers refer to the process-wide objects: let them end before those go.
    m_workers.waitForDone();
    // Delivers the queued results of the finished workers before the members are destroyed.
    QCoreApplication::processEvents();
}

void Installation::SettleWorkers() {
    // Repeated so that work queued while a result is delivered also finishes, up to three rounds
    // deep, each followed by delivery of its results.
    for (int round = 0; round < 3; ++round) {
        m_workers.waitForDone();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

std::string ScreenshotDirectory() {
    const std::string dir = TAVRIN_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace tavrin::test

// GoogleTest with a QApplication: windows render on Qt's offscreen platform unless the
// environment asks for another one (the end-to-end test runs its own X server).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt expects an existing runtime folder readable only by its owner, so one is created with
    // owner-only permissions when the environment has none.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::temp().filePath("tavrin-shell-test-runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(
            runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
