// velto022 run-slice JOB.json I N [-j N]
// velto022 assemble JOB.json [--overwrite]
#include "cli/job_command_run.h"
#include "cli/command_table.h"
#include "cli/option_values.h"
#include "cli/output_files.h"
#include "cli/subcommands.h"
#include "jobs/job_file.h"
#include "jobs/job_parts.h"

#include <filesystem>

namespace velto::cli {
int runSliceCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    setUpParser(parser, commandSpec(QStringLiteral("run-slice")));
    if (!parseArguments(parser, arguments)) return 0;
    if (parser.positionalArguments().size() != 3) throw UsageError("give the job file, the slice I and the count N");
    const auto slices = static_cast<int>(wholeNumber(parser.positionalArguments().at(2), "N", 1, 1000000));
    const auto slice = static_cast<int>(wholeNumber(parser.positionalArguments().at(1), "I", 1, slices));
    const Job job = readJobFile(pathArgument(parser.positionalArguments().first()));
    // Slices count from 1 on the command line and from 0 in the call, so "3 8" becomes slice 2 of
    // 8. The namespace is spelled out because the local variable slice hides the function. Resume
    // is passed as true without an option for it.
    runCommandJob(job, JobStep::Slice, threadsAsked(parser), true, velto::slice(job, slice - 1, slices));
    std::printf("made slice %d of %d of %s\n", slice, slices, job.output.c_str());
    return 0;
}

int assembleCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    setUpParser(parser, commandSpec(QStringLiteral("assemble")));
    if (!parseArguments(parser, arguments)) return 0;
    if (parser.positionalArguments().size() != 1) throw UsageError("give the job file");
    const Job job = readJobFile(pathArgument(parser.positionalArguments().first()));
    // The finished output is checked here, before its folder is made or any assembling starts.
    // runCommandJob is therefore left with its default of no overwriting, and --overwrite acts on
    // the output alone.
    refuseToReplace(job.output, overwriteAsked(parser));
    createOutputFolder(std::filesystem::path(job.output).parent_path().string());
    // 0 threads stands for every core, as it does when -j is absent.
    runCommandJob(job, JobStep::Assemble, 0, false);
    reportWritten(job.output);
    return 0;
}

}  // namespace velto::cli
