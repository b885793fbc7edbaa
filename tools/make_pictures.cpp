// Draws the launcher's built-in pictures from scratch: the default background (a blocky
// landscape at dusk, 2048 x 1354) and the two default heads (blocky faces, 300 x 300: the
// dark-haired one, and the one with a ginger fringe for players whose default skin is the
// slim one). All are written as JPEG into the folder given on the command line, the heads also
// as PNG (the Win32 window reads PNG at start without the system's picture library); the
// results are committed under src/shell/resources/ so a normal build does not need to run this.
//
//   tavrin-make-pictures OUTPUT_DIR
//
// Everything is computed from fixed numbers, so two runs give the same pictures.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// A small fixed pseudo-random sequence (xorshift), so the landscape is the same every run.
class Dice {
  public:
    explicit Dice(std::uint32_t seed) : m_state(seed) {}
    std::uint32_t Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    int Range(int low, int high) { return low + static_cast<int>(Next() % (high - low + 1)); }

  private:
    std::uint32_t m_state;
};

QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// One ridge of blocky hills: a column height per block, smoothed sums of sines. Returns the
// ground line per block column, so trees can stand on it.
std::vector<int> DrawRidge(QPainter& p, int width, int height, int block, double base, double swing,
                           double phase, const QColor& top, const QColor& body, Dice& dice) {
    std::vector<int> grounds;
    for (int x = 0; x < width; x += block) {
        const double u = static_cast<double>(x) / width;
        const double wave = std::sin(u * 6.1 + phase) * 0.55 +
                            std::sin(u * 13.7 + phase * 2.0) * 0.3 +
                            std::sin(u * 29.3 + phase * 3.0) * 0.15;
        int ground = static_cast<int>(height * base - wave * swing);
        ground -= ground % block;
        grounds.push_back(ground);
        p.fillRect(x, ground, block, height - ground, body);
        p.fillRect(x, ground, block, block / 2, top);
        // a few darker stones in the body, so the hill reads as blocks
        for (int y = ground + block; y < height; y += block) {
            if (dice.Range(0, 6) == 0) {
                p.fillRect(x, y, block, block, body.darker(112));
            }
        }
    }
    return grounds;
}

QImage DrawBackground() {
    const int width = 2048;
    const int height = 1354;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);

    // sky: deep blue at the top to a warm glow above the horizon
    const QColor skyTop(18, 28, 64);
    const QColor skyMid(64, 86, 150);
    const QColor skyLow(236, 156, 104);
    for (int y = 0; y < height; ++y) {
        const double t = static_cast<double>(y) / (height * 0.72);
        const QColor c = t < 0.55 ? Mix(skyTop, skyMid, t / 0.55)
                                  : Mix(skyMid, skyLow, std::min(1.0, (t - 0.55) / 0.45));
        p.fillRect(0, y, width, 1, c);
    }

    // a square sun low in the sky, with two softer squares as its halo
    const QPoint sun(1420, 640);
    p.fillRect(sun.x() - 170, sun.y() - 170, 340, 340, QColor(250, 190, 120, 60));
    p.fillRect(sun.x() - 120, sun.y() - 120, 240, 240, QColor(252, 210, 140, 110));
    p.fillRect(sun.x() - 80, sun.y() - 80, 160, 160, QColor(255, 236, 180));

    // blocky clouds
    Dice dice(20181004u);
    for (int i = 0; i < 14; ++i) {
        const int cx = dice.Range(0, width);
        const int cy = dice.Range(80, 460);
        const int cells = dice.Range(4, 9);
        for (int c = 0; c < cells; ++c) {
            const int w = 32 * dice.Range(2, 5);
            p.fillRect(cx + c * 48 - w / 2, cy + (c % 2) * 16, w, 32, QColor(255, 240, 230, 70));
        }
    }

    // three ridges, far to near: the far ones pale with haze, the near one green
    DrawRidge(p, width, height, 32, 0.62, 110, 0.4, QColor(118, 110, 150), QColor(96, 92, 132),
              dice);
    DrawRidge(p, width, height, 48, 0.72, 120, 2.1, QColor(82, 122, 98), QColor(62, 84, 86), dice);
    const std::vector<int> near = DrawRidge(p, width, height, 64, 0.84, 100, 4.0,
                                            QColor(96, 168, 70), QColor(122, 86, 58), dice);

    // blocky trees standing on the near ridge
    for (int i = 0; i < 9; ++i) {
        const int column = dice.Range(1, 30);
        const int x = 64 * column;
        const int ground = near[static_cast<std::size_t>(column)];
        const int trunkTop = ground - 64 * dice.Range(2, 3);
        p.fillRect(x + 24, trunkTop, 16, ground - trunkTop, QColor(92, 62, 38));
        p.fillRect(x - 32, trunkTop - 96, 128, 128, QColor(46, 110, 52));
        p.fillRect(x, trunkTop - 160, 64, 64, QColor(56, 128, 60));
    }

    // a little water at the foot of the picture reflecting the sky
    p.fillRect(0, height - 96, width, 96, QColor(52, 78, 128));
    p.fillRect(sun.x() - 80, height - 96, 160, 12, QColor(255, 220, 170, 120));
    p.end();
    return image;
}

// The colours of one face, by the letters of its 8 x 8 pattern.
struct FacePalette {
    QColor hair, skin, eyeWhite, iris, nose, mouth;
};

QImage DrawFace(const char* const (&face)[8], const FacePalette& palette) {
    const int side = 300;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(40, 44, 52));
    QPainter p(&image);
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            QColor c;
            switch (face[row][col]) {
                case 'H':
                    c = palette.hair;
                    break;
                case 'S':
                    c = palette.skin;
                    break;
                case 'W':
                    c = palette.eyeWhite;
                    break;
                case 'E':
                    c = palette.iris;
                    break;
                case 'N':
                    c = palette.nose;
                    break;
                case 'M':
                    c = palette.mouth;
                    break;
                default:
                    c = Qt::black;
                    break;
            }
            const int x0 = col * side / 8;
            const int y0 = row * side / 8;
            const int x1 = (col + 1) * side / 8;
            const int y1 = (row + 1) * side / 8;
            p.fillRect(x0, y0, x1 - x0, y1 - y0, c);
            // a slightly lighter top edge per cell gives the blocks some depth
            p.fillRect(x0, y0, x1 - x0, 3, c.lighter(110));
        }
    }
    p.end();
    return image;
}

QImage DrawAvatar() {
    // an 8 x 8 face of coloured cells, like the front of a game head
    static const char* const kFace[8] = {
        "HHHHHHHH",  // H hair
        "HHHHHHHH",  //
        "HSSSSSSH",  // S skin
        "SSSSSSSS",  //
        "SWESSEWS",  // W eye white, E iris
        "SSSNNSSS",  // N nose
        "SSMMMMSS",  // M mouth
        "SSSSSSSS",
    };
    return DrawFace(kFace, {QColor(70, 48, 30), QColor(214, 160, 124), QColor(240, 240, 240),
                            QColor(62, 96, 170), QColor(184, 128, 96), QColor(130, 70, 60)});
}

QImage DrawSlimAvatar() {
    // a ginger fringe swept over one eye's side, lighter skin, green eyes, a small mouth
    static const char* const kFace[8] = {
        "HHHHHHHH",  //
        "HHHHHHHH",  //
        "HHHHSSSH",  //
        "HHSSSSSS",  //
        "HWESSWES",  //
        "SSSSNSSS",  //
        "SSSMMSSS",  //
        "SSSSSSSS",
    };
    return DrawFace(kFace, {QColor(198, 108, 42), QColor(236, 194, 158), QColor(246, 246, 246),
                            QColor(58, 138, 82), QColor(214, 164, 130), QColor(186, 96, 96)});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrin-make-pictures OUTPUT_DIR\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString background = out.filePath("default_background.jpg");
    const QString avatar = out.filePath("default_avatar.jpg");
    const QString slimAvatar = out.filePath("default_avatar_alex.jpg");
    const QString avatarPng = out.filePath("default_avatar.png");
    const QString slimAvatarPng = out.filePath("default_avatar_alex.png");
    // The heads' PNG as 8-bit RGB (what the window's own reader takes), not a palette.
    const QImage head = DrawAvatar().convertToFormat(QImage::Format_RGB888);
    const QImage slimHead = DrawSlimAvatar().convertToFormat(QImage::Format_RGB888);
    if (!DrawBackground().save(background, "JPEG", 82) || !DrawAvatar().save(avatar, "JPEG", 90) ||
        !DrawSlimAvatar().save(slimAvatar, "JPEG", 90) || !head.save(avatarPng, "PNG") ||
        !slimHead.save(slimAvatarPng, "PNG")) {
        std::fprintf(stderr, "tavrin-make-pictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n%s\n%s\n%s\n%s\n", qPrintable(background), qPrintable(avatar),
                qPrintable(slimAvatar), qPrintable(avatarPng), qPrintable(slimAvatarPng));
    return 0;
}
