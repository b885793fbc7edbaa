#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "frontend/FrontendServices.h"
#include "frontend/InstallWindowView.h"
#include "frontend/ProgressThrottle.h"
#include "frontend/Scheduler.h"

namespace tavrin {

inline constexpr const char* kInstallCaption = "Tavrin Launcher 1.9.1 - 安装版本";
inline constexpr const char* kShowSnapshots = "显示快照版本";
inline constexpr const char* kReadingVersionList = "正在读取版本列表…";
inline constexpr const char* kVersionListFailed = "没有读到版本列表，请检查网络连接和下载源。";
inline constexpr const char* kChooseVersionToInstall = "请选择要安装的版本。";
inline constexpr const char* kInstallFailed = "安装没有完成，原因如下：";
inline constexpr const char* kInstallCancelled = "已取消安装。";
inline constexpr const char* kInstallCancelling = "正在取消…";

// What the install window does: on opening, the official version list (on a worker), its
// releases shown, the snapshots too while the check box is set; "安装" installs the selected
// version on a worker with its progress in the bar and the status line; "取消" stops it and
// leaves no partial file; closing the window cancels what runs.
//
// UI thread only. The view, scheduler and services must outlive the logic.
class InstallWindowLogic {
  public:
    InstallWindowLogic(InstallWindowView& view, Scheduler& scheduler,
                       const FrontendServices& services);
    ~InstallWindowLogic();
    InstallWindowLogic(const InstallWindowLogic&) = delete;
    InstallWindowLogic& operator=(const InstallWindowLogic&) = delete;

    // Starts reading the version list.
    void Start();

    void OnSnapshotsToggled(bool shown);
    void OnInstallClicked();
    void OnCancelClicked();
    void OnCloseClicked();

    bool Installing() const { return m_cancel != nullptr; }

    // The ids the list shows of `versions`: the releases, and the snapshots with
    // `withSnapshots`; in the list's order (newest first).
    static std::vector<std::string> ShownVersions(const std::vector<RemoteVersionEntry>& versions,
                                                  bool withSnapshots);
    // "正在安装 1.20.1… 120/3620 (35%)".
    static std::string InstallingText(const std::string& versionId,
                                      const DownloadProgress* progress);

  private:
    void ShowList();
    void InstallDone(const std::string& versionId, const Result<void>& done);

    InstallWindowView& m_view;
    Scheduler& m_scheduler;
    const FrontendServices& m_services;
    std::vector<RemoteVersionEntry> m_all;  // the whole list, as read
    std::vector<std::string> m_shown;       // the ids the list shows
    bool m_withSnapshots = false;
    // Set while an install runs; shared with its worker, which may outlive the window.
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::shared_ptr<ProgressThrottle> m_progress;
    std::shared_ptr<PostBox> m_postBox;
    LifeToken m_life;  // last: callbacks stop before anything above goes
};

}  // namespace tavrin
