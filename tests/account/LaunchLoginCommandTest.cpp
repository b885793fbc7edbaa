// `tavrin-launcher --launch VERSION` without --player: the account logs in at the service the
// settings name (the local account service, plain HTTP), and the demo game starts as the
// player the login answered. Runs a copy of the program with the demo game directory beside it.
#include "support/FakeGame.h"
#include "support/FreePort.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace tavrin {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string output;  // standard output and error together
};

// Runs `args` with `input` on its standard input.
RunResult RunWithInput(std::vector<std::string> args, const std::string& input) {
    RunResult result;
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    if (spawned == 0) {
        ssize_t written = write(in[1], input.data(), input.size());
        static_cast<void>(written);
    }
    close(in[1]);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) {
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    int status = 0;
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    return result;
}

class LaunchLoginCommandTest : public testing::Test {
  protected:
    void SetUp() override {
        ::setenv("LC_ALL", "C.UTF-8", 1);
        // No secret service for the launcher: nothing is remembered, nothing hangs.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavrin-test-bus", 1);
        ASSERT_TRUE(m_dir.Ok());
        fs::create_directories(m_dir.Path() / "record");
        test::TestServerOptions options;
        options.script = "account_service.py";
        options.extraArgs = {"--record", m_dir.File("record")};
        m_service = std::make_unique<test::TestServer>(options);
        ASSERT_TRUE(m_service->Ok());

        m_program = m_dir.File("app/tavrin-launcher");
        fs::create_directories(m_dir.Path() / "app");
        fs::copy_file(TAVRIN_LAUNCHER, m_program);
        // The login runs in the login module beside the program.
        fs::copy_file(TAVRIN_LOGIN_MODULE,
                      m_dir.Path() / "app" / fs::path(TAVRIN_LOGIN_MODULE).filename());
        for (const char* part : {"versions", "libraries", "assets"}) {
            std::error_code error;
            fs::create_directories(m_dir.Path() / "app/.minecraft" / part, error);
            fs::copy(fs::path(TAVRIN_DEMO_GAME_DIR) / part, m_dir.Path() / "app/.minecraft" / part,
                     fs::copy_options::recursive, error);
            ASSERT_FALSE(error) << error.message();
        }
    }

    void WriteSettings(const std::string& extra, const std::string& java = TAVRIN_DEMO_JAVA,
                       std::string authServer = {}) {
        if (authServer.empty()) {
            authServer = m_service->Url("");
        }
        std::ofstream(m_dir.File("app/TavrinLauncherConfig.log"), std::ios::binary)
            << "[JavaPath]\r\nJavaPath=" << java << "\r\n[AuthServer]\r\nAuthServer=" << authServer
            << "\r\n"
            << extra;
    }

    std::string GameFile(const std::string& name) const {
        std::ifstream in(m_dir.File("app/.minecraft/" + name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string Recorded(const std::string& name) const {
        std::ifstream in(m_dir.File("record/" + name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    test::TestTempDir m_dir;
    std::unique_ptr<test::TestServer> m_service;
    std::string m_program;
};

TEST_F(LaunchLoginCommandTest, LaunchesAsThePlayerTheLoginAnswered) {
    WriteSettings("[PlayerName]\r\nPlayerName=Stored Player\r\n");
    RunResult run = RunWithInput(
        {m_program, "--launch", "tavrin-demo", "--user", "profile@example.com", "--password-stdin"},
        "pass word\"1\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("login: 成功\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("player: Steve\n"), std::string::npos) << run.output;
    EXPECT_EQ(Recorded("last-password"), "pass word\"1");
    // Neither the password nor the access token is ever printed.
    EXPECT_EQ(run.output.find("pass word"), std::string::npos);
    EXPECT_EQ(run.output.find("token-1"), std::string::npos);
}

// A login that fails stops the launch: the status is printed, nothing starts, exit status 2.
struct FailedLoginRow {
    const char* name;
    const char* user;
    bool unreachable;  // the AuthServer setting names a port nobody listens on
    const char* status;
};

class FailedLoginCommandTest : public LaunchLoginCommandTest,
                               public testing::WithParamInterface<FailedLoginRow> {};

TEST_P(FailedLoginCommandTest, PrintsTheStatusAndStartsNothing) {
    const FailedLoginRow& row = GetParam();
    WriteSettings("[PlayerName]\r\nPlayerName=Stored Player\r\n", TAVRIN_DEMO_JAVA,
                  row.unreachable ? "http://127.0.0.1:" + std::to_string(test::UnusedLocalPort())
                                  : std::string());
    RunResult run = RunWithInput(
        {m_program, "--launch", "tavrin-demo", "--user", row.user, "--password-stdin"}, "pw\n");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(std::string("login: ") + row.status + "\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("started as process"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("player:"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(m_dir.File("app/.minecraft/Mireltlog.log")));
}

INSTANTIATE_TEST_SUITE_P(
    Logins, FailedLoginCommandTest,
    testing::Values(FailedLoginRow{"unreachable", "profile@example.com", true, "登录失败"},
                    FailedLoginRow{"refused_403_with_error_message", "forbidden@example.com", false,
                                   "Invalid credentials. Invalid username or password."},
                    FailedLoginRow{"broken_json", "html@example.com", false, "登录失败"},
                    FailedLoginRow{"unknown_error", "other@example.com", false,
                                   "未知错误或服务器无响应，请检查您的网络连接是否正常。"}),
    [](const auto& info) { return std::string(info.param.name); });

// The fake game prints the token the login gave in every place a line can hold it; neither
// standard output nor the launch log shows it, nor the password.
TEST_F(LaunchLoginCommandTest, TheTokenAndThePasswordNeverReachStdoutOrTheLog) {
    test::InstallFakeGame(m_dir.Path() / "app/.minecraft");
    WriteSettings("[Jvm]\r\nJvm=-Dfake.say=pass-word-7\r\n", test::FakeJavaPath());
    RunResult run = RunWithInput({m_program, "--launch", test::kFakeGameVersion, "--user",
                                  "profile@example.com", "--password-stdin"},
                                 "pass-word-7\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Session ID is token:********:0123456789abcdef0123456789abcdef\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("twice ******** in ********\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("said: ********\n"), std::string::npos) << run.output;
    const std::string log = GameFile("Mireltlog.log");
    EXPECT_NE(log.find("******** at the start\r\n"), std::string::npos) << log;
    for (const char* secret : {"token-1", "pass-word-7"}) {
        EXPECT_EQ(run.output.find(secret), std::string::npos) << secret << "\n" << run.output;
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
    }
}

TEST_F(LaunchLoginCommandTest, GivenPlayerSkipsTheLogin) {
    WriteSettings("[User]\r\nUser=profile@example.com\r\n");
    RunResult run =
        RunWithInput({m_program, "--launch", "tavrin-demo", "--player", "Offline One"}, "");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("login:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("player: Offline One\n"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(m_dir.File("record/last-body")));
}

}  // namespace
}  // namespace tavrin
