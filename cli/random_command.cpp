// velto022 random [--style N] [--seed S] [--draws D] [--count C] [-s K] [--palette F] [-o DIR] [-j N] [--overwrite]
#include "cli/job_command_run.h"
#include "cli/command_table.h"
#include "cli/option_values.h"
#include "cli/output_files.h"
#include "cli/subcommands.h"
#include "history/record_file.h"
#include "jobs/job_parts.h"
#include "render/local_clock.h"

namespace velto::cli {

// Turns the options into one batch job and either hands it to runOrWriteJob under --job or runs it
// here through runCommandJob. Options are read and checked first, then the picture names, and
// after that the output folder is created, so bad usage or a refused name leaves nothing behind.
// The range of pictures settled along the way serves the name check, the run and the closing
// report alike.
int randomCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    setUpParser(parser, commandSpec(QStringLiteral("random")));
    if (!parseArguments(parser, arguments)) return 0;
    if (!parser.positionalArguments().isEmpty()) throw UsageError("random takes no file arguments");
    RandomBatchWork batch;
    batch.style = static_cast<int>(numberOption(parser, QStringLiteral("style"), 0, 4, 1));
    batch.seed = static_cast<std::uint32_t>(
        numberOption(parser, QStringLiteral("seed"), 0, 0xFFFFFFFFll, SystemClock().now().millisecond));
    // Every picture's record must open again: the start-up clear and the draws.
    batch.draws = static_cast<int>(
        numberOption(parser, QStringLiteral("draws"), 0, static_cast<std::int64_t>(maxRecordedPasses) - 1, 1));
    batch.count = static_cast<int>(numberOption(parser, QStringLiteral("count"), 1, 100000, 1));
    // The fallback 0 lies below the smallest index a user may give, so 0 means that --index was
    // left out and the whole batch is wanted.
    const int only = static_cast<int>(numberOption(parser, QStringLiteral("index"), 1, 100000, 0));
    // The count is compared only when it is given: it defaults to 1, and --index 5 alone would
    // otherwise be refused.
    if (only > 0 && parser.isSet(QStringLiteral("count")) && only > batch.count)
        throw UsageError("--index " + std::to_string(only) + " is beyond the batch's " + std::to_string(batch.count));
    if (only > 0 && parser.isSet(QStringLiteral("job")))
        throw UsageError("--job writes a whole batch's job, no --index");
    batch.scale = static_cast<int>(numberOption(parser, QStringLiteral("scale"), 1, 32, 1));
    batch.palette = paletteAsked(parser);
    const std::string folder =
        parser.isSet(QStringLiteral("output")) ? pathArgument(parser.value(QStringLiteral("output"))) : ".";
    const Job job{{}, folder, batch};
    // Every name is checked before the first picture, so a refused batch
    // leaves nothing half done.
    const PartRange pictures = only > 0 ? PartRange{only - 1, only} : PartRange{0, batch.count};
    const bool overwrite = overwriteAsked(parser);
    // The range is half open and counts from 0: --index 5 gives first 4 and end 5, so one name is
    // checked.
    for (int index = pictures.first; index < pictures.end; ++index)
        refuseToReplacePicture(partPath(job, index), overwrite);
    createOutputFolder(folder);
    if (parser.isSet(QStringLiteral("job"))) {
        runOrWriteJob(job, parser, 0, false);
        return 0;
    }
    refusingTakenNames([&] {
        runCommandJob(job, only > 0 ? JobStep::Slice : JobStep::Whole, threadsAsked(parser), false, pictures,
                      overwrite);
    });
    reportWritten(static_cast<std::size_t>(pictures.end - pictures.first), "picture with its .ini and .json,",
                  "pictures, each with its .ini and .json,", folder);
    return 0;
}

}  // namespace velto::cli
