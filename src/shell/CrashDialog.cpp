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

CrashDialog::CrashDialog(const GameEnd& end, DesktopOpener open, QWidget* parent)
    : QDialog(parent), m_open(std::move(open)) {
    setObjectName(QStringLiteral("窗口_游戏异常退出"));
    setWindowTitle(QString::fromUtf8(kTitle));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 420);

    auto* layout = new QVBoxLayout(this);
    m_summary = new QLabel(SummaryText(end), this);
    m_summary->setObjectName(QStringLiteral("标签_退出说明"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_summary);

    auto* tail = new QPlainTextEdit(this);
    tail->setObjectName(QStringLiteral("编辑框_最后输出"));
    tail->setReadOnly(true);
    tail->setLineWrapMode(QPlainTextEdit::NoWrap);
    tail->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QStringList lines;
    for (const std::string& line : end.lastLines) {
        lines.append(Q(line));
    }
    tail->setPlainText(lines.isEmpty() ? QStringLiteral("（游戏没有留下输出）")
                                       : lines.join(QLatin1Char('\n')));
    layout->addWidget(tail, 1);

    m_openFailed = new QLabel(this);
    m_openFailed->setObjectName(QStringLiteral("标签_打开失败"));
    m_openFailed->setWordWrap(true);
    m_openFailed->hide();
    layout->addWidget(m_openFailed);

    auto* buttons = new QDialogButtonBox(this);
    if (!end.crashReport.empty()) {
        auto* report =
            buttons->addButton(QString::fromUtf8(kOpenReport), QDialogButtonBox::ActionRole);
        report->setObjectName(QStringLiteral("按钮_打开崩溃报告"));
        connect(report, &QPushButton::clicked, this,
                [this, path = end.crashReport] { Open(path); });
    }
    if (!end.launchLog.empty()) {
        auto* log = buttons->addButton(QString::fromUtf8(kOpenLog), QDialogButtonBox::ActionRole);
        log->setObjectName(QStringLiteral("按钮_打开启动日志"));
        connect(log, &QPushButton::clicked, this, [this, path = end.launchLog] { Open(path); });
    }
    auto* close = buttons->addButton(QString::fromUtf8(kClose), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("按钮_关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString CrashDialog::SummaryText(const GameEnd& end) {
    QString text;
    if (!end.crashReport.empty()) {
        text =
            QStringLiteral("游戏崩溃了，并留下了一份崩溃报告（退出状态 %1）。").arg(end.exitStatus);
    } else {
        text = QStringLiteral("游戏启动后不久就退出了（退出状态 %1）。").arg(end.exitStatus);
    }
    text += QStringLiteral("\n下面是游戏最后的输出");
    if (!end.launchLog.empty()) {
        text += QStringLiteral("，完整的输出在启动日志里");
    }
    text += QStringLiteral("。");
    return text;
}

void CrashDialog::Open(const std::string& path) {
    Result<void> opened = m_open ? m_open(path) : Result<void>(MakeError("no opener"));
    if (!opened) {
        // The player can still find the file by hand.
        m_openFailed->setText(QStringLiteral("无法用桌面程序打开：") + Q(path));
        m_openFailed->show();
    }
}

}  // namespace tavrin
