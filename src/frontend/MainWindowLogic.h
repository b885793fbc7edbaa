#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "common/Result.h"
#include "frontend/FrontendServices.h"
#include "frontend/MainWindowView.h"
#include "frontend/ProgressThrottle.h"
#include "frontend/Scheduler.h"
#include "platform/DesktopOpen.h"

namespace tavrin {

// What the main window does, step by step, with no toolkit: the start (the e-mail box, then
// after the first paint the versions, the head, the background, the change log, the
// remembered password and the account service), a launch ("the launch button was pressed with
// these inputs -> check them -> log in -> maybe ask for the character -> show each title for
// its wait -> run the road -> show the outcome"), the crash decision when the game ends, and
// the save when the window closes.
//
// A launch never blocks the UI thread: the login, the road and the skin run on workers, the
// waits between titles are timers. While one launch runs its steps, further presses of the
// launch button are ignored (LaunchRunning()).
//
// UI thread only. The view, scheduler and services must outlive the logic; the scheduler
// must drop what it still holds for the logic when the logic's window goes away.
class MainWindowLogic {
  public:
    // The account area's kinds of account: whether the chosen one logs in with the e-mail and
    // password boxes, and the login of the others. Unset: the boxes' login, always.
    struct AccountKinds {
        // True while the chosen kind logs in with the boxes (the password kind).
        std::function<bool()> loginWithBoxes;
        // The chosen kind's own login for a launch; `done` runs on the UI thread. A login the
        // player cancelled or declined gives a failed outcome with no status.
        std::function<void(std::function<void(const LoginOutcome&)> done)> loginForLaunch;
    };

    MainWindowLogic(MainWindowView& view, Scheduler& scheduler, const FrontendServices& services,
                    std::string programDirectory, DesktopOpener openWithDesktop);
    ~MainWindowLogic();
    MainWindowLogic(const MainWindowLogic&) = delete;
    MainWindowLogic& operator=(const MainWindowLogic&) = delete;

    void SetAccountKinds(AccountKinds kinds) { m_kinds = std::move(kinds); }

    // Loads the settings and shows the stored account; the rest of the start waits for
    // StartStartupWork.
    void Start();
    // Starts the start's workers and writes the change log, once (later calls do nothing).
    void StartStartupWork();

    void OnLaunchClicked();
    void OnSettingsClicked();
    // The settings window has closed: the service address may have changed there, and a
    // version may have been installed from it.
    void OnSettingsClosed();
    void OnLogClicked();
    // Saves the settings with the boxes' values, then ends the program.
    void OnCloseClicked();

    // True from an accepted press of the launch button until the title is the caption again.
    bool LaunchRunning() const { return m_launchRunning; }

    // Why a launch cannot start with `form`; empty when nothing is missing. `accountLabel` is
    // what the account box is called ("邮箱" or "账号"), `versions` the installed versions.
    // `loginWithBoxes` is false for a kind of account that does not log in with the boxes.
    static std::string MissingLaunchInput(const MainWindowForm& form,
                                          const std::string& accountLabel,
                                          const std::vector<std::string>& versions,
                                          bool loginWithBoxes = true);

  private:
    bool LoginWithBoxes() const { return !m_kinds.loginWithBoxes || m_kinds.loginWithBoxes(); }
    void StartupJobDone();
    void ShowAccountService(const AccountServiceView& view);
    void RefreshAccountService();
    void RefreshVersions();
    // The login of a launch: the boxes' account and password at the services' login. Kept a
    // step of its own, so other kinds of account can log in differently.
    void LaunchStepLogin(const MainWindowForm& form, const LaunchInputs& inputs);
    void LaunchStepLoggedIn(const LaunchInputs& inputs, const LoginOutcome& login);
    void AskCharacter(const LaunchInputs& inputs, const std::vector<std::string>& characters);
    void LaunchStepRoad(const LaunchInputs& inputs);
    void StopFileTitle();
    void LaunchStepStarted(const Result<int>& started);
    void LaunchStepsDone(int gamePid);
    void WatchGame(int gamePid);
    void ShowGameEnd(const GameEnd& end);

    MainWindowView& m_view;
    Scheduler& m_scheduler;
    const FrontendServices& m_services;
    std::string m_programDirectory;
    DesktopOpener m_openWithDesktop;
    std::vector<std::string> m_versions;  // the installed versions, as listed at start
    std::string m_accountLabel;
    AccountKinds m_kinds;
    bool m_launchRunning = false;
    bool m_startupWorkStarted = false;
    int m_startupJobsLeft = 0;  // start-up workers that have not delivered yet
    // Keeps the game window's title while the game runs; stopped when a newer launch takes
    // over or the logic goes away.
    std::jthread m_titleKeeper;
    // Waits for the latest launched game to end; replaced by a newer launch's watcher and
    // stopped when the logic goes away (the game keeps running).
    std::jthread m_gameWatcher;
    // The file step's title of the running launch; stopped once a later title takes over.
    std::shared_ptr<ProgressThrottle> m_fileTitle;
    // Where the road's and the watcher's threads post; closed first when the logic goes.
    std::shared_ptr<PostBox> m_postBox;
    LifeToken m_life;  // last: callbacks stop before anything above goes
};

}  // namespace tavrin
