#include "frontend/MainWindowLogic.h"

#include <future>
#include <memory>
#include <optional>
#include <utility>

#include "frontend/ChangeLog.h"
#include "frontend/FileStep.h"
#include "frontend/MainWindowTexts.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"

namespace tavrin {
namespace {

// What the version-list worker hands to the window.
struct VersionsAndAvatar {
    std::vector<std::string> versions;
    int selectIndex = 0;
    std::string avatar;  // encoded picture bytes
};

std::string TitleWith(const std::string& status) {
    return std::string(kMainCaption) + " - " + status;
}

}  // namespace

MainWindowLogic::MainWindowLogic(MainWindowView& view, Scheduler& scheduler,
                                 const FrontendServices& services, std::string programDirectory,
                                 DesktopOpener openWithDesktop)
    : m_view(view),
      m_scheduler(scheduler),
      m_services(services),
      m_programDirectory(std::move(programDirectory)),
      m_openWithDesktop(std::move(openWithDesktop)),
      m_accountLabel(kEMailLabel),
      m_postBox(std::make_shared<PostBox>(scheduler)) {}

MainWindowLogic::~MainWindowLogic() {
    m_postBox->Close();
    StopFileTitle();
    // The title keeper stops at its next pass; the game itself keeps running.
    m_titleKeeper.request_stop();
    m_gameWatcher.request_stop();
}

void MainWindowLogic::Start() {
    if (m_services.loadSettings) {
        m_services.loadSettings();
    }
    if (m_services.readSetting) {
        m_view.ShowAccount(m_services.readSetting(kUser));
    }
}

void MainWindowLogic::StartStartupWork() {
    if (m_startupWorkStarted) {
        return;
    }
    m_startupWorkStarted = true;

    // Worker: the installed versions, the stored selection and the player's head.
    ++m_startupJobsLeft;
    RunInBackground(
        m_scheduler,
        [listVersions = m_services.listVersions, readSetting = m_services.readSetting,
         startVersionIndex = m_services.startVersionIndex,
         cachedAvatar = m_services.cachedAvatar]() {
            VersionsAndAvatar result;
            if (listVersions) {
                result.versions = listVersions();
            }
            result.selectIndex = startVersionIndex
                                     ? startVersionIndex(result.versions)
                                     : ReadIntegerSetting(readSetting(kSelectVersion));
            if (cachedAvatar) {
                result.avatar = cachedAvatar(readSetting(kPlayerName));
            }
            return result;
        },
        m_life.Guard([this](VersionsAndAvatar r) {
            m_versions = std::move(r.versions);
            m_view.ShowVersions(m_versions, r.selectIndex, kNoVersions);
            if (LoginWithBoxes()) {
                m_view.ShowAvatar(r.avatar);  // the other kinds' heads are the account area's
            }
            StartupJobDone();
        }));
    // The blurred background: the view's own picture work. It starts after the settings are
    // loaded, so it sees the stored BackgroundImage.
    ++m_startupJobsLeft;
    m_view.StartBackground(m_life.Guard([this] { StartupJobDone(); }));

    WriteChangeLogOnce(m_programDirectory, m_openWithDesktop);

    if (m_services.accountService) {
        ++m_startupJobsLeft;
        RunInBackground(m_scheduler, m_services.accountService,
                        m_life.Guard([this](const AccountServiceView& view) {
                            ShowAccountService(view);
                            StartupJobDone();
                        }));
    }
    // The remembered password comes from the desktop's secret store, which may take a
    // moment to answer: fetch it on a worker and fill the box unless the player has already
    // typed into it.
    if (m_services.rememberedPassword) {
        ++m_startupJobsLeft;
        RunInBackground(m_scheduler, m_services.rememberedPassword,
                        m_life.Guard([this](const std::string& password) {
                            if (m_view.ReadForm().password.empty()) {
                                m_view.ShowPassword(password);
                            }
                            StartupJobDone();
                        }));
    }
}

void MainWindowLogic::StartupJobDone() {
    if (--m_startupJobsLeft == 0) {
        m_view.StartupWorkDone();
    }
}

void MainWindowLogic::RefreshAccountService() {
    if (!m_services.accountService) {
        return;
    }
    RunInBackground(
        m_scheduler, m_services.accountService,
        m_life.Guard([this](const AccountServiceView& view) { ShowAccountService(view); }));
}

void MainWindowLogic::ShowAccountService(const AccountServiceView& view) {
    m_accountLabel = view.nonEmailLogin ? kAccountNameLabel : kEMailLabel;
    m_view.ShowAccountService(view.serverName, view.apiRoot, m_accountLabel);
}

std::string MainWindowLogic::MissingLaunchInput(const MainWindowForm& form,
                                                const std::string& accountLabel,
                                                const std::vector<std::string>& versions,
                                                bool loginWithBoxes) {
    const bool noAccount = loginWithBoxes && form.account.empty();
    const bool noPassword = loginWithBoxes && form.password.empty();
    if (noAccount && noPassword) {
        return "请填写" + accountLabel + "和密码。";
    }
    if (noAccount) {
        return "请填写" + accountLabel + "。";
    }
    if (noPassword) {
        return "请填写密码。";
    }
    if (versions.empty() || form.versionText == kNoVersions) {
        return kNoLaunchableVersion;
    }
    if (form.versionText.empty()) {
        return kChooseVersion;
    }
    // Only an installed version starts: the list holds them all.
    for (const std::string& version : versions) {
        if (version == form.versionText) {
            return {};
        }
    }
    return "没有找到版本“" + form.versionText + "”。";
}

void MainWindowLogic::OnLaunchClicked() {
    if (m_launchRunning) {
        return;  // one launch at a time: the running one finishes its steps first
    }
    const MainWindowForm form = m_view.ReadForm();
    if (const std::string missing =
            MissingLaunchInput(form, m_accountLabel, m_versions, LoginWithBoxes());
        !missing.empty()) {
        m_view.ShowNotice(
            {NoticeKind::Critical, kNoticeTitle, std::string(kIncomplete) + "\n" + missing});
        return;
    }
    m_launchRunning = true;

    // The version the box names is the one played, its natives with it: the box is editable,
    // and what it shows may differ from the entry selected last. An empty Java path and heap
    // are no reason to refuse: the launch road chooses the Java runtime and the request takes
    // the machine's default heap.
    LaunchInputs inputs;
    inputs.versionId = form.versionText;
    inputs.nativesVersionId = form.versionText;
    inputs.settings = m_services.currentSettings();
    inputs.secrets = {form.password};
    LaunchStepLogin(form, inputs);
}

void MainWindowLogic::LaunchStepLogin(const MainWindowForm& form, const LaunchInputs& inputs) {
    if (!LoginWithBoxes() && m_kinds.loginForLaunch) {
        m_kinds.loginForLaunch(m_life.Guard([this, inputs](const LoginOutcome& login) {
            if (!login.succeeded && login.status.empty()) {
                m_launchRunning = false;  // the player cancelled: nothing starts
                return;
            }
            LaunchStepLoggedIn(inputs, login);
        }));
        return;
    }
    RunInBackground(
        m_scheduler,
        [authenticate = m_services.authenticate, eMail = form.account, password = form.password] {
            return authenticate(eMail, password);
        },
        m_life.Guard(
            [this, inputs](const LoginOutcome& login) { LaunchStepLoggedIn(inputs, login); }));
}

void MainWindowLogic::LaunchStepLoggedIn(const LaunchInputs& inputs, const LoginOutcome& login) {
    if (!login.characters.empty()) {
        AskCharacter(inputs, login.characters);
        return;
    }
    if (!login.succeeded) {
        // No natives, no game: the player reads why and may try again.
        m_launchRunning = false;
        m_view.ShowNotice({NoticeKind::Warning, kNoticeTitle, login.status});
        m_view.LaunchFinished(LaunchFinish::StoppedByLogin, login.status);
        return;
    }
    m_view.ShowTitle(TitleWith(login.playerName + "已登录"));
    m_scheduler.After(kLoggedInWaitMs, m_life.Guard([this, inputs] { LaunchStepRoad(inputs); }));
}

void MainWindowLogic::AskCharacter(const LaunchInputs& inputs,
                                   const std::vector<std::string>& characters) {
    m_view.AskCharacter(characters, m_life.Guard([this, inputs](int index) {
        if (index >= 0) {
            RunInBackground(
                m_scheduler, [choose = m_services.chooseCharacter, index] { return choose(index); },
                m_life.Guard([this, inputs](const LoginOutcome& login) {
                    LaunchStepLoggedIn(inputs, login);
                }));
            return;
        }
        // The waiting login is dropped; nothing starts.
        RunInBackground(
            m_scheduler, [choose = m_services.chooseCharacter] { return choose(-1); },
            [](const LoginOutcome&) {});
        m_launchRunning = false;
        m_view.LaunchFinished(LaunchFinish::CharacterCancelled, {});
    }));
}

void MainWindowLogic::LaunchStepRoad(const LaunchInputs& inputs) {
    // Runs on the worker after each step of the road and holds it until the window has shown
    // the step's title for its wait. When the window goes away meanwhile, the scheduler drops
    // the promise and the launch stops.
    const LaunchProgress progress =
        [postBox = m_postBox,
         guard = m_life.Guard(
             [this](const std::string& title, std::shared_ptr<std::promise<bool>> shown) {
                 StopFileTitle();  // the files are whole: no late progress over this title
                 m_view.ShowTitle(title);
                 m_scheduler.After(kNativesWaitMs, [shown] { shown->set_value(true); });
             })](const LaunchStepReport& report) mutable {
            std::string title;
            if (report.step == LaunchStep::NativesExtracted) {
                title = TitleWith("正在解压Native");
            } else if (!report.java.note.empty()) {
                title = TitleWith(report.java.note);
            } else {
                return true;
            }
            auto shown = std::make_shared<std::promise<bool>>();
            std::future<bool> held = shown->get_future();
            postBox->Post([guard, title, shown]() mutable { guard(title, std::move(shown)); });
            shown.reset();
            try {
                return held.get();
            } catch (const std::future_error&) {
                return false;  // the window went away before the wait ended
            }
        };
    // The skin is fetched beside the game's start; the later of it and the start-up worker
    // decides the head shown.
    if (m_services.refreshSkin) {
        RunInBackground(
            m_scheduler, m_services.refreshSkin,
            m_life.Guard([this](const std::string& avatar) { m_view.ShowAvatar(avatar); }));
    }
    // The file step's progress goes into the title strip, a few times a second at most.
    StopFileTitle();
    m_fileTitle = std::make_shared<ProgressThrottle>(
        m_postBox, m_life.Guard([this](const DownloadProgress& files) {
            m_view.ShowTitle(TitleWith(FileStepText(files)));
        }));
    LaunchInputs withFiles = inputs;
    withFiles.fileProgress = [title = m_fileTitle](const DownloadProgress& files) {
        title->Report(files);
    };
    RunInBackground(
        m_scheduler,
        [run = m_services.runLaunch, inputs = std::move(withFiles), progress] {
            return run(inputs, progress);
        },
        m_life.Guard([this](const Result<int>& started) { LaunchStepStarted(started); }));
}

void MainWindowLogic::StopFileTitle() {
    if (m_fileTitle) {
        m_fileTitle->Stop();
        m_fileTitle.reset();
    }
}

void MainWindowLogic::LaunchStepStarted(const Result<int>& started) {
    StopFileTitle();
    if (!started) {
        m_view.ShowTitle(kMainCaption);
        m_launchRunning = false;
        const std::string reason = started.GetError().Describe();
        m_view.ShowNotice(
            {NoticeKind::Warning, kNoticeTitle, std::string(kLaunchFailed) + "\n" + reason});
        m_view.LaunchFinished(LaunchFinish::NotStarted, reason);
        return;
    }
    m_view.ShowTitle(TitleWith("正在启动游戏"));
    m_scheduler.After(kStartingWaitMs, m_life.Guard([this, gamePid = started.Value()] {
        LaunchStepsDone(gamePid);
    }));
}

void MainWindowLogic::LaunchStepsDone(int gamePid) {
    m_view.ShowTitle(kMainCaption);
    const std::string gameTitle = m_services.currentSettings().gameTitle;
    if (!gameTitle.empty() && gamePid > 0 && m_services.retitleGameWindow) {
        // A newer launch's keeper replaces the older one (which stops at its next pass; the
        // older game keeps running under its own title from then on).
        m_titleKeeper =
            std::jthread([retitle = m_services.retitleGameWindow, trim = m_services.trimWorkingSet,
                          gameTitle, gamePid](std::stop_token stop) {
                retitle(gameTitle, gamePid, stop);
                if (!stop.stop_requested() && trim) {
                    trim();
                }
            });
    } else if (m_services.trimWorkingSet) {
        m_services.trimWorkingSet();
    }
    WatchGame(gamePid);
    m_launchRunning = false;
    m_view.LaunchFinished(LaunchFinish::GameStarted, {});
}

void MainWindowLogic::WatchGame(int gamePid) {
    if (gamePid <= 0 || !m_services.waitForGameEnd) {
        return;
    }
    // A thread of its own, not a pool worker: the wait lasts as long as the game runs.
    m_gameWatcher = std::jthread([postBox = m_postBox, wait = m_services.waitForGameEnd, gamePid,
                                  show = m_life.Guard([this](const GameEnd& end) {
                                      ShowGameEnd(end);
                                  })](std::stop_token stop) mutable {
        std::optional<GameEnd> end = wait(gamePid, stop);
        if (end && !stop.stop_requested()) {
            // To the UI thread; dropped if the window is gone by then.
            postBox->Post([show, end = *end]() mutable { show(end); });
        }
    });
}

void MainWindowLogic::ShowGameEnd(const GameEnd& end) {
    const bool crashed = GameCrashed(end);
    if (crashed) {
        m_view.ShowCrashReport(MakeCrashReport(end));
    }
    m_view.GameHasEnded(crashed);
}

void MainWindowLogic::OnLogClicked() {
    GameOutputRing* ring = m_services.gameOutput ? m_services.gameOutput() : nullptr;
    if (ring != nullptr) {
        m_view.ShowOutputWindow(*ring);
    }
}

void MainWindowLogic::OnSettingsClicked() {
    m_view.OpenSettings();
}

void MainWindowLogic::OnSettingsClosed() {
    RefreshAccountService();
    RefreshVersions();
}

void MainWindowLogic::RefreshVersions() {
    if (!m_services.listVersions) {
        return;
    }
    // A version installed from the settings window joins the list; the box keeps what it
    // names when that is still installed.
    RunInBackground(
        m_scheduler,
        [listVersions = m_services.listVersions, startVersionIndex = m_services.startVersionIndex] {
            std::pair<std::vector<std::string>, int> listed{listVersions(), -1};
            if (startVersionIndex) {
                listed.second = startVersionIndex(listed.first);
            }
            return listed;
        },
        m_life.Guard([this](std::pair<std::vector<std::string>, int> listed) {
            if (listed.first == m_versions) {
                return;  // nothing changed: the box stays as the player left it
            }
            const std::string named = m_view.ReadForm().versionText;
            int selected = listed.second;
            for (std::size_t i = 0; i < listed.first.size(); ++i) {
                if (listed.first[i] == named) {
                    selected = static_cast<int>(i);
                }
            }
            m_versions = std::move(listed.first);
            m_view.ShowVersions(m_versions, selected, kNoVersions);
        }));
}

void MainWindowLogic::OnCloseClicked() {
    if (m_services.saveSettingsOnExit) {
        const MainWindowForm form = m_view.ReadForm();
        m_services.saveSettingsOnExit(form.password, form.versionIndex, form.account);
    }
    m_view.EndProgram();
}

}  // namespace tavrin
