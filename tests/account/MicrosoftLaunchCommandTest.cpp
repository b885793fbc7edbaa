// The command line's three kinds of play, end to end into the real JVM and the demo game:
// `--login microsoft` and `--launch VERSION --account microsoft` against the local fake of the
// four Microsoft services (tests/support/microsoft_services.py) with a real secret store
// (gnome-keyring in a private session bus), and `--launch VERSION --player NAME` offline.
#include "account/MicrosoftAccount.h"
#include "account/MicrosoftReplies.h"
#include "platform/SecretStore.h"
#include "support/FakeGame.h"
#include "support/RunProgram.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// The player id the game must receive for MsPlayer, compared exactly as printed: 32 hex digits
// without dashes.
constexpr const char* kPlayerUuid = "4d1a9b7e2f3c4a5b8c6d7e8f9a0b1c2d";
// The xuid the launcher must pass after --xuid; MicrosoftAccountTest expects the same value.
constexpr const char* kXuid = "2535400000000042";
// The start of every Minecraft token the fake hands out (the JWT header {"alg": "none"}).
constexpr const char* kMinecraftTokenStart = "eyJhbGciOiAibm9uZSJ9";

// Builds a copy of the installed program in app/: the launcher, its login module, and the demo
// game's versions, libraries and assets under app/.minecraft. It also starts the fake services
// with a record directory, clears any stored account and writes settings for the "ok" scenario.
// Tests run the copy as a child process and read its output, the fake's logs and the files it
// leaves.
class MicrosoftLaunchCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ASSERT_TRUE(m_dir.Ok());
        fs::create_directories(m_dir.Path() / "record");
        test::TestServerOptions options;
        options.script = "microsoft_services.py";
        options.extraArgs = {"--record", m_dir.File("record")};
        m_server = std::make_unique<test::TestServer>(options);
        ASSERT_TRUE(m_server->Ok());

        m_program = m_dir.File("app/tavrin-launcher");
        fs::create_directories(m_dir.Path() / "app");
        fs::copy_file(TAVRIN_LAUNCHER, m_program);
        fs::copy_file(TAVRIN_LOGIN_MODULE,
                      m_dir.Path() / "app" / fs::path(TAVRIN_LOGIN_MODULE).filename());
        for (const char* part : {"versions", "libraries", "assets"}) {
            // Copy failures are reported through error instead of exceptions, and the assertion
            // prints the message.
            std::error_code error;
            fs::create_directories(m_dir.Path() / "app/.minecraft" / part, error);
            fs::copy(fs::path(TAVRIN_DEMO_GAME_DIR) / part, m_dir.Path() / "app/.minecraft" / part,
                     fs::copy_options::recursive, error);
            ASSERT_FALSE(error) << error.message();
        }
        // Each test starts without a stored account (the keyring lives for the whole run).
        SecretStore store;
        ASSERT_TRUE(ForgetMicrosoftAccount(store).Ok());
        WriteSettings("ok");
    }

    // The settings: the four hosts at the fake, the scenario as the client id.
    void WriteSettings(const std::string& clientId, const std::string& java = TAVRIN_DEMO_JAVA) {
        const std::string root = m_server->Url("");
        std::ofstream(Path("app/TavrinLauncherConfig.log"), std::ios::binary)
            << "[JavaPath]\r\nJavaPath=" << java
            << "\r\n[MicrosoftClientId]\r\nMicrosoftClientId=" << clientId
            << "\r\n[MicrosoftLoginServer]\r\nMicrosoftLoginServer=" << root
            << "\r\n[XboxUserServer]\r\nXboxUserServer=" << root
            << "\r\n[XboxXstsServer]\r\nXboxXstsServer=" << root
            << "\r\n[MinecraftServicesServer]\r\nMinecraftServicesServer=" << root << "\r\n";
    }

    // Runs the copied launcher with these arguments and an empty standard input.
    test::RunResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), m_program);
        return test::RunWithInput(args, "");
    }

    std::string Path(const std::string& name) const { return m_dir.File(name); }
    std::string Text(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string Requests() const { return Text("record/requests.log"); }

    // No token of the account anywhere the player or another program can read.
    void ExpectNoTokenIn(const std::string& where, const std::string& text) {
        for (const char* piece : {"msa~", "refresh~", "xbl~", "xsts~", kMinecraftTokenStart}) {
            EXPECT_EQ(text.find(piece), std::string::npos) << piece << " in " << where;
        }
    }

    // The value the demo game printed right after argument `option`.
    static std::string ArgumentAfter(const std::string& output, const std::string& option) {
        // For example, with output "a: --xuid\nb: 42\n", the marker is found and the value after
        // the next ": " up to its line end is "42".
        const std::string marker = ": " + option + "\n";
        const std::size_t at = output.find(marker);
        if (at == std::string::npos) {
            return "(missing)";
        }
        const std::size_t next = output.find(": ", at + marker.size());
        const std::size_t end = output.find('\n', next);
        return output.substr(next + 2, end - next - 2);
    }

    test::TestTempDir m_dir;
    std::unique_ptr<test::TestServer> m_server;
    std::string m_program;
};

// --login stores the account. The launch that follows uses the stored token without any request
// and gives the game the player's name, id, user type and xuid.
TEST_F(MicrosoftLaunchCommandTest, LoginThenLaunchesAsThePlayerWithoutAnyRequest) {
    test::RunResult login = Run({"--login", "microsoft"});
    ASSERT_EQ(login.status, 0) << login.output;
    EXPECT_NE(login.output.find("open https://www.microsoft.com/link and enter the code ABCD-"),
              std::string::npos)
        << login.output;
    EXPECT_NE(login.output.find("Signed in as MsPlayer\n"), std::string::npos) << login.output;
    // Not a terminal: no QR blocks.
    EXPECT_EQ(login.output.find("█"), std::string::npos);
    const std::string afterLogin = Requests();

    test::RunResult run = Run({"--launch", "tavrin-modern", "--account", "microsoft"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The request log is unchanged since the login.
    EXPECT_EQ(Requests(), afterLogin);  // the stored token was good: not one request
    for (const std::string& expected :
         {std::string("player: MsPlayer\n"), std::string("uuid: ") + kPlayerUuid + "\n",
          std::string("user type: msa\n"), std::string("access token: given")}) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
    }
    EXPECT_EQ(ArgumentAfter(run.output, "--xuid"), kXuid);
    // ${clientid} is empty, and an option whose value is empty is left out whole.
    EXPECT_EQ(run.output.find("--clientId"), std::string::npos) << run.output;
    // No token piece may appear in the program's output, the settings file or the launch log.
    ExpectNoTokenIn("stdout", login.output + run.output);
    ExpectNoTokenIn("settings", Text("app/TavrinLauncherConfig.log"));
    ExpectNoTokenIn("launch log", Text("app/.minecraft/Mireltlog.log"));
    // The old form gets the same player.
    test::RunResult old = Run({"--launch", "tavrin-demo", "--account", "microsoft"});
    ASSERT_EQ(old.status, 0) << old.output;
    EXPECT_NE(old.output.find("user type: msa\n"), std::string::npos) << old.output;
    EXPECT_NE(old.output.find("player: MsPlayer\n"), std::string::npos) << old.output;
}

// On a terminal (script(1) gives the program one) the link with the code comes as a QR code
// too: a square of text blocks, every line as wide as the others.
TEST_F(MicrosoftLaunchCommandTest, OnATerminalTheLoginAlsoPrintsTheQrCode) {
    // script gives the launcher a pseudo-terminal and throws its own typescript away to /dev/null;
    // login.output is what script passes on.
    test::RunResult login = test::RunWithInput(
        {"/usr/bin/script", "-qec", m_program + " --login microsoft", "/dev/null"}, "");
    ASSERT_EQ(login.status, 0) << login.output;
    std::istringstream lines(login.output);
    std::vector<std::size_t> widths;
    for (std::string line; std::getline(lines, line);) {
        // The terminal ends lines with CRLF, so the CR is dropped before measuring.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::size_t width = 0;
        bool blocks = !line.empty();
        // Each space, and each block character (three bytes in UTF-8), counts as one column. Any
        // other character means the line is not part of the QR code. For example, "█ ▀" is 7 bytes
        // and width 3.
        for (std::size_t i = 0; i < line.size() && blocks;) {
            if (line[i] == ' ') {
                ++i;
            } else if (line.compare(i, 3, "█") == 0 || line.compare(i, 3, "▀") == 0 ||
                       line.compare(i, 3, "▄") == 0) {
                i += 3;
            } else {
                blocks = false;
            }
            ++width;
        }
        if (blocks) {
            widths.push_back(width);
        }
    }
    // At least ten block lines, all as wide as the first.
    ASSERT_GE(widths.size(), 10u) << login.output;
    for (std::size_t width : widths) {
        EXPECT_EQ(width, widths.front()) << login.output;
    }
    // Two rows of modules a line: the code is about as tall as it is wide.
    EXPECT_NEAR(static_cast<double>(widths.size()), widths.front() / 2.0, 1.0);
}

// With nothing stored, the launch runs the device login itself, so the code prompt comes before
// the game prints the player.
TEST_F(MicrosoftLaunchCommandTest, WithoutAStoredAccountTheLaunchRunsTheDeviceLoginFirst) {
    test::RunResult run = Run({"--launch", "tavrin-modern", "--account", "microsoft"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_LT(run.output.find("enter the code ABCD-"), run.output.find("player: MsPlayer\n"))
        << run.output;
    EXPECT_NE(Requests().find("POST /consumers/oauth2/v2.0/devicecode"), std::string::npos);
}

// In the "short" scenario, the launch refreshes with grant_type=refresh_token and does not prompt
// for a code.
TEST_F(MicrosoftLaunchCommandTest, ATokenNearItsExpiryIsRefreshedBeforeTheLaunch) {
    WriteSettings("short");
    ASSERT_EQ(Run({"--login", "microsoft"}).status, 0);
    test::RunResult run = Run({"--launch", "tavrin-modern", "--account", "microsoft"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("enter the code"), std::string::npos) << run.output;
    EXPECT_NE(Text("record/token-bodies.log").find("grant_type=refresh_token"), std::string::npos);
    EXPECT_NE(run.output.find("player: MsPlayer\n"), std::string::npos) << run.output;
}

// The game prints the token it got (the fake game, on purpose): the mask hides it everywhere.
TEST_F(MicrosoftLaunchCommandTest, TheTokenTheGamePrintsIsMasked) {
    // Uses the fake JVM and fake game instead of the demo ones. The fake game prints the session
    // with its token, and the output must show only the mask.
    WriteSettings("ok", test::FakeJavaPath());
    test::InstallFakeGame(m_dir.Path() / "app/.minecraft");
    ASSERT_EQ(Run({"--login", "microsoft"}).status, 0);
    test::RunResult run = Run({"--launch", test::kFakeGameVersion, "--account", "microsoft"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(std::string("Session ID is token:********:") + kPlayerUuid),
              std::string::npos)
        << run.output;
    ExpectNoTokenIn("stdout", run.output);
    ExpectNoTokenIn("launch log", Text("app/.minecraft/Mireltlog.log"));
}

// clientId selects the fake's scenario, and says is the reason the program must print.
struct FailureRow {
    const char* clientId;
    std::string says;
};

class MicrosoftLoginFailures : public MicrosoftLaunchCommandTest,
                               public ::testing::WithParamInterface<FailureRow> {};

// Both --login and a launch exit with status 2 and the reason; the launch prefixes it with "login:
// " and starts no game process.
TEST_P(MicrosoftLoginFailures, EndWithTheReasonAndStartNothing) {
    WriteSettings(GetParam().clientId);
    test::RunResult login = Run({"--login", "microsoft"});
    EXPECT_EQ(login.status, 2) << login.output;
    EXPECT_NE(login.output.find(GetParam().says), std::string::npos) << login.output;
    test::RunResult run = Run({"--launch", "tavrin-demo", "--account", "microsoft"});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("login: " + GetParam().says), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("started as process"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Services, MicrosoftLoginFailures,
                         ::testing::Values(FailureRow{"declined", kDeviceLoginDeclinedText},
                                           FailureRow{"xsts-2148916238",
                                                      XboxErrorText(2148916238ULL)},
                                           FailureRow{"noprofile-owned", kNoPlayerNameText},
                                           FailureRow{"mc403", kMinecraftAppNotAllowedText}),
                         [](const auto& info) {
                             // gtest test names allow only letters, digits and underscores, so
                             // "xsts-2148916238" becomes "xsts_2148916238".
                             std::string name = info.param.clientId;
                             for (char& c : name) {
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

// An empty client id stops the login with a message naming the MicrosoftClientId setting, before
// any request.
TEST_F(MicrosoftLaunchCommandTest, WithoutAClientIdTheLoginSaysWhatToSet) {
    WriteSettings("");
    test::RunResult login = Run({"--login", "microsoft"});
    EXPECT_EQ(login.status, 2) << login.output;
    EXPECT_NE(login.output.find("MicrosoftClientId"), std::string::npos) << login.output;
    EXPECT_EQ(Requests(), "");
}

// warned says whether the "3 to 16 characters" warning is expected for this name.
struct OfflineRow {
    const char* version;
    const char* name;
    const char* uuid;  // md5("OfflinePlayer:" + name) as version 3, computed apart
    bool warned;
};

class OfflineLaunchTest : public MicrosoftLaunchCommandTest,
                          public ::testing::WithParamInterface<OfflineRow> {};

// An offline launch sends no request to the fake. The game gets the name-based id, user type
// mojang and a 32-character access token. Only the unusual name is warned about.
TEST_P(OfflineLaunchTest, PlaysWithTheNameBasedUuidAndWarnsOfAnUnusualName) {
    const OfflineRow& row = GetParam();
    test::RunResult run = Run({"--launch", row.version, "--player", row.name});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(std::string("player: ") + row.name + "\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(std::string("uuid: ") + row.uuid + "\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("user type: mojang\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("access token: given, 32 characters"), std::string::npos)
        << run.output;
    // "Command Line" is 12 characters, inside 3 to 16, so its warning comes from something other
    // than its length.
    EXPECT_EQ(run.output.find("3 to 16 characters") != std::string::npos, row.warned) << run.output;
    EXPECT_EQ(Requests(), "");
}

// Rows are named by index because the player names may contain spaces, which test names cannot.
INSTANTIATE_TEST_SUITE_P(Names, OfflineLaunchTest,
                         ::testing::Values(OfflineRow{"tavrin-modern", "Steve",
                                                      "5627dd98e6be3c21b8a8e92344183641", false},
                                           OfflineRow{"tavrin-demo", "Steve",
                                                      "5627dd98e6be3c21b8a8e92344183641", false},
                                           OfflineRow{"tavrin-modern", "Command Line",
                                                      "7a44bd3240153fb393ae84974ea2c716", true}),
                         [](const auto& info) { return "row" + std::to_string(info.index); });

// An empty --player value ends with status 2 and "no player name", and no game is started.
TEST_F(MicrosoftLaunchCommandTest, AnEmptyPlayerNameIsRefused) {
    test::RunResult run = Run({"--launch", "tavrin-demo", "--player", ""});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("no player name"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("started as process"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace tavrin
