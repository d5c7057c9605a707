#include "render/floating_point.h"
#include "ui/main_window.h"

#include <QApplication>

int main(int argc, char** argv)
{
    velto::floating_point::setUp();
    QApplication application(argc, argv);
    MainWindow window(QCoreApplication::applicationFilePath().toStdString());
    window.FormCreate();
    window.show();
    application.exec();
    return 0;
}
