// The two windows as the player sees them: every control's kind, name, place, size and
// text, and pictures of both windows that show the controls.

#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ShellTestSupport.h"
#include "shell/MainWindow.h"
#include "shell/SettingsWindow.h"

namespace tavrin::test {
namespace {

enum class Kind { Label, Edit, Password, EditableList, List, Button, PictureButton, Picture };

struct ControlRow {
    const char* window;  // "main" or "settings"
    const char* name;
    Kind kind;
    QRect place;
    const char* text;  // nullptr: not checked
};

std::string RowName(const testing::TestParamInfo<ControlRow>& info) {
    std::string name = std::string(info.param.window) + "_" + std::to_string(info.index);
    return name;
}

const ControlRow kControls[] = {
    {"main", "图片框EX1", Kind::Picture, {8, 56, 112, 112}, nullptr},
    {"main", "标签1", Kind::Label, {128, 56, 45, 32}, "邮箱"},
    {"main", "编辑框_邮箱", Kind::Edit, {184, 56, 320, 32}, ""},
    {"main", "标签2", Kind::Label, {128, 96, 45, 32}, "密码"},
    {"main", "编辑框_密码", Kind::Password, {184, 96, 320, 32}, ""},
    {"main", "标签3", Kind::Label, {128, 136, 45, 32}, "版本"},
    {"main", "组合框_版本", Kind::EditableList, {184, 136, 320, 32}, nullptr},
    {"main", "标签_皮肤站", Kind::Label, {512, 96, 120, 32}, ""},
    // The account kind right of the first account row; each kind's rows take the place of
    // the e-mail and password rows.
    {"main", "组合框_账号类型", Kind::List, {512, 56, 112, 32}, "外置登录"},
    {"main", "标签_玩家名", Kind::Label, {128, 56, 45, 32}, "玩家名"},
    {"main", "编辑框_玩家名", Kind::Edit, {184, 56, 320, 32}, ""},
    {"main", "标签_微软账号", Kind::Label, {128, 56, 45, 32}, "玩家"},
    {"main", "标签_微软玩家", Kind::Label, {184, 56, 320, 32}, nullptr},
    {"main", "按钮_微软登录", Kind::Button, {184, 96, 88, 32}, "登录"},
    {"main", "按钮_设置", Kind::Button, {528, 312, 88, 28}, "设置"},
    {"main", "按钮_启动游戏", Kind::Button, {464, 344, 152, 36}, "启动游戏"},
    {"main", "按钮_日志", Kind::Button, {464, 312, 56, 28}, "日志"},
    {"main", "最小化", Kind::PictureButton, {581, 0, 30, 30}, ""},
    {"main", "关闭", Kind::PictureButton, {611, 0, 30, 30}, ""},
    {"main", "标签4", Kind::Label, {5, 375, 144, 24}, "Tavrin · 开源启动器"},
    {"settings", "标签1", Kind::Label, {16, 64, 45, 32}, "Java"},
    {"settings", "组合框_Java", Kind::EditableList, {72, 64, 320, 32}, nullptr},
    {"settings", "按钮_浏览Java", Kind::Button, {400, 64, 88, 28}, "浏览"},
    {"settings", "标签5", Kind::Label, {16, 104, 45, 32}, "底图"},
    {"settings", "编辑框_底图", Kind::Edit, {72, 104, 320, 32}, ""},
    {"settings", "按钮_设置底图", Kind::Button, {400, 104, 88, 32}, "浏览"},
    {"settings", "标签2", Kind::Label, {16, 144, 45, 32}, "Jvm"},
    {"settings", "编辑框_Jvm", Kind::Edit, {72, 144, 320, 32}, "按需填写"},
    {"settings", "标签3", Kind::Label, {16, 184, 45, 32}, "内存"},
    {"settings", "编辑框_内存", Kind::Edit, {72, 184, 320, 32}, nullptr},
    {"settings", "标签4", Kind::Label, {16, 224, 45, 32}, "标题"},
    {"settings", "编辑框_标题", Kind::Edit, {72, 224, 320, 32}, ""},
    {"settings", "标签7", Kind::Label, {16, 264, 112, 32}, "自动进入服务器"},
    {"settings", "编辑框_自进", Kind::Edit, {144, 264, 248, 32}, ""},
    {"settings", "标签8", Kind::Label, {16, 304, 88, 32}, "游戏窗口高"},
    {"settings", "编辑框_高", Kind::Edit, {112, 304, 80, 32}, ""},
    {"settings", "标签9", Kind::Label, {216, 304, 88, 32}, "游戏窗口宽"},
    {"settings", "编辑框_宽", Kind::Edit, {312, 304, 80, 32}, ""},
    {"settings", "标签10", Kind::Label, {16, 344, 52, 28}, "皮肤站"},
    {"settings", "编辑框_皮肤站", Kind::Edit, {72, 344, 320, 28}, ""},
    {"settings", "按钮_启动游戏", Kind::Button, {464, 344, 152, 36}, "完成设置"},
    {"settings", "关闭", Kind::PictureButton, {611, 0, 30, 30}, ""},
    {"settings", "标签6", Kind::Label, {5, 375, 144, 24}, "Tavrin · 开源启动器"},
};

// One installation and one pair of windows for all rows: the rows only look.
class WindowControls : public testing::TestWithParam<ControlRow> {
  public:
    static void SetUpTestSuite() {
        s_install = new Installation();
        s_main = new MainWindow(s_install->Context());
        s_settings = new SettingsWindow(s_install->Context());
        s_install->SettleWorkers();
    }
    static void TearDownTestSuite() {
        delete s_settings;
        delete s_main;
        delete s_install;
    }

  protected:
    static inline Installation* s_install = nullptr;
    static inline MainWindow* s_main = nullptr;
    static inline SettingsWindow* s_settings = nullptr;
};

TEST_P(WindowControls, HaveTheirKindPlaceAndText) {
    const ControlRow& row = GetParam();
    QWidget* window = std::string(row.window) == "settings" ? static_cast<QWidget*>(s_settings)
                                                            : static_cast<QWidget*>(s_main);
    const QList<QWidget*> matches =
        window->findChildren<QWidget*>(QString::fromUtf8(row.name), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(matches.size(), 1) << row.name;
    QWidget* control = matches.front();
    EXPECT_EQ(control->geometry(), row.place) << row.name;

    QString text;
    switch (row.kind) {
        case Kind::Label:
        case Kind::Picture: {
            auto* label = qobject_cast<QLabel*>(control);
            ASSERT_NE(label, nullptr) << row.name;
            text = label->text();
            break;
        }
        case Kind::Edit:
        case Kind::Password: {
            auto* edit = qobject_cast<QLineEdit*>(control);
            ASSERT_NE(edit, nullptr) << row.name;
            EXPECT_EQ(edit->echoMode(),
                      row.kind == Kind::Password ? QLineEdit::Password : QLineEdit::Normal);
            text = edit->text();
            break;
        }
        case Kind::EditableList:
        case Kind::List: {
            auto* list = qobject_cast<QComboBox*>(control);
            ASSERT_NE(list, nullptr) << row.name;
            EXPECT_EQ(list->isEditable(), row.kind == Kind::EditableList) << row.name;
            text = list->currentText();
            break;
        }
        case Kind::Button:
        case Kind::PictureButton: {
            auto* button = qobject_cast<QPushButton*>(control);
            ASSERT_NE(button, nullptr) << row.name;
            text = button->text();
            EXPECT_EQ(row.kind == Kind::PictureButton, !button->icon().isNull()) << row.name;
            break;
        }
    }
    if (row.text != nullptr) {
        EXPECT_EQ(text, QString::fromUtf8(row.text)) << row.name;
    }
}

INSTANTIATE_TEST_SUITE_P(BothWindows, WindowControls, testing::ValuesIn(kControls), RowName);

// No control of a window covers another: every one stays whole and clickable, whichever
// account kind the main window shows. The windows' own controls are compared, not the table,
// and each of them has its row there.
TEST(WindowControlPlaces, NoTwoControlsOfAWindowOverlap) {
    Installation install;
    MainWindow main(install.Context());
    SettingsWindow settings(install.Context());
    install.SettleWorkers();
    const auto check = [](const std::string& windowName, QWidget* window,
                          const std::string& shown) {
        std::vector<QWidget*> controls;
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && !child->isHidden()) {
                controls.push_back(child);
            }
        }
        EXPECT_GE(controls.size(), 10u) << shown;
        for (QWidget* control : controls) {
            const std::string name = control->objectName().toStdString();
            EXPECT_TRUE(std::any_of(std::begin(kControls), std::end(kControls),
                                    [&](const ControlRow& row) {
                                        return windowName == row.window && name == row.name;
                                    }))
                << shown << ": \"" << name << "\" has no row in the table";
        }
        for (std::size_t i = 0; i < controls.size(); ++i) {
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                    << shown << ": " << controls[i]->objectName().toStdString() << " and "
                    << controls[j]->objectName().toStdString();
            }
        }
    };
    auto* kinds = main.findChild<QComboBox*>(QStringLiteral("组合框_账号类型"));
    ASSERT_NE(kinds, nullptr);
    ASSERT_EQ(kinds->count(), 3);
    for (int index = 0; index < kinds->count(); ++index) {
        kinds->setCurrentIndex(index);
        emit kinds->activated(index);
        check("main", &main, "main as " + kinds->currentText().toStdString());
    }
    check("settings", &settings, "settings");
    EXPECT_EQ(main.size(), QSize(641, 402));
}

struct FrameRow {
    const char* name;
    const char* objectName;
    const char* caption;
};

class WindowFrames : public testing::TestWithParam<FrameRow> {};

TEST_P(WindowFrames, AreFramelessAt50x50WithTheirCaption) {
    Installation install;
    MainWindow main(install.Context());
    SettingsWindow settings(install.Context());
    LauncherFrame* frame = std::string(GetParam().name) == "main"
                               ? static_cast<LauncherFrame*>(&main)
                               : static_cast<LauncherFrame*>(&settings);
    EXPECT_EQ(frame->objectName(), QString::fromUtf8(GetParam().objectName));
    EXPECT_EQ(frame->windowTitle(), QString::fromUtf8(GetParam().caption));
    EXPECT_EQ(frame->FrameTitle(), QString::fromUtf8(GetParam().caption));
    EXPECT_EQ(frame->geometry(), QRect(50, 50, 641, 402));
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::FramelessWindowHint));
    install.SettleWorkers();
}

INSTANTIATE_TEST_SUITE_P(
    BothWindows, WindowFrames,
    testing::Values(FrameRow{"main", "窗口_主窗口", "Tavrin Launcher 1.9.1"},
                    FrameRow{"settings", "窗口_设置", "Tavrin Launcher 1.9.1 - 设置"}),
    [](const testing::TestParamInfo<FrameRow>& info) { return std::string(info.param.name); });

// Every box shows its text in the launcher's font, the editor inside an editable list too:
// left in the system's font, its text ("没有找到您的Minecraft。") fell back to another face at
// another size.
TEST(WindowFonts, EditableListsShowTheirTextInTheLauncherFont) {
    Installation install;
    MainWindow main(install.Context());
    SettingsWindow settings(install.Context());
    main.show();
    settings.show();
    install.SettleWorkers();
    const QFontInfo box(main.findChild<QLineEdit*>(QStringLiteral("编辑框_邮箱"))->font());
    EXPECT_EQ(box.family().toStdString(), "Noto Sans CJK SC");
    for (auto* list : {main.findChild<QComboBox*>(QStringLiteral("组合框_版本")),
                       settings.findChild<QComboBox*>(QStringLiteral("组合框_Java"))}) {
        ASSERT_NE(list, nullptr);
        const QFontInfo shown(list->lineEdit()->font());
        EXPECT_EQ(shown.family().toStdString(), box.family().toStdString())
            << list->objectName().toStdString();
        EXPECT_EQ(shown.pixelSize(), box.pixelSize()) << list->objectName().toStdString();
    }
}

// The account service's name stands in smaller text than the labels beside the e-mail box.
TEST(WindowFonts, TheAccountServiceNameIsSmallerThanTheLabels) {
    Installation install;
    MainWindow main(install.Context());
    main.show();
    install.SettleWorkers();
    const QFontInfo name(main.findChild<QLabel*>(QStringLiteral("标签_皮肤站"))->font());
    const QFontInfo label(main.findChild<QLabel*>(QStringLiteral("标签1"))->font());
    EXPECT_EQ(name.family().toStdString(), label.family().toStdString());
    EXPECT_LT(name.pixelSize(), label.pixelSize());
    EXPECT_GT(name.pixelSize(), 0);
}

// Counts the distinct colours in a rectangle of a picture: a label's text makes its place
// far from uniform, an empty place over the blurred background nearly uniform.
int DistinctColours(const QImage& image, const QRect& rect) {
    QSet<QRgb> colours;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours.size();
}

TEST(WindowPictures, ShowTheControlsAndAreSavedAsScreenshots) {
    Installation install({"jdk-17"}, {"1.12.2", "demo-1.0"});
    MainWindow main(install.Context());
    main.show();
    ASSERT_TRUE(WaitFor([&] {
        install.SettleWorkers();
        return !main.BackgroundPicture().isNull() &&
               main.findChild<QComboBox*>(QStringLiteral("组合框_版本"))->count() == 2;
    }));
    auto* eMail = main.findChild<QLineEdit*>(QStringLiteral("编辑框_邮箱"));
    auto* password = main.findChild<QLineEdit*>(QStringLiteral("编辑框_密码"));
    eMail->setText(QStringLiteral("player@example.org"));
    password->setText(QStringLiteral("secret"));
    // The password box shows one "●" per character, never the password.
    EXPECT_EQ(password->displayText(), QString(6, QChar(0x25CF)));

    const QImage mainPicture = main.grab().toImage();
    ASSERT_EQ(mainPicture.size(), QSize(641, 402));
    EXPECT_TRUE(
        mainPicture.save(QString::fromStdString(ScreenshotDirectory() + "/main_window.png")));
    // Text where the labels and buttons are; the area between the boxes and the settings
    // button is only background.
    for (const QRect& place : {QRect(128, 56, 45, 32), QRect(464, 344, 152, 36),
                               QRect(184, 56, 320, 32), QRect(5, 375, 144, 24)}) {
        EXPECT_GT(DistinctColours(mainPicture, place), 12) << place.x() << "," << place.y();
    }
    // The password box shows dots: its picture differs from the same box showing nothing.
    const QImage dots = password->grab().toImage();
    password->setText(QString());
    EXPECT_NE(dots, password->grab().toImage());

    main.OnSettingsClicked();
    SettingsWindow* settings = main.OpenSettingsWindow();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        install.SettleWorkers();
        return !settings->BackgroundPicture().isNull();
    }));
    const QImage settingsPicture = settings->grab().toImage();
    EXPECT_TRUE(settingsPicture.save(
        QString::fromStdString(ScreenshotDirectory() + "/settings_window.png")));
    for (const QRect& place :
         {QRect(16, 264, 112, 32), QRect(464, 344, 152, 36), QRect(72, 144, 320, 32)}) {
        EXPECT_GT(DistinctColours(settingsPicture, place), 12) << place.x() << "," << place.y();
    }
    // The mask over the main window while the settings are open.
    EXPECT_TRUE(main.grab().toImage().save(
        QString::fromStdString(ScreenshotDirectory() + "/main_window_masked.png")));
    settings->SaveAndCloseSettings();
    install.SettleWorkers();
}

}  // namespace
}  // namespace tavrin::test
