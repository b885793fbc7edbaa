/*
 * Builds the main launcher window and acts as the view for MainWindowLogic. The controls forward
 * clicks to the logic, the logic answers through the Show and Ask methods, and signals announce
 * when each step is done. The account rows are handed to an AccountBox, and the logic reaches that
 * box through the two callbacks given in the constructor. The start-up work is set off by the
 * first paint, with timers as a fallback for a window that is hidden or not painted. The settings
 * window, the output window and the crash dialog are each kept open once at a time.
 */
#include "shell/MainWindow.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include "shell/AccountBox.h"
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

// Information, and any value outside the three cases, gives the Information icon.
int NoticeIcon(NoticeKind kind) {
    switch (kind) {
        case NoticeKind::Critical:
            return QMessageBox::Critical;
        case NoticeKind::Warning:
            return QMessageBox::Warning;
        case NoticeKind::Information:
            break;
    }
    return QMessageBox::Information;
}

}  // namespace

MainWindow::MainWindow(ShellContext& context, QWidget* parent)
    : LauncherFrame(parent),
      m_context(context),
      m_scheduler(this, context.workers),
      m_logic(*this, m_scheduler, context.services, context.programDirectory,
              context.openWithDesktop) {
    setObjectName(QStringLiteral("窗口_主窗口"));
    setWindowTitle(QString::fromUtf8(kCaption));
    SetFrameTitle(QString::fromUtf8(kCaption));
    setGeometry(50, 50, 641, 402);
    setFixedSize(641, 402);
    ApplyLauncherLook(this);
    BuildControls();
    // The first callback tells the logic whether the chosen account kind uses a password. The
    // second asks the account box to log in before a launch and passes the outcome back through
    // done.
    m_logic.SetAccountKinds({[this] { return m_accountBox->Kind() == AccountKind::Password; },
                             [this](std::function<void(const LoginOutcome&)> done) {
                                 m_accountBox->LoginForLaunch(std::move(done));
                             }});
    m_logic.Start();
    m_accountBox->Start();
    // Everything else of the start waits until the window is on screen: the first paint
    // needs none of it, and on a small machine its workers would otherwise compete with the
    // window's own start for the processor. A window that is never shown (or not painted for
    // a while, such as one opened under another) starts it all the same.
    QTimer::singleShot(0, this, [this] {
        // A hidden window gets no paint, so its work starts here. A visible one waits for
        // paintEvent, with this later timer as the latest moment the work is started.
        if (!isVisible()) {
            m_logic.StartStartupWork();
        } else {
            QTimer::singleShot(kStartupWorkLatestMs, this, [this] { m_logic.StartStartupWork(); });
        }
    });
}

MainWindow::~MainWindow() {
    // An open settings window goes first, while this window is still whole: its going
    // refreshes the account service shown here.
    delete m_settingsWindow.data();
}

void MainWindow::BuildControls() {
    m_avatar = Place(new QLabel(this), "图片框EX1", 8, 56, 112, 112);
    m_avatar->setAlignment(Qt::AlignCenter);
    m_eMailLabel =
        Place(new QLabel(QString::fromUtf8(kEMailLabel), this), "标签1", 128, 56, 45, 32);
    // The account service's name in small text right of the e-mail box (empty without one).
    m_serviceName = Place(new QLabel(this), "标签_皮肤站", 512, 96, 120, 32);
    m_serviceName->setWordWrap(true);
    // The launcher's font is sized in pixels; a point size would not apply to it.
    QFont small = m_serviceName->font();
    // Example: a 13 px font becomes qRound(10.4) = 10 px; only a font sized in points reaches the
    // else branch.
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
        // TabFocus means a mouse click on a button does not take focus away from the text boxes,
        // while Tab still reaches the buttons.
        button->setFocusPolicy(Qt::TabFocus);
        button->setCursor(Qt::PointingHandCursor);
    }

    // The AccountBox receives the avatar, labels and boxes of the account rows, and drives them
    // itself from here on.
    m_accountBox = new AccountBox(
        this, m_context,
        AccountRows{m_avatar, m_eMailLabel, m_eMail, passwordLabel, m_password, m_serviceName});

    connect(m_launchButton, &QPushButton::clicked, this, &MainWindow::OnLaunchClicked);
    connect(m_settingsButton, &QPushButton::clicked, this, &MainWindow::OnSettingsClicked);
    connect(m_logButton, &QPushButton::clicked, this, &MainWindow::OnLogClicked);
    connect(m_close, &QPushButton::clicked, this, &MainWindow::OnCloseClicked);
    connect(m_minimise, &QPushButton::clicked, this, &MainWindow::OnMinimiseClicked);
}

void MainWindow::paintEvent(QPaintEvent* event) {
    LauncherFrame::paintEvent(event);
    // Both after this paint has reached the screen.
    if (!m_painted) {
        // Only the first paint does this; the zero timer runs after this paint event returns, so
        // the first frame is already on screen.
        m_painted = true;
        QTimer::singleShot(0, this, [this] { m_logic.StartStartupWork(); });
    }
    // Set by StartupWorkDone while the window is visible; the signal waits for this paint to
    // finish.
    if (m_announceStartupAfterPaint) {
        m_announceStartupAfterPaint = false;
        QTimer::singleShot(0, this, &MainWindow::StartupWorkFinished);
    }
}

MainWindowForm MainWindow::ReadForm() const {
    return {S(m_eMail->text()), S(m_password->text()), S(m_versions->currentText()),
            m_versions->currentIndex()};
}

void MainWindow::ShowAccount(const std::string& account) {
    m_eMail->setText(Q(account));
}

void MainWindow::ShowPassword(const std::string& password) {
    m_password->setText(Q(password));
}

void MainWindow::ShowVersions(const std::vector<std::string>& versions, int selected,
                              const std::string& emptyText) {
    m_versions->clear();  // shown again after an install: the new list replaces the old
    for (const std::string& version : versions) {
        m_versions->addItem(Q(version));
    }
    // selected may be -1, which leaves no current item; when the list is empty, emptyText fills
    // the editable field instead.
    m_versions->setCurrentIndex(selected);
    if (versions.empty()) {
        m_versions->setEditText(Q(emptyText));
    }
    emit VersionsShown();
}

void MainWindow::ShowAvatar(const std::string& picture) {
    QImage image = DecodePicture(QByteArray::fromStdString(picture));
    if (image.isNull()) {
        // An unreadable head shows as nothing (a transparent square).
        image = QImage(kAvatarSide, kAvatarSide, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    // Scaled to 112x112 without keeping the ratio, so a head that is not square is stretched to
    // fit.
    m_avatar->setPixmap(QPixmap::fromImage(
        image.scaled(kAvatarSide, kAvatarSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void MainWindow::ShowAccountService(const std::string& serviceName, const std::string& apiRoot,
                                    const std::string& accountLabel) {
    m_serviceName->setText(Q(serviceName));
    m_serviceName->setToolTip(Q(apiRoot));
    m_eMailLabel->setText(Q(accountLabel));
    emit AccountServiceShown();
}

void MainWindow::ShowTitle(const std::string& title) {
    SetFrameTitle(Q(title));
    emit FrameTitleShown(Q(title));
}

void MainWindow::ShowNotice(const Notice& notice) {
    tavrin::ShowNotice(this, NoticeIcon(notice.kind), Q(notice.title), Q(notice.text));
}

void MainWindow::AskCharacter(const std::vector<std::string>& names,
                              std::function<void(int index)> answer) {
    QStringList list;
    for (const std::string& name : names) {
        list << Q(name);
    }
    QInputDialog* dialog = OpenCharacterChoice(this, list);
    // The answer is the position of the chosen text in the list; with two equal names, indexOf
    // returns the first, so both give the same index.
    connect(dialog, &QInputDialog::accepted, this, [dialog, list, answer] {
        answer(static_cast<int>(list.indexOf(dialog->textValue())));
    });
    // Cancelling answers -1, the same value indexOf gives for text that is not in the list.
    connect(dialog, &QInputDialog::rejected, this, [answer] { answer(-1); });
}

void MainWindow::StartBackground(std::function<void()> shown) {
    // The connection is removed after it first fires, so shown runs once, on the next
    // BackgroundPictureSet, even if that sets no picture.
    connect(this, &LauncherFrame::BackgroundPictureSet, this, std::move(shown),
            Qt::SingleShotConnection);
    ShowBlurredBackground(this, m_context);
}

void MainWindow::StartupWorkDone() {
    // A hidden window gets no paint to wait for, so its announcement is made at once.
    if (isVisible()) {
        // Announced after the paint that shows what came in: memory handed back before it
        // would be taken up again at once by that paint.
        m_announceStartupAfterPaint = true;
        update();
    } else {
        emit StartupWorkFinished();
    }
}

void MainWindow::ShowCrashReport(const CrashReport& report) {
    // The earlier dialog is closed first; CrashDialog deletes itself when closed, so only the
    // newest report stays open.
    if (m_crashDialog != nullptr) {
        m_crashDialog->close();
    }
    // The dialog keeps its own copy of the desktop opener.
    m_crashDialog = new CrashDialog(report, m_context.openWithDesktop, this);
    m_crashDialog->show();
}

void MainWindow::ShowOutputWindow(GameOutputRing& ring) {
    // Later requests bring the open window forward instead of building a second one, because the
    // ring accepts only one listener.
    if (m_outputWindow == nullptr) {
        m_outputWindow = new GameOutputWindow(ring, this);
        m_outputWindow->show();
        return;
    }
    m_outputWindow->raise();
    m_outputWindow->activateWindow();
}

void MainWindow::OpenSettings() {
    if (m_settingsWindow != nullptr) {
        m_settingsWindow->raise();
        return;
    }
    if (m_context.masks != nullptr) {
        // The mask is only drawn when the context provides a mask set.
        CreateMask(*m_context.masks, this, nullptr, true, false, QColor(), 0);
    }
    m_settingsWindow = new SettingsWindow(m_context, this);
    // destroyed fires however the settings window goes away, whether closed or deleted by this
    // window's destructor, and the logic is told either way.
    connect(m_settingsWindow, &QObject::destroyed, this, [this] { m_logic.OnSettingsClosed(); });
    m_settingsWindow->show();
}

void MainWindow::EndProgram() {
    // A context without endProgram makes this call do nothing.
    if (m_context.endProgram) {
        m_context.endProgram();
    }
}

void MainWindow::LaunchFinished(LaunchFinish how, const std::string& status) {
    switch (how) {
        // A started game and a launch that never started both end in the same signal; the two
        // login and character outcomes get their own.
        case LaunchFinish::GameStarted:
        case LaunchFinish::NotStarted:
            emit LaunchStepsFinished();
            break;
        case LaunchFinish::StoppedByLogin:
            emit LaunchStoppedByLogin(Q(status));
            break;
        case LaunchFinish::CharacterCancelled:
            emit CharacterChoiceCancelled();
            break;
    }
}

void MainWindow::GameHasEnded(bool crashReportShown) {
    emit GameEnded(crashReportShown);
}

GameOutputWindow* MainWindow::OpenOutputWindow() const {
    return m_outputWindow.data();
}

CrashDialog* MainWindow::OpenCrashDialog() const {
    return m_crashDialog.data();
}

SettingsWindow* MainWindow::OpenSettingsWindow() const {
    return m_settingsWindow.data();
}

void MainWindow::OnMinimiseClicked() {
    showMinimized();
}

}  // namespace tavrin
