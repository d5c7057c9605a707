#include "cli/command_line.h"
#include "render/floating_point.h"
#include "ui/model/file_locations.h"
#include "ui/shell/main_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <utility>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    // $XDG_STATE_HOME, else ~/.local/state, as the XDG base directories say.
    const QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    const std::string state =
        QFile::encodeName(QDir::isAbsolutePath(stateHome) ? stateHome : QDir::homePath() + "/.local/state")
            .toStdString();
    return velto::userLocations(place(QStandardPaths::AppConfigLocation), place(QStandardPaths::PicturesLocation),
                                state, place(QStandardPaths::GenericDataLocation));
}

// The toolkit's own options that --help-all adds.
constexpr const char* toolkitHelp = "\nToolkit options (as every Qt program takes them):\n"
                                    "  -platform NAME[:OPTIONS]   The window system plugin (xcb, wayland, offscreen).\n"
                                    "  -display DISPLAY           The X display to open the window on.\n"
                                    "  -style STYLE               The widget style (Fusion, Windows).\n"
                                    "  -stylesheet FILE           A style sheet for the widgets.\n"
                                    "  -geometry WxH+X+Y          The window's size and place.\n"
                                    "  -reverse                   Right-to-left layout.\n"
                                    "  -platformtheme NAME        The platform theme.\n"
                                    "  -plugin NAME               An extra input plugin.\n";

// The options QApplication takes for itself, known to the parser (and hidden
// from --help) so that their values are not taken for a picture.
void addToolkitOptions(QCommandLineParser& parser)
{
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "qwindowicon", "qwindowtitle", "stylesheet", "style", "session", "display", "geometry",
                             "title", "name", "visual", "ncols", "cmap", "qmljsdebugger"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// What keeps the window from opening with these picture arguments, told
// before the toolkit starts: a word that is no file is taken for a mistyped
// subcommand.
std::string pictureArgumentError(const QStringList& pictures)
{
    if (pictures.isEmpty()) return {};
    const QString& first = pictures.first();
    const std::string bytes = first.toLatin1().toStdString();
    std::error_code error;
    const bool isFile = std::filesystem::is_regular_file(bytes, error);
    if (!isFile && !first.contains(QLatin1Char('.')) && !first.contains(QLatin1Char('/')))
        return "unknown command '" + bytes + "' (the commands are render, random, variations, film, join and farm)";
    if (pictures.size() > 1) return "give at most one picture to open";
    if (!isFile || ::access(bytes.c_str(), R_OK) != 0)
        return "cannot open '" + bytes + "': " +
               (isFile  ? std::strerror(errno)
                : error ? error.message()
                        : "not a file");
    return {};
}

// A window needs a display; without one the toolkit would abort.
bool hasDisplay(const QStringList& given)
{
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(variable); value && *value) return true;
    return given.contains(QStringLiteral("-platform")) || given.contains(QStringLiteral("--platform"));
}

// The arguments with each byte a character of its own, so that a path that
// is not UTF-8 comes back as the same bytes (toLatin1).
QStringList arguments(int argc, char** argv)
{
    QStringList list;
    for (int k = 0; k < argc; ++k) list << QString::fromLatin1(argv[k]);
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
    addToolkitOptions(parser);
    parser.addPositionalArgument(QStringLiteral("picture"),
                                 QStringLiteral("A saved picture (.png or .json) to open and go on with."),
                                 QStringLiteral("[picture]"));
    // Each subcommand has its own --help.
    for (const auto& [name, purpose] : {
             std::pair{"render", "render a saved picture at a larger size"},
             std::pair{"random", "make pictures from Random draws"},
             std::pair{"variations", "make variations of a saved picture"},
             std::pair{"film", "make a film of a saved picture"},
             std::pair{"join", "join the bands of a picture rendered in pieces"},
             std::pair{"farm", "share renders, films and batches out on Slurm"},
         }) {
        const QString command = QString::fromLatin1(name);
        parser.addPositionalArgument(
            command, QStringLiteral("velto022 %1 --help: %2.").arg(command, QString::fromLatin1(purpose)),
            QStringLiteral(" | %1 ...").arg(command));
    }
    // --help and --version are answered before the window system is opened,
    // so they work without a display.
    const QStringList given = arguments(argc, argv);
    if (given.contains(QStringLiteral("--version")) || given.contains(QStringLiteral("-v"))) {
        std::fputs("velto022 " VELTO_VERSION "\n", stdout);
        return 0;
    }
    const bool helpAll = given.contains(QStringLiteral("--help-all"));
    if (helpAll || given.contains(QStringLiteral("--help")) || given.contains(QStringLiteral("-h"))) {
        parser.parse(given);
        std::fputs(
            qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("velto022"))),
            stdout);
        if (helpAll) std::fputs(toolkitHelp, stdout);
        return 0;
    }

    // Bad usage is told before the window system is opened too.
    if (!parser.parse(given)) {
        std::fprintf(stderr, "velto022: %s\n", parser.errorText().toLatin1().constData());
        return 2;
    }

    if (const std::string error = pictureArgumentError(parser.positionalArguments()); !error.empty()) {
        std::fprintf(stderr, "velto022: %s\n", error.c_str());
        return 2;
    }
    if (!hasDisplay(given)) {
        std::fputs("velto022: no display to open the window on (DISPLAY is not set); the commands need none\n", stderr);
        return 1;
    }

    QApplication application(argc, argv);
    // The desktop entry names the program to the shell (its icon on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.velto022.Velto022"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("io.github.velto022.Velto022")));
    MainWindow window(fileLocations(executablePath()));
    window.FormCreate();
    if (!parser.positionalArguments().isEmpty())
        window.openPictureFile(parser.positionalArguments().first().toLatin1().toStdString());
    window.show();
    application.exec();
    return 0;
}
