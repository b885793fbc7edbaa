#include "shell/MainWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <future>
#include <memory>
#include <optional>

#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"
#include "shell/AccountBox.h"
#include "shell/Background.h"
#include "shell/ChangeLog.h"
#include "shell/CharacterChoiceDialog.h"
#include "shell/CrashDialog.h"
#include "shell/GameOutputWindow.h"
#include "shell/LauncherLook.h"
#include "shell/SettingsWindow.h"
#include "shell/ShellContext.h"
#include "shell/WidgetPlacement.h"
#include "shell/WindowEffects.h"
#include "shell/WindowMask.h"

namespace tavrin {
namespace {

constexpr int kAvatarSide = 112;

// What the version-list worker hands to the window.
struct VersionsAndAvatar {
    std::vector<std::string> versions;
    int selectIndex = 0;
    QImage avatar;  // the default avatar when no player is known
};

}  // namespace

MainWindow::MainWindow(ShellContext& context, QWidget* parent)
    : LauncherFrame(parent), m_context(context) {
    setObjectName(QStringLiteral("窗口_主窗口"));
    setWindowTitle(QString::fromUtf8(kCaption));
    SetFrameTitle(QString::fromUtf8(kCaption));
    setGeometry(50, 50, 641, 402);
    setFixedSize(641, 402);
    ApplyLauncherLook(this);
    BuildControls();
    OnMainWindowCreated();
}

MainWindow::~MainWindow() {
    // The title keeper stops at its next pass; the game itself keeps running.
    m_titleKeeper.request_stop();
    m_gameWatcher.request_stop();
    // An open settings window goes first, while this window is still whole: its going
    // refreshes the account service shown here.
    delete m_settingsWindow.data();
}

void MainWindow::BuildControls() {
    m_avatar = Place(new QLabel(this), "图片框EX1", 8, 56, 112, 112);
    m_avatar->setAlignment(Qt::AlignCenter);
    m_eMailLabel = Place(new QLabel(QStringLiteral("邮箱"), this), "标签1", 128, 56, 45, 32);
    // The account service's name in small text right of the e-mail box (empty without one).
    m_serviceName = Place(new QLabel(this), "标签_皮肤站", 512, 96, 120, 32);
    m_serviceName->setWordWrap(true);
    // The launcher's font is sized in pixels; a point size would not apply to it.
    QFont small = m_serviceName->font();
    if (small.pixelSize() > 0) {
        small.setPixelSize(qRound(small.pixelSize() * 0.8));
    } else {
        small.setPointSizeF(small.pointSizeF() * 0.8);
    }
    m_serviceName->setFont(small);
    m_eMail = Place(new QLineEdit(this), "编辑框_邮箱", 184, 56, 320, 32);
    QLabel* passwordLabel =
        Place(new QLabel(QStringLiteral("密码"), this), "标签2", 128, 96, 45, 32);
    m_password = Place(new QLineEdit(this), "编辑框_密码", 184, 96, 320, 32);
    m_password->setEchoMode(QLineEdit::Password);
    Place(new QLabel(QStringLiteral("版本"), this), "标签3", 128, 136, 45, 32);
    m_versions = Place(new QComboBox(this), "组合框_版本", 184, 136, 320, 32);
    MakeEditableList(m_versions);
    m_settingsButton =
        Place(new QPushButton(QStringLiteral("设置"), this), "按钮_设置", 528, 312, 88, 28);
    m_launchButton = Place(new QPushButton(QStringLiteral("启动游戏"), this), "按钮_启动游戏", 464,
                           344, 152, 36);
    // Left of the settings button, in the free strip above the launch button.
    m_logButton =
        Place(new QPushButton(QStringLiteral("日志"), this), "按钮_日志", 464, 312, 56, 28);
    m_logButton->setToolTip(QStringLiteral("查看游戏的输出"));
    m_minimise = Place(new QPushButton(this), "最小化", 581, 0, 30, 30);
    m_minimise->setIcon(MinimiseGlyph());
    m_minimise->setIconSize(QSize(30, 30));
    m_minimise->setToolTip(QStringLiteral("最小化"));
    m_close = Place(new QPushButton(this), "关闭", 611, 0, 30, 30);
    m_close->setIcon(CloseGlyph());
    m_close->setIconSize(QSize(30, 30));
    m_close->setToolTip(QStringLiteral("关闭"));
    m_credit = Place(new QLabel(QString::fromUtf8(kCreditText), this), "标签4", 5, 375, 144, 24);
    MarkAsCredit(m_credit);
    for (QPushButton* button :
         {m_settingsButton, m_launchButton, m_logButton, m_minimise, m_close}) {
        button->setFocusPolicy(Qt::TabFocus);
        button->setCursor(Qt::PointingHandCursor);
    }

    m_accountBox = new AccountBox(
        this, m_context,
        AccountRows{m_avatar, m_eMailLabel, m_eMail, passwordLabel, m_password, m_serviceName});

    connect(m_launchButton, &QPushButton::clicked, this, &MainWindow::OnLaunchClicked);
    connect(m_settingsButton, &QPushButton::clicked, this, &MainWindow::OnSettingsClicked);
    connect(m_logButton, &QPushButton::clicked, this, &MainWindow::OnLogClicked);
    connect(m_close, &QPushButton::clicked, this, &MainWindow::OnCloseClicked);
    connect(m_minimise, &QPushButton::clicked, this, &MainWindow::OnMinimiseClicked);
}

void MainWindow::OnMainWindowCreated() {
    const ShellServices& services = m_context.services;
    if (services.loadSettings) {
        services.loadSettings();
    }
    m_eMail->setText(Q(services.readSetting(kUser)));
    m_accountBox->Start();
    // Everything else of the start (the versions, the head, the background, the change log,
    // the remembered password, the account service) waits until the window is on screen:
    // the first paint needs none of it, and on a small machine its workers would otherwise
    // compete with the window's own start for the processor. A window that is never shown
    // (or not painted for a while, such as one opened under another) starts it all the same.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) {
            StartStartupWork();
        } else {
            QTimer::singleShot(kStartupWorkLatestMs, this, &MainWindow::StartStartupWork);
        }
    });
}

void MainWindow::paintEvent(QPaintEvent* event) {
    LauncherFrame::paintEvent(event);
    // Both after this paint has reached the screen.
    if (!m_startupWorkStarted) {
        QTimer::singleShot(0, this, &MainWindow::StartStartupWork);
    }
    if (m_announceStartupAfterPaint) {
        m_announceStartupAfterPaint = false;
        QTimer::singleShot(0, this, &MainWindow::StartupWorkFinished);
    }
}

void MainWindow::StartStartupWork() {
    if (m_startupWorkStarted) {
        return;
    }
    m_startupWorkStarted = true;
    const ShellServices& services = m_context.services;

    // Worker: the installed versions, the stored selection and the player's head.
    auto fill = [listVersions = services.listVersions, readSetting = services.readSetting,
                 startVersionIndex = services.startVersionIndex,
                 cachedAvatar = services.cachedAvatar]() {
        VersionsAndAvatar result;
        result.versions = listVersions();
        result.selectIndex = startVersionIndex ? startVersionIndex(result.versions)
                                               : ReadIntegerSetting(readSetting(kSelectVersion));
        const std::string player = readSetting(kPlayerName);
        result.avatar =
            player.empty() ? DecodePicture(DefaultAvatarPicture(), "JPEG") : cachedAvatar(player);
        return result;
    };
    ++m_startupJobsLeft;
    RunInBackground(this, m_context.workers, std::move(fill), [this](const VersionsAndAvatar& r) {
        for (const std::string& version : r.versions) {
            m_versions->addItem(Q(version));
        }
        m_versions->setCurrentIndex(r.selectIndex);
        if (m_versions->count() == 0) {
            m_versions->setEditText(QString::fromUtf8(kNoVersions));
        }
        if (m_accountBox->Kind() == AccountKind::Password) {
            ShowAvatar(r.avatar);  // the other kinds' heads are the account area's
        }
        emit VersionsShown();
        StartupJobDone();
    });
    // Worker: the blurred background. It starts after the settings are loaded, so it sees
    // the stored BackgroundImage.
    ++m_startupJobsLeft;
    connect(this, &LauncherFrame::BackgroundPictureSet, this, &MainWindow::StartupJobDone,
            Qt::SingleShotConnection);
    ShowBlurredBackground(this, m_context);

    WriteChangeLogOnce(m_context.programDirectory, m_context.openWithDesktop);

    if (services.accountService) {
        ++m_startupJobsLeft;
        RunInBackground(this, m_context.workers, services.accountService,
                        [this](const AccountServiceView& view) {
                            ShowAccountService(view);
                            StartupJobDone();
                        });
    }
    // The remembered password comes from the desktop's secret store, which may take a
    // moment to answer: fetch it on a worker and fill the box unless the player has already
    // typed into it.
    ++m_startupJobsLeft;
    RunInBackground(this, m_context.workers, services.rememberedPassword,
                    [this](const std::string& password) {
                        if (m_password->text().isEmpty()) {
                            m_password->setText(Q(password));
                        }
                        StartupJobDone();
                    });
}

void MainWindow::StartupJobDone() {
    if (--m_startupJobsLeft != 0) {
        return;
    }
    if (isVisible()) {
        // Announced after the paint that shows what came in: memory handed back before it
        // would be taken up again at once by that paint.
        m_announceStartupAfterPaint = true;
        update();
    } else {
        emit StartupWorkFinished();
    }
}

void MainWindow::ShowTitle(const QString& title) {
    SetFrameTitle(title);
    emit FrameTitleShown(title);
}

void MainWindow::ShowAvatar(const QByteArray& picture) {
    ShowAvatar(DecodePicture(picture));
}

void MainWindow::ShowAvatar(QImage image) {
    if (image.isNull()) {
        // An unreadable head shows as nothing (a transparent square).
        image = QImage(kAvatarSide, kAvatarSide, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    m_avatar->setPixmap(QPixmap::fromImage(
        image.scaled(kAvatarSide, kAvatarSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void MainWindow::OnLaunchClicked() {
    if (m_launchRunning) {
        return;  // one launch at a time: the running one finishes its steps first
    }
    const ShellServices& services = m_context.services;
    // An empty Java path and heap are no reason to refuse: the launch road chooses the Java
    // runtime and the request takes the machine's default heap.
    const SettingsValues settings = services.currentSettings();
    const std::string eMail = S(m_eMail->text());
    const std::string password = S(m_password->text());
    const std::string versionText = S(m_versions->currentText());
    if (const QString missing = MissingLaunchInput(); !missing.isEmpty()) {
        ShowNotice(this, QMessageBox::Critical, QString::fromUtf8(kNoticeTitle),
                   QString::fromUtf8(kIncomplete) + "\n" + missing);
        return;
    }
    m_launchRunning = true;

    // The version the box names is the one played, its natives with it: the box is editable,
    // and what it shows may differ from the entry selected last.
    LaunchInputs inputs;
    inputs.versionId = versionText;
    inputs.nativesVersionId = versionText;
    inputs.settings = settings;
    inputs.secrets = {password};

    if (m_accountBox->Kind() != AccountKind::Password) {
        m_accountBox->LoginForLaunch([this, inputs](const LoginOutcome& login) {
            if (!login.succeeded && login.status.empty()) {
                m_launchRunning = false;  // the player cancelled: nothing starts
                return;
            }
            LaunchStepLogin(inputs, login);
        });
        return;
    }
    RunInBackground(
        this, m_context.workers,
        [authenticate = services.authenticate, eMail, password]() {
            return authenticate(eMail, password);
        },
        [this, inputs](const LoginOutcome& login) { LaunchStepLogin(inputs, login); });
}

QString MainWindow::MissingLaunchInput() const {
    // The label says "账号" for services that log in by name, "邮箱" otherwise.
    const QString account = m_eMailLabel->text();
    // Only the password kind logs in with what these boxes hold.
    const bool passwordKind = m_accountBox->Kind() == AccountKind::Password;
    const bool noAccount = passwordKind && m_eMail->text().isEmpty();
    const bool noPassword = passwordKind && m_password->text().isEmpty();
    if (noAccount && noPassword) {
        return QStringLiteral("请填写%1和密码。").arg(account);
    }
    if (noAccount) {
        return QStringLiteral("请填写%1。").arg(account);
    }
    if (noPassword) {
        return QStringLiteral("请填写密码。");
    }
    const QString version = m_versions->currentText();
    if (m_versions->count() == 0 || version == QString::fromUtf8(kNoVersions)) {
        return QString::fromUtf8(kNoLaunchableVersion);
    }
    if (version.isEmpty()) {
        return QString::fromUtf8(kChooseVersion);
    }
    // Only an installed version starts: the list holds them all.
    if (m_versions->findText(version, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        return QStringLiteral("没有找到版本“%1”。").arg(version);
    }
    return {};
}

void MainWindow::LaunchStepLogin(const LaunchInputs& inputs, const LoginOutcome& login) {
    if (!login.characters.empty()) {
        AskCharacter(inputs, login.characters);
        return;
    }
    if (!login.succeeded) {
        // No natives, no game: the player reads why and may try again.
        m_launchRunning = false;
        ShowNotice(this, QMessageBox::Warning, QString::fromUtf8(kNoticeTitle), Q(login.status));
        emit LaunchStoppedByLogin(Q(login.status));
        return;
    }
    ShowTitle(QString::fromUtf8(kCaption) + " - " + Q(login.playerName) + "已登录");
    QTimer::singleShot(kLoggedInWaitMs, Qt::PreciseTimer, this,
                       [this, inputs] { LaunchStepRoad(inputs); });
}

void MainWindow::AskCharacter(const LaunchInputs& inputs,
                              const std::vector<std::string>& characters) {
    QStringList names;
    for (const std::string& name : characters) {
        names << Q(name);
    }
    QInputDialog* dialog = OpenCharacterChoice(this, names);
    connect(dialog, &QInputDialog::accepted, this, [this, dialog, names, inputs] {
        const int index = static_cast<int>(names.indexOf(dialog->textValue()));
        RunInBackground(
            this, m_context.workers,
            [choose = m_context.services.chooseCharacter, index] { return choose(index); },
            [this, inputs](const LoginOutcome& login) { LaunchStepLogin(inputs, login); });
    });
    connect(dialog, &QInputDialog::rejected, this, [this] {
        // The waiting login is dropped; nothing starts.
        RunInBackground(
            this, m_context.workers,
            [choose = m_context.services.chooseCharacter] { return choose(-1); },
            [](const LoginOutcome&) {});
        m_launchRunning = false;
        emit CharacterChoiceCancelled();
    });
}

void MainWindow::RefreshAccountService() {
    if (!m_context.services.accountService) {
        return;
    }
    RunInBackground(this, m_context.workers, m_context.services.accountService,
                    [this](const AccountServiceView& view) { ShowAccountService(view); });
}

void MainWindow::ShowAccountService(const AccountServiceView& view) {
    m_serviceName->setText(Q(view.serverName));
    m_serviceName->setToolTip(Q(view.apiRoot));
    m_eMailLabel->setText(view.nonEmailLogin ? QStringLiteral("账号") : QStringLiteral("邮箱"));
    emit AccountServiceShown();
}

// The waits use precise timers: a coarse one may end up to 5% early, and each status title
// is meant to stay up for its whole wait.
void MainWindow::LaunchStepRoad(const LaunchInputs& inputs) {
    // Runs on the worker after each step of the road and holds it until the window has shown
    // the step's title for its wait. When the window goes away meanwhile, the launch stops.
    const LaunchProgress progress =
        [window = QPointer<MainWindow>(this)](const LaunchStepReport& report) {
            QString title = QString::fromUtf8(kCaption) + " - ";
            if (report.step == LaunchStep::NativesExtracted) {
                title += QStringLiteral("正在解压Native");
            } else if (!report.java.note.empty()) {
                title += Q(report.java.note);
            } else {
                return true;
            }
            auto shown = std::make_shared<std::promise<bool>>();
            std::future<bool> held = shown->get_future();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [window, title, shown] {
                    if (!window) {
                        shown->set_value(false);
                        return;
                    }
                    window->ShowTitle(title);
                    QTimer::singleShot(kNativesWaitMs, Qt::PreciseTimer, window.data(),
                                       [shown] { shown->set_value(true); });
                },
                Qt::QueuedConnection);
            try {
                return held.get();
            } catch (const std::future_error&) {
                return false;  // the window went away before the wait ended
            }
        };
    // The skin is fetched beside the game's start; the later of it and the start-up worker
    // decides the head shown.
    RunInBackground(this, m_context.workers, m_context.services.refreshSkin,
                    [this](const QByteArray& avatar) { ShowAvatar(avatar); });
    RunInBackground(
        this, m_context.workers,
        [run = m_context.services.runLaunch, inputs, progress] { return run(inputs, progress); },
        [this](const Result<int>& started) { LaunchStepStarted(started); });
}

void MainWindow::LaunchStepStarted(const Result<int>& started) {
    if (!started) {
        ShowTitle(QString::fromUtf8(kCaption));
        m_launchRunning = false;
        ShowNotice(this, QMessageBox::Warning, QString::fromUtf8(kNoticeTitle),
                   QString::fromUtf8(kLaunchFailed) + "\n" + Q(started.GetError().Describe()));
        emit LaunchStepsFinished();
        return;
    }
    ShowTitle(QString::fromUtf8(kCaption) + " - 正在启动游戏");
    QTimer::singleShot(kStartingWaitMs, Qt::PreciseTimer, this,
                       [this, gamePid = started.Value()] { LaunchStepsDone(gamePid); });
}

void MainWindow::LaunchStepsDone(int gamePid) {
    const ShellServices& services = m_context.services;
    ShowTitle(QString::fromUtf8(kCaption));
    const std::string gameTitle = services.currentSettings().gameTitle;
    if (!gameTitle.empty() && gamePid > 0 && services.retitleGameWindow) {
        // A newer launch's keeper replaces the older one (which stops at its next pass; the
        // older game keeps running under its own title from then on).
        m_titleKeeper =
            std::jthread([retitle = services.retitleGameWindow, trim = services.trimWorkingSet,
                          gameTitle, gamePid](std::stop_token stop) {
                retitle(gameTitle, gamePid, stop);
                if (!stop.stop_requested() && trim) {
                    trim();
                }
            });
    } else if (services.trimWorkingSet) {
        services.trimWorkingSet();
    }
    WatchGame(gamePid);
    m_launchRunning = false;
    emit LaunchStepsFinished();
}

void MainWindow::WatchGame(int gamePid) {
    const ShellServices& services = m_context.services;
    if (gamePid <= 0 || !services.waitForGameEnd) {
        return;
    }
    // A thread of its own, not a pool worker: the wait lasts as long as the game runs.
    m_gameWatcher =
        std::jthread([this, wait = services.waitForGameEnd, gamePid](std::stop_token stop) {
            std::optional<GameEnd> end = wait(gamePid, stop);
            if (end && !stop.stop_requested()) {
                // Queued to this window's thread; dropped if the window is gone by then.
                QMetaObject::invokeMethod(
                    this, [this, end = *end] { ShowGameEnd(end); }, Qt::QueuedConnection);
            }
        });
}

void MainWindow::ShowGameEnd(const GameEnd& end) {
    const bool crashed = GameCrashed(end);
    if (crashed) {
        if (m_crashDialog != nullptr) {
            m_crashDialog->close();
        }
        m_crashDialog = new CrashDialog(end, m_context.openWithDesktop, this);
        m_crashDialog->show();
    }
    emit GameEnded(crashed);
}

void MainWindow::OnLogClicked() {
    if (m_outputWindow != nullptr) {
        m_outputWindow->raise();
        m_outputWindow->activateWindow();
        return;
    }
    GameOutputRing* ring =
        m_context.services.gameOutput ? m_context.services.gameOutput() : nullptr;
    if (ring == nullptr) {
        return;
    }
    m_outputWindow = new GameOutputWindow(*ring, this);
    m_outputWindow->show();
}

GameOutputWindow* MainWindow::OpenOutputWindow() const {
    return m_outputWindow.data();
}

CrashDialog* MainWindow::OpenCrashDialog() const {
    return m_crashDialog.data();
}

void MainWindow::OnSettingsClicked() {
    if (m_settingsWindow != nullptr) {
        m_settingsWindow->raise();
        return;
    }
    if (m_context.masks != nullptr) {
        CreateMask(*m_context.masks, this, nullptr, true, false, QColor(), 0);
    }
    m_settingsWindow = new SettingsWindow(m_context, this);
    // The service address may have changed there.
    connect(m_settingsWindow, &QObject::destroyed, this, &MainWindow::RefreshAccountService);
    m_settingsWindow->show();
}

void MainWindow::OnCloseClicked() {
    const ShellServices& services = m_context.services;
    if (services.saveSettingsOnExit) {
        services.saveSettingsOnExit(S(m_password->text()), m_versions->currentIndex(),
                                    S(m_eMail->text()));
    }
    if (m_context.endProgram) {
        m_context.endProgram();
    }
}

SettingsWindow* MainWindow::OpenSettingsWindow() const {
    return m_settingsWindow.data();
}

void MainWindow::OnMinimiseClicked() {
    showMinimized();
}

}  // namespace tavrin
