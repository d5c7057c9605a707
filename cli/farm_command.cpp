// velto022 farm print|film|random ... [--tasks N] [--partition P]
#include "render/sample_average.h"
#include "cli/film_options.h"
#include "cli/job_command_run.h"
#include "cli/command_table.h"
#include "cli/option_values.h"
#include "cli/output_files.h"
#include "cli/subcommands.h"
#include "jobs/job_file.h"
#include "jobs/job_parts.h"
#include "params/velto_error.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdio>
#include <filesystem>

namespace velto::cli {
namespace {

namespace fs = std::filesystem;

// Makes a path independent of the current folder, which may differ where a task runs. From
// /home/u, "a/../x.png" becomes "/home/u/x.png". The ".." is removed by text alone, without
// following links, and the file need not exist. A trailing slash survives, which submitJob has to
// allow for.
std::string absolute(const std::string& path)
{
    return fs::absolute(path).lexically_normal().string();
}

QString local(const std::string& path)
{
    return QString::fromLatin1(path.data(), static_cast<qsizetype>(path.size()));
}

// The job scripts: installed beside the program's share folder, or copied
// there in the build tree.
std::string templateFolder(const std::string& program)
{
    // Two steps up from the program: /opt/v/bin/velto022 leads to /opt/v/share/velto022/slurm.
    const fs::path folder = fs::path(program).parent_path().parent_path() / "share" / "velto022" / "slurm";
    std::error_code error;
    // With the error code, a folder that cannot be examined counts as missing and gives the
    // message below instead of a filesystem exception.
    if (!fs::is_directory(folder, error))
        throw Error("The Slurm job scripts are not installed beside the program (looked in \"" + folder.string() +
                    "\")");
    return folder.string();
}

// sbatch's messages when it found no controller to ask: no configuration,
// no DNS record of one, or one that does not answer.
bool noControllerAnswered(const QString& said)
{
    // Looks for known phrases anywhere in the message, ignoring case. A phrase not listed here
    // only costs the helpful hint: submit then reports sbatch's own words.
    for (const char* sign : {"Could not establish a configuration source", "resolve_ctls_from_dns_srv",
                             "Unable to contact slurm controller", "Unable to establish controller"})
        if (said.contains(QLatin1String(sign), Qt::CaseInsensitive)) return true;
    return false;
}

// What all submissions of one farm command share. Filled once by farmFrom; submit changes none of
// it, so the slices and the assembly run the same program with the same common options.
struct Farm {
    std::string program, templates, sbatch;
    QStringList common;  // sbatch's own options for every job

    // Submits a job script with its arguments; returns the job's id.
    std::string submit(QStringList options, const std::string& script, const QStringList& arguments) const
    {
        // Order matters: sbatch reads options only up to the script's name and hands everything
        // after it to the script. The script thus gets the program as its first argument, then the
        // job's own arguments.
        options.prepend(QStringLiteral("--parsable"));
        options << common << local((fs::path(templates) / script).string()) << local(program) << arguments;
        QProcess process;
        // Started from a list without a shell, so spaces in paths need no quoting.
        process.start(local(sbatch), options);
        if (!process.waitForFinished(120000)) {
            // After the kill, waiting lets the process end before the QProcess object is
            // destroyed.
            process.kill();
            process.waitForFinished();
            throw Error("sbatch did not answer within 2 minutes for " + script + "; nothing more was submitted");
        }
        const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        // The exit code means something only after a normal exit, so a crash is tested first.
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            if (noControllerAnswered(said))
                throw Error("No Slurm controller answered (sbatch could not find or reach one); point at the "
                            "cluster with SLURM_CONF=/path/to/slurm.conf, or run this on its login node");
            // Keeps the first line only, so that the error stays one line on the terminal.
            throw Error("sbatch refused " + script +
                        (said.isEmpty() ? "" : ": " + said.section('\n', 0, 0).toStdString()));
        }
        // --parsable answers "<id>" or "<id>;<cluster>", and nothing else.
        const QString answer = QString::fromLatin1(process.readAllStandardOutput()).trimmed();
        // Anchored at both ends, so a warning mixed into the answer is refused. "123;alpha"
        // matches and gives 123, the part that a later dependency needs.
        static const QRegularExpression jobId(QStringLiteral("^([0-9]+)(;[A-Za-z0-9_.-]+)?$"));
        const QRegularExpressionMatch match = jobId.match(answer);
        if (!match.hasMatch())
            throw Error("sbatch gave no job id for " + script + " (it said \"" +
                        answer.left(200).section('\n', 0, 0).toStdString() + "\"); nothing more was submitted");
        const std::string id = match.captured(1).toStdString();
        // Printed as soon as each job is accepted: if the next submission fails, the user still
        // knows which job to cancel.
        std::printf("%s %s\n", id.c_str(), script.c_str());
        return id;
    }
};

// Checks sbatch and the script folder before anything is written or submitted.
Farm farmFrom(const QCommandLineParser& parser)
{
    Farm farm;
    farm.sbatch = QStandardPaths::findExecutable(QStringLiteral("sbatch")).toStdString();
    if (farm.sbatch.empty())
        throw Error("Slurm is not on this machine: sbatch was not found (install slurm-client, or run this on a "
                    "cluster's login node)");
    // The link gives the running program's absolute path, however it was started; the jobs receive
    // this path.
    farm.program = fs::read_symlink("/proc/self/exe").string();
    farm.templates = templateFolder(farm.program);
    if (parser.isSet(QStringLiteral("partition")))
        farm.common << QStringLiteral("--partition=") + parser.value(QStringLiteral("partition"));
    return farm;
}

QString arrayOf(int tasks)
{
    // Counts from 1, as run-slice counts its slices: 4 tasks give "--array=1-4".
    return QStringLiteral("--array=1-%1").arg(tasks);
}

std::string requiredOutput(const QCommandLineParser& parser)
{
    // A farm job has no default output, because its files are named before any task runs.
    if (!parser.isSet(QStringLiteral("output"))) throw UsageError("give the output with -o");
    return absolute(pathArgument(parser.value(QStringLiteral("output"))));
}

// Writes the job file beside the output, then submits its slices as an
// array and, once all are done, the step that puts the output together.
void submitJob(const Farm& farm, const Job& job, int tasks)
{
    std::string file = job.output;
    while (file.size() > 1 && file.back() == '/') file.pop_back();
    file += ".job.json";
    createOutputFolder(fs::path(file).parent_path().string());
    writeJobFile(job, file);
    std::string slices;
    try {
        slices = farm.submit({arrayOf(tasks)}, "velto022-slices.sbatch", {local(file), QString::number(tasks)});
    } catch (const Error&) {
        std::error_code ignored;
        fs::remove(file, ignored);  // nothing was submitted that would read it
        throw;
    }
    // Each slice puts the output together as it finishes if it is the last
    // (a requeued one too); the assemble job, run once every task has ended
    // whatever its end, does it if none did.
    farm.submit({QStringLiteral("--dependency=afterany:") + QString::fromStdString(slices)}, "velto022-assemble.sbatch",
                {local(file)});
    std::fprintf(stderr,
                 "velto022 farm: a slice that fails or is cancelled runs again with: scontrol requeue %s_I "
                 "(or, if Slurm refuses, sbatch --array=I %s %s %s %d); the last slice to finish puts the output "
                 "together\n",
                 slices.c_str(), (fs::path(farm.templates) / "velto022-slices.sbatch").string().c_str(),
                 farm.program.c_str(), file.c_str(), tasks);
}

int farmPrint(const QStringList& arguments)
{
    QCommandLineParser parser;
    setUpParser(parser, commandSpec(QStringLiteral("farm print")));
    if (!parseArguments(parser, arguments)) return 0;
    if (parser.positionalArguments().size() != 1) throw UsageError("give one picture to print");
    const int scale = static_cast<int>(numberOption(parser, QStringLiteral("scale"), 1, 32, 8));
    const int antiAlias = static_cast<int>(numberOption(parser, QStringLiteral("aa"), 1, maxAntiAlias, 1));
    const int tasks = static_cast<int>(numberOption(parser, QStringLiteral("tasks"), 1, 100000, 4));
    const std::string output = requiredOutput(parser);
    // Refused now, before hours of work in the queue, and before the picture is read.
    refuseToReplace(output, overwriteAsked(parser));
    // What every task will render: a picture with a record (a lone PNG that carries its own will do).
    const PictureTexts picture = madePictureTexts(absolute(pathArgument(parser.positionalArguments().first())));
    // farmFrom runs before submitJob is entered, so a machine without sbatch gets its error with
    // no job file left behind.
    submitJob(farmFrom(parser), Job{picture, output, LargeRenderWork{scale, defaultDotsPerInch, antiAlias}}, tasks);
    return 0;
}

int farmFilm(const QStringList& arguments)
{
    QCommandLineParser parser;
    setUpParser(parser, commandSpec(QStringLiteral("farm film")));
    if (!parseArguments(parser, arguments)) return 0;
    const FilmJob film = filmJobFrom(parser);
    const int tasks = static_cast<int>(numberOption(parser, QStringLiteral("tasks"), 1, 100000, 4));
    const std::string output = absolute(film.target.path);
    // Only a single video file is checked; an output folder of frames may already exist.
    if (!film.target.frameFolder) refuseToReplace(output, overwriteAsked(parser));
    submitJob(farmFrom(parser), Job{film.picture, output, filmWorkOf(film)}, tasks);
    return 0;
}

int farmRandom(const QStringList& arguments)
{
    QCommandLineParser parser;
    setUpParser(parser, commandSpec(QStringLiteral("farm random")));
    if (!parseArguments(parser, arguments)) return 0;
    // Every task must make its picture of the same batch: the seed is given, not taken from a clock.
    if (!parser.isSet(QStringLiteral("seed"))) throw UsageError("give the batch's --seed");
    const auto style = numberOption(parser, QStringLiteral("style"), 0, 4, 1);
    // The upper limit is 4294967295, the largest value that fits the 32-bit state it is cast to
    // below.
    const auto seed = numberOption(parser, QStringLiteral("seed"), 0, 0xFFFFFFFFll, 0);
    const auto draws = numberOption(parser, QStringLiteral("draws"), 0, 4999, 1);
    const int count = static_cast<int>(numberOption(parser, QStringLiteral("count"), 1, 100000, 1));
    const std::string output = requiredOutput(parser);
    // The picture is empty: a random batch starts from a style and a seed.
    const Job job{{},
                  output,
                  RandomBatchWork{static_cast<int>(style), static_cast<std::uint32_t>(seed), static_cast<int>(draws),
                                  count, 1, paletteAsked(parser)}};
    // Checked here, once: each task then writes its own picture, the same
    // bytes however often it runs.
    for (const std::string& file : outputs(job)) refuseToReplace(file, overwriteAsked(parser));
    // The count is also the number of tasks, so each makes one picture.
    submitJob(farmFrom(parser), job, count);
    return 0;
}

}  // namespace

// Turns "velto022 farm", "print", ... into "velto022 farm print", ..., so each kind sees its full
// name where a parser expects the program's. With no kind given, kind is empty and the last line
// throws.
int farmCommand(const QStringList& arguments)
{
    const QString kind = arguments.size() > 1 ? arguments[1] : QString();
    QStringList rest = arguments.mid(2);
    rest.prepend(arguments.first() + QStringLiteral(" ") + kind);
    if (kind == QStringLiteral("print")) return farmPrint(rest);
    if (kind == QStringLiteral("film")) return farmFilm(rest);
    if (kind == QStringLiteral("random")) return farmRandom(rest);
    if (kind == QStringLiteral("--help") || kind == QStringLiteral("-h")) {
        std::puts("Usage: velto022 farm print|film|random [options]\n"
                  "Submits the work to a Slurm cluster with sbatch as array jobs and prints the jobs' ids;\n"
                  "velto022 farm <kind> --help lists each kind's options.");
        return 0;
    }
    // toLatin1 restores the bytes the user typed, since runCommandLine made one character of each.
    throw UsageError("farm takes print, film or random, not '" + kind.toLatin1().toStdString() + "'");
}

}  // namespace velto::cli
