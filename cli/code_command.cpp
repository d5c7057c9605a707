// velto022 code INPUT
#include "cli/command_table.h"
#include "cli/job_command_run.h"
#include "cli/option_values.h"
#include "cli/subcommands.h"
#include "export/picture_code.h"

#include <cstdio>

namespace velto::cli {

// Prints only after the code is complete, so a picture that fails leaves standard output empty for
// a script that captures it. The UsageError for a wrong number of pictures becomes status 2 in
// runCommandLine.
int codeCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    setUpParser(parser, commandSpec(QStringLiteral("code")));
    if (!parseArguments(parser, arguments)) return 0;
    if (parser.positionalArguments().size() != 1) throw UsageError("give one picture");
    const std::string code = pictureCode(madePictureTexts(pathArgument(parser.positionalArguments().first())));
    std::printf("%s\n", code.c_str());
    return 0;
}

}  // namespace velto::cli
