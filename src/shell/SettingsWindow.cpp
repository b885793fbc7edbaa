#include "shell/SettingsWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "platform/Conventions.h"
#include "settings/SettingKeys.h"
#include "shell/Background.h"
#include "shell/LauncherLook.h"
#include "shell/ShellContext.h"
#include "shell/WidgetPlacement.h"
#include "shell/WindowEffects.h"
#include "shell/WindowMask.h"

namespace tavrin {

SettingsWindow::SettingsWindow(ShellContext& context, QWidget* owner)
    : LauncherFrame(owner), m_context(context) {
    setObjectName(QStringLiteral("窗口_设置"));
    setWindowTitle(QString::fromUtf8(kCaption));
    SetFrameTitle(QString::fromUtf8(kCaption));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(50, 50, 641, 402);
    setFixedSize(641, 402);
    ApplyLauncherLook(this);
    BuildControls();
    OnSettingsWindowCreated();
}

FileDialogRequest SettingsWindow::JavaDialogRequest() {
    // Only files named like the platform's Java executable ("java" here), starting in the
    // home folder.
    const QString java = Q(HostConventions().javaExecutableName);
    return FileDialogRequest{QStringLiteral("选择您的javaw.exe"), java,
                             java + QStringLiteral(" (") + java + QStringLiteral(")"),
                             QDir::homePath()};
}

FileDialogRequest SettingsWindow::BackgroundDialogRequest() {
    return FileDialogRequest{QStringLiteral("选择您想要作为底图的图片"), QStringLiteral("图片文件"),
                             QStringLiteral("所有文件 (*)"), QDir::homePath()};
}

void SettingsWindow::BuildControls() {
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
    m_accountService->setPlaceholderText(QStringLiteral("皮肤站地址，不用时留空"));
    auto* done = Place(new QPushButton(QStringLiteral("完成设置"), this), "按钮_启动游戏", 464, 344,
                       152, 36);
    auto* close = Place(new QPushButton(this), "关闭", 611, 0, 30, 30);
    close->setIcon(CloseGlyph());
    close->setIconSize(QSize(30, 30));
    close->setToolTip(QStringLiteral("关闭"));
    MarkAsCredit(Place(new QLabel(QString::fromUtf8(kCreditText), this), "标签6", 5, 375, 144, 24));

    connect(browseJava, &QPushButton::clicked, this, &SettingsWindow::OnBrowseJavaClicked);
    connect(browseBackground, &QPushButton::clicked, this,
            &SettingsWindow::OnBrowseBackgroundClicked);
    connect(done, &QPushButton::clicked, this, &SettingsWindow::SaveAndCloseSettings);
    connect(close, &QPushButton::clicked, this, &SettingsWindow::SaveAndCloseSettings);
}

void SettingsWindow::OnSettingsWindowCreated() {
    const ShellServices& services = m_context.services;

    // Worker: the Java runtimes of this machine, each with its version. The shared list is
    // emptied first, so every opening lists each runtime once.
    using Runtimes = std::vector<std::pair<std::string, std::string>>;  // path, version
    RunInBackground(
        this, m_context.workers,
        [find = services.findJavaRuntimes, version = services.javaRuntimeVersion,
         current = services.currentSettings] {
            Runtimes runtimes;
            for (std::string& path : find()) {
                std::string shown = version ? version(path) : std::string();
                runtimes.emplace_back(std::move(path), std::move(shown));
            }
            return std::make_pair(std::move(runtimes), current().javaPath);
        },
        [this](const std::pair<Runtimes, std::string>& found) {
            // First the automatic choice, which stores an empty JavaPath.
            m_java->addItem(QString::fromUtf8(found.first.empty() ? kNoJava : kAutomaticJava),
                            QString());
            for (const auto& [path, version] : found.first) {
                // "17.0.15 — /usr/lib/jvm/…/bin/java"; the entry keeps the bare path to save.
                const QString text =
                    version.empty() ? Q(path) : Q(version) + QStringLiteral(" — ") + Q(path);
                m_java->addItem(text, Q(path));
            }
            // The entry of the stored path, whatever list index it had before; a runtime
            // picked by hand that the search does not find is kept as an entry of its own.
            int selected = 0;
            if (!found.second.empty()) {
                selected = m_java->findData(Q(found.second));
                if (selected < 0) {
                    m_java->addItem(Q(found.second), Q(found.second));
                    selected = m_java->count() - 1;
                }
            }
            m_java->setCurrentIndex(selected);
            emit JavaListShown();
        });
    ShowBlurredBackground(this, m_context);
    // Worker: the settings file read into the record again (the file may have been changed
    // from outside since the main window loaded it).
    RunInBackground(this, m_context.workers, services.loadSettings, [](const SettingsValues&) {});

    if (services.readSetting) {
        m_accountService->setText(Q(services.readSetting(kAccountService)));
    }
    const SettingsValues settings = services.currentSettings();
    // An empty box keeps Memory empty, which gives each launch the machine's default heap;
    // the box shows that value greyed.
    m_memory->setText(Q(settings.memory));
    if (services.defaultMaxMemoryMb) {
        m_memory->setPlaceholderText(QString::number(services.defaultMaxMemoryMb()));
    }
    if (!settings.jvm.empty() && settings.jvm != kJvmPlaceholder) {
        m_jvm->setText(Q(settings.jvm));
    }
    const std::pair<QLineEdit*, const std::string*> boxes[] = {
        {m_background, &settings.backgroundImage},
        {m_title, &settings.gameTitle},
        {m_autoJoin, &settings.autoJoin},
        {m_high, &settings.high},
        {m_wide, &settings.wide},
    };
    for (const auto& [box, value] : boxes) {
        if (!value->empty()) {
            box->setText(Q(*value));
        }
    }
}

void SettingsWindow::OnBrowseJavaClicked() {
    if (!m_context.chooseFile) {
        return;
    }
    m_context.chooseFile(this, JavaDialogRequest(), [this](const QString& path) {
        // The entry just added is the one selected, wherever the list put it.
        m_java->addItem(path);
        m_java->setCurrentIndex(m_java->count() - 1);
    });
}

void SettingsWindow::OnBrowseBackgroundClicked() {
    if (!m_context.chooseFile) {
        return;
    }
    m_context.chooseFile(this, BackgroundDialogRequest(), [this](const QString& path) {
        m_background->setText(path);
        ShowNotice(this, QMessageBox::Warning, QStringLiteral("提示"),
                   QString::fromUtf8(kAppliesAfterReload));
    });
}

void SettingsWindow::SaveAndCloseSettings() {
    if (m_saved) {
        return;
    }
    m_saved = true;
    const ShellServices& services = m_context.services;
    SettingsValues values = services.currentSettings();
    values.javaSelect = m_java->currentIndex();
    // A found runtime's entry shows its version in front of the path and keeps the bare path;
    // one picked by hand is its path.
    if (values.javaSelect >= 0) {
        const QVariant path = m_java->itemData(values.javaSelect);
        values.javaPath = S(path.isValid() ? path.toString() : m_java->itemText(values.javaSelect));
    } else {
        values.javaPath.clear();
    }
    values.memory = S(m_memory->text());
    const std::string jvm = S(m_jvm->text());
    if (!jvm.empty() && jvm != kJvmPlaceholder) {
        values.jvm = jvm;
    }
    // An emptied box leaves its setting as it was.
    const std::pair<QLineEdit*, std::string*> boxes[] = {
        {m_background, &values.backgroundImage},
        {m_title, &values.gameTitle},
        {m_autoJoin, &values.autoJoin},
        {m_high, &values.high},
        {m_wide, &values.wide},
    };
    for (const auto& [box, value] : boxes) {
        if (!box->text().isEmpty()) {
            *value = S(box->text());
        }
    }
    services.saveSettings(values);
    // Unlike the boxes above, an emptied address goes back to the default service.
    if (services.saveAccountService) {
        services.saveAccountService(S(m_accountService->text()));
    }
    if (m_context.masks != nullptr) {
        RemoveAllMasks(*m_context.masks);
    }
    close();
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    // Closed from outside (the window system): it still saves, as both buttons do.
    SaveAndCloseSettings();
    event->accept();
}

}  // namespace tavrin
