#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frontend/Notice.h"

namespace tavrin {

// The settings window's boxes. Shown by the logic when the window opens; read back when it
// closes.
struct SettingsForm {
    int javaIndex = -1;    // the entry of the Java list selected, -1 for none
    std::string javaText;  // the Java box's text (what the player typed, when it is no entry)
    std::string background;
    std::string jvm;
    std::string memory;
    std::string title;
    std::string autoJoin;
    std::string high;
    std::string wide;
    std::string accountService;
    int downloadSource = 0;     // the entry of kDownloadSourceChoices selected
    std::string mirrorAddress;  // the custom mirror's root URL
};

// The download source list's entries: the official servers, the BMCLAPI mirror, and a mirror
// of the player's own at the address in the box beside it.
inline constexpr const char* kDownloadSourceChoices[] = {"官方", "BMCLAPI 镜像", "自定义镜像"};
inline constexpr int kOfficialSource = 0;
inline constexpr int kBmclapiSource = 1;
inline constexpr int kCustomMirrorSource = 2;

// One entry of the Java list: what it reads and the executable it stands for (empty: the
// automatic choice).
struct JavaListEntry {
    std::string text;
    std::string path;
};

// A file-open dialog. The folder is empty for the player's home folder.
struct FileQuestion {
    std::string title;
    std::string fileName;    // preselected file name
    std::string filterName;  // what the filter is called
    std::string filterGlob;  // the file names it lets through ("java", "*")
    std::string directory;
};

// The settings window as the logic sees it. A view implements each method in a few lines
// with no decisions of its own and forwards the window's buttons to SettingsWindowLogic
// (OnBrowseJavaClicked, OnBrowseBackgroundClicked, OnDownloadSourceChosen, OnInstallClicked for
// "安装版本", OnDoneClicked for
// "完成设置", the close button and a close by the window system alike).
//
// Every method is called on the UI thread.
class SettingsWindowView {
  public:
    virtual ~SettingsWindowView() = default;

    virtual SettingsForm ReadForm() const = 0;
    // Fills every box but the Java list from `form`; `memoryHint` is shown greyed in the empty
    // heap box (empty: no hint).
    virtual void ShowForm(const SettingsForm& form, const std::string& memoryHint) = 0;
    // Fills the Java list with `choices` in order and selects `selected`.
    virtual void ShowJavaList(const std::vector<JavaListEntry>& choices, int selected) = 0;
    // Adds `choice` at the end of the Java list and selects it.
    virtual void AddJavaEntry(const JavaListEntry& choice) = 0;
    virtual void ShowBackgroundPath(const std::string& path) = 0;
    virtual void ShowNotice(const Notice& notice) = 0;
    // Opens a file dialog without waiting; later calls `chosen` with the picked file's path.
    // A cancelled dialog never calls it.
    virtual void ChooseFile(const FileQuestion& question,
                            std::function<void(const std::string& path)> chosen) = 0;
    // Starts putting the blurred background picture behind the window (the view's own work).
    virtual void StartBackground() = 0;
    // Opens the install window ("安装版本") over this one, or raises the open one.
    virtual void OpenInstallWindow() = 0;
    // Lets the player type into the mirror address box, or greys it out.
    virtual void EnableMirrorAddress(bool enabled) = 0;
    // Removes the mask over the main window and closes this window (the logic has saved).
    virtual void CloseWindow() = 0;
};

}  // namespace tavrin
