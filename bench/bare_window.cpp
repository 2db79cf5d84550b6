// A bare Qt main window: the yardstick for the editor's first window and memory. It shows an
// empty QMainWindow with a menu bar and a status bar and runs until it is closed.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(800, 600);
    window.show();
    return application.exec();
}
