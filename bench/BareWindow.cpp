// The yardstick of the window benchmarks: a bare Qt Widgets window of the launcher's size,
// nothing in it. With --chinese-text it shows one line of Chinese text as well, for a second
// figure that includes what any window with Chinese text pays (the CJK font, its shaping).
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(641, 402);
    window.setWindowTitle(QStringLiteral("bare"));
    if (argc > 1 && std::strcmp(argv[1], "--chinese-text") == 0) {
        auto* label = new QLabel(QStringLiteral("启动游戏"), &window);
        label->move(20, 20);
    }
    window.show();
    return app.exec();
}
