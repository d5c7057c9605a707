// velto022 random [--style N] [--seed S] [--draws D] [--count C] [-s K] [-o DIR] [-j N] [--overwrite]
#include "cli/batch_names.h"
#include "cli/command_table.h"
#include "cli/option_values.h"
#include "cli/output_files.h"
#include "cli/progress_bar.h"
#include "cli/subcommands.h"
#include "document/picture_document.h"
#include "export/scaled_png.h"
#include "history/record_file.h"
#include "render/local_clock.h"
#include "render/no_screen.h"

#include <filesystem>
#include <memory>

namespace velto::cli {
namespace {

struct RandomJob {
    int style, draws, scale, threads;
    std::uint32_t seed;
    std::string folder;
    bool overwrite;
};

// Picture n of a batch (counted from 1), named after the style and the seed.
std::string pictureName(const RandomJob& job, int index)
{
    return randomPictureName(job.folder, job.style, job.seed, index + 1);
}

// One picture: the style's default settings, the draws, then the PNG with its
// settings and record, as Save writes them. Everything, the start-up Clear
// included, follows from the picture's generator state, so the same job
// gives the same bytes on every run.
void makePicture(const RandomJob& job, int index)
{
    NoScreen screen;  // style 4 follows a cursor resting at the centre
    const std::uint32_t seed = job.seed + static_cast<std::uint32_t>(index);
    PictureDocument document(std::make_unique<SettingsInMemory>(), screen, job.threads);
    document.start(seed);
    document.chooseStyle(job.style);
    document.draw.generator.randomState = seed;
    for (int k = 0; k < job.draws; ++k) document.pass(PassKind::Random);
    const std::string png = pictureName(job, index);
    if (job.scale == 1) {
        refusingTakenNames([&] { document.save(png, job.overwrite ? Placement::Replace : Placement::NewName); });
        return;
    }
    const PictureDocument::ExportPlan plan = document.planExport(job.scale, png);
    writeScaledPng(plan.job, png, document.workers);
    PictureDocument::finishExport(png, plan.job.texts);
}

}  // namespace

int randomCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    setUpParser(parser, commandSpec(QStringLiteral("random")));
    if (!parseArguments(parser, arguments)) return 0;
    if (!parser.positionalArguments().isEmpty()) throw UsageError("random takes no file arguments");
    RandomJob job;
    job.style = static_cast<int>(numberOption(parser, QStringLiteral("style"), 0, 4, 1));
    job.seed = static_cast<std::uint32_t>(
        numberOption(parser, QStringLiteral("seed"), 0, 0xFFFFFFFFll, SystemClock().now().millisecond));
    // Every picture's record must open again: the start-up clear and the draws.
    job.draws = static_cast<int>(
        numberOption(parser, QStringLiteral("draws"), 0, static_cast<std::int64_t>(maxRecordedPasses) - 1, 1));
    const int count = static_cast<int>(numberOption(parser, QStringLiteral("count"), 1, 100000, 1));
    const int only = static_cast<int>(numberOption(parser, QStringLiteral("index"), 1, 100000, 0));
    if (only > 0 && parser.isSet(QStringLiteral("count")) && only > count)
        throw UsageError("--index " + std::to_string(only) + " is beyond the batch's " + std::to_string(count));
    const int first = only > 0 ? only - 1 : 0, end = only > 0 ? only : count;
    job.scale = static_cast<int>(numberOption(parser, QStringLiteral("scale"), 1, 32, 1));
    job.threads = threadsAsked(parser);
    job.folder = parser.isSet(QStringLiteral("output")) ? pathArgument(parser.value(QStringLiteral("output"))) : ".";
    // Every name is checked before the first picture, so a refused batch
    // leaves nothing half done.
    job.overwrite = overwriteAsked(parser);
    for (int index = first; index < end; ++index) refuseToReplacePicture(pictureName(job, index), job.overwrite);
    createOutputFolder(job.folder);
    ProgressBar bar("pictures", end - first);
    for (int index = first; index < end; ++index) {
        makePicture(job, index);
        bar.update(static_cast<double>(index + 1 - first) / (end - first));
    }
    reportWritten(static_cast<std::size_t>(end - first), "picture with its .ini and .json,",
                  "pictures, each with its .ini and .json,", job.folder);
    return 0;
}

}  // namespace velto::cli
