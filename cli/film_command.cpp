// velto022 film INPUT (--growth | --keys F | --zoom-to X,Y) [--size WxH] [--fps N] [--seconds S] [--frames A:B] -o OUT
// velto022 film --encode DIR -o OUT.mp4
#include "cli/option_values.h"
#include "cli/output_files.h"
#include "cli/picture_record.h"
#include "cli/progress_bar.h"
#include "cli/subcommands.h"
#include "export/frame_png.h"
#include "export/video_encoder.h"
#include "film/film_output.h"

#include <QRegularExpression>

#include <cmath>
#include <filesystem>

namespace velto::cli {
namespace {

std::string latin1(const QString& text)
{
    return text.toLatin1().toStdString();
}

double decimalOption(const QCommandLineParser& parser, const QString& name, double low, double high, double fallback)
{
    if (!parser.isSet(name)) return fallback;
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    if (!ok || !(value >= low && value <= high))
        throw UsageError("--" + latin1(name) + " takes a number from " + QString::number(low).toStdString() + " to " +
                         QString::number(high).toStdString() + ", not '" + latin1(parser.value(name)) + "'");
    return value;
}

// "WxH" within the largest frame.
std::pair<int, int> frameSize(const QCommandLineParser& parser, std::pair<int, int> fallback)
{
    if (!parser.isSet(QStringLiteral("size"))) return fallback;
    const QString text = parser.value(QStringLiteral("size"));
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$")).match(text);
    const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (width < 2 || height < 2 || width > maxFrameWidth || height > maxFrameHeight)
        throw UsageError("--size takes WxH from 2x2 to 7680x4320, not '" + latin1(text) + "'");
    return {width, height};
}

// "X,Y", a point of the canvas.
std::pair<double, double> canvasPoint(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool xOk = false, yOk = false;
    const double x = parts.size() == 2 ? parts[0].toDouble(&xOk) : 0;
    const double y = parts.size() == 2 ? parts[1].toDouble(&yOk) : 0;
    if (!xOk || !yOk || !(std::fabs(x) <= 1e6 && std::fabs(y) <= 1e6))
        throw UsageError("--zoom-to takes a canvas point X,Y (0 to 700 on the picture), not '" + latin1(text) + "'");
    return {x, y};
}

// "A:B", frames A up to B - 1 of count.
std::pair<std::size_t, std::size_t> frameRange(const QString& text, std::size_t count)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d{1,9}):(\\d{1,9})$")).match(text);
    const std::size_t first = match.hasMatch() ? match.captured(1).toULongLong() : 1;
    const std::size_t end = match.hasMatch() ? match.captured(2).toULongLong() : 0;
    if (first >= end || end > count)
        throw UsageError("--frames takes A:B with 0 <= A < B <= " + std::to_string(count) +
                         " (the film's frames), not '" + latin1(text) + "'");
    return {first, end};
}

FilmTarget targetFrom(const QCommandLineParser& parser)
{
    if (!parser.isSet(QStringLiteral("output"))) throw UsageError("give the film's file or folder with -o");
    FilmTarget target;
    target.path = pathArgument(parser.value(QStringLiteral("output")));
    std::error_code error;
    target.frameFolder = target.path.ends_with('/') || std::filesystem::is_directory(target.path, error);
    target.framesPerSecond = static_cast<int>(numberOption(parser, QStringLiteral("fps"), 1, 240, 30));
    if (!target.frameFolder) {
        const VideoFormat format = videoFormatOf(target.path);
        target.quality = static_cast<int>(
            numberOption(parser, QStringLiteral("quality"), 0, maxQuality(format), defaultQuality(format)));
    }
    return target;
}

int encodeFolder(const QCommandLineParser& parser)
{
    if (!parser.positionalArguments().isEmpty()) throw UsageError("--encode takes the folder of frames, no picture");
    const FilmTarget target = targetFrom(parser);
    if (target.frameFolder) throw UsageError("--encode writes a video: give -o OUT.mp4 or OUT.webm");
    createOutputFolder(std::filesystem::path(target.path).parent_path().string());
    ProgressBar bar("frames", 1);
    encodeFrameFolder(pathArgument(parser.value(QStringLiteral("encode"))), target,
                      [&bar](double done) { bar.update(done); });
    return 0;
}

}  // namespace

int filmCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes a film of a saved picture from its record: the painting as it grows (--growth), or a flight\n"
        "of the camera over it (--keys, --zoom-to), as H.264 (.mp4), VP9 (.webm) or PNG frames (-o DIR/)."));
    parser.addPositionalArgument(QStringLiteral("INPUT"),
                                 QStringLiteral("The picture's .json record, or its PNG beside one."));
    parser.addOptions({
        {QStringLiteral("growth"), QStringLiteral("The picture being painted, pass by pass, column by column.")},
        {QStringLiteral("keys"),
         QStringLiteral(
             "A flight through keyframes: a JSON list of {\"t\", \"centre\": [x, y], \"zoom\", \"rotation\"}."),
         QStringLiteral("FILE.json")},
        {QStringLiteral("zoom-to"), QStringLiteral("A flight from the whole picture into the canvas point X,Y."),
         QStringLiteral("X,Y")},
        {QStringLiteral("depth"), QStringLiteral("How many times closer --zoom-to ends (default 50)."),
         QStringLiteral("Z")},
        {QStringLiteral("size"), QStringLiteral("Frame size (default 700x700 for growth, 1280x720 for flights)."),
         QStringLiteral("WxH")},
        {QStringLiteral("fps"), QStringLiteral("Frames per second (default 30)."), QStringLiteral("N")},
        {QStringLiteral("seconds"),
         QStringLiteral("Length of a flight (default: the last keyframe's t, or 10 for --zoom-to)."),
         QStringLiteral("S")},
        {QStringLiteral("per-pass"), QStringLiteral("Growth: frames per pass (default 8)."), QStringLiteral("N")},
        {QStringLiteral("hold"),
         QStringLiteral("Growth: frames of the finished picture at the end (default: one second)."),
         QStringLiteral("N")},
        {QStringLiteral("frames"),
         QStringLiteral("Only frames A to B - 1, as PNG frames into the folder given with -o."), QStringLiteral("A:B")},
        {QStringLiteral("quality"),
         QStringLiteral("Constant rate factor: lower is better and larger (default 20 for H.264, 32 for VP9)."),
         QStringLiteral("Q")},
        {QStringLiteral("encode"), QStringLiteral("Encodes a folder of finished PNG frames into the video -o."),
         QStringLiteral("DIR")},
        {{QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("The film: OUT.mp4, OUT.webm, or a folder (DIR/) for PNG frames."),
         QStringLiteral("OUT")},
        {{QStringLiteral("j"), QStringLiteral("threads")},
         QStringLiteral("Threads to use (default: every core)."),
         QStringLiteral("N")},
    });
    if (!parseArguments(parser, arguments)) return 0;
    if (parser.isSet(QStringLiteral("encode"))) return encodeFolder(parser);

    const int modes = parser.isSet(QStringLiteral("growth")) + parser.isSet(QStringLiteral("keys")) +
                      parser.isSet(QStringLiteral("zoom-to"));
    if (modes != 1) throw UsageError("give one of --growth, --keys FILE.json and --zoom-to X,Y");
    if (parser.positionalArguments().size() != 1) throw UsageError("give one picture to film");
    const bool growth = parser.isSet(QStringLiteral("growth"));
    const auto [width, height] = frameSize(parser, growth ? std::pair{700, 700} : std::pair{1280, 720});
    const FilmTarget target = targetFrom(parser);
    if (!target.frameFolder) checkVideoSize(videoFormatOf(target.path), width, height);
    const int threads = static_cast<int>(numberOption(parser, QStringLiteral("threads"), 1, 1024, 0));

    // Every option is checked before the picture is read.
    const int perPass = static_cast<int>(numberOption(parser, QStringLiteral("per-pass"), 1, 700, 8));
    const int hold = static_cast<int>(numberOption(parser, QStringLiteral("hold"), 0, 100000, target.framesPerSecond));
    const double depth = decimalOption(parser, QStringLiteral("depth"), 1, 1e6, 50);
    const std::pair<double, double> point = parser.isSet(QStringLiteral("zoom-to"))
                                                ? canvasPoint(parser.value(QStringLiteral("zoom-to")))
                                                : std::pair{0.0, 0.0};
    std::vector<Keyframe> keys;
    if (parser.isSet(QStringLiteral("keys"))) keys = readKeyframes(pathArgument(parser.value(QStringLiteral("keys"))));
    const double seconds = decimalOption(parser, QStringLiteral("seconds"), 0.001, 86400,
                                         keys.empty() ? 10 : std::max(keys.back().t, 1.0));

    const std::vector<PassRecord> passes = pictureRecord(pathArgument(parser.positionalArguments().first()));
    std::vector<FilmFrame> plan;
    if (growth)
        plan = growthFrames(passes.size(), perPass, hold, width, height);
    else if (!keys.empty())
        plan = flightFrames(CameraPath::through(keys), passes.size(), target.framesPerSecond, seconds);
    else
        plan = flightFrames(CameraPath::zoomInto(point.first, point.second, depth, width, height, seconds),
                            passes.size(), target.framesPerSecond, seconds);
    std::size_t first = 0, end = plan.size();
    if (parser.isSet(QStringLiteral("frames"))) {
        std::tie(first, end) = frameRange(parser.value(QStringLiteral("frames")), plan.size());
        if (!target.frameFolder) throw UsageError("--frames writes PNG frames: give -o a folder (DIR/)");
    }
    createOutputFolder(target.frameFolder ? target.path : std::filesystem::path(target.path).parent_path().string());
    ProgressBar bar("frames", static_cast<double>(end - first));
    WorkerPool pool(threads);
    writeFilm(passes, plan, first, end, width, height, target, pool, threads,
              [&bar](double done) { bar.update(done); });
    return 0;
}

}  // namespace velto::cli
