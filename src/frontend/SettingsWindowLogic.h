#pragma once

#include <string>
#include <vector>

#include "frontend/FrontendServices.h"
#include "frontend/Scheduler.h"
#include "frontend/SettingsWindowView.h"

namespace tavrin {

inline constexpr const char* kSettingsCaption = "Tavrin Launcher 1.9.1 - 设置";
inline constexpr const char* kJvmPlaceholder = "按需填写";
inline constexpr const char* kNoJava = "没有找到您的Java。";
// The first entry of the Java list: no runtime of the player's choice (an empty JavaPath),
// the launch takes the one that suits the version. It reads kNoJava when none was found.
inline constexpr const char* kAutomaticJava = "自动选择（推荐）";
inline constexpr const char* kAppliesAfterReload = "这些更改将在重载后应用。";

// What the settings window does: on opening, the boxes from the settings record, the Java
// runtimes of this machine (on a worker, each with its version) and the settings file read
// again; the two file choosers; and on closing, however it closes, the boxes saved into the
// record and the file. There is no way to close it without saving.
//
// UI thread only. The view, scheduler and services must outlive the logic.
class SettingsWindowLogic {
  public:
    SettingsWindowLogic(SettingsWindowView& view, Scheduler& scheduler,
                        const FrontendServices& services);
    SettingsWindowLogic(const SettingsWindowLogic&) = delete;
    SettingsWindowLogic& operator=(const SettingsWindowLogic&) = delete;

    // Shows the boxes and starts the workers.
    void Start();

    void OnBrowseJavaClicked();
    void OnBrowseBackgroundClicked();
    // Saves the boxes and closes the window; only the first call saves.
    void OnDoneClicked();
    bool Saved() const { return m_saved; }

    // What the two file dialogs show, in this system's form.
    static FileQuestion JavaQuestion();
    static FileQuestion BackgroundQuestion();

    // The record after the boxes of `form` were saved over `current`, given the Java list's
    // entries: an emptied box leaves its setting as it was, the Java entry stands for its path.
    static SettingsValues ValuesFromForm(SettingsValues current, const SettingsForm& form,
                                         const std::vector<JavaListEntry>& javaList);
    // The boxes for `values`.
    static SettingsForm FormFromValues(const SettingsValues& values);

  private:
    SettingsWindowView& m_view;
    Scheduler& m_scheduler;
    const FrontendServices& m_services;
    std::vector<JavaListEntry> m_javaList;  // the Java list's entries, in order
    bool m_saved = false;
    LifeToken m_life;
};

}  // namespace tavrin
