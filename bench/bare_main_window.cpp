// The reference of the start-up benchmark: a bare Qt 6 main window of the program's size,
// shown at once, nothing in it. startup_bench times it beside the program.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Qt main window"));
    window.resize(1360, 880);
    window.show();
    return application.exec();
}
