// velto022 join PIECES... -o OUT.png [--decode]
#include "cli/command_table.h"
#include "cli/option_values.h"
#include "cli/output_files.h"
#include "cli/subcommands.h"
#include "export/png_join.h"

#include <filesystem>

namespace velto::cli {

// Usage is checked in full before the output is looked at, and the output is checked before the
// join begins.
int joinCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    setUpParser(parser, commandSpec(QStringLiteral("join")));
    if (!parseArguments(parser, arguments)) return 0;
    if (parser.positionalArguments().isEmpty()) throw UsageError("give the pieces to join");
    if (!parser.isSet(QStringLiteral("output"))) throw UsageError("give the joined PNG with -o");
    std::vector<std::string> pieces;
    // The pieces keep the order in which they were given on the command line.
    for (const QString& piece : parser.positionalArguments()) pieces.push_back(pathArgument(piece));
    const std::string output = pathArgument(parser.value(QStringLiteral("output")));
    refuseToReplace(output, overwriteAsked(parser));
    // A bare file name has an empty parent path, for which no folder is made.
    createOutputFolder(std::filesystem::path(output).parent_path().string());
    // Without --decode the pieces are joined by Copy; the option switches to Reencode.
    joinPieces(pieces, output, parser.isSet(QStringLiteral("decode")) ? JoinMethod::Reencode : JoinMethod::Copy);
    reportWritten(output);
    return 0;
}

}  // namespace velto::cli
