// Every notice and dialog of both windows can be read: each text they draw (labels, buttons,
// boxes, the output lines, tooltips) stands out from the ground it is drawn on by a contrast
// ratio of at least 4.5:1 (WCAG 2.x, the ratio for normal text). The dialogs are opened as
// the windows open them, over the real windows, on a private X server; each is grabbed and
// every visible text of it measured in the picture. Runs under tests/shell/with-xvfb.sh.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "launch/GameOutputRing.h"
#include "shell/CharacterChoiceDialog.h"
#include "shell/CrashDialog.h"
#include "shell/GameOutputWindow.h"
#include "shell/LauncherLook.h"
#include "shell/MainWindow.h"
#include "shell/SettingsWindow.h"

namespace tavrin::test {
namespace {

constexpr double kReadableContrast = 4.5;

// Relative luminance of an sRGB colour (WCAG 2.x).
double RelativeLuminance(QRgb colour) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) +
           0.0722 * linear(qBlue(colour));
}

double ContrastRatio(QRgb a, QRgb b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How well the text inside `rect` of `picture` stands out. The ground is the most frequent
// colour of the rectangle (colours a few steps apart count as one); the text is the most
// contrasting quarter of the pixels that differ visibly from it (at least six pixels), so
// edge smoothing and a stray pixel decide nothing. A rectangle without visible text gives
// about 1.
double TextContrast(const QImage& picture, const QRect& rect) {
    std::map<QRgb, int> counts;
    std::vector<QRgb> pixels;
    const QRect inside = rect.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            pixels.push_back(pixel);
            ++counts[qRgb(qRed(pixel) & 0xF8, qGreen(pixel) & 0xF8, qBlue(pixel) & 0xF8)];
        }
    }
    if (pixels.empty()) {
        return 0;
    }
    const QRgb groundKey =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    // The ground's own colour: the mean of the pixels in its group.
    long sums[3] = {0, 0, 0};
    int members = 0;
    for (QRgb pixel : pixels) {
        if (qRgb(qRed(pixel) & 0xF8, qGreen(pixel) & 0xF8, qBlue(pixel) & 0xF8) == groundKey) {
            sums[0] += qRed(pixel);
            sums[1] += qGreen(pixel);
            sums[2] += qBlue(pixel);
            ++members;
        }
    }
    const QRgb ground =
        qRgb(static_cast<int>(sums[0] / members), static_cast<int>(sums[1] / members),
             static_cast<int>(sums[2] / members));
    std::vector<double> contrasts;
    for (QRgb pixel : pixels) {
        contrasts.push_back(ContrastRatio(pixel, ground));
    }
    std::sort(contrasts.begin(), contrasts.end(), std::greater<>());
    const auto differing = static_cast<std::size_t>(
        std::count_if(contrasts.begin(), contrasts.end(), [](double c) { return c >= 1.25; }));
    const std::size_t k = std::min(contrasts.size(), std::max<std::size_t>(6, differing / 4));
    return contrasts[k - 1];
}

// One text of a dialog and where it is drawn in the dialog's picture.
struct ShownText {
    QString what;
    QRect rect;
};

// The visible texts of `window` that the player can use: labels, buttons, boxes and lists
// with text, plain-text views.
std::vector<ShownText> TextsOf(QWidget* window) {
    std::vector<ShownText> texts;
    const auto add = [&](QWidget* widget, const QString& what, const QRect& local) {
        // A disabled control may be drawn faint: it asks nothing of the player.
        if (!widget->isVisibleTo(window) || !widget->isEnabled() || local.isEmpty()) {
            return;
        }
        texts.push_back({widget->metaObject()->className() + QStringLiteral(" ") + what,
                         QRect(widget->mapTo(window, local.topLeft()), local.size())});
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            add(label, label->text(), label->contentsRect());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                   button && !button->text().isEmpty()) {
            // Inside the frame: a border or focus ring is no text.
            QRect inner = button->rect().adjusted(4, 4, -4, -4);
            if (!button->icon().isNull()) {
                // Icon and text stand centred side by side: the middle of the text alone, so
                // a dark icon cannot stand in for light text.
                QString shown = button->text();
                shown.remove(QLatin1Char('&'));
                const int textWidth = button->fontMetrics().horizontalAdvance(shown);
                const int contentWidth = button->iconSize().width() + 4 + textWidth;
                const int textLeft =
                    (button->width() - contentWidth) / 2 + button->iconSize().width() + 4;
                inner.setLeft(textLeft + textWidth / 10);
                inner.setRight(textLeft + textWidth - textWidth / 10);
            }
            add(button, button->text(), inner);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget);
                   edit && !edit->text().isEmpty() &&
                   !edit->parentWidget()->inherits("QComboBox")) {
            add(edit, edit->text(), edit->rect().adjusted(3, 3, -3, -3));
        } else if (auto* box = qobject_cast<QComboBox*>(widget);
                   box && !box->currentText().isEmpty()) {
            // Without the arrow at the right end, nor the entry's icon at the left.
            const int iconWidth =
                box->itemIcon(box->currentIndex()).isNull() ? 0 : box->iconSize().width() + 4;
            add(box, box->currentText(), box->rect().adjusted(3 + iconWidth, 3, -24, -3));
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget);
                   plain && !plain->document()->isEmpty()) {
            QWidget* viewport = plain->viewport();
            add(viewport, QStringLiteral("lines"), viewport->rect().adjusted(2, 2, -2, -2));
        }
    }
    return texts;
}

// Grabs `window` (saved among the screenshots as contrast_<name>.png) and checks each of its
// texts; `expectedTexts` is how many texts it must find at least. A tooltip is grabbed at
// once: it may hide (and delete itself) on its own.
void ExpectReadable(QWidget* window, const std::string& name, std::size_t expectedTexts,
                    bool settle = true) {
    ASSERT_NE(window, nullptr) << name;
    const QPointer<QWidget> shown(window);
    ASSERT_TRUE(WaitFor([&] { return shown != nullptr && shown->isVisible(); })) << name;
    if (settle) {
        // A preselected file name is drawn in the desktop's own selection colours; the test
        // reads it as it stands once the player clicks into it.
        for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
            edit->deselect();
        }
        WaitFor([] { return false; }, 200);  // laid out and painted
        ASSERT_NE(shown, nullptr) << name;
    }
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    picture.save(QString::fromStdString(ScreenshotDirectory() + "/contrast_" + name + ".png"));
    const std::vector<ShownText> texts = TextsOf(window);
    EXPECT_GE(texts.size(), expectedTexts) << name;
    for (const ShownText& text : texts) {
        const double contrast = TextContrast(picture, text.rect);
        EXPECT_GE(contrast, kReadableContrast)
            << name << ": " << text.what.toStdString() << " at " << text.rect.x() << ","
            << text.rect.y() << " " << text.rect.width() << "x" << text.rect.height();
    }
}

// The tooltip that is shown now, or null.
QWidget* ShownToolTip() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

void ExpectReadableToolTip(QWidget* owner, const std::string& name) {
    ASSERT_NE(owner, nullptr) << name;
    ASSERT_FALSE(owner->toolTip().isEmpty()) << name;
    QToolTip::showText(owner->mapToGlobal(owner->rect().center()), owner->toolTip(), owner);
    QWidget* tip = ShownToolTip();
    ASSERT_NE(tip, nullptr) << name;
    ExpectReadable(tip, name, 1, false);
    QToolTip::hideText();
    WaitFor([] { return ShownToolTip() == nullptr; });
}

// Both windows over a fresh installation, as the player sees them.
class DialogContrast : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under with-xvfb.sh";
        m_main = std::make_unique<MainWindow>(m_install.Context());
        m_main->show();
        ASSERT_TRUE(WaitFor([&] {
            m_install.SettleWorkers();
            return m_main->isVisible();
        }));
    }

    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget != m_main.get() && widget->isVisible()) {
                widget->close();
            }
        }
        m_install.SettleWorkers();
        m_main.reset();
    }

    SettingsWindow* OpenSettings() {
        m_main->OnSettingsClicked();
        SettingsWindow* settings = m_main->OpenSettingsWindow();
        EXPECT_NE(settings, nullptr);
        WaitFor([&] { return settings != nullptr && settings->isVisible(); });
        return settings;
    }

    Installation m_install;
    std::unique_ptr<MainWindow> m_main;
};

TEST_F(DialogContrast, NoticesOfBothWindows) {
    ExpectReadable(ShowNotice(m_main.get(), QMessageBox::Critical, QStringLiteral("提示"),
                              QString::fromUtf8(MainWindow::kIncomplete)),
                   "main_notice", 2);
    SettingsWindow* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    ExpectReadable(ShowNotice(settings, QMessageBox::Warning, QStringLiteral("提示"),
                              QString::fromUtf8(SettingsWindow::kAppliesAfterReload)),
                   "settings_notice", 2);
}

TEST_F(DialogContrast, CharacterChoice) {
    ExpectReadable(
        OpenCharacterChoice(m_main.get(), {QStringLiteral("Alex"), QStringLiteral("史蒂夫")}),
        "character_choice", 4);
}

TEST_F(DialogContrast, CrashDialogAndOutputWindow) {
    GameEnd end;
    end.exitStatus = 1;
    end.crashReport = m_install.GameDirectory() + "/crash-reports/crash-1.txt";
    end.launchLog = m_install.GameDirectory() + "/Mireltlog.log";
    end.lastLines = {"[main/INFO]: Setting user: Steve", "Exception in thread \"main\" 崩溃"};
    auto* crash = new CrashDialog(end, m_install.Context().openWithDesktop, m_main.get());
    crash->show();
    ExpectReadable(crash, "crash_dialog", 5);

    GameOutputRing ring;
    ring.Append(ring.BeginGame(), {"[main/INFO]: Loading game", "[main/INFO]: 游戏已启动"});
    auto* output = new GameOutputWindow(ring, m_main.get());
    output->show();
    ExpectReadable(output, "output_window", 1);
    output->close();
    m_install.SettleWorkers();
}

TEST_F(DialogContrast, FileChoosersOfTheSettingsWindow) {
    SettingsWindow* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    const FileChooser choose = SystemFileChooser();
    for (const auto& [request, name] :
         {std::pair{SettingsWindow::JavaDialogRequest(), "java_chooser"},
          std::pair{SettingsWindow::BackgroundDialogRequest(), "background_chooser"}}) {
        choose(settings, request, [](const QString&) {});
        QFileDialog* dialog = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            const QList<QFileDialog*> open = settings->findChildren<QFileDialog*>();
            dialog = open.isEmpty() ? nullptr : open.last();
            return dialog != nullptr && dialog->isVisible();
        }));
        ExpectReadable(dialog, name, 5);
        dialog->reject();
        WaitFor([&] { return settings->findChildren<QFileDialog*>().isEmpty(); });
    }
}

TEST_F(DialogContrast, ToolTipsOfBothWindows) {
    ExpectReadableToolTip(m_main->findChild<QPushButton*>(QStringLiteral("按钮_日志")),
                          "main_tooltip_button");
    auto* serviceName = m_main->findChild<QLabel*>(QStringLiteral("标签_皮肤站"));
    ASSERT_NE(serviceName, nullptr);
    serviceName->setText(QStringLiteral("示例皮肤站"));
    serviceName->setToolTip(QStringLiteral("https://skins.example.com/api/yggdrasil"));
    ExpectReadableToolTip(serviceName, "main_tooltip_label");
    SettingsWindow* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    ExpectReadableToolTip(settings->findChild<QPushButton*>(QStringLiteral("关闭")),
                          "settings_tooltip");
}

}  // namespace
}  // namespace tavrin::test
