/*
 * Checks that RetitleGameWindow keeps a game's X window titled while the game process runs, and
 * reports how its loop ended as a RetitleEnd. The fixture starts one Xvfb server for the whole
 * suite. Each test starts games through ChildProcess with DISPLAY set to that server, runs the
 * retitle loop on another thread with std::async, and watches window titles through a separate
 * WindowDisplay connection. A stop file lets the test end the games itself, so it can check
 * kGameEnded. The other tests cover a stop token (kStopped), a display server that only appears
 * later, and no server at all.
 */
#include "launch/Retitle.h"

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/GameWindow.h"
#include "platform/ProcessLookup.h"
#include "platform/TestProcesses.h"
#include "platform/TestTempDirectory.h"
#include "platform/TitleGames.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::TempDirectory;
using testing::WaitFor;
using testing::XvfbServer;

// The Xvfb server is shared by every test in the suite and is created only when Xvfb is available,
// so s_server may be null and SetUp must check for that first.
class RetitleTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (XvfbServer::Available()) {
            s_server = std::make_unique<XvfbServer>();
        }
    }
    static void TearDownTestSuite() { s_server.reset(); }

    // The skip comes before the assertion, so a machine without Xvfb skips these tests instead of
    // failing them; the output file and the stop file both live in m_temp.
    void SetUp() override {
        if (!XvfbServer::Available()) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        ASSERT_TRUE(s_server && s_server->Running()) << "Xvfb did not start";
        ASSERT_FALSE(m_temp.Path().empty());
    }

    static std::string Display() { return s_server->Display(); }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void; each child gets DISPLAY for the shared server and output.txt, which
    // ReadOutput later shows in failure messages.
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv) {
        auto child = std::make_unique<ChildProcess>(
            argv, std::vector<std::string>{"DISPLAY=" + Display()}, m_temp / "output.txt");
        EXPECT_TRUE(child->Started());
        return child;
    }

    // A default-constructed std::stop_token can never be stopped, so callers that pass nothing get
    // a loop that ends only when the game does.
    RetitleOptions Options(std::stop_token stop = {}) const {
        RetitleOptions options;
        options.displayName = Display();
        options.stop = stop;
        return options;
    }

    static std::unique_ptr<XvfbServer> s_server;
    TempDirectory m_temp;
};

std::unique_ptr<XvfbServer> RetitleTest::s_server;

// Both the UTF-8 and the legacy name must match, so a window that carries the title in only one of
// them still counts as untitled.
bool HasTitle(WindowDisplay& display, WindowHandle window, const std::string& title) {
    const WindowTitles titles = display.ReadWindowTitles(window);
    return titles.utf8Name == title && titles.legacyName == title;
}

// What the games wrote (a regular file the test owns), for failure messages.
std::string ReadOutput(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ShellWords(const std::vector<std::string>& argv) {
    std::string text;
    for (const std::string& arg : argv) {
        text += " '" + arg + "'";
    }
    return text;
}

// How the launcher's game runs: a Java program of its own, one started by a wrapper process
// (the window belongs to a child), or an LWJGL 2 window without _NET_WM_PID.
struct GameRow {
    // Builds the game's argv from the title the game sets for itself and the stop file that ends
    // it.
    const char* name;
    std::vector<std::string> (*command)(const std::string& title, const std::string& stopFile);
    // The title the retitle loop must keep on the game's window.
    const char* title;
};

const GameRow kGames[] = {
    {"JavaWindow",
     [](const std::string& title, const std::string& stop) {
         return testing::AwtTitleGame(title, 700, 30000, stop);
     },
     "My Server 1.12.2"},
    {"JavaWindowOfAWrapperChild",
     [](const std::string& title, const std::string& stop) {
         // The trailing "; true" keeps sh running as the parent instead of replacing itself with
         // the game, so the window belongs to a child of the launched pid.
         return std::vector<std::string>{
             "sh", "-c", ShellWords(testing::AwtTitleGame(title, 700, 30000, stop)) + "; true"};
     },
     "\xE6\x88\x91\xE7\x9A\x84\xE4\xB8\x96\xE7\x95\x8C"},
    {"LwjglWindow",
     [](const std::string& title, const std::string& stop) {
         return testing::LwjglTitleGame(title, 700, 30000, stop);
     },
     "Caf\xC3\xA9"},
};

class RetitleGameTest : public RetitleTest, public ::testing::WithParamInterface<GameRow> {};

TEST_P(RetitleGameTest, KeepsTheGamesWindowTitledUntilTheGameEnds) {
    // Only the LWJGL row needs LWJGL 2; the other rows still run without it.
    if (std::string(GetParam().name) == "LwjglWindow" && !testing::LwjglAvailable()) {
        GTEST_SKIP() << "LWJGL 2 is not installed";
    }
    const std::string title = GetParam().title;
    const std::string stopFile = m_temp / "stop";
    // Another Java program with a window, running before the launch: not the game.
    auto bystander = Start(testing::AwtTitleGame("Bystander", 0, 30000, stopFile));
    auto game = Start(GetParam().command("Demo", stopFile));

    // The lambda captures by reference; game and the fixture outlive the future because the test
    // waits on it before returning.
    std::future<RetitleEnd> retitling = std::async(
        std::launch::async, [&] { return RetitleGameWindow(title, game->Pid(), Options()); });

    // A busy server may refuse a new connection for a moment: wait for it.
    std::unique_ptr<WindowDisplay> connection;
    // Each attempt opens a new connection and replaces the one that failed.
    ASSERT_TRUE(WaitFor(
        [&] {
            connection = std::make_unique<WindowDisplay>(Display());
            return connection->IsOpen();
        },
        5s));
    WindowDisplay& observer = *connection;
    WindowHandle gameWindow = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            // Searches the whole process tree because in the wrapper row the window belongs to a
            // child of the launched pid; the assignment inside the lambda keeps the handle it
            // found.
            return (gameWindow = observer.FindProcessWindow(ProcessTree(game->Pid()), 50)) != 0;
        },
        20s))
        << "no game window; the games said:\n"
        << ReadOutput(m_temp / "output.txt");
    EXPECT_TRUE(WaitFor([&] { return HasTitle(observer, gameWindow, title); }, 10s))
        << "the game's window never got the title";
    // The game puts its own title back now and then, and gets ours again.
    EXPECT_TRUE(
        WaitFor([&] { return observer.ReadWindowTitles(gameWindow).utf8Name == "Demo"; }, 10s))
        << "the game never reset its title; the games said:\n"
        << ReadOutput(m_temp / "output.txt");
    EXPECT_TRUE(WaitFor([&] { return HasTitle(observer, gameWindow, title); }, 5s))
        << "the title did not come back after the game reset it";

    // The bystander must keep its own title, which shows that the loop picks the window by the
    // game's process and not just any Java window.
    const WindowHandle bystanderWindow = observer.FindProcessWindow(bystander->Pid(), 10000);
    ASSERT_NE(bystanderWindow, 0u);
    EXPECT_TRUE(HasTitle(observer, bystanderWindow, "Bystander"));
    // wait_for(0s) checks the future without blocking; timeout means the loop is still running.
    EXPECT_EQ(retitling.wait_for(0s), std::future_status::timeout) << "ended while the game runs";

    // The game ends (and is not reaped yet): the loop ends with it.
    testing::WriteFile(stopFile, "stop");
    // The loop must notice the game's end within 10 s; only then are both children reaped.
    ASSERT_EQ(retitling.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(retitling.get(), RetitleEnd::kGameEnded);
    EXPECT_TRUE(game->Reap(2s));
    EXPECT_TRUE(bystander->Reap(5s));
}

INSTANTIATE_TEST_SUITE_P(Games, RetitleGameTest, ::testing::ValuesIn(kGames),
                         [](const ::testing::TestParamInfo<GameRow>& info) {
                             return std::string(info.param.name);
                         });

// The game is a plain sleep with no window, so the loop can only be ended by the stop request,
// which comes after 300 ms of confirmed running.
TEST_F(RetitleTest, EndsEarlyWhenAskedAndLeavesTheGameRunning) {
    ChildProcess game({"sleep", "30"});
    std::stop_source stop;
    std::future<RetitleEnd> retitling = std::async(std::launch::async, [&] {
        return RetitleGameWindow("Title", game.Pid(), Options(stop.get_token()));
    });
    EXPECT_EQ(retitling.wait_for(300ms), std::future_status::timeout);
    stop.request_stop();
    ASSERT_EQ(retitling.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(retitling.get(), RetitleEnd::kStopped);
    // Stopping the loop must not kill the game process.
    EXPECT_TRUE(ProcessAlive(game.Pid()));
}

TEST(RetitleLateDisplay, ConnectsWhenTheServerAppearsWhileTheGameRuns) {
    if (!XvfbServer::Available()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    TempDirectory temp;
    // Find a free display number, then leave it empty for now.
    std::string name;
    {
        XvfbServer probe;
        ASSERT_TRUE(probe.Running());
        name = probe.Display();
    }
    // Drops the leading colon, e.g. ":5" gives "5", which names the socket /tmp/.X11-unix/X5 that
    // the shell loop waits for.
    const std::string number = name.substr(1);
    const std::string stopFile = temp / "stop";
    // The game waits for the server and then opens its window (exec keeps its process id).
    ChildProcess game({"sh", "-c",
                       "while [ ! -S /tmp/.X11-unix/X" + number + " ]; do sleep 0.05; done; exec" +
                           ShellWords(testing::AwtTitleGame("Demo", 0, 30000, stopFile))},
                      {"DISPLAY=" + name});
    ASSERT_TRUE(game.Started());
    RetitleOptions options;
    options.displayName = name;
    std::future<RetitleEnd> retitling = std::async(
        std::launch::async, [&] { return RetitleGameWindow("Later", game.Pid(), options); });
    std::this_thread::sleep_for(300ms);  // the loop has found no server by now

    XvfbServer server(std::stoi(number));
    ASSERT_TRUE(server.Running());
    std::unique_ptr<WindowDisplay> observer;
    ASSERT_TRUE(WaitFor(
        [&] {
            observer = std::make_unique<WindowDisplay>(name);
            return observer->IsOpen();
        },
        5s));
    WindowHandle window = 0;
    ASSERT_TRUE(
        WaitFor([&] { return (window = observer->FindProcessWindow(game.Pid(), 50)) != 0; }, 20s));
    EXPECT_TRUE(WaitFor([&] { return HasTitle(*observer, window, "Later"); }, 5s));

    testing::WriteFile(stopFile, "stop");
    ASSERT_EQ(retitling.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(retitling.get(), RetitleEnd::kGameEnded);
}

// The display names a server that does not exist, so the loop can never connect and can only end
// when the sleep ends.
TEST(RetitleWithoutDisplay, WaitsForTheGameToEnd) {
    RetitleOptions options;
    options.displayName = ":59873";  // no server there
    ChildProcess game({"sleep", "0.5"});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RetitleGameWindow("Title", game.Pid(), options), RetitleEnd::kGameEnded);
    const auto took = std::chrono::steady_clock::now() - start;
    // At least 400 ms shows that the loop waited for the 0.5 s sleep instead of returning at once.
    EXPECT_GE(took, 400ms);
    EXPECT_LT(took, 15s);  // it noticed the end, not a time-out of its own

    // A game that is already gone: before the first pause (a minute here) is taken.
    ASSERT_TRUE(game.Reap(10s));
    options.pause = std::chrono::minutes(1);
    const auto again = std::chrono::steady_clock::now();
    // Pid 0 after the reap stands for a game that is already gone; with a one-minute pause,
    // finishing under 15 s shows the end was seen before any pause was taken.
    EXPECT_EQ(RetitleGameWindow("Title", 0, options), RetitleEnd::kGameEnded);
    EXPECT_LT(std::chrono::steady_clock::now() - again, 15s);
}

}  // namespace
}  // namespace tavrin
