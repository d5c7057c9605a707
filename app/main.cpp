#include "cli/command_line.h"
#include "render/floating_point.h"
#include "ui/file_locations.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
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

// Beside the executable when it lives in a folder of its own; in the user's
// configuration and pictures folders when it is installed.
velto::FileLocations fileLocations(const std::string& executable)
{
    const std::string folder = std::filesystem::path(executable).parent_path().string();
    if (velto::runsPortable(executable, ::access(folder.c_str(), W_OK) == 0))
        return velto::portableLocations(executable);
    const auto place = [](QStandardPaths::StandardLocation location) {
        return QFile::encodeName(QStandardPaths::writableLocation(location)).toStdString();
    };
    return velto::userLocations(place(QStandardPaths::AppConfigLocation),
                                place(QStandardPaths::PicturesLocation));
}

// The options QApplication takes for itself.
QStringList toolkitOptions()
{
    return {QStringLiteral("platform"),   QStringLiteral("platformpluginpath"),
            QStringLiteral("platformtheme"), QStringLiteral("plugin"),
            QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
            QStringLiteral("qwindowtitle"), QStringLiteral("reverse"),
            QStringLiteral("stylesheet"), QStringLiteral("widgetcount"),
            QStringLiteral("style"),      QStringLiteral("session"),
            QStringLiteral("display"),    QStringLiteral("geometry"),
            QStringLiteral("title"),      QStringLiteral("name"),
            QStringLiteral("visual"),     QStringLiteral("ncols"),
            QStringLiteral("cmap"),       QStringLiteral("nograb"),
            QStringLiteral("dograb"),     QStringLiteral("qmljsdebugger")};
}

QStringList arguments(int argc, char** argv)
{
    QStringList list;
    for (int k = 0; k < argc; ++k) list << QFile::decodeName(argv[k]);
    return list;
}

}  // namespace

int main(int argc, char** argv)
{
    if (velto::cli::isSubcommand(argc, argv)) return velto::cli::runCommandLine(argc, argv);
    velto::floating_point::setUp();
    QCoreApplication::setApplicationName(QStringLiteral("velto022"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);  // as the toolkit's
    parser.setApplicationDescription(QStringLiteral("Makes abstract pictures from a ring field."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("picture"),
                                 QStringLiteral("A saved picture (.png or .json) to open and go on with."),
                                 QStringLiteral("[picture]"));
    parser.addPositionalArgument(QStringLiteral("render"),
                                 QStringLiteral("velto022 render --help: render a saved picture at a larger size."),
                                 QStringLiteral(" | render ..."));
    parser.addPositionalArgument(QStringLiteral("random"),
                                 QStringLiteral("velto022 random --help: make pictures from Random draws."),
                                 QStringLiteral(" | random ..."));
    // --help and --version are answered before the window system is opened,
    // so they work without a display.
    const QStringList given = arguments(argc, argv);
    if (given.contains(QStringLiteral("--version")) || given.contains(QStringLiteral("-v"))) {
        std::fputs("velto022 " VELTO_VERSION "\n", stdout);
        return 0;
    }
    if (given.contains(QStringLiteral("--help")) || given.contains(QStringLiteral("-h"))) {
        parser.parse(given);
        std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                        QStringLiteral("velto022"))),
                   stdout);
        return 0;
    }

    // Bad usage is told before the window system is opened too; the
    // toolkit's own options are left to it.
    parser.parse(given);
    for (const QString& option : parser.unknownOptionNames()) {
        if (!toolkitOptions().contains(option)) {
            std::fprintf(stderr, "velto022: Unknown option '%s'.\n", qPrintable(option));
            return 2;
        }
    }

    QApplication application(argc, argv);  // takes the toolkit's own options out
    parser.parse(QApplication::arguments());
    MainWindow window(fileLocations(executablePath()));
    window.FormCreate();
    if (!parser.positionalArguments().isEmpty()) window.openPicture(parser.positionalArguments().first());
    window.show();
    application.exec();
    return 0;
}
