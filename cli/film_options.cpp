/*
 * Turns the parsed options of a film into a checked job with its plan of frames. The mode comes
 * first, then size and target, since later defaults depend on them, then the other numbers, and
 * last the picture, whose passes the plan is built from. For settings a keyframe file can also
 * hold, a given option wins over the file, and the file wins over the built-in default. The plan
 * comes from growth, keyed flight or zoom, and filmWorkOf then copies what a job needs. Values
 * that break the rules end in UsageError.
 */
#include "cli/film_options.h"

#include "cli/option_values.h"
#include "cli/job_command_run.h"
#include "export/frame_png.h"
#include "export/sound_track.h"
#include "export/video_encoder.h"
#include "render/sample_average.h"

#include <QRegularExpression>

#include <cmath>
#include <filesystem>

namespace velto::cli {
namespace {

std::string latin1(const QString& text)
{
    return text.toLatin1().toStdString();
}

// The fallback is returned without a range check, so a caller may use one outside the range to
// mean "not given". --shutter does so: its own values start at 0.001, and its fallback can be 0.
double decimalOption(const QCommandLineParser& parser, const QString& name, double low, double high, double fallback)
{
    if (!parser.isSet(name)) return fallback;
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    // The range test is written as a negation so that NaN fails too: both of its comparisons are
    // false.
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
    // Text of another shape leaves 0 for both sides, which the lower limit of 2 then refuses. Five
    // digits at most keep toInt in range. "1920x1080" gives 1920 and 1080; "1x500" matches but is
    // refused for its width.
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
    // With more or fewer than two parts both flags stay false, so "350" and "1,2,3" end in the
    // same error as text that is no number. "350,200" gives x 350 and y 200.
    const double x = parts.size() == 2 ? parts[0].toDouble(&xOk) : 0;
    const double y = parts.size() == 2 ? parts[1].toDouble(&yOk) : 0;
    if (!xOk || !yOk || !(std::fabs(x) <= 1e6 && std::fabs(y) <= 1e6))
        throw UsageError("--zoom-to takes a canvas point X,Y (0 to 700 on the picture), not '" + latin1(text) + "'");
    return {x, y};
}

}  // namespace

// The path is settled first because it decides the rest: a folder of frames takes neither quality
// nor sound, and a video's format sets the quality's upper limit. --encode calls this on its own,
// with empty settings.
FilmTarget filmTargetFrom(const QCommandLineParser& parser, const FlightSettings& composed)
{
    if (!parser.isSet(QStringLiteral("output"))) throw UsageError("give the film's file or folder with -o");
    FilmTarget target;
    target.path = pathArgument(parser.value(QStringLiteral("output")));
    std::error_code error;
    // A trailing slash names a folder even when it does not exist yet; an existing folder is
    // recognised without one. The error code keeps a failed lookup from throwing, and the path
    // then counts as a video file.
    target.frameFolder = target.path.ends_with('/') || std::filesystem::is_directory(target.path, error);
    target.framesPerSecond =
        static_cast<int>(numberOption(parser, QStringLiteral("fps"), 1, 240, composed.framesPerSecond.value_or(30)));
    if (!target.frameFolder) {
        const VideoFormat format = videoFormatOf(target.path);
        // numberOption does not check its fallback, so a quality from the keyframe file is held
        // against the format's maximum here. When --quality is given it replaces the file's value,
        // which then no longer matters.
        if (composed.quality && !parser.isSet(QStringLiteral("quality")) && *composed.quality > maxQuality(format))
            throw UsageError("the keyframe file's quality " + std::to_string(*composed.quality) +
                             " is beyond this film format's " + std::to_string(maxQuality(format)));
        target.quality = static_cast<int>(numberOption(parser, QStringLiteral("quality"), 0, maxQuality(format),
                                                       composed.quality.value_or(defaultQuality(format))));
    }
    if (parser.isSet(QStringLiteral("audio"))) {
        // Asking for sound with a folder is an error, but a sound named in the keyframe file is
        // just left out there, so one keyframe file serves both kinds of output.
        if (target.frameFolder) throw UsageError("--audio is a video's sound: give -o OUT.mp4 or OUT.webm");
        target.sound = pathArgument(parser.value(QStringLiteral("audio")));
    } else if (composed.sound && !target.frameFolder) {
        target.sound = *composed.sound;
    }
    // A file without sound is said before any frame is made.
    if (!target.sound.empty()) checkSoundFile(target.sound);
    return target;
}

FilmJob filmJobFrom(const QCommandLineParser& parser)
{
    FilmJob job;
    // Each isSet counts as 0 or 1, so the sum tells none from one from several: --growth together
    // with --keys gives 2 and is refused.
    const int modes = parser.isSet(QStringLiteral("growth")) + parser.isSet(QStringLiteral("keys")) +
                      parser.isSet(QStringLiteral("zoom-to"));
    if (modes != 1) throw UsageError("give one of --growth, --keys FILE.json and --zoom-to X,Y");
    if (parser.positionalArguments().size() != 1) throw UsageError("give one picture to film");
    const bool growth = parser.isSet(QStringLiteral("growth"));
    // A keyframe file's own settings stand where no option is given.
    Flight flight;
    if (parser.isSet(QStringLiteral("keys"))) {
        const std::string keys = pathArgument(parser.value(QStringLiteral("keys")));
        flight = readFlight(keys);
        if (flight.settings.sound) flight.settings.sound = besideFile(keys, *flight.settings.sound);
    }
    // A reference, not a copy: the framesPerPass set further down changes these same settings.
    const FlightSettings& composed = flight.settings;
    // The file's width and height count only as a pair. A file with just one of them gets
    // 1280x720, as does one with neither, while growth starts from a 700x700 square.
    const std::pair<int, int> defaultSize = growth ? std::pair{700, 700}
                                            : composed.width && composed.height
                                                ? std::pair{*composed.width, *composed.height}
                                                : std::pair{1280, 720};
    std::tie(job.width, job.height) = frameSize(parser, defaultSize);
    // The target must be known before the next steps: the video size check needs its format, and
    // the hold and the plan need its frame rate.
    job.target = filmTargetFrom(parser, composed);
    const FilmTarget& target = job.target;
    const int width = job.width, height = job.height;
    if (!target.frameFolder) checkVideoSize(videoFormatOf(target.path), width, height);

    // Every option is checked before the picture is read.
    const int perPass = static_cast<int>(numberOption(parser, QStringLiteral("per-pass"), 1, 700, 8));
    // Without --hold the value is the frame rate, one second's worth of frames: 30 at 30 frames
    // per second.
    const int hold = static_cast<int>(numberOption(parser, QStringLiteral("hold"), 0, 100000, target.framesPerSecond));
    const double depth = decimalOption(parser, QStringLiteral("depth"), 1, 1e6, 50);
    const std::pair<double, double> point = parser.isSet(QStringLiteral("zoom-to"))
                                                ? canvasPoint(parser.value(QStringLiteral("zoom-to")))
                                                : std::pair{0.0, 0.0};
    // Kept optional because the branches treat its absence differently: a keyed flight gets the
    // empty value passed on, while a zoom takes 10 seconds.
    const std::optional<double> seconds =
        parser.isSet(QStringLiteral("seconds"))
            ? std::optional{decimalOption(parser, QStringLiteral("seconds"), 0.001, 86400, 0)}
            : std::nullopt;
    job.antiAlias =
        static_cast<int>(numberOption(parser, QStringLiteral("aa"), 1, maxAntiAlias, composed.antiAlias.value_or(1)));
    if (growth && (parser.isSet(QStringLiteral("shutter")) || parser.isSet(QStringLiteral("time-samples"))))
        throw UsageError("--shutter and --time-samples blur a flight's moving camera, not --growth");
    if (!growth && parser.isSet(QStringLiteral("from-black"))) throw UsageError("--from-black is for --growth");
    // Zero stands for no shutter at all. --shutter itself cannot give it, so a test against 0
    // tells whether one was set by the option or by the keyframe file.
    const double shutter = decimalOption(parser, QStringLiteral("shutter"), 0.001, 1, composed.shutter.value_or(0));
    // A shutter from the keyframe file is enough here; --shutter need not be repeated on the
    // command line.
    if (parser.isSet(QStringLiteral("time-samples")) && shutter == 0)
        throw UsageError("--time-samples needs --shutter S, the share of a frame the shutter is open");
    // With a shutter a frame takes at least 2 samples. Without one it is a single sample, and the
    // file's own timeSamples is not used.
    const int timeSamples = shutter > 0
                                ? static_cast<int>(numberOption(parser, QStringLiteral("time-samples"), 2,
                                                                static_cast<long long>(maxTimeSamples),
                                                                composed.timeSamples.value_or(defaultTimeSamples)))
                                : 1;

    const std::string input = pathArgument(parser.positionalArguments().first());
    // Getting the texts replays the picture's passes, which is why it waits until the checks above
    // are done.
    job.picture = madePictureTexts(input);
    // The passes are parsed from the record text the job will carry, not from a second read, so
    // the plan and the job rest on the same record.
    job.passes = recordFromJson(job.picture.record, input).passes;
    if (growth) {
        job.plan = growthFrames(job.passes, perPass, hold, width, height, parser.isSet(QStringLiteral("from-black")));
    } else if (!flight.keys.empty()) {
        // perPass is 8 when the option is absent, so it may only replace the file's framesPerPass
        // when --per-pass was really given.
        if (parser.isSet(QStringLiteral("per-pass"))) flight.settings.framesPerPass = perPass;
        job.plan = keyedFlightFrames(flightAtSize(flight, width, height), job.passes, target.framesPerSecond, seconds,
                                     shutter, timeSamples);
    } else {
        // One length goes to both the camera path and the frame plan, so that they cover the same
        // time.
        const double length = seconds.value_or(10);
        const CameraPath path = CameraPath::zoomInto(point.first, point.second, depth, width, height, length);
        job.plan = flightFrames(path, job.passes.size(), target.framesPerSecond, length);
        // This works on the plan just made, so it must follow flightFrames, and it gets the same
        // path and rate.
        openShutter(job.plan, path, target.framesPerSecond, shutter, timeSamples);
    }
    return job;
}

FilmWork filmWorkOf(const FilmJob& film)
{
    // The values are given by position, so their order must stay in step with what FilmWork takes.
    // The picture and output path are not among them: filmCommand puts those into the Job beside
    // this work.
    FilmWork work{
        film.plan, film.width, film.height, film.target.framesPerSecond, film.target.quality, film.target.frameFolder};
    work.antiAlias = film.antiAlias;
    work.sound = film.target.sound;
    return work;
}

}  // namespace velto::cli
