// `tavrin-launcher --launch VERSION` without --player: the account logs in at the service the
// settings name (the local account service, plain HTTP), and the demo game starts as the
// player the login answered. Runs a copy of the program with the demo game directory beside it.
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
        for (const char* part : {"versions", "libraries", "assets"}) {
            std::error_code error;
            fs::create_directories(m_dir.Path() / "app/.minecraft" / part, error);
            fs::copy(fs::path(TAVRIN_DEMO_GAME_DIR) / part, m_dir.Path() / "app/.minecraft" / part,
                     fs::copy_options::recursive, error);
            ASSERT_FALSE(error) << error.message();
        }
    }

    void WriteSettings(const std::string& extra) {
        std::ofstream(m_dir.File("app/TavrinLauncherConfig.log"), std::ios::binary)
            << "[JavaPath]\r\nJavaPath=" << TAVRIN_DEMO_JAVA
            << "\r\n[AuthServer]\r\nAuthServer=" << m_service->Url("") << "\r\n"
            << extra;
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

TEST_F(LaunchLoginCommandTest, RefusedLoginFallsBackToStoredPlayer) {
    WriteSettings(
        "[User]\r\nUser=forbidden@example.com\r\n[PlayerName]\r\nPlayerName=Stored Player\r\n");
    RunResult run =
        RunWithInput({m_program, "--launch", "tavrin-demo", "--password-stdin"}, "wrong\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("login: Invalid credentials. Invalid username or password.\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("player: Stored Player\n"), std::string::npos) << run.output;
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
