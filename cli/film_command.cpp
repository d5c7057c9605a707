// velto022 film INPUT (--growth | --keys F | --zoom-to X,Y) [--size WxH] [--fps N] [--seconds S] [--frames A:B] -o OUT
// velto022 film --encode DIR -o OUT.mp4
#include "cli/film_options.h"
#include "cli/job_command_run.h"
#include "cli/command_table.h"
#include "cli/option_values.h"
#include "cli/output_files.h"
#include "cli/progress_bar.h"
#include "cli/subcommands.h"
#include "export/video_encoder.h"
#include "film/film_output.h"
#include "jobs/job_runner.h"

#include <cstdio>

#include <QRegularExpression>

#include <filesystem>

namespace velto::cli {
namespace {

// "A:B", frames A up to B - 1 of count.
std::pair<std::size_t, std::size_t> frameRange(const QString& text, std::size_t count)
{
    // Each number has at most nine digits, so both convert without overflow and still fit an int
    // later on.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d{1,9}):(\\d{1,9})$")).match(text);
    // Text that does not match leaves 1 and 0, so the single test below turns it away along with
    // empty and backward ranges. With a count of 240, 0:24 gives 24 frames, while 24:24 fails on A
    // < B and 200:241 on the count.
    const std::size_t first = match.hasMatch() ? match.captured(1).toULongLong() : 1;
    const std::size_t end = match.hasMatch() ? match.captured(2).toULongLong() : 0;
    if (first >= end || end > count)
        throw UsageError("--frames takes A:B with 0 <= A < B <= " + std::to_string(count) +
                         " (the film's frames), not '" + text.toLatin1().toStdString() + "'");
    return {first, end};
}

// Hands a folder of frames already made straight to the encoder, without a job, so no parts are
// kept for --resume. No keyframe file is read on this path, so filmTargetFrom gets default flight
// settings to fall back on.
int encodeFolder(const QCommandLineParser& parser)
{
    if (!parser.positionalArguments().isEmpty()) throw UsageError("--encode takes the folder of frames, no picture");
    const FilmTarget target = filmTargetFrom(parser);
    if (target.frameFolder) throw UsageError("--encode writes a video: give -o OUT.mp4 or OUT.webm");
    refuseToReplace(target.path, overwriteAsked(parser));
    createOutputFolder(std::filesystem::path(target.path).parent_path().string());
    ProgressBar bar("frames", 1);
    encodeFrameFolder(pathArgument(parser.value(QStringLiteral("encode"))), target,
                      [&bar](double done) { bar.update(done); });
    reportWritten(target.path);
    return 0;
}

}  // namespace

int filmCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    setUpParser(parser, commandSpec(QStringLiteral("film")));
    if (!parseArguments(parser, arguments)) return 0;
    // Has to branch off before filmJobFrom, which needs a picture, while this form refuses one.
    if (parser.isSet(QStringLiteral("encode"))) return encodeFolder(parser);
    FilmJob job = filmJobFrom(parser);
    const int threads = threadsAsked(parser);
    std::size_t first = 0, end = job.plan.size();
    if (parser.isSet(QStringLiteral("frames"))) {
        std::tie(first, end) = frameRange(parser.value(QStringLiteral("frames")), job.plan.size());
        if (!job.target.frameFolder) throw UsageError("--frames writes PNG frames: give -o a folder (DIR/)");
    }
    const bool resume = parser.isSet(QStringLiteral("resume"));
    // A film is a job: a video's frames are made beside it, which --resume
    // keeps; frames into a folder are its output.
    const Job film{job.picture, job.target.path, filmWorkOf(job)};
    // A run killed after the video was in place may have left its parts.
    if (resume && !parser.isSet(QStringLiteral("frames")) && keepMadeOutput(film)) {
        std::printf("kept %s: it is this film, whole\n", film.output.c_str());
        return 0;
    }
    // Has to follow the keepMadeOutput test: a finished video already stands at this path, and
    // without --overwrite a resumed run would be refused here instead of keeping it.
    if (!job.target.frameFolder) refuseToReplace(job.target.path, overwriteAsked(parser));
    // Checks the whole range before any frame is made, so a file in the way at frame 30 stops the
    // command with frame 0 still unwritten. For a video the condition is false at once.
    for (std::size_t n = first; job.target.frameFolder && n < end; ++n) {
        const std::string frame = framePath(job.target.path, n);
        refuseToReplace(frame, overwriteAsked(parser) || (resume && isFilmFrame(frame)));
    }
    createOutputFolder(job.target.frameFolder ? job.target.path
                                              : std::filesystem::path(job.target.path).parent_path().string());
    if (!parser.isSet(QStringLiteral("frames"))) {
        runOrWriteJob(film, parser, threads, resume);
        return 0;
    }
    if (parser.isSet(QStringLiteral("job"))) throw UsageError("--job writes a whole film's job, not --frames");
    // One frame is one part of the job, so --frames 10:20 runs parts 10 to 19 and reports 10
    // frames. The Slice step assembles nothing, since the frames themselves are the output.
    runCommandJob(film, JobStep::Slice, threads, resume, {static_cast<int>(first), static_cast<int>(end)},
                  overwriteAsked(parser));
    reportWritten(end - first, "frame", "frames", job.target.path);
    return 0;
}

}  // namespace velto::cli
