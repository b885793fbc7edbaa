/*
 * Qt layer of the main window's account area. It places the account-kind choice, the offline name
 * box and the Microsoft player line over the window, and builds an AccountPanel that uses this
 * object as its view. User actions go to the panel, which calls back into the Show methods to
 * switch rows, texts and the head picture. Slow work runs on the context's workers, and its
 * results come back through completions bound to this object or through WindowPoster's queued
 * tasks.
 */
#include "shell/AccountBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPixmap>
#include <QPushButton>

#include <utility>

#include "frontend/DeviceCodePrompt.h"
#include "shell/Background.h"
#include "shell/LauncherLook.h"
#include "shell/MicrosoftLoginDialog.h"
#include "shell/ShellContext.h"
#include "shell/WidgetPlacement.h"

namespace tavrin {
namespace {

// The head is scaled to this square whatever its own proportions.
constexpr int kAvatarSide = 112;
constexpr const char* kNoticeTitle = "提示";

}  // namespace

AccountBox::AccountBox(QWidget* window, ShellContext& context, AccountRows rows)
    : QObject(window), m_window(window), m_context(context), m_rows(rows) {
    // The kind choice sits right of the first account row, above the service's name.
    m_kind = Place(new QComboBox(window), "组合框_账号类型", 512, 56, 112, 32);
    for (AccountKind kind : kAccountKinds) {
        m_kind->addItem(QString::fromUtf8(AccountKindLabel(kind)));
    }
    m_kind->setToolTip(QStringLiteral("账号类型"));
    // Offline play: one box for the player's name in the place of the e-mail box.
    m_offlineLabel =
        Place(new QLabel(QStringLiteral("玩家名"), window), "标签_玩家名", 128, 56, 45, 32);
    m_offlineName = Place(new QLineEdit(window), "编辑框_玩家名", 184, 56, 320, 32);
    m_offlineName->setMaxLength(64);
    m_offlineName->setPlaceholderText(QString::fromUtf8(kOfflineNameHint));
    // Microsoft: the signed-in player, and "登录" or "退出" in the row below.
    m_microsoftLabel =
        Place(new QLabel(QStringLiteral("玩家"), window), "标签_微软账号", 128, 56, 45, 32);
    m_microsoftPlayer = Place(new QLabel(window), "标签_微软玩家", 184, 56, 320, 32);
    m_microsoftButton = Place(new QPushButton(QString::fromUtf8(AccountPanel::kSignIn), window),
                              "按钮_微软登录", 184, 96, 88, 32);
    m_microsoftButton->setFocusPolicy(Qt::TabFocus);
    m_microsoftButton->setCursor(Qt::PointingHandCursor);

    // A context without account services is a window built by hand.
    AccountPanelServices services = m_context.accounts.panel.readSetting
                                        ? m_context.accounts.panel
                                        : PasswordOnlyAccountServices();
    m_panel =
        std::make_unique<AccountPanel>(static_cast<AccountPanelView&>(*this), std::move(services));

    // activated fires only on a user choice, not on setCurrentIndex, so ShowKind's selection never
    // loops back into ChooseKind; the index check drops -1 and out-of-range entries.
    connect(m_kind, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(std::size(kAccountKinds))) {
            m_panel->ChooseKind(kAccountKinds[index]);
        }
    });
    // textEdited, unlike textChanged, skips programmatic changes, so ShowOfflineName's setText is
    // not reported back to the panel.
    connect(m_offlineName, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_panel->OfflineNameEdited(S(text)); });
    connect(m_microsoftButton, &QPushButton::clicked, this,
            [this] { m_panel->MicrosoftButtonClicked(); });
    // The window starts in the password layout until the panel shows another kind.
    ShowKind(AccountKind::Password);
}

AccountBox::~AccountBox() {
    // The panel cancels a waiting login before the controls it shows into go away.
    m_panel.reset();
}

void AccountBox::Start() {
    m_panel->Start();
}

void AccountBox::LoginForLaunch(std::function<void(const LoginOutcome&)> done) {
    // Only success, status and player name are carried over into the outcome handed to `done`.
    m_panel->LoginForLaunch([done = std::move(done)](const AccountSignIn& signIn) {
        LoginOutcome outcome;
        outcome.succeeded = signIn.succeeded;
        outcome.status = signIn.status;
        outcome.playerName = signIn.playerName;
        done(outcome);
    });
}

// A guarded pointer, so this is null once the dialog object has been destroyed.
MicrosoftLoginDialog* AccountBox::OpenDialog() const {
    return m_dialog.data();
}

void AccountBox::ShowKind(AccountKind kind) {
    for (int index = 0; index < static_cast<int>(std::size(kAccountKinds)); ++index) {
        // A kind missing from kAccountKinds leaves the selection as it was, but the rows below
        // still switch.
        if (kAccountKinds[index] == kind) {
            m_kind->setCurrentIndex(index);
        }
    }
    const bool password = kind == AccountKind::Password;
    const bool offline = kind == AccountKind::Offline;
    const bool microsoft = kind == AccountKind::Microsoft;
    // Rows passed as null are skipped. The password kind shows the e-mail, password and
    // service-name rows, and the others hide them.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_rows.eMailLabel, m_rows.eMail, m_rows.passwordLabel,
                                         m_rows.password, m_rows.serviceName}) {
        if (widget != nullptr) {
            widget->setVisible(password);
        }
    }
    m_offlineLabel->setVisible(offline);
    m_offlineName->setVisible(offline);
    m_microsoftLabel->setVisible(microsoft);
    m_microsoftPlayer->setVisible(microsoft);
    m_microsoftButton->setVisible(microsoft);
}

void AccountBox::ShowOfflineName(const std::string& name) {
    m_offlineName->setText(Q(name));
}

void AccountBox::ShowMicrosoftAccount(const MicrosoftAccountLine& line) {
    m_microsoftPlayer->setText(Q(line.text));
    m_microsoftPlayer->setToolTip(Q(line.tooltip));
    m_microsoftButton->setText(Q(line.button));
    m_microsoftButton->setEnabled(line.buttonEnabled);
}

void AccountBox::ShowHead(const HeadChoice& head) {
    if (m_rows.avatar == nullptr || !m_context.accounts.drawHead) {
        return;
    }
    // Each call takes a new number, and a completion carrying an older number is dropped. For
    // example, with requests 1 and 2 both in flight, request 1's image is ignored whenever it
    // arrives, so only request 2's is shown.
    const int request = ++m_headRequest;
    // The drawer is copied into the work, so the worker never reads m_context.
    tavrin::RunInBackground(
        this, m_context.workers, [draw = m_context.accounts.drawHead, head] { return draw(head); },
        [this, request](const QImage& image) {
            // A null image also leaves the current avatar in place.
            if (request != m_headRequest || image.isNull()) {
                return;  // a newer head was asked for meanwhile
            }
            m_rows.avatar->setPixmap(QPixmap::fromImage(image.scaled(
                kAvatarSide, kAvatarSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
            emit HeadShown();
        });
}

void AccountBox::ShowNotice(const std::string& text) {
    tavrin::ShowNotice(m_window, QMessageBox::Warning, QString::fromUtf8(kNoticeTitle), Q(text));
}

void AccountBox::Ask(const std::string& question, std::function<void(bool yes)> answer) {
    QMessageBox* box = tavrin::ShowNotice(m_window, QMessageBox::Question,
                                          QString::fromUtf8(kNoticeTitle), Q(question));
    box->setObjectName(QStringLiteral("对话框_玩家名"));
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->button(QMessageBox::Yes)->setText(QStringLiteral("继续"));
    box->button(QMessageBox::No)->setText(QStringLiteral("取消"));
    box->setDefaultButton(QMessageBox::No);
    // Any end other than the Yes button, such as No or closing the box, answers false.
    connect(box, &QMessageBox::finished, this, [box, answer = std::move(answer)](int) {
        answer(box->standardButton(box->clickedButton()) == QMessageBox::Yes);
    });
}

void AccountBox::OpenDeviceCode(std::shared_ptr<DeviceCodePrompt> prompt) {
    // The previous dialog is finished first, so m_dialog tracks only the newest prompt.
    if (m_dialog != nullptr) {
        m_dialog->Finish();
    }
    // Parented to the window, so Qt deletes it with the window at the latest.
    m_dialog = new MicrosoftLoginDialog(std::move(prompt), m_context.openWithDesktop,
                                        m_context.accounts.panel.now, m_window);
    m_dialog->show();
    emit DeviceCodeShown();
}

void AccountBox::CloseDeviceCode() {
    // m_dialog is not cleared here, so OpenDialog keeps returning the dialog until it is
    // destroyed.
    if (m_dialog != nullptr) {
        m_dialog->Finish();
    }
}

void AccountBox::RunInBackground(std::function<std::function<void()>()> work) {
    // The work returns a continuation, which is run in the completion, the same path ShowHead uses
    // to update widgets.
    tavrin::RunInBackground(this, m_context.workers, std::move(work),
                            [](const std::function<void()>& deliver) { deliver(); });
}

std::function<void(std::function<void()>)> AccountBox::WindowPoster() {
    // Callable from any thread: the task is queued to the application object's event loop and
    // dropped when the box is gone by then.
    return [box = QPointer<AccountBox>(this)](std::function<void()> task) {
        // Queued to the GUI thread; the box is looked at only there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [box, task = std::move(task)] {
                if (box) {
                    task();
                }
            },
            Qt::QueuedConnection);
    };
}

}  // namespace tavrin
