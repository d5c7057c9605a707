#include "render/floating_point.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    velto::floating_point::setUp();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes abstract pictures from a ring field."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("picture"),
                                 QStringLiteral("A saved picture (.png or .json) to open and go on with."),
                                 QStringLiteral("[picture]"));
    parser.process(application);

    MainWindow window(QCoreApplication::applicationFilePath().toStdString());
    window.FormCreate();
    if (!parser.positionalArguments().isEmpty()) window.openPicture(parser.positionalArguments().first());
    window.show();
    application.exec();
    return 0;
}
