/*
 * Shows a Microsoft device-code login: the code as a large button that copies it, the link as a
 * flat button handed to the injected desktop opener, a QR picture of the prompt's QR text, a
 * countdown label and a cancel button. Every text comes from the shared DeviceCodePrompt. A
 * one-second timer redraws the countdown from the injected clock. Cancel and Escape go through
 * reject, which cancels the prompt unless Finish has already marked the login ended; Finish stops
 * the timer and closes.
 */
#include "shell/MicrosoftLoginDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "frontend/DeviceCodePrompt.h"
#include "shell/QrPicture.h"
#include "shell/WidgetPlacement.h"

namespace tavrin {

MicrosoftLoginDialog::MicrosoftLoginDialog(std::shared_ptr<DeviceCodePrompt> prompt,
                                           DesktopOpener open, std::function<std::int64_t()> now,
                                           QWidget* parent)
    : QDialog(parent), m_prompt(std::move(prompt)), m_open(std::move(open)), m_now(std::move(now)) {
    setObjectName(QStringLiteral("窗口_微软账号登录"));
    setWindowTitle(QString::fromUtf8(DeviceCodePrompt::kTitle));
    // The dialog deletes itself once closed, so callers must not use a plain pointer to it after
    // Finish or a cancel.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout();
    // The left column takes all spare width (stretch 1), and the QR label keeps its own size on
    // the right.
    columns->addLayout(left, 1);

    auto* instructions = new QLabel(Q(m_prompt->Instructions()), this);
    instructions->setObjectName(QStringLiteral("标签_登录说明"));
    instructions->setWordWrap(true);
    left->addWidget(instructions);

    auto* code = new QPushButton(Q(m_prompt->Code()), this);
    code->setObjectName(QStringLiteral("按钮_代码"));
    code->setToolTip(QStringLiteral("点击复制代码"));
    code->setCursor(Qt::PointingHandCursor);
    QFont large = code->font();
    large.setPixelSize(32);
    large.setBold(true);
    large.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    code->setFont(large);
    code->setMinimumHeight(56);
    left->addWidget(code);

    auto* link = new QPushButton(Q(m_prompt->Link()), this);
    link->setObjectName(QStringLiteral("按钮_网址"));
    link->setToolTip(QStringLiteral("在浏览器中打开"));
    link->setCursor(Qt::PointingHandCursor);
    link->setFlat(true);
    link->setStyleSheet(QStringLiteral("text-decoration: underline; color: #1a5fb4;"));
    left->addWidget(link);

    m_countdown = new QLabel(this);
    m_countdown->setObjectName(QStringLiteral("标签_倒计时"));
    left->addWidget(m_countdown);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("标签_提示"));
    m_note->setWordWrap(true);
    left->addWidget(m_note);
    left->addStretch(1);

    auto* cancel = new QPushButton(QString::fromUtf8(DeviceCodePrompt::kCancel), this);
    cancel->setObjectName(QStringLiteral("按钮_取消"));
    left->addWidget(cancel, 0, Qt::AlignLeft);

    auto* qr = new QLabel(this);
    qr->setObjectName(QStringLiteral("图片框_二维码"));
    // QrPicture returns a null image when the text cannot be encoded, and then the label stays
    // empty, with no tooltip. The code and link still work. With 4-pixel modules, a 25-module code
    // gives (25 + 8) * 4 = 132 pixels square.
    const QImage picture = QrPicture(m_prompt->QrText(), kQrModule);
    if (!picture.isNull()) {
        qr->setPixmap(QPixmap::fromImage(picture));
        qr->setToolTip(Q(m_prompt->QrText()));
    }
    columns->addWidget(qr, 0, Qt::AlignTop);

    connect(code, &QPushButton::clicked, this, &MicrosoftLoginDialog::OnCodeClicked);
    connect(link, &QPushButton::clicked, this, &MicrosoftLoginDialog::OnLinkClicked);
    connect(cancel, &QPushButton::clicked, this, &MicrosoftLoginDialog::OnCancelClicked);

    m_ticker = new QTimer(this);
    m_ticker->setInterval(1000);
    connect(m_ticker, &QTimer::timeout, this, &MicrosoftLoginDialog::ShowCountdown);
    // The timer's first tick comes a second after start, so ShowCountdown also runs once at once
    // and the label is never blank.
    m_ticker->start();
    ShowCountdown();
}

void MicrosoftLoginDialog::ShowCountdown() {
    // The clock is read on each tick rather than counting ticks, so a late or skipped tick still
    // shows the true time left.
    m_countdown->setText(Q(m_prompt->CountdownText(m_now())));
}

void MicrosoftLoginDialog::OnCodeClicked() {
    QGuiApplication::clipboard()->setText(Q(m_prompt->Code()));
    m_note->setText(QString::fromUtf8(DeviceCodePrompt::kCopied));
}

void MicrosoftLoginDialog::OnLinkClicked() {
    // A failed open leaves the dialog as it is and puts the error's description in the note line;
    // a success changes nothing.
    const Result<void> opened = m_open(m_prompt->Link());
    if (!opened) {
        m_note->setText(QStringLiteral("无法打开浏览器：") + Q(opened.GetError().Describe()));
    }
}

void MicrosoftLoginDialog::OnCancelClicked() {
    reject();
}

void MicrosoftLoginDialog::reject() {
    // Polling stops now; the login's worker ends at once and the window hears of it then.
    if (!m_finished) {
        m_prompt->Cancel();
    }
    QDialog::reject();
}

void MicrosoftLoginDialog::Finish() {
    // The flag is set before close() because closing a QDialog can run reject(), and without the
    // flag that would cancel a login that has already finished.
    m_finished = true;
    m_ticker->stop();
    close();
}

}  // namespace tavrin
