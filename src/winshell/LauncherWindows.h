#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "winshell/LauncherFrame.h"
#include "winshell/WindowMask.h"

namespace tavrin::winshell {

// The launcher's two windows on Windows: the main window, and the settings window opened
// over the mask. They draw and forward the player's clicks.
//
// Window thread only.
class LauncherWindows {
  public:
    // `programDirectory` holds the settings file and the background cache.
    explicit LauncherWindows(std::string programDirectory);
    ~LauncherWindows();

    LauncherFrame& Main() { return *m_main; }
    // The settings window while it is open, else none.
    LauncherFrame* Settings() { return m_settings.get(); }
    // The mask over the main window while the settings window is open, else none.
    HWND Mask() const { return m_mask ? m_mask->Handle() : nullptr; }

    void Show();

  private:
    void OnMainCommand(int id);
    void OnSettingsCommand(int id);
    void OpenSettings();
    void CloseSettings();

    std::string m_programDirectory;
    std::unique_ptr<LauncherFrame> m_main;
    std::unique_ptr<LauncherFrame> m_settings;
    std::unique_ptr<WindowMask> m_mask;
};

// Runs the windows until the program ends; the exit status.
int RunLauncherWindows();

}  // namespace tavrin::winshell
