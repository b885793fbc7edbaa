/*
 * Builds the install window at fixed places and hands every control's action to
 * InstallWindowLogic. The logic then drives the window back through the InstallWindowView methods
 * below: it fills the list, moves the progress bar, switches the controls between idle and
 * installing, shows notices and closes the window. The view methods that others wait on emit a
 * signal once the change is shown. A close from the window system is passed to the logic like the
 * close button. A close the logic asks for through CloseWindow is marked, so it is not passed back
 * a second time.
 */
#include "shell/InstallWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include "shell/LauncherLook.h"
#include "shell/ShellContext.h"
#include "shell/WidgetPlacement.h"

namespace tavrin {

// The scheduler and the logic are built here, before any control exists; the logic is only told to
// begin at Start, once BuildControls has run.
InstallWindow::InstallWindow(ShellContext& context, QWidget* owner)
    : LauncherFrame(owner),
      m_scheduler(this, context.workers),
      m_logic(*this, m_scheduler, context.services) {
    setObjectName(QStringLiteral("窗口_安装版本"));
    setWindowTitle(QString::fromUtf8(kInstallCaption));
    SetFrameTitle(QString::fromUtf8(kInstallCaption));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(90, 80, kWidth, kHeight);
    setFixedSize(kWidth, kHeight);
    ApplyLauncherLook(this);
    BuildControls();
    // Last, because the logic may call the view methods at once, and each of them uses controls
    // made in BuildControls.
    m_logic.Start();
}

void InstallWindow::BuildControls() {
    m_versions = Place(new QListWidget(this), "列表_版本", 16, 40, 368, 192);
    m_snapshots = Place(new QCheckBox(QString::fromUtf8(kShowSnapshots), this), "复选框_快照", 16,
                        240, 160, 24);
    m_status = Place(new QLabel(this), "标签_状态", 16, 268, 368, 24);
    m_progress = Place(new QProgressBar(this), "进度条_安装", 16, 302, 232, 24);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_cancel = Place(new QPushButton(QStringLiteral("取消"), this), "按钮_取消", 256, 300, 60, 28);
    m_install = Place(new QPushButton(QStringLiteral("安装"), this), "按钮_安装", 324, 300, 60, 28);
    auto* close = Place(new QPushButton(this), "关闭", 370, 0, 30, 30);
    close->setIcon(CloseGlyph());
    close->setIconSize(QSize(30, 30));
    close->setToolTip(QStringLiteral("关闭"));

    connect(m_snapshots, &QCheckBox::toggled, this,
            [this](bool shown) { m_logic.OnSnapshotsToggled(shown); });
    connect(m_install, &QPushButton::clicked, this, [this] { m_logic.OnInstallClicked(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_logic.OnCancelClicked(); });
    connect(close, &QPushButton::clicked, this, [this] { m_logic.OnCloseClicked(); });
}

void InstallWindow::ShowVersions(const std::vector<std::string>& versions) {
    m_versions->clear();
    for (const std::string& version : versions) {
        m_versions->addItem(Q(version));
    }
    // Row -1 leaves no current item, so a freshly shown list never starts with a version already
    // picked.
    m_versions->setCurrentRow(-1);
    emit VersionsShown();
}

// A current row alone is not a choice: the item must also be selected, otherwise the logic gets
// -1.
int InstallWindow::SelectedVersion() const {
    return m_versions->currentItem() != nullptr && m_versions->currentItem()->isSelected()
               ? m_versions->currentRow()
               : -1;
}

void InstallWindow::ShowStatus(const std::string& text) {
    m_status->setText(Q(text));
}

void InstallWindow::ShowProgress(int percent) {
    m_progress->setValue(percent);
}

void InstallWindow::ShowInstalling(bool installing) {
    m_versions->setEnabled(!installing);
    m_snapshots->setEnabled(!installing);
    m_install->setEnabled(!installing);
    m_cancel->setEnabled(installing);
    // Only a real change is signalled, so repeated calls with the same state emit nothing.
    if (installing != m_installing) {
        m_installing = installing;
        emit InstallingChanged(installing);
    }
}

void InstallWindow::ShowNotice(const Notice& notice) {
    tavrin::ShowNotice(
        this,
        notice.kind == NoticeKind::Information ? QMessageBox::Information : QMessageBox::Warning,
        Q(notice.title), Q(notice.text));
}

void InstallWindow::VersionInstalled(const std::string& versionId) {
    emit Installed(Q(versionId));
}

void InstallWindow::CloseWindow() {
    // Set before close() so that closeEvent sees that the logic itself asked for this close, and
    // does not call OnCloseClicked again.
    m_closing = true;
    close();
}

void InstallWindow::closeEvent(QCloseEvent* event) {
    // Closed from outside (the window system): an install that runs is cancelled, as the
    // close button does.
    if (!m_closing) {
        m_logic.OnCloseClicked();
    }
    event->accept();
}

}  // namespace tavrin
