#include "cli/command_line.h"

#include "cli/command_table.h"
#include "cli/subcommands.h"
#include "cli/usage_error.h"
#include "render/floating_point.h"

#include <QString>

#include <cstdio>
#include <exception>

namespace velto::cli {

bool isSubcommand(int argc, char** argv)
{
    return argc >= 2 && commandWords().contains(QString::fromLatin1(argv[1]));
}

int runCommandLine(int argc, char** argv)
{
    floating_point::setUp();
    const QString name = QString::fromLatin1(argv[1]);
    QStringList arguments{QStringLiteral("velto022 ") + name};
    // Each byte a character of its own: paths that are not UTF-8 come back
    // as the same bytes (pathArgument), and option names are ASCII anyway.
    for (int k = 2; k < argc; ++k) arguments << QString::fromLatin1(argv[k]);
    try {
        if (name == QStringLiteral("render")) return renderCommand(arguments);
        if (name == QStringLiteral("random")) return randomCommand(arguments);
        if (name == QStringLiteral("film")) return filmCommand(arguments);
        if (name == QStringLiteral("join")) return joinCommand(arguments);
        if (name == QStringLiteral("farm")) return farmCommand(arguments);
        if (name == QStringLiteral("run-slice")) return runSliceCommand(arguments);
        if (name == QStringLiteral("assemble")) return assembleCommand(arguments);
        if (name == QStringLiteral("code")) return codeCommand(arguments);
        return variationsCommand(arguments);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "velto022 %s: %s\n", argv[1], error.what());
        return 2;
    } catch (const std::exception& error) {
        // Any failure, the system's included, is one line and status 1.
        std::fprintf(stderr, "velto022 %s: %s\n", argv[1], error.what());
        return 1;
    }
}

}  // namespace velto::cli
