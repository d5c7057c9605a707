// velto022 run-slice JOB.json I N [-j N]
// velto022 run-slice JOB.json --index-from VAR [--first F] N [-j N]
// velto022 assemble JOB.json [--overwrite]
#include "cli/job_command_run.h"
#include "cli/command_table.h"
#include "cli/option_values.h"
#include "cli/output_files.h"
#include "cli/subcommands.h"
#include "jobs/job_file.h"
#include "jobs/job_parts.h"
#include "jobs/job_runner.h"

#include <cstdio>

#include <filesystem>

namespace velto::cli {
namespace {

// The slice (from 1) an engine's task index in the environment names: the
// variable's value, counted from first (0 for Kubernetes and AWS Batch, 1
// for Grid Engine and Slurm arrays from 1).
int sliceFromEnvironment(const QString& variable, const QString& firstText, int slices)
{
    const auto first = static_cast<int>(wholeNumber(firstText, "--first", 0, 1));
    const std::string name = variable.toStdString();
    if (!qEnvironmentVariableIsSet(name.c_str()))
        throw UsageError("the environment variable " + name + " (--index-from) is not set");
    const QString value = qEnvironmentVariable(name.c_str());
    return static_cast<int>(wholeNumber(value, name, first, first + slices - 1)) - first + 1;
}

// As a farm's slice finishes: the output put together when every part is
// made and no other run holds it, else a line saying why not (status 0).
int assembleWhenCompleteCommand(const Job& job)
{
    WorkerPool pool(0);
    JobRun run;
    run.pool = &pool;
    const AssemblyEnd end = assembleWhenComplete(job, run);
    switch (end.how) {
    case Assembly::Made:
        reportWritten(job.output);
        break;
    case Assembly::AlreadyMade:
        std::printf("kept %s: it is this job's output, whole\n", job.output.c_str());
        break;
    case Assembly::PartsUnmade:
        std::printf("not put together yet: %d of the %d parts of %s are still to be made\n", end.unmadeParts,
                    partCount(job), job.output.c_str());
        break;
    case Assembly::Busy:
        std::printf("not put together here: another run of this job holds %s\n", job.output.c_str());
        break;
    }
    return 0;
}

}  // namespace

int runSliceCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    setUpParser(parser, commandSpec(QStringLiteral("run-slice")));
    if (!parseArguments(parser, arguments)) return 0;
    const bool fromEnvironment = parser.isSet(QStringLiteral("index-from"));
    if (parser.isSet(QStringLiteral("first")) && !fromEnvironment) throw UsageError("--first goes with --index-from");
    if (parser.positionalArguments().size() != (fromEnvironment ? 2 : 3))
        throw UsageError(fromEnvironment ? "give the job file and the count N (the slice comes from --index-from)"
                                         : "give the job file, the slice I and the count N");
    const auto slices = static_cast<int>(wholeNumber(parser.positionalArguments().last(), "N", 1, 1000000));
    const auto slice =
        fromEnvironment
            ? sliceFromEnvironment(parser.value(QStringLiteral("index-from")),
                                   parser.isSet(QStringLiteral("first")) ? parser.value(QStringLiteral("first"))
                                                                         : QStringLiteral("0"),
                                   slices)
            : static_cast<int>(wholeNumber(parser.positionalArguments().at(1), "I", 1, slices));
    const Job job = readJobFile(pathArgument(parser.positionalArguments().first()));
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
    if (parser.isSet(QStringLiteral("when-complete"))) return assembleWhenCompleteCommand(job);
    refuseToReplace(job.output, overwriteAsked(parser));
    createOutputFolder(std::filesystem::path(job.output).parent_path().string());
    runCommandJob(job, JobStep::Assemble, 0, false);
    reportWritten(job.output);
    return 0;
}

}  // namespace velto::cli
