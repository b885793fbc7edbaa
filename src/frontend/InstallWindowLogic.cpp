/*
 * Drives the install window. It reads the official version list on a worker and filters it into
 * the ids the view shows. It then runs one install at a time on a worker. m_cancel doubles as the
 * "installing" state and is shared with that worker. m_progress is a ProgressThrottle that hands
 * reports through m_postBox to a UI-thread callback guarded by m_life. InstallDone clears both and
 * reports the outcome; closing or destroying only raises the cancel flag.
 */
#include "frontend/InstallWindowLogic.h"

#include <utility>

#include "frontend/FileStep.h"

namespace tavrin {

InstallWindowLogic::InstallWindowLogic(InstallWindowView& view, Scheduler& scheduler,
                                       const FrontendServices& services)
    : m_view(view),
      m_scheduler(scheduler),
      m_services(services),
      m_postBox(std::make_shared<PostBox>(scheduler)) {}

InstallWindowLogic::~InstallWindowLogic() {
    // The worker keeps its own shared copies of the flag and the throttle, so setting them here
    // stays valid even though the window is going.
    m_postBox->Close();
    if (m_progress) {
        m_progress->Stop();
    }
    if (m_cancel) {
        *m_cancel = true;  // the worker stops soon; what it fetched so far stays whole
    }
}

std::vector<std::string> InstallWindowLogic::ShownVersions(
    const std::vector<RemoteVersionEntry>& versions, bool withSnapshots) {
    std::vector<std::string> shown;
    for (const RemoteVersionEntry& version : versions) {
        // Every other type, such as old_beta or old_alpha, is never shown. For example, release
        // 1.20.1, snapshot 23w31a and old_beta b1.7 with withSnapshots false give just 1.20.1.
        if (version.type == "release" || (withSnapshots && version.type == "snapshot")) {
            shown.push_back(version.id);
        }
    }
    return shown;
}

std::string InstallWindowLogic::InstallingText(const std::string& versionId,
                                               const DownloadProgress* progress) {
    std::string text = "正在安装 " + versionId + "…";
    if (progress != nullptr) {
        text += " " + ProgressFigures(*progress);
    }
    return text;
}

void InstallWindowLogic::Start() {
    m_view.ShowInstalling(false);
    m_view.ShowProgress(0);
    m_view.ShowStatus(kReadingVersionList);
    // With no list service, the status keeps the reading text and the list stays empty.
    if (!m_services.listRemoteVersions) {
        return;
    }
    RunInBackground(m_scheduler, m_services.listRemoteVersions,
                    m_life.Guard([this](const Result<std::vector<RemoteVersionEntry>>& listed) {
                        // On failure m_all keeps what it held, so with an empty m_all a later
                        // toggle shows nothing.
                        if (!listed) {
                            m_view.ShowStatus(kVersionListFailed);
                            m_view.ShowNotice({NoticeKind::Warning, kNoticeTitle,
                                               std::string(kVersionListFailed) + "\n" +
                                                   listed.GetError().Describe()});
                            return;
                        }
                        m_all = listed.Value();
                        ShowList();
                    }));
}

void InstallWindowLogic::ShowList() {
    m_shown = ShownVersions(m_all, m_withSnapshots);
    m_view.ShowVersions(m_shown);
    m_view.ShowStatus(kChooseVersionToInstall);
}

void InstallWindowLogic::OnSnapshotsToggled(bool shown) {
    m_withSnapshots = shown;
    // During an install only the flag changes; the list the view shows is left as it is.
    if (!Installing() && !m_all.empty()) {
        ShowList();
    }
}

void InstallWindowLogic::OnInstallClicked() {
    if (Installing()) {
        return;
    }
    const int selected = m_view.SelectedVersion();
    // The view's index maps into m_shown, which ShowList fills with the same ids it hands the
    // view.
    if (selected < 0 || static_cast<std::size_t>(selected) >= m_shown.size()) {
        m_view.ShowNotice({NoticeKind::Information, kNoticeTitle, kChooseVersionToInstall});
        return;
    }
    // The id is copied by value, so the worker and callbacks never read m_shown, which a later
    // toggle may refill.
    const std::string versionId = m_shown[static_cast<std::size_t>(selected)];
    // A fresh flag for each install; its presence makes Installing() true until InstallDone resets
    // it.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_view.ShowInstalling(true);
    m_view.ShowProgress(0);
    m_view.ShowStatus(InstallingText(versionId, nullptr));
    // The bar and the line follow the transfer a few times a second.
    m_progress = std::make_shared<ProgressThrottle>(
        m_postBox, m_life.Guard([this, versionId](const DownloadProgress& files) {
            // Once cancel is requested, or InstallDone has reset the flag, late reports no longer
            // overwrite the status.
            if (m_cancel && !*m_cancel) {
                m_view.ShowProgress(ProgressPercent(files));
                m_view.ShowStatus(InstallingText(versionId, &files));
            }
        }));
    RunInBackground(
        m_scheduler,
        [install = m_services.installVersion, versionId, cancel = m_cancel,
         progress = m_progress]() -> Result<void> {
            // An unset install service fails through InstallDone like any other error.
            if (!install) {
                return MakeError("installing is not available here");
            }
            return install(
                versionId, [progress](const DownloadProgress& files) { progress->Report(files); },
                *cancel);
        },
        m_life.Guard(
            [this, versionId](const Result<void>& done) { InstallDone(versionId, done); }));
}

void InstallWindowLogic::InstallDone(const std::string& versionId, const Result<void>& done) {
    // The flag is read before it is reset. A failure after cancelling then shows the cancelled
    // status, not a warning notice.
    const bool cancelled = *m_cancel;
    m_progress->Stop();
    m_progress.reset();
    m_cancel.reset();
    m_view.ShowInstalling(false);
    if (done) {
        // The bar is set to 100 here, since the throttle may not have passed on the last report.
        m_view.ShowProgress(100);
        m_view.ShowStatus(versionId + " 已安装。");
        m_view.VersionInstalled(versionId);
        return;
    }
    m_view.ShowProgress(0);
    if (cancelled) {
        m_view.ShowStatus(kInstallCancelled);
        return;
    }
    m_view.ShowStatus(versionId + " 没有安装完成。");
    m_view.ShowNotice({NoticeKind::Warning, kNoticeTitle,
                       std::string(kInstallFailed) + "\n" + done.GetError().Describe()});
}

void InstallWindowLogic::OnCancelClicked() {
    // A second click while cancelling is ignored.
    if (!Installing() || *m_cancel) {
        return;
    }
    *m_cancel = true;
    m_view.ShowStatus(kInstallCancelling);
}

void InstallWindowLogic::OnCloseClicked() {
    // The worker is not waited for.
    if (m_cancel) {
        *m_cancel = true;
    }
    m_view.CloseWindow();
}

}  // namespace tavrin
