#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavforge"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("tavforge"));
    window.setCentralWidget(new QLabel(QStringLiteral("tavforge")));
    window.resize(1280, 720);
    window.show();
    return app.exec();
}
