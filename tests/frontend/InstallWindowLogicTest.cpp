// The install window's logic through a fake view, a fake scheduler and services that answer
// from fields: the list and its filter, an install with its progress, a cancel, the failures.
#include "frontend/InstallWindowLogic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "FakeScheduler.h"
#include "FakeViews.h"

namespace tavrin::test {
namespace {

// Each service answers from a field of this fixture, so a test sets remote, listError, reports,
// waitForCancel or installResult before Open or a click. Members are built in declaration order,
// so view, scheduler and services exist before logic is made from them, but the service lambdas
// are assigned in the constructor body, after logic's initializer has already run.
class InstallLogicTest : public ::testing::Test {
  protected:
    InstallLogicTest() {
        // A non-empty listError turns the list into a failure; otherwise the whole remote list
        // comes back, unfiltered.
        services.listRemoteVersions = [this]() -> Result<std::vector<RemoteVersionEntry>> {
            if (!listError.empty()) {
                return MakeError(listError);
            }
            return remote;
        };
        // The id is recorded under the mutex because the test thread reads asked while the install
        // may still be running elsewhere.
        services.installVersion = [this](
                                      const std::string& id,
                                      const std::function<void(const DownloadProgress&)>& progress,
                                      const std::atomic<bool>& cancel) -> Result<void> {
            {
                std::lock_guard lock(mutex);
                asked.push_back(id);
            }
            // Every canned report is handed to progress, in order, before any result is returned,
            // so the progress test sees them all.
            for (const DownloadProgress& files : reports) {
                progress(files);
            }
            if (waitForCancel) {
                // A transfer that runs until it is cancelled (bounded: the test fails then).
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                // Polls the cancel flag once a millisecond. A cancel gives the "cancelled" error.
                // Reaching the ten-second deadline gives "never cancelled", so a missing cancel
                // fails the test instead of hanging it.
                while (!cancel && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                return MakeError(cancel ? "the install was cancelled" : "never cancelled");
            }
            // Without waitForCancel the result is installResult, which the failure test sets to an
            // error.
            return installResult;
        };
    }

    // The window opens and its list arrives.
    void Open() {
        logic->Start();
        // Drains the posted work so the list has reached the view before the test looks.
        scheduler.RunAll();
    }

    // Two releases, one snapshot and one old_beta. The tests expect the releases by default, the
    // snapshot only with the box ticked, and the old_beta never.
    std::vector<RemoteVersionEntry> remote = {
        {"1.21", "release"}, {"24w10a", "snapshot"}, {"1.20.1", "release"}, {"b1.7.3", "old_beta"}};
    std::string listError;
    std::vector<DownloadProgress> reports;
    bool waitForCancel = false;
    Result<void> installResult;
    std::mutex mutex;
    std::vector<std::string> asked;

    FakeScheduler scheduler;
    FakeInstallView view;
    FrontendServices services;
    std::unique_ptr<InstallWindowLogic> logic =
        std::make_unique<InstallWindowLogic>(view, scheduler, services);
};

TEST_F(InstallLogicTest, ListShowsTheReleasesAndTheSnapshotsBehindTheBox) {
    Open();
    ASSERT_FALSE(view.statuses.empty());
    EXPECT_EQ(view.statuses.front(), kReadingVersionList);
    using Ids = std::vector<std::string>;
    ASSERT_EQ(view.lists.size(), 1u);
    // Only releases, in the order the remote list gives them. Ticking the box puts 24w10a back at
    // its own place between them.
    EXPECT_EQ(view.lists[0], (Ids{"1.21", "1.20.1"}));
    logic->OnSnapshotsToggled(true);
    EXPECT_EQ(view.lists.back(), (Ids{"1.21", "24w10a", "1.20.1"}));
    logic->OnSnapshotsToggled(false);
    EXPECT_EQ(view.lists.back(), (Ids{"1.21", "1.20.1"}));
    EXPECT_EQ(view.statuses.back(), kChooseVersionToInstall);
    EXPECT_TRUE(view.notices.empty());

    // Nothing selected: "安装" says so and installs nothing.
    logic->OnInstallClicked();
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices[0].text, kChooseVersionToInstall);
    EXPECT_FALSE(logic->Installing());
    EXPECT_TRUE(asked.empty());
}

TEST_F(InstallLogicTest, InstallShowsItsProgressThenTheVersionIsInstalled) {
    reports = {{0, 3, 0, 3000, 0}, {3, 3, 3000, 3000, 0}};
    Open();
    logic->OnSnapshotsToggled(true);
    // With snapshots shown the list is {"1.21", "24w10a", "1.20.1"}, so index 1 is 24w10a.
    view.selected = 1;
    // Clears what Open recorded, so the checks below see only what the install changed.
    view.installing.clear();
    view.progress.clear();
    view.statuses.clear();
    logic->OnInstallClicked();
    EXPECT_TRUE(logic->Installing());
    logic->OnInstallClicked();  // a second press while it runs does nothing
    // Pumps the scheduler until the worker's result has been handled, then drains anything still
    // queued.
    ASSERT_TRUE(scheduler.RunUntil([this] { return !logic->Installing(); }));
    scheduler.RunAll();
    EXPECT_EQ(asked, std::vector<std::string>{"24w10a"});
    EXPECT_EQ(view.installing, (std::vector<bool>{true, false}));
    // The 3/3 report has 3000 of 3000 bytes, so it shows 100; the 0/3 report shows 0.
    EXPECT_EQ(view.progress, (std::vector<int>{0, 0, 100, 100}));
    EXPECT_EQ(view.statuses,
              (std::vector<std::string>{"正在安装 24w10a…", "正在安装 24w10a… 0/3 (0%)",
                                        "正在安装 24w10a… 3/3 (100%)", "24w10a 已安装。"}));
    EXPECT_EQ(view.installed, std::vector<std::string>{"24w10a"});
    EXPECT_TRUE(view.notices.empty());
}

TEST_F(InstallLogicTest, CancelStopsTheInstallWithoutANotice) {
    waitForCancel = true;
    Open();
    // Snapshots are off here, so index 0 is 1.21.
    view.selected = 0;
    logic->OnInstallClicked();
    // The cancel comes before the scheduler has run anything, while the fake transfer is still
    // polling.
    logic->OnCancelClicked();
    EXPECT_EQ(view.statuses.back(), kInstallCancelling);
    ASSERT_TRUE(scheduler.RunUntil([this] { return !logic->Installing(); }));
    EXPECT_EQ(view.statuses.back(), kInstallCancelled);
    EXPECT_EQ(view.installing.back(), false);
    EXPECT_EQ(view.progress.back(), 0);
    EXPECT_TRUE(view.installed.empty());
    EXPECT_TRUE(view.notices.empty());
}

TEST_F(InstallLogicTest, FailuresAreNoticedWithTheirReason) {
    installResult = MakeError("1 file is missing and cannot be had");
    Open();
    // Snapshots are off, so index 1 is 1.20.1, the version named in the status below.
    view.selected = 1;
    logic->OnInstallClicked();
    ASSERT_TRUE(scheduler.RunUntil([this] { return !logic->Installing(); }));
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices[0].kind, NoticeKind::Warning);
    EXPECT_EQ(view.notices[0].text,
              std::string(kInstallFailed) + "\n" + installResult.GetError().Describe());
    EXPECT_EQ(view.statuses.back(), "1.20.1 没有安装完成。");
    EXPECT_TRUE(view.installed.empty());

    // The list cannot be read: the notice says to look at the network and the source.
    FakeInstallView other;
    // listError is set only now, after the first logic has already read its list. The second logic
    // shares the scheduler and services but has a fresh view.
    listError = "connection refused";
    InstallWindowLogic again(other, scheduler, services);
    again.Start();
    scheduler.RunAll();
    EXPECT_TRUE(other.lists.empty());
    ASSERT_EQ(other.notices.size(), 1u);
    EXPECT_EQ(other.notices[0].text,
              std::string(kVersionListFailed) + "\n" + MakeError(listError).Describe());
}

TEST_F(InstallLogicTest, ClosingDuringAnInstallCancelsItAndTheLateResultIsDropped) {
    waitForCancel = true;
    Open();
    view.selected = 0;
    // The fake transfer polls until it is cancelled; closing the window has to supply that cancel
    // for the worker to end.
    logic->OnInstallClicked();
    logic->OnCloseClicked();
    EXPECT_EQ(view.closed, 1);
    // The logic is destroyed while the worker may still be polling. Whatever it posts afterwards
    // must not reach the view, which is why installing is still true below.
    logic.reset();  // the window goes while its worker still runs
    scheduler.RunAll();
    EXPECT_EQ(view.installing.back(), true) << "nothing reached the view after it went";
    EXPECT_TRUE(view.notices.empty());
}

}  // namespace
}  // namespace tavrin::test
