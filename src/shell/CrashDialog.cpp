/*
 * Shows why the game exited: a summary label, the output tail in a read-only, unwrapped
 * fixed-width box, and buttons that open the crash report or the launch log, each added only when
 * the report gives that path. Paths open through the injected DesktopOpener. A failure reveals a
 * label with the failure text inside the dialog. The dialog deletes itself when closed.
 */
#include "shell/CrashDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "shell/WidgetPlacement.h"

namespace tavrin {

CrashDialog::CrashDialog(const CrashReport& report, DesktopOpener open, QWidget* parent)
    : QDialog(parent), m_open(std::move(open)) {
    setObjectName(QStringLiteral("窗口_游戏异常退出"));
    setWindowTitle(QString::fromUtf8(kTitle));
    // The dialog frees itself on close, so it is created on the heap and not kept by pointer
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 420);

    auto* layout = new QVBoxLayout(this);
    m_summary = new QLabel(Q(report.summary), this);
    m_summary->setObjectName(QStringLiteral("标签_退出说明"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_summary);

    auto* tail = new QPlainTextEdit(this);
    tail->setObjectName(QStringLiteral("编辑框_最后输出"));
    tail->setReadOnly(true);
    tail->setLineWrapMode(QPlainTextEdit::NoWrap);
    tail->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    tail->setPlainText(Q(report.output));
    // Stretch 1 gives the output box all extra height when the dialog is resized.
    layout->addWidget(tail, 1);

    m_openFailed = new QLabel(this);
    m_openFailed->setObjectName(QStringLiteral("标签_打开失败"));
    m_openFailed->setWordWrap(true);
    // Stays hidden until an open fails.
    m_openFailed->hide();
    layout->addWidget(m_openFailed);

    auto* buttons = new QDialogButtonBox(this);
    if (!report.crashReportPath.empty()) {
        auto* openReport =
            buttons->addButton(QString::fromUtf8(kOpenReport), QDialogButtonBox::ActionRole);
        openReport->setObjectName(QStringLiteral("按钮_打开崩溃报告"));
        // The path is captured by value, so the button does not depend on `report` after
        // construction.
        connect(openReport, &QPushButton::clicked, this,
                [this, path = report.crashReportPath] { Open(path); });
    }
    if (!report.launchLogPath.empty()) {
        auto* log = buttons->addButton(QString::fromUtf8(kOpenLog), QDialogButtonBox::ActionRole);
        log->setObjectName(QStringLiteral("按钮_打开启动日志"));
        connect(log, &QPushButton::clicked, this,
                [this, path = report.launchLogPath] { Open(path); });
    }
    // RejectRole makes this button emit rejected(), which is connected to reject() and so closes
    // the dialog.
    auto* close = buttons->addButton(QString::fromUtf8(kClose), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("按钮_关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CrashDialog::Open(const std::string& path) {
    // A missing opener is turned into an error, so it shows the same failure text. A later failure
    // overwrites the label's text.
    Result<void> opened = m_open ? m_open(path) : Result<void>(MakeError("no opener"));
    if (!opened) {
        m_openFailed->setText(Q(OpenFailedText(path)));
        m_openFailed->show();
    }
}

}  // namespace tavrin
