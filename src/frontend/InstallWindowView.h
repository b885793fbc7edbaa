#pragma once

#include <string>
#include <vector>

#include "frontend/Notice.h"

namespace tavrin {

// The install window ("安装版本") as its logic sees it. A view implements each method in a few
// lines with no decisions of its own and forwards the window's controls to InstallWindowLogic
// (OnSnapshotsToggled for the check box, OnInstallClicked for "安装", OnCancelClicked for
// "取消", OnCloseClicked for the close button and a close by the window system).
//
// Every method is called on the UI thread.
class InstallWindowView {
  public:
    virtual ~InstallWindowView() = default;

    // Fills the list with `versions` in order; none is selected.
    virtual void ShowVersions(const std::vector<std::string>& versions) = 0;
    // The entry of the list selected, -1 for none.
    virtual int SelectedVersion() const = 0;
    // The line under the list.
    virtual void ShowStatus(const std::string& text) = 0;
    // The progress bar, 0 to 100.
    virtual void ShowProgress(int percent) = 0;
    // While installing: the list, the check box and "安装" are greyed, "取消" is not; else the
    // other way round.
    virtual void ShowInstalling(bool installing) = 0;
    virtual void ShowNotice(const Notice& notice) = 0;
    // Closes the window (the logic has cancelled what ran).
    virtual void CloseWindow() = 0;

    // Told for the tests and the window that opened this one; nothing to show.
    virtual void VersionInstalled(const std::string& versionId) { (void)versionId; }
};

}  // namespace tavrin
