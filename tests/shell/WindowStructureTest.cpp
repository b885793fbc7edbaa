// The two windows as the player sees them: every control's kind, name, place, size and
// text, and pictures of both windows that show the controls.

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ShellTestSupport.h"
#include "WindowControlRows.h"
#include "shell/InstallWindow.h"
#include "shell/MainWindow.h"
#include "shell/SettingsWindow.h"

namespace tavrin::test {
namespace {

// The Qt windows' rows: the rows both front ends share, and the account kinds' rows.
const std::vector<ControlRow>& QtRows() {
    // Built once on first use, so every test parameter's index and the overlap test's lookups see
    // one order: shared rows, then account-kind rows, then install rows.
    static const std::vector<ControlRow> rows = [] {
        std::vector<ControlRow> all(std::begin(kControls), std::end(kControls));
        all.insert(all.end(), std::begin(kAccountKindRows), std::end(kAccountKindRows));
        all.insert(all.end(), std::begin(kInstallRows), std::end(kInstallRows));
        return all;
    }();
    return rows;
}

QRect PlaceOf(const ControlRow& row) {
    return QRect(row.place.x, row.place.y, row.place.width, row.place.height);
}

std::string RowName(const testing::TestParamInfo<ControlRow>& info) {
    // Object names repeat across windows, so the row's index keeps each test name unique; e.g. the
    // second row becomes main_1.
    std::string name = std::string(info.param.window) + "_" + std::to_string(info.index);
    return name;
}

// One installation and one pair of windows for all rows: the rows only look.
class WindowControls : public testing::TestWithParam<ControlRow> {
  public:
    // One set of windows is built for the whole suite and never shown, since every row only reads
    // them.
    static void SetUpTestSuite() {
        s_install = new Installation();
        s_main = new MainWindow(s_install->Context());
        s_settings = new SettingsWindow(s_install->Context());
        s_installWindow = new InstallWindow(s_install->Context());
        s_install->SettleWorkers();
    }
    // Deleted in reverse order of creation, with the installation last because every window was
    // built from its context.
    static void TearDownTestSuite() {
        delete s_installWindow;
        delete s_settings;
        delete s_main;
        delete s_install;
    }

  protected:
    static inline Installation* s_install = nullptr;
    static inline MainWindow* s_main = nullptr;
    static inline SettingsWindow* s_settings = nullptr;
    static inline InstallWindow* s_installWindow = nullptr;
};

TEST_P(WindowControls, HaveTheirKindPlaceAndText) {
    const ControlRow& row = GetParam();
    const std::string windowName = row.window;
    // Any window name other than settings or install falls to the main window.
    QWidget* window = windowName == "settings"  ? static_cast<QWidget*>(s_settings)
                      : windowName == "install" ? static_cast<QWidget*>(s_installWindow)
                                                : static_cast<QWidget*>(s_main);
    const QList<QWidget*> matches =
        window->findChildren<QWidget*>(QString::fromUtf8(row.name), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(matches.size(), 1) << row.name;
    QWidget* control = matches.front();
    EXPECT_EQ(control->geometry(), PlaceOf(row)) << row.name;

    QString text;
    switch (row.kind) {
        // Each case checks the widget class the kind maps to and reads the text compared below.
        // List boxes and progress bars leave the text empty.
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
            // Editability is what separates a free-text list from a fixed choice.
            EXPECT_EQ(list->isEditable(), row.kind == Kind::EditableList) << row.name;
            text = list->currentText();
            break;
        }
        case Kind::Button:
        case Kind::PictureButton: {
            auto* button = qobject_cast<QPushButton*>(control);
            ASSERT_NE(button, nullptr) << row.name;
            text = button->text();
            // A picture button must have an icon, and a plain button must not.
            EXPECT_EQ(row.kind == Kind::PictureButton, !button->icon().isNull()) << row.name;
            break;
        }
        case Kind::ListBox:
            EXPECT_NE(qobject_cast<QListWidget*>(control), nullptr) << row.name;
            break;
        case Kind::CheckBox: {
            auto* box = qobject_cast<QCheckBox*>(control);
            ASSERT_NE(box, nullptr) << row.name;
            EXPECT_FALSE(box->isChecked()) << row.name;
            text = box->text();
            break;
        }
        case Kind::ProgressBar:
            EXPECT_NE(qobject_cast<QProgressBar*>(control), nullptr) << row.name;
            break;
    }
    // A null row text skips the comparison, as for lists filled from the installation.
    if (row.text != nullptr) {
        EXPECT_EQ(text, QString::fromUtf8(row.text)) << row.name;
    }
}

// One test for each row of the combined list.
INSTANTIATE_TEST_SUITE_P(BothWindows, WindowControls, testing::ValuesIn(QtRows()), RowName);

// No control of a window covers another: every one stays whole and clickable, whichever
// account kind the main window shows. The windows' own controls are compared, not the table,
// and each of them has its row there.
TEST(WindowControlPlaces, NoTwoControlsOfAWindowOverlap) {
    Installation install;
    MainWindow main(install.Context());
    SettingsWindow settings(install.Context());
    install.SettleWorkers();
    // Only visible direct children that are not separate windows are compared, so hidden
    // account-kind rows and top-level masks are left out. Each one must have a row under that
    // window name, and no two rectangles may intersect.
    const auto check = [](const std::string& windowName, QWidget* window, const std::string& shown,
                          std::size_t minimum = 10) {
        std::vector<QWidget*> controls;
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && !child->isHidden()) {
                controls.push_back(child);
            }
        }
        EXPECT_GE(controls.size(), minimum) << shown;
        for (QWidget* control : controls) {
            const std::string name = control->objectName().toStdString();
            EXPECT_TRUE(std::any_of(QtRows().begin(), QtRows().end(),
                                    [&](const ControlRow& row) {
                                        return windowName == row.window && name == row.name;
                                    }))
                << shown << ": \"" << name << "\" has no row in the table";
        }
        for (std::size_t i = 0; i < controls.size(); ++i) {
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                // QRect::intersects is false for rectangles that only touch. So the minimise
                // button ending at x 610 beside the close button starting at 611 passes.
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                    << shown << ": " << controls[i]->objectName().toStdString() << " and "
                    << controls[j]->objectName().toStdString();
            }
        }
    };
    // There are three account kinds, each showing its own rows.
    auto* kinds = main.findChild<QComboBox*>(QStringLiteral("组合框_账号类型"));
    ASSERT_NE(kinds, nullptr);
    ASSERT_EQ(kinds->count(), 3);
    for (int index = 0; index < kinds->count(); ++index) {
        kinds->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, so it is emitted here as a user's pick
        // would, letting the window swap the shown rows before each check.
        emit kinds->activated(index);
        check("main", &main, "main as " + kinds->currentText().toStdString());
    }
    check("settings", &settings, "settings");
    EXPECT_EQ(main.size(), QSize(641, 402));
    EXPECT_EQ(settings.size(), QSize(641, 402));
    InstallWindow installWindow(install.Context());
    check("install", &installWindow, "install", std::size(kInstallRows));
    EXPECT_EQ(installWindow.size(), QSize(kInstallWindowWidth, kInstallWindowHeight));
}

struct FrameRow {
    const char* name;
    const char* objectName;
    const char* caption;
};

class WindowFrames : public testing::TestWithParam<FrameRow> {};

// Both windows start at 50,50 with size 641 x 402 and no system frame. They carry the same caption
// as their window title and in their own frame.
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
    // The e-mail box's resolved font is the reference: each editable list's inner line edit must
    // match its family and pixel size.
    const QFontInfo box(main.findChild<QLineEdit*>(QStringLiteral("编辑框_邮箱"))->font());
    EXPECT_EQ(box.family().toStdString(), "Noto Sans CJK SC");
    for (auto* list : {main.findChild<QComboBox*>(QStringLiteral("组合框_版本")),
                       settings.findChild<QComboBox*>(QStringLiteral("组合框_Java"))}) {
        ASSERT_NE(list, nullptr);
        // QFontInfo reports the font actually used rather than the one asked for, so a fallback
        // face would show here.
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
    // The name must be smaller than the labels but still a real size.
    EXPECT_GT(name.pixelSize(), 0);
}

// Counts the distinct colours in a rectangle of a picture: a label's text makes its place
// far from uniform, an empty place over the blurred background nearly uniform.
int DistinctColours(const QImage& image, const QRect& rect) {
    QSet<QRgb> colours;
    // Rows and columns are counted inclusively, so a 45 x 32 rectangle checks 1440 pixels.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours.size();
}

TEST(WindowPictures, ShowTheControlsAndAreSavedAsScreenshots) {
    // One Java and two game versions, so the version list must reach two entries before the
    // picture is taken.
    Installation install({"jdk-17"}, {"1.12.2", "demo-1.0"});
    MainWindow main(install.Context());
    main.show();
    // Polls with SettleWorkers inside, because the background picture and the version list fill in
    // over time.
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

    // grab renders the window at its own size, so the picture must be exactly 641 x 402.
    const QImage mainPicture = main.grab().toImage();
    ASSERT_EQ(mainPicture.size(), QSize(641, 402));
    EXPECT_TRUE(
        mainPicture.save(QString::fromStdString(ScreenshotDirectory() + "/main_window.png")));
    // Text where the labels and buttons are; the area between the boxes and the settings
    // button is only background.
    for (const QRect& place : {QRect(128, 56, 45, 32), QRect(464, 344, 152, 36),
                               QRect(184, 56, 320, 32), QRect(5, 375, 144, 24)}) {
        // More than 12 colours means drawn text or edges, not plain background.
        EXPECT_GT(DistinctColours(mainPicture, place), 12) << place.x() << "," << place.y();
    }
    // The password box shows dots: its picture differs from the same box showing nothing.
    const QImage dots = password->grab().toImage();
    password->setText(QString());
    // The same box cleared must render differently from the dotted picture.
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
    // Closing the settings removes the mask, so no modal window or mask is left when the locals
    // are destroyed.
    settings->SaveAndCloseSettings();
    install.SettleWorkers();
}

}  // namespace
}  // namespace tavrin::test
