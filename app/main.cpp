#include "render/floating_point.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>

#include <unistd.h>

#include <string>

namespace {

// The executable's path as the bytes the file system holds: Qt's own comes
// back empty for a folder whose name is not valid UTF-8.
std::string executablePath()
{
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length > 0 && static_cast<std::size_t>(length) < path.size()) {
        path.resize(static_cast<std::size_t>(length));
        return path;
    }
    return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

}  // namespace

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

    MainWindow window(executablePath());
    window.FormCreate();
    if (!parser.positionalArguments().isEmpty()) window.openPicture(parser.positionalArguments().first());
    window.show();
    application.exec();
    return 0;
}
