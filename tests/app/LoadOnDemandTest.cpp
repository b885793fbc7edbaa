// What each way of starting tavrin-launcher loads: a copy of the program with its modules and
// the demo game beside it, run with the dynamic loader's file trace (LD_DEBUG=files) written
// to a file per process. The command-line commands load the core alone; only the login of
// --launch brings in HTTP and the secret store, and nothing on the command line brings in Qt,
// GLib or X11. A module that is not beside the program is named in a clear error.
#include "support/RunProgram.h"
#include "support/TestTempDir.h"
#include "support/WholeFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace tavrin {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string output;       // standard output and error together
    std::string loaderTrace;  // the launcher's own LD_DEBUG=files lines
};

// Libraries the command line must never load (jars are read without a zip library, and the
// password's check tag is made without a crypto library).
const char* const kDesktopLibraries[] = {"libQt6",    "libglib-2.0", "libgio-2.0", "libsecret-1",
                                         "libcurl",   "libX11",      "libxcb",     "libdbus-1",
                                         "libgnutls", "libzip",      "libcrypto"};

// A module's file name as the build made it, not as the code under test would name it.
std::string ModuleFileName(const char* builtModule) {
    return fs::path(builtModule).filename().string();
}

class LoadOnDemandTest : public testing::Test {
  protected:
    // `modules`: which of the program's modules lie beside the copy.
    void MakeProgramFolder(bool withModules) {
        fs::create_directories(m_dir.Path() / "app");
        m_program = m_dir.File("app/tavrin-launcher");
        fs::copy_file(TAVRIN_LAUNCHER, m_program);
        if (withModules) {
            for (const char* module : {TAVRIN_WINDOW_MODULE, TAVRIN_LOGIN_MODULE}) {
                fs::copy_file(module, m_dir.Path() / "app" / fs::path(module).filename());
            }
        }
        for (const char* part : {"versions", "libraries", "assets"}) {
            std::error_code error;
            fs::create_directories(m_dir.Path() / "app/.minecraft" / part, error);
            fs::copy(fs::path(TAVRIN_DEMO_GAME_DIR) / part, m_dir.Path() / "app/.minecraft" / part,
                     fs::copy_options::recursive, error);
            ASSERT_FALSE(error) << error.message();
        }
        // The login goes to a port where nothing listens: it fails at once, after the login
        // module and what it needs have loaded.
        test::WriteWholeFile(m_dir.File("app/TavrinLauncherConfig.log"),
                             "[JavaPath]\r\nJavaPath=" + std::string(TAVRIN_DEMO_JAVA) +
                                 "\r\n[Memory]\r\nMemory=1024\r\n[AuthServer]\r\nAuthServer=http://"
                                 "127.0.0.1:9/authserver\r\n");
        fs::create_directories(m_dir.Path() / "trace");
    }

    // Runs the copy with `args`, `input` on its standard input and the extra `environment`.
    RunResult Run(std::vector<std::string> args, const std::string& input = {},
                  std::vector<std::string> environment = {}) {
        args.insert(args.begin(), m_program);
        RunResult result;
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("LD_DEBUG", 0) != 0) {
                env.push_back(entry);
            }
        }
        const std::string trace = m_dir.File("trace/loader");
        env.push_back("LD_DEBUG=files");
        env.push_back("LD_DEBUG_OUTPUT=" + trace);
        env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tavrin-test-bus");
        env.insert(env.end(), environment.begin(), environment.end());
        const test::RunResult run = test::RunWithInput(std::move(args), input, &env);
        result.status = run.status;
        result.output = run.output;
        // The loader writes one file per process (the game's own beside it): the launcher's
        // ends in its process id.
        result.loaderTrace = test::ReadWholeFile(trace + "." + std::to_string(run.pid));
        return result;
    }

    test::TestTempDir m_dir;
    std::string m_program;
};

struct CommandRow {
    const char* name;
    std::vector<std::string> args;
    const char* input;
    int status;
    bool loadsLogin;  // the login module (with HTTP and the secret store) is loaded
};

class CommandLoadTest : public LoadOnDemandTest, public testing::WithParamInterface<CommandRow> {};

TEST_P(CommandLoadTest, LoadsTheCoreAndOnlyTheModulesItNeeds) {
    const CommandRow& row = GetParam();
    MakeProgramFolder(true);
    const RunResult run = Run(row.args, row.input);
    EXPECT_EQ(run.status, row.status) << run.output;
    // The trace is there and names the core's own libraries.
    ASSERT_NE(run.loaderTrace.find("file=libc.so.6"), std::string::npos) << run.loaderTrace;
    for (const char* library : kDesktopLibraries) {
        if (row.loadsLogin &&
            (std::string(library) == "libcurl" || std::string(library) == "libsecret-1" ||
             std::string(library) == "libglib-2.0" || std::string(library) == "libgio-2.0" ||
             std::string(library) == "libgnutls" || std::string(library) == "libcrypto")) {
            continue;  // the login's own: HTTP and the secret store
        }
        EXPECT_EQ(run.loaderTrace.find(std::string("file=") + library), std::string::npos)
            << library << " loaded by " << row.name;
    }
    EXPECT_EQ(run.loaderTrace.find(ModuleFileName(TAVRIN_WINDOW_MODULE)), std::string::npos);
    const bool login =
        run.loaderTrace.find(ModuleFileName(TAVRIN_LOGIN_MODULE)) != std::string::npos;
    EXPECT_EQ(login, row.loadsLogin) << run.output;
    if (row.loadsLogin) {
        EXPECT_NE(run.loaderTrace.find("file=libcurl"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandLoadTest,
    testing::Values(
        CommandRow{"Help", {"--help"}, "", 0, false},
        CommandRow{
            "PrintCommand", {"--print-command", "tavrin-demo", "--player", "P"}, "", 0, false},
        CommandRow{"PrintCommandJson",
                   {"--print-command", "tavrin-modern", "--player", "P", "--json"},
                   "",
                   0,
                   false},
        CommandRow{"ListVersions", {"--list-versions"}, "", 0, false},
        CommandRow{"ListJava", {"--list-java"}, "", 0, false},
        CommandRow{"LaunchAsPlayer", {"--launch", "tavrin-demo", "--player", "P"}, "", 0, false},
        CommandRow{"LaunchWithLogin",
                   {"--launch", "tavrin-demo", "--user", "a@example.org", "--password-stdin"},
                   "secret\n",
                   2,
                   true}),
    [](const testing::TestParamInfo<CommandRow>& info) { return std::string(info.param.name); });

TEST_F(LoadOnDemandTest, ACommandRunsFromAFolderWithoutModules) {
    MakeProgramFolder(false);
    const RunResult run = Run({"--print-command", "tavrin-demo", "--player", "P"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("tavrin-demo"), std::string::npos) << run.output;
}

TEST_F(LoadOnDemandTest, AMissingWindowModuleIsNamedAndNothingOpens) {
    MakeProgramFolder(false);
    const RunResult run = Run({}, "", {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("cannot load the launcher's window module"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(m_dir.File("app/" + ModuleFileName(TAVRIN_WINDOW_MODULE))),
              std::string::npos)
        << run.output;
}

TEST_F(LoadOnDemandTest, AMissingLoginModuleFailsTheLoginAndStartsNothing) {
    MakeProgramFolder(false);
    const RunResult run =
        Run({"--launch", "tavrin-demo", "--user", "a@example.org", "--password-stdin"}, "secret\n");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("login: cannot load the launcher's login module"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("started as process"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("secret"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace tavrin
