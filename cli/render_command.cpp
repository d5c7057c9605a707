// velto022 render INPUT [-s K] [-o OUT.png] [--tile-rows A:B] [-j N]
#include "render/sample_average.h"
#include "cli/job_command_run.h"
#include "cli/command_table.h"
#include "cli/option_values.h"
#include "cli/output_files.h"
#include "cli/progress_bar.h"
#include "cli/subcommands.h"
#include "export/png_join.h"
#include "export/picture_code.h"
#include "export/scaled_png.h"
#include "jobs/job_runner.h"
#include "history/record_file.h"

#include <QRegularExpression>

#include <cstdio>
#include <filesystem>

namespace velto::cli {
namespace {

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string withoutEnd(const std::string& text, const std::string& end)
{
    return endsWith(text, end) ? text.substr(0, text.size() - end.size()) : text;
}

// "A:B", output rows A up to B counted from the top.
std::pair<int, int> rowRange(const QString& text, int size)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d+):(\\d+)$")).match(text);
    // A number too long for 64 bits does not convert: it is out of range, not 0.
    bool firstOk = false, endOk = false;
    const long long first = match.hasMatch() ? match.captured(1).toLongLong(&firstOk) : -1;
    const long long end = match.hasMatch() ? match.captured(2).toLongLong(&endOk) : -1;
    if (!firstOk || !endOk || first < 0 || end <= first || end > size)
        throw UsageError("--tile-rows takes A:B with 0 <= A < B <= " + std::to_string(size) + ", not '" +
                         text.toLatin1().toStdString() + "'");
    return {static_cast<int>(first), static_cast<int>(end)};
}

// "I/N", band I (from 1) of N equal bands of size rows.
std::pair<int, int> bandOption(const QString& text, int size)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d{1,6})/(\\d{1,6})$")).match(text);
    const long long band = match.hasMatch() ? match.captured(1).toLongLong() : 0;
    const long long bands = match.hasMatch() ? match.captured(2).toLongLong() : 0;
    if (band < 1 || band > bands || bands > size)
        throw UsageError("--band takes I/N with 1 <= I <= N <= " + std::to_string(size) + ", not '" +
                         text.toLatin1().toStdString() + "'");
    return equalBand(static_cast<int>(band), static_cast<int>(bands), size);
}

}  // namespace

int renderCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    setUpParser(parser, commandSpec(QStringLiteral("render")));
    if (!parseArguments(parser, arguments)) return 0;
    if (parser.positionalArguments().size() != 1) throw UsageError("give one picture to render");
    const int scale = static_cast<int>(numberOption(parser, QStringLiteral("scale"), 1, 32, 1));
    const int antiAlias = static_cast<int>(numberOption(parser, QStringLiteral("aa"), 1, maxAntiAlias, 1));
    const int threads = threadsAsked(parser);

    const std::string input = pathArgument(parser.positionalArguments().first());
    // A picture code is read as it is; its outputs are named as a file would make them.
    const bool code = namesPictureCode(input);
    const std::string png = withoutEnd(pictureNameOf(input), ".json");
    std::string output = parser.isSet(QStringLiteral("output"))
                             ? pathArgument(parser.value(QStringLiteral("output")))
                             : withoutEnd(png, ".png") + "_" + std::to_string(scale) + "x" +
                                   (antiAlias > 1 ? "_aa" + std::to_string(antiAlias) : "") + ".png";
    // A band or rows of the render are a job too, whose one part is its output.
    LargeRenderWork work{scale, defaultDotsPerInch, antiAlias};
    if (parser.isSet(QStringLiteral("tile-rows")) && parser.isSet(QStringLiteral("band")))
        throw UsageError("give --band or --tile-rows, not both");
    if (parser.isSet(QStringLiteral("tile-rows"))) {
        std::tie(work.firstRow, work.endRow) = rowRange(parser.value(QStringLiteral("tile-rows")), 700 * scale);
        if (!parser.isSet(QStringLiteral("output")))
            output = withoutEnd(output, ".png") + "_rows" + std::to_string(work.firstRow) + "-" +
                     std::to_string(work.endRow) + ".png";
    }
    if (parser.isSet(QStringLiteral("band"))) {
        std::tie(work.firstRow, work.endRow) = bandOption(parser.value(QStringLiteral("band")), 700 * scale);
        if (!parser.isSet(QStringLiteral("output")))
            output =
                withoutEnd(output, ".png") + "_band" +
                parser.value(QStringLiteral("band")).replace(QLatin1Char('/'), QStringLiteral("of")).toStdString() +
                ".png";
    }
    const bool resume = parser.isSet(QStringLiteral("resume"));
    if (isPiece(work) && parser.isSet(QStringLiteral("job")))
        throw UsageError("--job writes a whole render's job, no rows");
    // Every render says which picture, scale and rows it is, so that pieces
    // join, and so that a render run again knows its own finished output.
    const Job job{madePictureTexts(code ? input : png), output, work};
    // A run killed after putting it together may have left its parts.
    if (resume && keepMadeOutput(job)) {
        std::printf("kept %s: it is this render, whole\n", output.c_str());
        return 0;
    }
    refuseToReplace(output, overwriteAsked(parser) || (resume && carriesPieceLabel(output)));
    createOutputFolder(std::filesystem::path(output).parent_path().string());
    // Made in bands beside it, which --resume keeps, and carrying what it is
    // made of, as the window's Export writes it.
    runOrWriteJob(job, parser, threads, resume);
    return 0;
}

}  // namespace velto::cli
