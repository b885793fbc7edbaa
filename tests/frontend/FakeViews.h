/*
 * Fake window views for the frontend logic tests. Each one records what the logic asks it to show
 * in plain public fields that a test reads afterwards. Where a real window would update its own
 * boxes, the fake changes its form instead, so a later ReadForm returns what was last shown.
 * FakeMainView stamps every title with the FakeScheduler's manual clock, and it holds that
 * scheduler by reference, so the scheduler must outlive it. Some dialog answers are kept for the
 * test to give later (the character question). Others are given at once, inside the call (the
 * settings window's file chooser).
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FakeScheduler.h"
#include "frontend/GameOutputFeed.h"
#include "frontend/InstallWindowView.h"
#include "frontend/MainWindowView.h"
#include "frontend/SettingsWindowView.h"

namespace tavrin::test {

// A title as the strip showed it, and when (on the scheduler's manual clock).
struct ShownTitle {
    // Milliseconds on the scheduler's manual clock, read from Now() when ShowTitle ran.
    std::int64_t at = 0;
    std::string text;
    // The defaulted equality lets a test compare the whole titles vector against expected time and
    // text pairs.
    bool operator==(const ShownTitle&) const = default;
};

// Records what the logic asks the main window to show; its boxes are plain fields.
class FakeMainView : public MainWindowView {
  public:
    // The scheduler is only read for its clock; it is held by reference, not owned.
    explicit FakeMainView(FakeScheduler& scheduler) : m_scheduler(scheduler) {}

    MainWindowForm form;
    std::vector<ShownTitle> titles;
    std::vector<Notice> notices;
    std::vector<std::string> versions;
    // -2 marks "never shown". StartVersionIndex can hand ShowVersions -1 for an empty list, so -1
    // could not serve as that mark.
    int selectedVersion = -2;
    std::string versionsEmptyText;
    bool versionsShown = false;
    std::vector<std::string> avatars;
    std::string serviceName, serviceTooltip, accountLabel = "邮箱";
    // The open character question: its names and where the answer goes.
    std::vector<std::string> characterNames;
    // Set by AskCharacter and kept until the test calls it with the chosen index; a later question
    // replaces both the names and the answer.
    std::function<void(int)> answerCharacter;
    // The test calls this itself to stand for the moment the window finished showing the
    // background.
    std::function<void()> backgroundShown;  // set while the background is being made
    int startupDone = 0;
    std::vector<CrashReport> crashReports;
    // Points at the logic's ring and does not own it; it stays null until ShowOutputWindow runs.
    GameOutputRing* outputWindow = nullptr;
    int settingsOpened = 0;
    int programEnded = 0;
    std::vector<LaunchFinish> finishes;
    std::vector<bool> gameEnds;

    MainWindowForm ReadForm() const override { return form; }
    void ShowAccount(const std::string& account) override { form.account = account; }
    void ShowPassword(const std::string& password) override { form.password = password; }
    // Mirrors a combo box by also updating the form. With an empty list the text is emptyText.
    // Otherwise it is the selected entry when the index is in range, else empty. Example:
    // {"a","b"} with 1 gives "b"; with -1 it gives "".
    void ShowVersions(const std::vector<std::string>& list, int selected,
                      const std::string& emptyText) override {
        versions = list;
        selectedVersion = selected;
        versionsEmptyText = emptyText;
        versionsShown = true;
        form.versionIndex = selected;
        form.versionText = list.empty() ? emptyText
                           : selected >= 0 && selected < static_cast<int>(list.size())
                               ? list[static_cast<std::size_t>(selected)]
                               : std::string();
    }
    void ShowAvatar(const std::string& picture) override { avatars.push_back(picture); }
    void ShowAccountService(const std::string& name, const std::string& apiRoot,
                            const std::string& label) override {
        serviceName = name;
        serviceTooltip = apiRoot;
        accountLabel = label;
    }
    // The stamp makes the length of each wait visible: a title shown after a 500 ms timer fires
    // carries 500 more than the one before.
    void ShowTitle(const std::string& title) override {
        titles.push_back({m_scheduler.Now(), title});
    }
    void ShowNotice(const Notice& notice) override { notices.push_back(notice); }
    void AskCharacter(const std::vector<std::string>& names,
                      std::function<void(int)> answer) override {
        characterNames = names;
        answerCharacter = std::move(answer);
    }
    void StartBackground(std::function<void()> shown) override { backgroundShown = shown; }
    void StartupWorkDone() override { ++startupDone; }
    void ShowCrashReport(const CrashReport& report) override { crashReports.push_back(report); }
    void ShowOutputWindow(GameOutputRing& ring) override { outputWindow = &ring; }
    void OpenSettings() override { ++settingsOpened; }
    void EndProgram() override { ++programEnded; }
    // Only the kind of finish is kept; the accompanying text is dropped.
    void LaunchFinished(LaunchFinish how, const std::string&) override { finishes.push_back(how); }
    void GameHasEnded(bool crashReportShown) override { gameEnds.push_back(crashReportShown); }

  private:
    FakeScheduler& m_scheduler;
};

// Records what the logic asks the settings window to show; its boxes are plain fields.
class FakeSettingsView : public SettingsWindowView {
  public:
    SettingsForm form;
    std::string memoryHint;
    std::vector<JavaListEntry> javaList;
    bool javaShown = false;
    std::vector<Notice> notices;
    std::vector<FileQuestion> questions;
    std::string nextChosenFile;  // empty: the dialog is cancelled
    int backgroundsStarted = 0;
    int closed = 0;
    bool mirrorEnabled = false;
    int installWindowsOpened = 0;

    SettingsForm ReadForm() const override { return form; }
    // Replaces the whole form but restores javaIndex, which only ShowJavaList and AddJavaEntry
    // set. Without this, a ShowForm after the Java list arrived would lose that selection.
    void ShowForm(const SettingsForm& shown, const std::string& hint) override {
        const int javaIndex = form.javaIndex;
        form = shown;
        form.javaIndex = javaIndex;  // the Java list is filled on its own
        memoryHint = hint;
    }
    // Reads choices[selected] to fill the text, so `selected` has to lie inside `choices`.
    void ShowJavaList(const std::vector<JavaListEntry>& choices, int selected) override {
        javaList = choices;
        javaShown = true;
        form.javaIndex = selected;
        form.javaText = choices[static_cast<std::size_t>(selected)].text;
    }
    // An added entry becomes the selection: with three entries listed, the new one gets index 3.
    void AddJavaEntry(const JavaListEntry& choice) override {
        javaList.push_back(choice);
        form.javaIndex = static_cast<int>(javaList.size()) - 1;
        form.javaText = choice.text;
    }
    void ShowBackgroundPath(const std::string& path) override { form.background = path; }
    void ShowNotice(const Notice& notice) override { notices.push_back(notice); }
    // Records every question. The choice is delivered synchronously, and only when nextChosenFile
    // is set; an empty one stands for a cancelled dialog, so `chosen` is never called.
    void ChooseFile(const FileQuestion& question,
                    std::function<void(const std::string&)> chosen) override {
        questions.push_back(question);
        if (!nextChosenFile.empty()) {
            chosen(nextChosenFile);
        }
    }
    void StartBackground() override { ++backgroundsStarted; }
    void EnableMirrorAddress(bool enabled) override { mirrorEnabled = enabled; }
    void OpenInstallWindow() override { ++installWindowsOpened; }
    void CloseWindow() override { ++closed; }
};

// Records the output window's lines.
class FakeOutputView : public GameOutputView {
  public:
    std::vector<std::string> lines;
    int clears = 0;
    int appends = 0;

    // Both calls are counted, so a test can tell a full redraw (clear, then append) from lines
    // only being added.
    void ClearLines() override {
        lines.clear();
        ++clears;
    }
    void AppendLines(const std::vector<std::string>& added) override {
        lines.insert(lines.end(), added.begin(), added.end());
        ++appends;
    }
};

// Records what the logic asks the install window to show; the selection is a plain field.
class FakeInstallView : public InstallWindowView {
  public:
    std::vector<std::vector<std::string>> lists;  // each list shown, in order
    int selected = -1;
    std::vector<std::string> statuses;
    std::vector<int> progress;
    std::vector<bool> installing;
    std::vector<Notice> notices;
    std::vector<std::string> installed;
    int closed = 0;

    // A newly shown list drops any selection, as a real list would; a test sets `selected`
    // afterwards to pick an entry.
    void ShowVersions(const std::vector<std::string>& versions) override {
        lists.push_back(versions);
        selected = -1;
    }
    // Returns whatever the test last put in `selected`, -1 when nothing is picked.
    int SelectedVersion() const override { return selected; }
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void ShowProgress(int percent) override { progress.push_back(percent); }
    void ShowInstalling(bool on) override { installing.push_back(on); }
    void ShowNotice(const Notice& notice) override { notices.push_back(notice); }
    void CloseWindow() override { ++closed; }
    void VersionInstalled(const std::string& versionId) override { installed.push_back(versionId); }
};

}  // namespace tavrin::test
