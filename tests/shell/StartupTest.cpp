// The real program started without arguments: it opens its windows (from the window module
// beside it) from the folder it lies in, writes the change log beside itself and hands it to the
// desktop's opener (a stand-in that records what it got), and keeps running until it is ended.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ShellTestSupport.h"

extern char** environ;

namespace tavrin::test {
namespace {

TEST(LauncherStart, NoArgumentsOpensTheWindowsAndTheChangeLogBesideTheProgram) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const std::string program = root.path().toStdString() + "/启动器 目录";
    const std::string bin = root.path().toStdString() + "/bin";
    const std::string record = root.path().toStdString() + "/opened.txt";
    std::filesystem::create_directories(program);
    // The program and the window module it loads from beside itself.
    std::filesystem::copy_file(TAVRIN_LAUNCHER_PROGRAM, program + "/tavrin-launcher");
    std::filesystem::copy_file(
        TAVRIN_WINDOW_MODULE,
        program + "/" + std::filesystem::path(TAVRIN_WINDOW_MODULE).filename().string());
    WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + record + "'\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);

    // The environment of this test, with the stand-in opener first on PATH and no display.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("PATH=", 0) == 0) {
            env.push_back("PATH=" + bin + ":" + entry.substr(5));
        } else if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("DISPLAY=", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    const std::string path = program + "/tavrin-launcher";
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    const std::string changeLog = program + "/更新日志.txt";
    bool opened = false;
    for (int i = 0; i < 600 && !opened; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        opened = ReadFile(record) == changeLog;
    }
    int status = 0;
    const bool stillRunning = waitpid(pid, &status, WNOHANG) == 0;
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);

    EXPECT_TRUE(opened) << ReadFile(record);
    EXPECT_TRUE(stillRunning);
    EXPECT_TRUE(std::filesystem::exists(changeLog));
    EXPECT_EQ(ReadFile(changeLog).substr(0, 24), "###Tavrin Launcher 1.9.2");
}

}  // namespace
}  // namespace tavrin::test
