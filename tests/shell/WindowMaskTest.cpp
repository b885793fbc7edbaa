// The mask over a window: its kinds, where it sits, the still picture it shows, and that
// the settings window's openings each put exactly one over the main window.

#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

#include "ShellTestSupport.h"
#include "shell/MainWindow.h"
#include "shell/SettingsWindow.h"
#include "shell/WindowMask.h"

namespace tavrin::test {
namespace {

// Expected shrunken size for a picture size and factor; an empty small size means softening must
// fail and give a null image.
struct SoftenRow {
    const char* name;
    QSize size;
    int factor;
    QSize small;
};

class SoftenSizes : public testing::TestWithParam<SoftenRow> {};

// SoftenedSize must give the row's size. On success the softened picture keeps the original size,
// and a uniform fill keeps its colour in the middle.
TEST_P(SoftenSizes, ShrinkByTwiceTheFactorOrFail) {
    const SoftenRow& row = GetParam();
    EXPECT_EQ(SoftenedSize(row.size, row.factor), row.small);
    QImage image(row.size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QImage softened = SoftenBitmap(image, row.factor);
    if (row.small.isEmpty()) {
        EXPECT_TRUE(softened.isNull());
    } else {
        EXPECT_EQ(softened.size(), row.size);
        EXPECT_EQ(softened.pixel(row.size.width() / 2, row.size.height() / 2),
                  QColor(Qt::darkCyan).rgb());
    }
}

// The rows trace division by twice the factor with truncation. 641/4 gives 160 and 402/4 gives
// 100; 641/6 gives 106 and 402/6 gives 67. A factor of 0 behaves as 2, and a width of 3 over 4
// gives 0, so nothing is softened.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SoftenSizes,
    testing::Values(SoftenRow{"MainWindow", {641, 402}, 2, {160, 100}},
                    SoftenRow{"FactorBelowOneMeansTwo", {641, 402}, 0, {160, 100}},
                    SoftenRow{"FactorThree", {641, 402}, 3, {106, 67}},
                    SoftenRow{"NarrowStillSoftens", {7, 402}, 2, {1, 100}},
                    SoftenRow{"TooNarrow", {3, 402}, 2, {0, 100}}),
    [](const testing::TestParamInfo<SoftenRow>& info) { return std::string(info.param.name); });

TEST(SoftenBitmap, SmoothsHardEdges) {
    QImage board(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Two-pixel squares alternate black and white, so any blur wider than one square pulls
            // middle pixels towards grey.
            board.setPixel(x, y, ((x / 2 + y / 2) % 2) ? 0xFFFFFFFF : 0xFF000000);
        }
    }
    const QImage soft = SoftenBitmap(board);
    ASSERT_EQ(soft.size(), board.size());
    // The two-pixel checkerboard turns grey: no pixel in the middle stays black or white.
    const int grey = qGray(soft.pixel(32, 32));
    // Bounds well inside 0 to 255 allow any blur strength while ruling out a pixel left black or
    // white.
    EXPECT_GT(grey, 40);
    EXPECT_LT(grey, 215);
}

// A plain window with a white client area to put masks on.
std::unique_ptr<QWidget> WhiteWindow(QSize size) {
    // The caller owns the window. It is shown at a fixed spot so mask geometry can be compared in
    // both client and global coordinates.
    auto window = std::make_unique<QWidget>();
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);
    window->setGeometry(QRect(QPoint(100, 100), size));
    window->show();
    return window;
}

TEST(CreateMask, NoTargetGivesNoMaskAndChangesNothing) {
    MaskList list;
    // A null target returns null before the list is touched.
    EXPECT_EQ(CreateMask(list, nullptr), nullptr);
    EXPECT_TRUE(list.LiveMasks().empty());
}

TEST(CreateMask, PlainKindCoversTheTargetWithItsTintedPicture) {
    auto window = WhiteWindow({200, 120});
    MaskList list;
    // No hole, not blurred, not layered, red at alpha 255: the tint fully replaces the white, so
    // the cached picture's centre is pure red.
    WindowMask* mask =
        CreateMask(list, window.get(), nullptr, false, false, QColor(255, 0, 0), 255);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->parentWidget(), window.get());
    EXPECT_EQ(mask->geometry(), window->rect());
    EXPECT_TRUE(mask->isVisible());
    // Fully opaque red over white: red.
    ASSERT_FALSE(mask->CachedImage().isNull());
    EXPECT_EQ(QColor(mask->CachedImage().pixel(100, 60)), QColor(255, 0, 0));
    EXPECT_EQ(MaskOf(window.get()), mask);
}

TEST(CreateMask, SecondMaskOnATargetRemovesTheFirst) {
    auto window = WhiteWindow({200, 120});
    MaskList list;
    // A QPointer is needed because the second call deletes the first mask; a raw pointer would
    // dangle instead of reading null.
    QPointer<WindowMask> first = CreateMask(list, window.get());
    WindowMask* second = CreateMask(list, window.get());
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(MaskOf(window.get()), second);
    // The list keeps only live masks, so replacing a mask leaves exactly one entry.
    EXPECT_EQ(list.LiveMasks(), std::vector<WindowMask*>{second});
}

TEST(CreateMask, HoleStaysUncovered) {
    auto window = WhiteWindow({200, 120});
    QWidget hole(window.get());
    hole.setGeometry(20, 30, 40, 50);
    hole.show();
    MaskList list;
    WindowMask* mask = CreateMask(list, window.get(), &hole);
    ASSERT_NE(mask, nullptr);
    // The hole at 20,30 sized 40 x 50 covers x 20..59 and y 30..79. Points 25,35 and the far
    // corner 59,79 fall outside the mask's shape, and points elsewhere fall inside.
    const QRegion shape = mask->mask();
    EXPECT_FALSE(shape.contains(QPoint(25, 35)));
    EXPECT_FALSE(shape.contains(QPoint(59, 79)));
    EXPECT_TRUE(shape.contains(QPoint(10, 10)));
    EXPECT_TRUE(shape.contains(QPoint(150, 100)));
}

struct AlphaRow {
    const char* name;
    int given;
    int used;
};

class LayeredMask : public testing::TestWithParam<AlphaRow> {};

// A layered mask is its own top-level window placed in global coordinates, and it lets mouse input
// through. Its opacity is the given alpha clamped to 0..255 over 255.
TEST_P(LayeredMask, LetsInputPassAtItsClampedAlphaAndFollowsTheTarget) {
    auto window = WhiteWindow({200, 120});
    MaskList list;
    WindowMask* mask =
        CreateMask(list, window.get(), nullptr, false, true, QColor(0, 0, 255), GetParam().given);
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->isWindow());
    EXPECT_TRUE(mask->IsLayered());
    EXPECT_TRUE(mask->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(mask->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_EQ(mask->LayerColour(), QColor(0, 0, 255));
    EXPECT_NEAR(mask->windowOpacity(), GetParam().used / 255.0, 0.01);
    EXPECT_EQ(mask->geometry(), QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
    // The mask must keep up with the target's moves and resizes without another CreateMask call.
    window->move(300, 260);
    EXPECT_EQ(mask->geometry().topLeft(), window->mapToGlobal(QPoint(0, 0)));
    window->resize(260, 150);
    EXPECT_EQ(mask->geometry().size(), QSize(260, 150));
}

// The clamp is traced here: 128 stays 128, -20 becomes 0, and 400 becomes 255.
INSTANTIATE_TEST_SUITE_P(Alphas, LayeredMask,
                         testing::Values(AlphaRow{"Half", 128, 128}, AlphaRow{"BelowZero", -20, 0},
                                         AlphaRow{"AboveFull", 400, 255}),
                         [](const testing::TestParamInfo<AlphaRow>& info) {
                             return std::string(info.param.name);
                         });

TEST(CreateMask, BlurredMaskCoversTheTopLevelWindowAndFollowsResizes) {
    auto window = WhiteWindow({300, 200});
    QWidget inner(window.get());
    inner.setGeometry(10, 10, 50, 50);
    MaskList list;
    // A blurred mask goes on the top-level window of the given widget, not the widget itself, and
    // caches a picture of the whole window.
    WindowMask* mask = CreateMask(list, &inner, nullptr, true, false, QColor(), 0);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->Target(), window.get());
    EXPECT_EQ(mask->geometry(), window->rect());
    EXPECT_EQ(mask->CachedImage().size(), QSize(300, 200));
    window->resize(320, 240);
    EXPECT_EQ(mask->geometry(), QRect(0, 0, 320, 240));
}

TEST(CreateMask, TooSmallToSoftenFallsBackToTheSixthShrink) {
    auto window = WhiteWindow({3, 402});
    MaskList list;
    WindowMask* mask = CreateMask(list, window.get(), nullptr, true, false, QColor(), 0);
    ASSERT_NE(mask, nullptr);
    // Softening fails at this width (see the TooNarrow row), yet the mask still holds a picture as
    // large as the window.
    EXPECT_EQ(mask->CachedImage().size(), QSize(3, 402));
}

TEST(RemoveAllMasks, RemovesEveryMaskInOrderAndEmptiesTheList) {
    auto a = WhiteWindow({100, 100});
    auto b = WhiteWindow({100, 100});
    MaskList list;
    QPointer<WindowMask> first = CreateMask(list, a.get());
    QPointer<WindowMask> second = CreateMask(list, b.get());
    RemoveAllMasks(list);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(list.LiveMasks().empty());
    // Removal also unlinks each mask from its target, so MaskOf gives null and a fresh mask can
    // still be made.
    EXPECT_EQ(MaskOf(a.get()), nullptr);
    // The target works as before: a new mask can be put on it.
    EXPECT_NE(CreateMask(list, a.get()), nullptr);
}

// Three openings in a row show that nothing is left over from an earlier one. Each opening gives
// exactly one live mask on the main window, and saving the settings removes it.
TEST(SettingsMask, EachOpeningShowsOneMaskThatFollowsTheWindowAndGoesWithTheSettings) {
    Installation install;
    MainWindow main(install.Context());
    main.show();
    install.SettleWorkers();
    for (int opening = 0; opening < 3; ++opening) {
        main.OnSettingsClicked();
        SettingsWindow* settings = main.OpenSettingsWindow();
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(settings->isModal());
        const std::vector<WindowMask*> masks = install.Globals().Masks().LiveMasks();
        ASSERT_EQ(masks.size(), 1u) << "opening " << opening;
        WindowMask* mask = masks[0];
        EXPECT_EQ(mask->Target(), &main);
        EXPECT_TRUE(mask->isVisible());
        EXPECT_EQ(mask->geometry(), main.rect());
        // 641 x 402 is the main window's size, so the cached picture covers the whole window.
        EXPECT_EQ(mask->CachedImage().size(), QSize(641, 402));
        // A different spot on each pass shows the mask keeps the main window's rectangle and
        // global origin after a move.
        main.move(60 + 40 * opening, 70 + 30 * opening);
        EXPECT_EQ(mask->geometry(), main.rect());
        EXPECT_EQ(mask->mapToGlobal(QPoint(0, 0)), main.mapToGlobal(QPoint(0, 0)));
        install.SettleWorkers();
        settings->SaveAndCloseSettings();
        EXPECT_TRUE(install.Globals().Masks().LiveMasks().empty());
        EXPECT_EQ(MaskOf(&main), nullptr);
        // The next opening waits until the main window no longer reports an open settings window.
        ASSERT_TRUE(WaitFor([&] { return main.OpenSettingsWindow() == nullptr; }));
    }
}

TEST(SettingsMask, GoesAwayWithTheMainWindow) {
    Installation install;
    auto main = std::make_unique<MainWindow>(install.Context());
    main->OnSettingsClicked();
    install.SettleWorkers();
    ASSERT_EQ(install.Globals().Masks().LiveMasks().size(), 1u);
    // Destroying the main window must take its mask out of the shared list. The later
    // RemoveAllMasks then finds nothing.
    main.reset();
    EXPECT_TRUE(install.Globals().Masks().LiveMasks().empty());
    RemoveAllMasks(install.Globals().Masks());  // nothing left to remove: no harm done
}

}  // namespace
}  // namespace tavrin::test
