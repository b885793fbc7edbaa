#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frontend/CrashReport.h"
#include "frontend/Notice.h"

namespace tavrin {

class GameOutputRing;

// What the main window's boxes hold when the player presses a button.
struct MainWindowForm {
    std::string account;      // the e-mail (or account name) box
    std::string password;     // the password box
    std::string versionText;  // the text the version box shows (it is editable)
    int versionIndex = -1;    // the entry of the version list selected, -1 for none
};

// How a launch that was accepted came to its end in the window.
enum class LaunchFinish {
    GameStarted,         // the game runs; the title is the caption again
    NotStarted,          // the launch road failed; its notice is shown
    StoppedByLogin,      // the login failed; its notice is shown
    CharacterCancelled,  // the player cancelled the character question
};

// The main window as the logic sees it: what it can show and ask. A view implements each
// method in a few lines with no decisions of its own; it forwards the window's buttons to
// MainWindowLogic (OnLaunchClicked, OnSettingsClicked, OnLogClicked, OnCloseClicked) and
// tells it when the window has first been painted (StartStartupWork).
//
// Every method is called on the UI thread.
class MainWindowView {
  public:
    virtual ~MainWindowView() = default;

    // The boxes as they are now.
    virtual MainWindowForm ReadForm() const = 0;
    // Puts `account` into the e-mail box.
    virtual void ShowAccount(const std::string& account) = 0;
    // Puts `password` into the password box.
    virtual void ShowPassword(const std::string& password) = 0;
    // Fills the version list with `versions` in order and selects `selected` (-1: none). With
    // no versions the box's text reads `emptyText`.
    virtual void ShowVersions(const std::vector<std::string>& versions, int selected,
                              const std::string& emptyText) = 0;
    // Shows the player's head from encoded picture bytes (PNG or JPEG) scaled to the avatar
    // square; bytes that are no readable picture show as an empty (transparent) square.
    virtual void ShowAvatar(const std::string& picture) = 0;
    // Shows the account service's name right of the e-mail box (`apiRoot` as its tooltip) and
    // `accountLabel` as the e-mail box's label.
    virtual void ShowAccountService(const std::string& serviceName, const std::string& apiRoot,
                                    const std::string& accountLabel) = 0;
    // Puts `title` into the title strip.
    virtual void ShowTitle(const std::string& title) = 0;
    // Shows a message box over the window without waiting for it.
    virtual void ShowNotice(const Notice& notice) = 0;
    // Asks which of `names` to play ("选择角色") without waiting; later calls `answer` once
    // with the index chosen, or -1 when the player cancelled.
    virtual void AskCharacter(const std::vector<std::string>& names,
                              std::function<void(int index)> answer) = 0;
    // Starts putting the blurred background picture behind the window (the view's own work:
    // decoding and drawing are the toolkit's) and calls `shown` once it is there or has
    // failed.
    virtual void StartBackground(std::function<void()> shown) = 0;
    // Every piece of the start has arrived: the view announces it once the window has shown
    // it all (the memory the start used may go back then).
    virtual void StartupWorkDone() = 0;
    // Opens the crash dialog with `report`, replacing the one open before.
    virtual void ShowCrashReport(const CrashReport& report) = 0;
    // Opens the game output window over `ring`, or raises the open one.
    virtual void ShowOutputWindow(GameOutputRing& ring) = 0;
    // Opens the settings window over the mask, or raises the open one.
    virtual void OpenSettings() = 0;
    // Ends the program (after the logic has saved).
    virtual void EndProgram() = 0;

    // Told for the tests and the start-up code that follow the window; nothing to show.
    virtual void LaunchFinished(LaunchFinish how, const std::string& status) {
        (void)how;
        (void)status;
    }
    virtual void GameHasEnded(bool crashReportShown) { (void)crashReportShown; }
};

}  // namespace tavrin
