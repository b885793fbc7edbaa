/*
 * Qt side of the settings window. It lays out fixed-position controls and converts between them
 * and a SettingsForm in both directions. It implements SettingsWindowView, so SettingsWindowLogic
 * decides what to load, save, show and ask, while this class draws it. Buttons only forward to the
 * logic. The logic saves and then calls CloseWindow, which removes the masks and closes. The logic
 * is started only after every widget exists, because the calls it makes back dereference the
 * widget pointers.
 */
#include "shell/SettingsWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "shell/Background.h"
#include "shell/InstallWindow.h"
#include "shell/LauncherLook.h"
#include "shell/ShellContext.h"
#include "shell/WidgetPlacement.h"
#include "shell/WindowEffects.h"
#include "shell/WindowMask.h"

namespace tavrin {

// Members are built in declaration order: the scheduler, bound to this window and the context's
// worker pool, comes before the logic that takes it.
SettingsWindow::SettingsWindow(ShellContext& context, QWidget* owner)
    : LauncherFrame(owner),
      m_context(context),
      m_scheduler(this, context.workers),
      m_logic(*this, m_scheduler, context.services) {
    setObjectName(QStringLiteral("窗口_设置"));
    setWindowTitle(QString::fromUtf8(kCaption));
    SetFrameTitle(QString::fromUtf8(kCaption));
    // ApplicationModal blocks input to every other launcher window, the main window included,
    // until this one closes.
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(50, 50, 641, 402);
    // Every Place position below is an absolute pixel position inside this fixed 641×402 area. For
    // example, the close button at x 611, width 30, ends exactly at the right edge.
    setFixedSize(641, 402);
    ApplyLauncherLook(this);
    BuildControls();
    // Start runs last: it may call ShowForm or StartBackground at once, and both need the widgets
    // built above.
    m_logic.Start();
}

namespace {

// The filter is built in Qt's "description (patterns)" form. For example, filterName "Pictures"
// and glob "*.png" give "Pictures (*.png)". An empty directory falls back to the user's home
// folder.
FileDialogRequest AsDialogRequest(const FileQuestion& question) {
    return FileDialogRequest{Q(question.title), Q(question.fileName),
                             Q(question.filterName) + QStringLiteral(" (") +
                                 Q(question.filterGlob) + QStringLiteral(")"),
                             question.directory.empty() ? QDir::homePath() : Q(question.directory)};
}

}  // namespace

// Uses the same conversion as ChooseFile, so what this returns matches what the real dialog is
// given.
FileDialogRequest SettingsWindow::JavaDialogRequest() {
    return AsDialogRequest(SettingsWindowLogic::JavaQuestion());
}

FileDialogRequest SettingsWindow::BackgroundDialogRequest() {
    return AsDialogRequest(SettingsWindowLogic::BackgroundQuestion());
}

void SettingsWindow::BuildControls() {
    // The rows step down by 40 pixels from y 64, with labels at x 16 and boxes at x 72, 320 wide.
    // The buttons sit in the column at x 400.
    Place(new QLabel(QStringLiteral("Java"), this), "标签1", 16, 64, 45, 32);
    m_java = Place(new QComboBox(this), "组合框_Java", 72, 64, 320, 32);
    MakeEditableList(m_java);
    auto* browseJava =
        Place(new QPushButton(QStringLiteral("浏览"), this), "按钮_浏览Java", 400, 64, 88, 28);
    Place(new QLabel(QStringLiteral("底图"), this), "标签5", 16, 104, 45, 32);
    m_background = Place(new QLineEdit(this), "编辑框_底图", 72, 104, 320, 32);
    auto* browseBackground =
        Place(new QPushButton(QStringLiteral("浏览"), this), "按钮_设置底图", 400, 104, 88, 32);
    Place(new QLabel(QStringLiteral("Jvm"), this), "标签2", 16, 144, 45, 32);
    // The JVM box starts with kJvmPlaceholder as real text, not placeholder text, until ShowForm
    // overwrites it.
    m_jvm = Place(new QLineEdit(QString::fromUtf8(kJvmPlaceholder), this), "编辑框_Jvm", 72, 144,
                  320, 32);
    Place(new QLabel(QStringLiteral("内存"), this), "标签3", 16, 184, 45, 32);
    m_memory = Place(new QLineEdit(this), "编辑框_内存", 72, 184, 320, 32);
    Place(new QLabel(QStringLiteral("标题"), this), "标签4", 16, 224, 45, 32);
    m_title = Place(new QLineEdit(this), "编辑框_标题", 72, 224, 320, 32);
    Place(new QLabel(QStringLiteral("自动进入服务器"), this), "标签7", 16, 264, 112, 32);
    m_autoJoin = Place(new QLineEdit(this), "编辑框_自进", 144, 264, 248, 32);
    Place(new QLabel(QStringLiteral("游戏窗口高"), this), "标签8", 16, 304, 88, 32);
    m_high = Place(new QLineEdit(this), "编辑框_高", 112, 304, 80, 32);
    Place(new QLabel(QStringLiteral("游戏窗口宽"), this), "标签9", 216, 304, 88, 32);
    m_wide = Place(new QLineEdit(this), "编辑框_宽", 312, 304, 80, 32);
    // The account service's address, in the free row under the window size.
    Place(new QLabel(QStringLiteral("皮肤站"), this), "标签10", 16, 344, 52, 28);
    m_accountService = Place(new QLineEdit(this), "编辑框_皮肤站", 72, 344, 320, 28);
    m_accountService->setPlaceholderText(QString::fromUtf8(kAccountServiceHint));
    // Where missing files come from, in the free column right of the boxes.
    Place(new QLabel(QStringLiteral("下载源"), this), "标签_下载源", 408, 144, 52, 32);
    m_downloadSource = Place(new QComboBox(this), "组合框_下载源", 464, 144, 152, 32);
    // Items are added in array order, and the chosen index is what goes into form.downloadSource,
    // so this order and the logic's meaning of each index must match.
    for (const char* choice : kDownloadSourceChoices) {
        m_downloadSource->addItem(QString::fromUtf8(choice));
    }
    m_mirrorAddress = Place(new QLineEdit(this), "编辑框_镜像", 408, 184, 208, 32);
    m_mirrorAddress->setPlaceholderText(QString::fromUtf8(kMirrorAddressHint));
    auto* install = Place(new QPushButton(QStringLiteral("安装版本"), this), "按钮_安装版本", 464,
                          304, 152, 32);
    auto* done = Place(new QPushButton(QStringLiteral("完成设置"), this), "按钮_启动游戏", 464, 344,
                       152, 36);
    auto* close = Place(new QPushButton(this), "关闭", 611, 0, 30, 30);
    close->setIcon(CloseGlyph());
    close->setIconSize(QSize(30, 30));
    close->setToolTip(QStringLiteral("关闭"));
    MarkAsCredit(Place(new QLabel(QString::fromUtf8(kCreditText), this), "标签6", 5, 375, 144, 24));

    connect(browseJava, &QPushButton::clicked, this, [this] { m_logic.OnBrowseJavaClicked(); });
    connect(browseBackground, &QPushButton::clicked, this,
            [this] { m_logic.OnBrowseBackgroundClicked(); });
    // activated fires only on a user's choice, not on the setCurrentIndex in ShowForm, so showing
    // stored settings does not run OnDownloadSourceChosen.
    connect(m_downloadSource, &QComboBox::activated, this,
            [this](int index) { m_logic.OnDownloadSourceChosen(index); });
    connect(install, &QPushButton::clicked, this, [this] { m_logic.OnInstallClicked(); });
    connect(done, &QPushButton::clicked, this, [this] { m_logic.OnDoneClicked(); });
    // The close button saves exactly as "done" does.
    connect(close, &QPushButton::clicked, this, [this] { m_logic.OnDoneClicked(); });
}

SettingsForm SettingsWindow::ReadForm() const {
    SettingsForm form;
    form.javaIndex = m_java->currentIndex();
    form.javaText = S(m_java->currentText());
    // ReadForm and ShowForm pair the same eight boxes with the same form fields; a new text field
    // needs an entry in both tables.
    const std::pair<QLineEdit*, std::string*> boxes[] = {
        {m_background, &form.background},
        {m_jvm, &form.jvm},
        {m_memory, &form.memory},
        {m_title, &form.title},
        {m_autoJoin, &form.autoJoin},
        {m_high, &form.high},
        {m_wide, &form.wide},
        {m_accountService, &form.accountService},
    };
    for (const auto& [box, value] : boxes) {
        *value = S(box->text());
    }
    form.downloadSource = m_downloadSource->currentIndex();
    form.mirrorAddress = S(m_mirrorAddress->text());
    return form;
}

// The Java list is not touched here; ShowJavaList and AddJavaEntry fill it separately.
void SettingsWindow::ShowForm(const SettingsForm& form, const std::string& memoryHint) {
    const std::pair<QLineEdit*, const std::string*> boxes[] = {
        {m_background, &form.background},
        {m_jvm, &form.jvm},
        {m_memory, &form.memory},
        {m_title, &form.title},
        {m_autoJoin, &form.autoJoin},
        {m_high, &form.high},
        {m_wide, &form.wide},
        {m_accountService, &form.accountService},
    };
    for (const auto& [box, value] : boxes) {
        box->setText(Q(*value));
    }
    // The hint shows only while the memory box is empty.
    m_memory->setPlaceholderText(Q(memoryHint));
    m_downloadSource->setCurrentIndex(form.downloadSource);
    m_mirrorAddress->setText(Q(form.mirrorAddress));
}

void SettingsWindow::OpenInstallWindow() {
    // The QPointer goes null once the install window is deleted, so a second press raises the open
    // window or builds a new one.
    if (m_installWindow != nullptr) {
        m_installWindow->raise();
        m_installWindow->activateWindow();
        return;
    }
    m_installWindow = new InstallWindow(m_context, this);
    // Parented to this window for ownership, but flagged as a top-level window so it is not drawn
    // inside the settings window.
    m_installWindow->setWindowFlag(Qt::Window);
    m_installWindow->show();
    emit InstallWindowOpened(m_installWindow);
}

void SettingsWindow::EnableMirrorAddress(bool enabled) {
    m_mirrorAddress->setEnabled(enabled);
}

void SettingsWindow::ShowJavaList(const std::vector<JavaListEntry>& choices, int selected) {
    // Appends without clearing, so the list holds whatever entries it had before plus these.
    for (const JavaListEntry& choice : choices) {
        m_java->addItem(Q(choice.text), Q(choice.path));
    }
    m_java->setCurrentIndex(selected);
    emit JavaListShown();
}

void SettingsWindow::AddJavaEntry(const JavaListEntry& choice) {
    m_java->addItem(Q(choice.text), Q(choice.path));
    // The new entry becomes current: with 3 entries already, it is added and selected at index 3.
    m_java->setCurrentIndex(m_java->count() - 1);
}

void SettingsWindow::ShowBackgroundPath(const std::string& path) {
    m_background->setText(Q(path));
}

void SettingsWindow::ShowNotice(const Notice& notice) {
    // Any notice kind other than Warning is shown with the information icon.
    tavrin::ShowNotice(
        this, notice.kind == NoticeKind::Warning ? QMessageBox::Warning : QMessageBox::Information,
        Q(notice.title), Q(notice.text));
}

void SettingsWindow::ChooseFile(const FileQuestion& question,
                                std::function<void(const std::string& path)> chosen) {
    // With no chooser in the context nothing opens, and `chosen` is never called, the same as a
    // cancelled dialog.
    if (m_context.chooseFile) {
        m_context.chooseFile(this, AsDialogRequest(question),
                             [chosen](const QString& path) { chosen(S(path)); });
    }
}

void SettingsWindow::StartBackground() {
    ShowBlurredBackground(this, m_context);
}

void SettingsWindow::CloseWindow() {
    // The masks are removed before closing; with no mask list this step is skipped.
    if (m_context.masks != nullptr) {
        RemoveAllMasks(*m_context.masks);
    }
    close();
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    // Closed from outside (the window system): it still saves, as both buttons do; a mirror
    // address that cannot be saved keeps the window open with its notice.
    m_logic.OnDoneClicked();
    // Saved() reports whether the save just attempted succeeded; when it did not, the close is
    // refused and the window stays open with the logic's notice.
    if (m_logic.Saved()) {
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace tavrin
