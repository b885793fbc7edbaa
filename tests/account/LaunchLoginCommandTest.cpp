// `tavrin-launcher --launch VERSION` without --player: the account logs in at the service the
// settings name (the local account service, plain HTTP), and the demo game starts as the
// player the login answered. Runs a copy of the program with the demo game directory beside it.
#include "launch/JarBuilder.h"
#include "support/ChildInput.h"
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
#include <memory>

#include <sstream>
#include <string>
#include <vector>
#include "settings/SettingsFile.h"

// Declared here so posix_spawn hands the child this process's environment, including the LC_ALL
// and DBUS_SESSION_BUS_ADDRESS values each test's SetUp sets.
extern char** environ;

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Holds what one run of the launcher produced; the status stays -1 unless the spawn succeeded and
// the child exited normally, so a failed pipe, a failed spawn or a child killed by a signal all
// show up as -1.
struct RunResult {
    int status = -1;
    std::string output;  // standard output and error together
};

// Runs `args` with `input` on its standard input.
RunResult RunWithInput(std::vector<std::string> args, const std::string& input) {
    RunResult result;
    int in[2];
    int out[2];
    // Close-on-exec keeps the parent's pipe ends out of the child; the dup2 copies onto
    // descriptors 0, 1 and 2 lose that flag, so only those survive the exec.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and error share one pipe, so the captured text keeps the order in which the
    // child wrote both streams.
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    std::vector<char*> argv;
    // The loop takes each string by non-const reference because data() then yields the char* that
    // argv needs; `args` is a by-value copy, so the pointers stay valid until the spawn returns.
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const test::DefaultSignalsForChild attributes;
    // posix_spawn does not search PATH, so argv[0] must be a usable path to the program, as
    // m_program is.
    int spawned = posix_spawn(&pid, argv[0], &actions, attributes.Get(), argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the pipe's write end, or the read loop below would never
    // see end of file.
    close(in[0]);
    close(out[1]);
    if (spawned == 0) {
        // A launcher that refuses before it reads its input closes the pipe: no fault here.
        test::IgnoreBrokenPipes();
        // The whole input is written before stdout is drained, so a launcher that printed enough
        // to fill the output pipe before reading its input could stall.
        EXPECT_NE(test::WriteToChild(in[1], input), test::ChildInput::kFailed);
    }
    // Closing the write end gives the child end of file on its standard input after the given
    // text.
    close(in[1]);
    char buffer[4096];
    ssize_t got = 0;
    // Reads until every holder of the write end has closed it, which normally means the child has
    // exited; draining before waitpid keeps a full pipe from blocking the child.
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

// Each test gets a fresh temporary directory holding a copy of the launcher and its login module
// in app/, the demo game's versions, libraries and assets, and a local account service that writes
// what it receives into record/.
class LaunchLoginCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("LC_ALL", "C.UTF-8", 1);
        // No secret service for the launcher: nothing is remembered, nothing hangs.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavrin-test-bus", 1);
        ASSERT_TRUE(m_dir.Ok());
        fs::create_directories(m_dir.Path() / "record");
        test::TestServerOptions options;
        options.script = "account_service.py";
        // The service writes request data into record/, which Recorded reads back after a run.
        options.extraArgs = {"--record", m_dir.File("record")};
        m_service = std::make_unique<test::TestServer>(options);
        ASSERT_TRUE(m_service->Ok());

        // The program runs from app/, where the tests also put its settings file and the game
        // directory it is expected to find beside itself.
        m_program = m_dir.File("app/tavrin-launcher");
        fs::create_directories(m_dir.Path() / "app");
        fs::copy_file(TAVRIN_LAUNCHER, m_program);
        // The login runs in the login module beside the program.
        fs::copy_file(TAVRIN_LOGIN_MODULE,
                      m_dir.Path() / "app" / fs::path(TAVRIN_LOGIN_MODULE).filename());
        // The error_code overloads turn a failed copy into an assertion with a message instead of
        // an exception; the destination is created first, so the recursive copy fills an existing
        // directory with the part's contents.
        for (const char* part : {"versions", "libraries", "assets"}) {
            std::error_code error;
            fs::create_directories(m_dir.Path() / "app/.minecraft" / part, error);
            fs::copy(fs::path(TAVRIN_DEMO_GAME_DIR) / part, m_dir.Path() / "app/.minecraft" / part,
                     fs::copy_options::recursive, error);
            ASSERT_FALSE(error) << error.message();
        }
    }

    // Writes the settings file with CRLF line endings as [Section] then Key=value pairs; an empty
    // `authServer` means the fixture's own service, and `extra` is appended verbatim, so it must
    // carry its own CRLF endings.
    void WriteSettings(const std::string& extra, const std::string& java = TAVRIN_DEMO_JAVA,
                       std::string authServer = {}) {
        if (authServer.empty()) {
            authServer = m_service->Url("");
        }
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before any launch reads it.
        std::ofstream(m_dir.File("app/TavrinLauncherConfig.log"), std::ios::binary)
            << "[JavaPath]\r\nJavaPath=" << java << "\r\n[AuthServer]\r\nAuthServer=" << authServer
            << "\r\n"
            << extra;
    }

    // Returns the whole file from the game directory, or an empty string when it can't be opened,
    // since inserting from an unopened buffer extracts nothing.
    std::string GameFile(const std::string& name) const {
        std::ifstream in(m_dir.File("app/.minecraft/" + name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Same as GameFile, but for what the test service recorded under record/.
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
    // The stored player name is there to show it is not used: the expected name comes from the
    // login answer.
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
    // Also used as the test-name suffix, so it holds only letters, digits and underscores.
    const char* name;
    const char* user;
    bool unreachable;  // the AuthServer setting names a port nobody listens on
    const char* status;
};

class FailedLoginCommandTest : public LaunchLoginCommandTest,
                               public ::testing::WithParamInterface<FailedLoginRow> {};

TEST_P(FailedLoginCommandTest, PrintsTheStatusAndStartsNothing) {
    const FailedLoginRow& row = GetParam();
    // Only the unreachable row overrides the address; the empty string falls back to the fixture's
    // service.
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
    // The launch log exists only once a launch has begun, so its absence shows that nothing
    // started.
    EXPECT_FALSE(fs::exists(m_dir.File("app/.minecraft/Mireltlog.log")));
}

// The rows differ only in the user and whether the address is unreachable; the last field is the
// exact status line expected after "login: ", and two rows expect the same text.
INSTANTIATE_TEST_SUITE_P(
    Logins, FailedLoginCommandTest,
    ::testing::Values(FailedLoginRow{"unreachable", "profile@example.com", true, "登录失败"},
                      FailedLoginRow{"refused_403_with_error_message", "forbidden@example.com",
                                     false, "Invalid credentials. Invalid username or password."},
                      FailedLoginRow{"broken_json", "html@example.com", false, "登录失败"},
                      FailedLoginRow{"unknown_error", "other@example.com", false,
                                     "未知错误或服务器无响应，请检查您的网络连接是否正常。"}),
    [](const auto& info) { return std::string(info.param.name); });

// The fake game prints the token the login gave in every place a line can hold it; neither
// standard output nor the launch log shows it, nor the password.
TEST_F(LaunchLoginCommandTest, TheTokenAndThePasswordNeverReachStdoutOrTheLog) {
    test::InstallFakeGame(m_dir.Path() / "app/.minecraft");
    // The JVM property hands the password to the fake game, which prints it, so the masking of the
    // password is tested too; the fake Java path replaces the demo one.
    WriteSettings("[Jvm]\r\nJvm=-Dfake.say=pass-word-7\r\n", test::FakeJavaPath());
    RunResult run = RunWithInput({m_program, "--launch", test::kFakeGameVersion, "--user",
                                  "profile@example.com", "--password-stdin"},
                                 "pass-word-7\n");
    EXPECT_EQ(run.status, 0) << run.output;
    // Only the secret is replaced by eight asterisks; the 32-digit hex value after it on the same
    // line stays as printed.
    EXPECT_NE(run.output.find("Session ID is token:********:0123456789abcdef0123456789abcdef\n"),
              std::string::npos)
        << run.output;
    // Two occurrences on one line are both masked.
    EXPECT_NE(run.output.find("twice ******** in ********\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("said: ********\n"), std::string::npos) << run.output;
    const std::string log = GameFile("Mireltlog.log");
    // The launch log keeps CRLF line endings, and a secret at the very start of a line is masked
    // as well.
    EXPECT_NE(log.find("******** at the start\r\n"), std::string::npos) << log;
    // Beyond the masked forms, neither raw secret may appear anywhere in the output or the log.
    for (const char* secret : {"token-1", "pass-word-7"}) {
        EXPECT_EQ(run.output.find(secret), std::string::npos) << secret << "\n" << run.output;
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
    }
}

TEST_F(LaunchLoginCommandTest, GivenPlayerSkipsTheLogin) {
    // A stored user is present, yet --player still bypasses the login.
    WriteSettings("[User]\r\nUser=profile@example.com\r\n");
    RunResult run =
        RunWithInput({m_program, "--launch", "tavrin-demo", "--player", "Offline One"}, "");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("login:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("player: Offline One\n"), std::string::npos) << run.output;
    // No recorded body shows that the account service got no request at all.
    EXPECT_FALSE(fs::exists(m_dir.File("record/last-body")));
}

// Launches with a third-party account service (yggdrasil_service.py): the player types only
// the service's address; the login finds the API root, settles the character, and the real
// JVM starts the demo game with the stand-in agent (a premain class with the agent's
// manifest title) beside the program.
constexpr const char* kAliceId = "a11ce000000000000000000000000001";
// SHA-256 of "refreshed-Alice", the token the refresh gives Alice.
constexpr const char* kRefreshedAliceHash =
    "4b3d7cb8d8637356884422844cce5277db7cda8551d2a1028e40b67982e0c83a";

// Adds a second service that stands for the third-party account service; it records into the same
// directory, so Recorded sees its requests too.
class ServiceLaunchCommandTest : public LaunchLoginCommandTest {
  protected:
    void SetUp() override {
        // The base SetUp runs first, so m_dir and the launcher copy exist before this service is
        // given its record path.
        LaunchLoginCommandTest::SetUp();
        test::TestServerOptions options;
        options.script = "yggdrasil_service.py";
        options.extraArgs = {"--record", m_dir.File("record")};
        m_skins = std::make_unique<test::TestServer>(options);
        ASSERT_TRUE(m_skins->Ok());
    }

    // The agent jar beside the program, with `title` in its manifest.
    void PutAgent(const std::string& title,
                  const std::string& name = "authlib-injector-1.2.5.jar") {
        // Reads the compiled premain class; an empty result means the class file could not be
        // read, and the jar would be useless.
        std::ifstream in(TAVRIN_TEST_AGENT_CLASS, std::ios::binary);
        std::ostringstream premain;
        premain << in.rdbuf();
        ASSERT_FALSE(premain.str().empty());
        // The manifest lines use CRLF and end with an empty line, and only its title varies, so
        // tests can give it a title the launcher accepts or refuses.
        ASSERT_TRUE(::tavrin::testing::MakeJar(
            m_dir.File("app/" + name),
            {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nImplementation-Title: " + title +
                                          "\r\nPremain-Class: tavrin.testagent.Premain\r\n\r\n"},
             {"tavrin/testagent/Premain.class", premain.str()}}));
    }

    // Names the service by its bare root address only and writes no AuthServer section; the API
    // root is left for the launcher to find.
    void WriteServiceSettings(const std::string& extra = {}) {
        std::ofstream(m_dir.File("app/TavrinLauncherConfig.log"), std::ios::binary)
            << "[JavaPath]\r\nJavaPath=" << TAVRIN_DEMO_JAVA
            << "\r\n[AccountService]\r\nAccountService=" << m_skins->Url("") << "\r\n"
            << extra;
    }

    // Every launch sends the same password, and `more` goes after --password-stdin.
    RunResult Launch(const std::string& version, const std::string& user,
                     std::vector<std::string> more = {}) {
        std::vector<std::string> args = {m_program, "--launch", version,
                                         "--user",  user,       "--password-stdin"};
        args.insert(args.end(), more.begin(), more.end());
        return RunWithInput(args, "secret pw\n");
    }

    // Reads back a value the launcher saved to its settings file during a run.
    std::string Setting(const std::string& key) const {
        return SettingsFile(m_dir.File("app/TavrinLauncherConfig.log")).ReadSetting(key);
    }

    std::unique_ptr<test::TestServer> m_skins;
};

class ServiceLaunchBothForms : public ServiceLaunchCommandTest,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(ServiceLaunchBothForms, ChosenCharacterRefreshedTokenAndTheAgentWithRootAndMetadata) {
    PutAgent("authlib-injector");
    WriteServiceSettings();
    // --profile picks the character by name from the several this account has.
    RunResult run = Launch(GetParam(), "several@example.com", {"--profile", "Alice"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The API root sits under a path the launcher must discover from the bare address, and the
    // agent must be given exactly this.
    const std::string root = m_skins->Url("/api/yggdrasil");
    for (const std::string& expected : std::vector<std::string>{
             "login: 成功\n", "player: Alice\n", std::string("uuid: ") + kAliceId + "\n",
             "agent: root=" + root + "\n",
             std::string("agent: token sha256=") + kRefreshedAliceHash,
             std::string("agent: metadata={\"meta\": {\"serverName\": \"测试皮肤站\"")}) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
    }
    // The agent comes before the game itself.
    EXPECT_LT(run.output.find("agent: root="), run.output.find("Tavrin demo game started"));
    // That note appears only when no agent jar is found, as a later test shows.
    EXPECT_EQ(run.output.find("will refuse"), std::string::npos) << run.output;
    // The discovered root and the chosen character's id are saved for later launches.
    EXPECT_EQ(Setting("AccountServiceRoot"), root);
    EXPECT_EQ(Setting("AccountProfile"), kAliceId);
    for (const char* secret : {"secret pw", "token-several", "refreshed-Alice"}) {
        EXPECT_EQ(run.output.find(secret), std::string::npos) << secret << "\n" << run.output;
        EXPECT_EQ(GameFile("Mireltlog.log").find(secret), std::string::npos) << secret;
    }
    // The refresh request carried Alice's id, so the choice went through the refresh.
    EXPECT_NE(Recorded("refresh-body").find(kAliceId), std::string::npos);

    // The next launch takes the remembered character without asking.
    RunResult again = Launch(GetParam(), "several@example.com");
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("player: Alice\n"), std::string::npos) << again.output;
}

// Runs the same test against an older and a newer version form, named old_form and modern_form.
INSTANTIATE_TEST_SUITE_P(Versions, ServiceLaunchBothForms,
                         ::testing::Values("tavrin-demo", "tavrin-modern"), [](const auto& info) {
                             return std::string(info.param) == "tavrin-demo" ? "old_form"
                                                                             : "modern_form";
                         });

// Without --profile the names are listed and the launch stops with status 2; an unknown name stops
// it too, and neither run saves a character.
TEST_F(ServiceLaunchCommandTest, SeveralCharactersWithoutAChoiceAreListedAndNothingStarts) {
    PutAgent("authlib-injector");
    WriteServiceSettings();
    RunResult run = Launch("tavrin-demo", "several@example.com");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("--profile NAME:\n  Alice\n  Bob\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("started as process"), std::string::npos) << run.output;
    RunResult unknown = Launch("tavrin-demo", "several@example.com", {"--profile", "Carol"});
    EXPECT_EQ(unknown.status, 2) << unknown.output;
    EXPECT_NE(unknown.output.find("no character named Carol\n"), std::string::npos)
        << unknown.output;
    EXPECT_EQ(Setting("AccountProfile"), "");
}

// No agent jar is placed: the run stops at the login, before the agent would matter.
TEST_F(ServiceLaunchCommandTest, AccountWithoutCharactersIsAClearMessage) {
    WriteServiceSettings();
    RunResult run = Launch("tavrin-demo", "none@example.com");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("login: 这个账号还没有角色"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("player:"), std::string::npos) << run.output;
}

// A jar with the default name but a different manifest title is refused, and the message names the
// title it found.
TEST_F(ServiceLaunchCommandTest, AJarWithAnotherTitleIsRefusedAndNothingStarts) {
    PutAgent("something-else");
    WriteServiceSettings();
    RunResult run = Launch("tavrin-demo", "one@example.com");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("refused"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("something-else"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("agent:"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("started as process"), std::string::npos) << run.output;
}

// With no agent jar the game still starts, and the note appears exactly once: the second search
// begins one past the first match.
TEST_F(ServiceLaunchCommandTest, WithoutAJarTheGameStartsAndTheCommandLineSaysSoOnce) {
    WriteServiceSettings();
    RunResult run = Launch("tavrin-demo", "one@example.com");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("player: Steve\n"), std::string::npos) << run.output;
    const std::size_t note = run.output.find("will refuse this player");
    ASSERT_NE(note, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("will refuse this player", note + 1), std::string::npos);
    EXPECT_EQ(run.output.find("agent:"), std::string::npos) << run.output;
}

// The setting names a jar under a non-default file name, and the launcher uses it.
TEST_F(ServiceLaunchCommandTest, TheAuthlibInjectorSettingNamesTheJar) {
    PutAgent("authlib-injector", "my-agent.jar");
    WriteServiceSettings("[AuthlibInjector]\r\nAuthlibInjector=" + m_dir.File("app/my-agent.jar") +
                         "\r\n");
    RunResult run = Launch("tavrin-demo", "one@example.com");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("agent: root=" + m_skins->Url("/api/yggdrasil") + "\n"),
              std::string::npos)
        << run.output;
}

// The login succeeds but the service refuses the refresh for the chosen character; its error text
// becomes the status and the launch stops with status 2.
TEST_F(ServiceLaunchCommandTest, ARefusedRefreshStopsTheLaunch) {
    PutAgent("authlib-injector");
    WriteServiceSettings();
    RunResult run = Launch("tavrin-demo", "refused@example.com", {"--profile", "Bob"});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("login: Invalid token.\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("started as process"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace tavrin
