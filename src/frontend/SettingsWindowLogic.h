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
inline constexpr const char* kMirrorAddressHint = "镜像地址（http 或 https）";
inline constexpr const char* kAccountServiceHint = "皮肤站地址，不用时留空";
inline constexpr const char* kBadMirrorAddress =
    "请填写以 http:// 或 https:// 开头的镜像地址，例如 https://mirror.example.com";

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
    // "安装版本": the install window opens over this one.
    void OnInstallClicked() { m_view.OpenInstallWindow(); }
    // The player chose entry `index` of the download source list.
    void OnDownloadSourceChosen(int index);
    // Saves the boxes and closes the window; only the first call saves. A custom mirror whose
    // address is no http(s) URL is not saved: a notice says so and the window stays open.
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
    // The download source row for the DownloadSource setting `stored`, and back: the setting
    // for the row, empty when a custom mirror's address is no http(s) URL.
    static void ShowDownloadSource(const std::string& stored, SettingsForm& form);
    static std::string DownloadSourceSetting(const SettingsForm& form);

  private:
    SettingsWindowView& m_view;
    Scheduler& m_scheduler;
    const FrontendServices& m_services;
    std::vector<JavaListEntry> m_javaList;  // the Java list's entries, in order
    SettingsForm m_shown;                   // the boxes as the window opened
    bool m_saved = false;
    LifeToken m_life;
};

}  // namespace tavrin
