// velto022 random [--style N] [--seed S] [--draws D] [--count C] [-s K] [-o DIR] [-j N]
#include "cli/option_values.h"
#include "cli/progress_bar.h"
#include "cli/subcommands.h"
#include "export/png_writer.h"
#include "export/scaled_png.h"
#include "history/record_file.h"
#include "params/velto_error.h"
#include "render/local_clock.h"
#include "render/no_screen.h"
#include "ui/main_window_model.h"

#include <filesystem>

namespace velto::cli {
namespace {

// A scratch folder for the settings file every draw writes, removed at the end.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velto022_random_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw Error("Cannot create a temporary folder");
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

struct RandomJob {
    int style, draws, scale, threads;
    std::uint32_t seed;
    std::string folder;
};

// One picture: the style's default settings, the draws, then the PNG with its
// settings and record, as Save writes them.
void makePicture(const RandomJob& job, int index, WorkerPool& pool)
{
    const ScratchFolder scratch;
    NoScreen screen;  // style 4 follows a cursor resting at the centre
    SystemClock clock;
    const std::uint32_t seed = job.seed + static_cast<std::uint32_t>(index);
    const std::string png = (std::filesystem::path(job.folder) /
                             ("velto022_" + std::to_string(job.seed) + "_" + std::to_string(index + 1) + ".png"))
                                .string();
    MainWindowModel model({scratch.file("velto022.ini"), scratch.file("velto022")}, screen, clock);
    model.FormCreate();
    model.styleIndex = job.style;
    model.ComboBox1Change();
    model.draw.generator.randomState = seed;
    for (int k = 0; k < job.draws; ++k) model.btnDrawClick("btnRandom");
    if (job.scale == 1)
        writeCanvasPng(model.draw.canvas, png);
    else
        writeScaledPng({model.history.pictureRecords(), job.scale, 0, -1, job.threads}, png, pool);
    model.settings.WriteIniFile(slotName(job.style), png);
    writeRecordFile({model.history.pictureRecords(), model.draw.generator.randomState, job.style},
                    recordPathFor(png));
}

}  // namespace

int randomCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes pictures from a style's default settings and Random draws, each with its settings\n"
        "and record, so that any of them can be opened in the window and continued."));
    parser.addOptions({
        {QStringLiteral("style"), QStringLiteral("Style, 0 to 4 (default 1)."), QStringLiteral("N")},
        {QStringLiteral("seed"), QStringLiteral("Generator state of the first picture (default: from the clock); picture n starts from S + n - 1."), QStringLiteral("S")},
        {QStringLiteral("draws"), QStringLiteral("Random draws per picture (default 1)."), QStringLiteral("D")},
        {QStringLiteral("count"), QStringLiteral("How many pictures (default 1)."), QStringLiteral("C")},
        {{QStringLiteral("s"), QStringLiteral("scale")}, QStringLiteral("Scale of the PNGs, 1 to 32 (default 1)."), QStringLiteral("K")},
        {{QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("Folder for the pictures (default: the current one)."), QStringLiteral("DIR")},
        {{QStringLiteral("j"), QStringLiteral("threads")}, QStringLiteral("Threads to use (default: every core)."), QStringLiteral("N")},
    });
    if (!parseArguments(parser, arguments)) return 0;
    if (!parser.positionalArguments().isEmpty()) throw UsageError("random takes no file arguments");
    RandomJob job;
    job.style = static_cast<int>(numberOption(parser, QStringLiteral("style"), 0, 4, 1));
    job.seed = static_cast<std::uint32_t>(
        numberOption(parser, QStringLiteral("seed"), 0, 0xFFFFFFFFll, SystemClock().now().millisecond));
    job.draws = static_cast<int>(numberOption(parser, QStringLiteral("draws"), 0, 10000, 1));
    const int count = static_cast<int>(numberOption(parser, QStringLiteral("count"), 1, 100000, 1));
    job.scale = static_cast<int>(numberOption(parser, QStringLiteral("scale"), 1, 32, 1));
    job.threads = static_cast<int>(numberOption(parser, QStringLiteral("threads"), 1, 1024, 0));
    job.folder = parser.isSet(QStringLiteral("output")) ? pathArgument(parser.value(QStringLiteral("output"))) : ".";
    WorkerPool pool(job.threads);
    ProgressBar bar("pictures", count);
    for (int index = 0; index < count; ++index) {
        makePicture(job, index, pool);
        bar.update(static_cast<double>(index + 1) / count);
    }
    return 0;
}

}  // namespace velto::cli
