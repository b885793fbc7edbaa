#include "platform/GameWindow.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/TestProcesses.h"
#include "platform/TitleGames.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::WaitFor;
using testing::XvfbServer;

// One X server for the suite; every test starts the windows it needs.
class GameWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (XvfbServer::Available()) {
            s_server = std::make_unique<XvfbServer>();
        }
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override {
        if (!XvfbServer::Available()) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        ASSERT_TRUE(s_server && s_server->Running()) << "Xvfb did not start";
    }

    static std::string Display() { return s_server->Display(); }

    std::unique_ptr<ChildProcess> StartGame(const std::vector<std::string>& argv) {
        auto child =
            std::make_unique<ChildProcess>(argv, std::vector<std::string>{"DISPLAY=" + Display()});
        EXPECT_TRUE(child->Started());
        return child;
    }

    static std::unique_ptr<XvfbServer> s_server;
};

std::unique_ptr<XvfbServer> GameWindowTest::s_server;

// Waits (bounded) until the process's window is up and returns it.
WindowHandle WaitForWindow(WindowDisplay& display, const std::vector<int>& pids) {
    WindowHandle window = 0;
    WaitFor([&] { return (window = display.FindProcessWindow(pids, 100)) != 0; }, 15s);
    return window;
}

// A busy server may refuse a new connection for a moment (its queue of waiting clients is
// full); the launcher copes by trying again on its next pass, the tests by waiting.
std::unique_ptr<WindowDisplay> Connect(const std::string& name) {
    std::unique_ptr<WindowDisplay> display;
    WaitFor(
        [&] {
            display = std::make_unique<WindowDisplay>(name);
            return display->IsOpen();
        },
        5s);
    return display;
}

::Display* ConnectRaw(const std::string& name) {
    ::Display* raw = nullptr;
    WaitFor([&] { return (raw = XOpenDisplay(name.c_str())) != nullptr; }, 5s);
    return raw;
}

TEST(GameWindowWithoutServer, ReportsNoWindowWhenNoDisplayCanBeReached) {
    // A display number with no server behind it, and no display at all.
    WindowDisplay unreachable(":59873");
    EXPECT_FALSE(unreachable.IsOpen());
    EXPECT_EQ(unreachable.FindProcessWindow(getpid(), 50), 0u);
    EXPECT_FALSE(unreachable.SetWindowTitle(1, "x"));
    EXPECT_EQ(unreachable.ReadWindowTitles(1).utf8Name, "");
    EXPECT_EQ(unreachable.WindowProcessId(1), 0);

    const char* saved = std::getenv("DISPLAY");
    const std::string savedDisplay = saved ? saved : "";
    unsetenv("DISPLAY");
    WindowDisplay none;
    EXPECT_FALSE(none.IsOpen());
    EXPECT_EQ(none.FindProcessWindow(getpid(), 0), 0u);
    if (saved) {
        setenv("DISPLAY", savedDisplay.c_str(), 1);
    }
}

TEST_F(GameWindowTest, FindsTheWindowOfTheRightJavaProcessOnly) {
    auto game = StartGame(testing::AwtTitleGame("Game", 0, 20000));
    auto other = StartGame(testing::AwtTitleGame("Other", 0, 20000));
    auto connection = Connect(Display());
    WindowDisplay& display = *connection;
    ASSERT_TRUE(display.IsOpen());

    const WindowHandle gameWindow = WaitForWindow(display, {game->Pid()});
    const WindowHandle otherWindow = WaitForWindow(display, {other->Pid()});
    ASSERT_NE(gameWindow, 0u);
    ASSERT_NE(otherWindow, 0u);
    EXPECT_NE(gameWindow, otherWindow);
    EXPECT_EQ(display.ReadWindowTitles(gameWindow).utf8Name, "Game");
    EXPECT_EQ(display.ReadWindowTitles(otherWindow).utf8Name, "Other");
    EXPECT_EQ(display.WindowProcessId(gameWindow), game->Pid());

    // A set of processes finds a window of one of them.
    const WindowHandle either = display.FindProcessWindow({12345678, other->Pid()}, 100);
    EXPECT_EQ(either, otherWindow);

    // A process without windows: nothing, after the time-out and not much later.
    ChildProcess sleeper({"sleep", "30"});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(display.FindProcessWindow(sleeper.Pid(), 200), 0u);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 200ms);
    EXPECT_LT(took, 15s);  // the time-out ended the search, whatever the machine's load
}

TEST_F(GameWindowTest, FindsAnLwjglWindowThroughTheServersClientRecord) {
    if (!testing::LwjglAvailable()) {
        GTEST_SKIP() << "LWJGL 2 is not installed";
    }
    auto game = StartGame(testing::LwjglTitleGame("Lwjgl Game", 0, 20000));
    auto connection = Connect(Display());
    WindowDisplay& display = *connection;
    const WindowHandle window = WaitForWindow(display, {game->Pid()});
    ASSERT_NE(window, 0u);
    // LWJGL names its window just after showing it.
    EXPECT_TRUE(
        WaitFor([&] { return display.ReadWindowTitles(window).legacyName == "Lwjgl Game"; }, 5s));

    // The window itself names no process: only the server's record can tie it to the game.
    ::Display* raw = ConnectRaw(Display());
    ASSERT_NE(raw, nullptr);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(raw, window, XInternAtom(raw, "_NET_WM_PID", False), 0, 1, False,
                       AnyPropertyType, &type, &format, &count, &after, &data);
    EXPECT_EQ(type, static_cast<Atom>(None));
    if (data) {
        XFree(data);
    }
    XCloseDisplay(raw);
    EXPECT_EQ(display.WindowProcessId(window), game->Pid());
}

struct TitleRow {
    const char* name;
    const char* title;
};

// One game window for all rows: each row sets its title over the previous row's.
class WindowTitleTest : public GameWindowTest, public ::testing::WithParamInterface<TitleRow> {
  protected:
    static void SetUpTestSuite() {
        GameWindowTest::SetUpTestSuite();
        if (s_server && s_server->Running()) {
            s_game =
                std::make_unique<ChildProcess>(testing::AwtTitleGame("Before", 0, 60000),
                                               std::vector<std::string>{"DISPLAY=" + Display()});
        }
    }
    static void TearDownTestSuite() {
        s_game.reset();
        GameWindowTest::TearDownTestSuite();
    }
    static std::unique_ptr<ChildProcess> s_game;
};

std::unique_ptr<ChildProcess> WindowTitleTest::s_game;

TEST_P(WindowTitleTest, SetsBothTitlesSoTheyReadBackUnchanged) {
    ASSERT_TRUE(s_game && s_game->Started());
    auto connection = Connect(Display());
    WindowDisplay& display = *connection;
    const WindowHandle window = WaitForWindow(display, {s_game->Pid()});
    ASSERT_NE(window, 0u);

    const std::string title = GetParam().title;
    ASSERT_TRUE(display.SetWindowTitle(window, title));
    const WindowTitles titles = display.ReadWindowTitles(window);
    EXPECT_EQ(titles.utf8Name, title);
    EXPECT_EQ(titles.legacyName, title);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, WindowTitleTest,
    ::testing::Values(TitleRow{"Ascii", "My Game 1.12.2"}, TitleRow{"Latin1", "Caf\xC3\xA9 Welt"},
                      TitleRow{"Chinese",
                               "\xE6\x88\x91\xE7\x9A\x84\xE4\xB8\x96\xE7\x95\x8C "
                               "1.12.2 - \xE5\x8F\x8B\xE5\xA5\xBD"},
                      TitleRow{"Empty", ""}),
    [](const ::testing::TestParamInfo<TitleRow>& info) { return std::string(info.param.name); });

// A window manager that wraps each client in a frame of its own: the frame is the top-level
// window, the client with WM_STATE sits inside it, and only the client is the game's.
TEST_F(GameWindowTest, ReturnsTheClientInsideAWindowManagersFrame) {
    ::Display* raw = ConnectRaw(Display());
    ASSERT_NE(raw, nullptr);
    const Window root = DefaultRootWindow(raw);
    const Window frame = XCreateSimpleWindow(raw, root, 10, 10, 200, 150, 0, 0, 0);
    const Window client = XCreateSimpleWindow(raw, frame, 0, 20, 200, 130, 0, 0, 0);
    const Atom wmState = XInternAtom(raw, "WM_STATE", False);
    const long state[2] = {1 /* NormalState */, 0};
    XChangeProperty(raw, client, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    XMapWindow(raw, client);
    XMapWindow(raw, frame);
    XSync(raw, False);

    auto connection = Connect(Display());
    WindowDisplay& display = *connection;
    // Both windows belong to this test process; the frame must not be taken for the game's.
    EXPECT_EQ(display.FindProcessWindow(getpid(), 500), client);

    // A window that has vanished: a failed change, and the program goes on.
    XDestroyWindow(raw, frame);
    XSync(raw, False);
    EXPECT_FALSE(display.SetWindowTitle(client, "gone"));
    EXPECT_EQ(display.ReadWindowTitles(client).utf8Name, "");
    EXPECT_EQ(display.FindProcessWindow(getpid(), 50), 0u);
    EXPECT_TRUE(display.IsOpen());
    XCloseDisplay(raw);
}

TEST_F(GameWindowTest, SurvivesTheServerGoingAway) {
    XvfbServer ownServer;
    ASSERT_TRUE(ownServer.Running());
    auto connection = Connect(ownServer.Display());
    WindowDisplay& display = *connection;
    ASSERT_TRUE(display.IsOpen());
    ownServer.Stop();
    // The first request after the server died finds the connection broken; from then on
    // nothing is found and nothing ends the program.
    EXPECT_EQ(display.FindProcessWindow(getpid(), 50), 0u);
    EXPECT_FALSE(display.IsOpen());
    EXPECT_FALSE(display.SetWindowTitle(1, "x"));
    EXPECT_EQ(display.FindProcessWindow(getpid(), 0), 0u);
}

}  // namespace
}  // namespace tavrin
