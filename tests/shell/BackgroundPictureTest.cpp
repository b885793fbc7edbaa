// The window's background as it is made now (decoded near the window's size, blurred at the
// radius scaled alike, scaled once) against the way it was made before (the full picture
// blurred, encoded and decoded again, then scaled by the frame as it painted), compared pixel
// by pixel at the window's size; and the cache beside the settings that spares later starts
// the work.
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ShellTestSupport.h"
#include "shell/BackgroundCache.h"
#include "shell/MainWindow.h"
#include "shell/WindowEffects.h"
#include "shell/effects/BlurPicture.h"
#include "shell/effects/WindowBackground.h"

namespace tavrin::test {
namespace {

const QSize kWindow(641, 402);
const QColor kFrameColour(24, 28, 38);

QByteArray Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

// The window as the frame painted it before: the plain colour, then the picture blurred at its
// full size, covering the window with the overflow cut evenly.
QImage PaintedTheOldWay(const QByteArray& source) {
    const std::string blurred =
        BlurPicture(std::string_view(source.constData(), static_cast<std::size_t>(source.size())),
                    kBackgroundBlurRadius);
    const QImage picture = QImage::fromData(QByteArray::fromStdString(blurred));
    QImage window(kWindow, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&window);
    p.fillRect(window.rect(), kFrameColour);
    const QSize scaled = picture.size().scaled(kWindow, Qt::KeepAspectRatioByExpanding);
    const QRect target((kWindow.width() - scaled.width()) / 2,
                       (kWindow.height() - scaled.height()) / 2, scaled.width(), scaled.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture);
    return window;
}

// The window as the frame paints it now: the plain colour, then the finished picture as it is.
QImage PaintedTheNewWay(const QImage& background) {
    QImage window(kWindow, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&window);
    p.fillRect(window.rect(), kFrameColour);
    p.drawImage(0, 0, background);
    return window;
}

struct Difference {
    int largest = 0;    // the largest difference of one channel of one pixel, 0..255
    double mean = 0.0;  // the mean over every channel of every pixel
};

Difference Compare(const QImage& a, const QImage& b) {
    Difference difference;
    long long sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            for (int shift : {0, 8, 16}) {
                const int d = std::abs(static_cast<int>((rowA[x] >> shift) & 0xff) -
                                       static_cast<int>((rowB[x] >> shift) & 0xff));
                difference.largest = std::max(difference.largest, d);
                sum += d;
            }
        }
    }
    difference.mean = static_cast<double>(sum) / (3.0 * a.width() * a.height());
    return difference;
}

// Sharp squares in strong colours, the hardest case for a blur made at another size.
QImage Squares(int width, int height, bool halfTransparent) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool light = ((x / 37) + (y / 23)) % 2 == 0;
            const int alpha = halfTransparent && x > width / 2 ? 128 : 255;
            image.setPixel(
                x, y, light ? qRgba(250, 210, 40, alpha) : qRgba(20, 60, (x * 255) / width, alpha));
        }
    }
    return image;
}

struct PictureRow {
    const char* name;
    QByteArray (*make)();
};

class BackgroundLook : public testing::TestWithParam<PictureRow> {};

TEST_P(BackgroundLook, MatchesTheFullSizeBlurAtTheWindowsSize) {
    const QByteArray source = GetParam().make();
    const QImage background = BlurredWindowBackground(source, kWindow, kBackgroundBlurRadius);
    ASSERT_EQ(background.size(), kWindow);
    const QImage before = PaintedTheOldWay(source);
    const QImage now = PaintedTheNewWay(background);
    const Difference difference = Compare(before, now);
    // Indistinguishable: no channel of any pixel differs by more than a few levels of 255.
    EXPECT_LE(difference.largest, 6) << "mean " << difference.mean;
    EXPECT_LE(difference.mean, 1.0) << "largest " << difference.largest;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BackgroundLook,
    testing::Values(
        PictureRow{"BuiltInDefault", [] { return DefaultBackgroundPicture(); }},
        PictureRow{"SharpJpegLargerThanTwiceTheWindow",
                   [] { return Encode(Squares(1900, 1250, false), "JPEG"); }},
        PictureRow{"HalfTransparentPng", [] { return Encode(Squares(1600, 1000, true), "PNG"); }},
        PictureRow{"SmallerThanTheWindow", [] { return Encode(Squares(320, 200, false), "PNG"); }},
        PictureRow{"Portrait", [] { return Encode(Squares(700, 1800, false), "JPEG"); }}),
    [](const testing::TestParamInfo<PictureRow>& info) { return std::string(info.param.name); });

TEST(BackgroundLook, NothingToShowForBrokenOrEmptyPictures) {
    EXPECT_TRUE(BlurredWindowBackground(QByteArray(), kWindow, 150).isNull());
    EXPECT_TRUE(BlurredWindowBackground(QByteArray("not a picture"), kWindow, 150).isNull());
    EXPECT_TRUE(BlurredWindowBackground(DefaultBackgroundPicture(), QSize(), 150).isNull());
}

class BackgroundCacheTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        m_settings = m_root.path().toStdString() + "/TavrinLauncherConfig.log";
        m_cache = BackgroundCachePath(m_settings);
        m_picture = m_root.path().toStdString() + "/picture.png";
        WriteFile(m_picture, Encode(Squares(900, 600, false), "PNG").toStdString());
    }

    QTemporaryDir m_root;
    std::string m_settings;
    std::string m_cache;
    std::string m_picture;
};

TEST_F(BackgroundCacheTest, LiesBesideTheSettingsAndGivesBackWhatWasWritten) {
    EXPECT_EQ(std::filesystem::path(m_cache).filename(), "TavrinLauncherBackground.cache");
    EXPECT_EQ(std::filesystem::path(m_cache).parent_path(), m_root.path().toStdString());
    const std::string key = BackgroundCacheKey(m_picture, kWindow, 150);
    ASSERT_FALSE(key.empty());
    const QImage picture =
        BlurredWindowBackground(QByteArray::fromStdString(ReadFile(m_picture)), kWindow, 150);
    ASSERT_TRUE(WriteBackgroundCache(m_cache, key, picture).Ok());
    // A small file: far below the picture's pixels (641 x 402 x 4 bytes).
    EXPECT_LT(std::filesystem::file_size(m_cache), 641u * 402u * 4u / 2u);
    const QImage read = ReadBackgroundCache(m_cache, key, kWindow);
    ASSERT_EQ(read.size(), kWindow);
    EXPECT_EQ(Compare(read, picture).largest, 0);
}

TEST_F(BackgroundCacheTest, AnotherPictureRadiusOrWindowIsNotTakenFromTheCache) {
    const std::string key = BackgroundCacheKey(m_picture, kWindow, 150);
    ASSERT_TRUE(WriteBackgroundCache(m_cache, key, Squares(641, 402, false)).Ok());
    EXPECT_NE(BackgroundCacheKey(m_picture, kWindow, 149), key);
    EXPECT_NE(BackgroundCacheKey(m_picture, QSize(640, 402), 150), key);
    EXPECT_NE(BackgroundCacheKey({}, kWindow, 150), key);  // the built-in picture
    EXPECT_TRUE(
        ReadBackgroundCache(m_cache, BackgroundCacheKey({}, kWindow, 150), kWindow).isNull());
    // The picture replaced by one of another size: another key.
    WriteFile(m_picture, Encode(Squares(901, 600, false), "PNG").toStdString());
    const std::string changed = BackgroundCacheKey(m_picture, kWindow, 150);
    EXPECT_NE(changed, key);
    EXPECT_TRUE(ReadBackgroundCache(m_cache, changed, kWindow).isNull());
    // The same bytes written again later: another modification time, another key.
    const auto time = std::filesystem::last_write_time(m_picture);
    std::filesystem::last_write_time(m_picture, time + std::chrono::seconds(5));
    EXPECT_NE(BackgroundCacheKey(m_picture, kWindow, 150), changed);
    // A picture that cannot be read is never cached.
    EXPECT_EQ(BackgroundCacheKey(m_picture + ".missing", kWindow, 150), "");
}

TEST_F(BackgroundCacheTest, ABrokenCacheFileCountsAsNoCache) {
    const std::string key = BackgroundCacheKey(m_picture, kWindow, 150);
    ASSERT_TRUE(WriteBackgroundCache(m_cache, key, Squares(641, 402, false)).Ok());
    const std::string whole = ReadFile(m_cache);
    for (const std::string& broken :
         {whole.substr(0, whole.size() / 2), key, key + "not a png", std::string("junk")}) {
        WriteFile(m_cache, broken);
        EXPECT_TRUE(ReadBackgroundCache(m_cache, key, kWindow).isNull()) << broken.size();
    }
    // A picture of another size under the right key.
    ASSERT_TRUE(WriteBackgroundCache(m_cache, key, Squares(320, 200, false)).Ok());
    EXPECT_TRUE(ReadBackgroundCache(m_cache, key, kWindow).isNull());
}

TEST(BackgroundCacheWindow, TheFirstStartWritesTheCacheAndTheNextReadsIt) {
    Installation install;
    const std::string cache = BackgroundCachePath(install.SettingsPath());
    {
        MainWindow main(install.Context());
        ASSERT_TRUE(WaitFor([&] {
            install.SettleWorkers();
            return !main.BackgroundPicture().isNull();
        }));
    }
    ASSERT_TRUE(std::filesystem::exists(cache));
    // A cache made by hand under the same key, in one flat colour: the next start shows it,
    // so it was read instead of blurring again.
    const std::string key = BackgroundCacheKey({}, kWindow, kBackgroundBlurRadius);
    QImage flat(kWindow, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(200, 10, 90));
    ASSERT_TRUE(WriteBackgroundCache(cache, key, flat).Ok());
    MainWindow again(install.Context());
    ASSERT_TRUE(WaitFor([&] {
        install.SettleWorkers();
        return !again.BackgroundPicture().isNull();
    }));
    EXPECT_EQ(again.BackgroundPicture().pixel(320, 200), QColor(200, 10, 90).rgb());
}

}  // namespace
}  // namespace tavrin::test
