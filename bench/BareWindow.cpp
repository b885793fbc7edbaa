// The yardstick of the window benchmarks: a bare Qt Widgets window of the launcher's size,
// nothing in it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(641, 402);
    window.setWindowTitle(QStringLiteral("bare"));
    window.show();
    return app.exec();
}
