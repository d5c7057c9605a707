/*
 * Turns command-line text into checked values for the commands. Numbers pass through one range
 * check that names the offending option, and an absent option yields the caller's fallback
 * instead. Text goes back to bytes as Latin-1, matching arguments read one character per byte.
 */
#include "cli/option_values.h"

#include "palettes/palette_files.h"

#include <cstdio>

namespace velto::cli {

// Adds the help option itself, so a caller must not add it too. Parse errors are tested first: a
// bad option next to --help throws and prints no help.
bool parseArguments(QCommandLineParser& parser, const QStringList& arguments)
{
    const QCommandLineOption help = parser.addHelpOption();
    if (!parser.parse(arguments)) throw UsageError(parser.errorText().toLatin1().toStdString());
    if (!parser.isSet(help)) return true;
    // The first argument takes the place of the program name in the usage text, so the list must
    // not be empty.
    std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"), arguments.first())), stdout);
    return false;
}

std::int64_t wholeNumber(const QString& text, const std::string& what, std::int64_t min, std::int64_t max)
{
    // ok is also false for a number too large for 64 bits, so overflow ends in the same range
    // message.
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < min || value > max)
        throw UsageError(what + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                         ", not '" + text.toLatin1().toStdString() + "'");
    return value;
}

std::int64_t numberOption(const QCommandLineParser& parser, const QString& name, std::int64_t min, std::int64_t max,
                          std::int64_t fallback)
{
    // The fallback skips the range check. threadsAsked relies on that: it returns 0 when -j is
    // absent, although the option accepts only 1 to 1024.
    return parser.isSet(name) ? wholeNumber(parser.value(name), "--" + name.toStdString(), min, max) : fallback;
}

std::string pathArgument(const QString& argument)
{
    return argument.toLatin1().toStdString();
}

int threadsAsked(const QCommandLineParser& parser)
{
    return static_cast<int>(numberOption(parser, QStringLiteral("threads"), 1, 1024, 0));
}

bool overwriteAsked(const QCommandLineParser& parser)
{
    return parser.isSet(QStringLiteral("overwrite"));
}

std::optional<Palette> paletteAsked(const QCommandLineParser& parser)
{
    if (!parser.isSet(QStringLiteral("palette"))) return std::nullopt;
    return readPaletteFile(pathArgument(parser.value(QStringLiteral("palette"))));
}

}  // namespace velto::cli
