#pragma once

#include <memory>
#include <string>

#include "frontend/AccountModule.h"
#include "frontend/LauncherServices.h"
#include "shell/ShellServices.h"
#include "shell/WindowMask.h"

namespace tavrin {

// Where one run of the launcher lives (LauncherPlaces).
using AppPaths = LauncherPlaces;

// The process-wide objects of the Qt windows: the shared services (settings, versions, Java
// runtimes, launch road, game process) with the account module linked in and the pictures drawn
// by QtGui, and the mask list.
//
// Created on the GUI thread before the first window. The services it hands out (Services())
// refer to these objects: whoever owns the AppGlobals keeps it alive until the windows and
// their workers have finished.
class AppGlobals {
  public:
    // `registry` tells discovery which Java runtime the system registers; null means the
    // system's own (the alternatives system's `java`).
    explicit AppGlobals(AppPaths paths, std::unique_ptr<JavaRegistry> registry = nullptr);
    ~AppGlobals();
    AppGlobals(const AppGlobals&) = delete;
    AppGlobals& operator=(const AppGlobals&) = delete;

    const AppPaths& Paths() const { return m_shared.Places(); }
    GameContext Game() const { return m_shared.Game(); }
    LauncherSettings& Settings() { return m_shared.Settings(); }
    const SettingsFile& File() const { return m_shared.File(); }
    MaskList& Masks() { return m_masks; }
    GameProcess& Process() { return m_shared.Process(); }
    // The session's player as the last login left it.
    LaunchSessionValues SessionValues() { return m_shared.Session(); }
    LauncherServices& Shared() { return m_shared; }

    // The windows' services bound to these objects and the real modules.
    ShellServices Services();

  private:
    MaskList m_masks;
    LauncherServices m_shared;
    // The logins, linked into the window module here (made over the settings file above).
    std::unique_ptr<AccountModule> m_accounts;
};

}  // namespace tavrin
