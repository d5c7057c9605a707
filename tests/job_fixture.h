#pragma once

// Jobs to test with: a picture's texts, a large render and a film of it,
// the same sampled every way, and a runner whose progress can say stop.
#include "document/picture_document.h"
#include "film/camera_path.h"
#include "film/film_plan.h"
#include "history/record_file.h"
#include "jobs/job.h"
#include "jobs/job_runner.h"
#include "render/no_screen.h"
#include "render/worker_pool.h"

#include <string>
#include <vector>

namespace job_fixture {

using namespace velto;

inline PictureTexts pictureTexts(std::uint32_t seed)
{
    NoScreen screen;
    PictureDocument document(std::make_unique<SettingsInMemory>(), screen, 2);
    document.start(seed);
    document.pass(PassKind::Random);
    document.pass(PassKind::Random);
    return {*recordFileText({document.history.pictureRecords(), seed, 1}), "[Style1]\nfade=48\n"};
}

inline Job largeRender(const std::string& output, int scale = 3)
{
    return {pictureTexts(7), output, LargeRenderWork{scale, 300}};
}

inline Job film(const std::string& output)
{
    const PictureTexts picture = pictureTexts(7);
    return {
        picture, output,
        FilmWork{growthFrames(recordFromJson(picture.record, "").passes, 3, 2, 96, 64, true), 96, 64, 10, -1, false}};
}

// Every way a point is sampled: each pixel 2 x 2 points, and a film's
// frames the mean of an open shutter's moments.
inline Job sampled(Job job)
{
    if (auto* render = std::get_if<LargeRenderWork>(&job.work)) render->antiAlias = 2;
    if (auto* frames = std::get_if<FilmWork>(&job.work)) {
        frames->antiAlias = 2;
        const CameraPath path = CameraPath::zoomInto(300, 420, 4, frames->width, frames->height, 1);
        frames->plan = flightFrames(path, recordFromJson(job.picture.record, "").passes.size(), 12, 1);
        openShutter(frames->plan, path, 12, 0.5, 3);
    }
    return job;
}

// Runs what is asked; progress says stop once stopAfter reports have come.
struct Runner {
    WorkerPool pool{2};
    std::vector<std::string> warnings;
    JobRun run(bool resume, int stopAfter = -1)
    {
        JobRun run;
        run.pool = &pool;
        run.resume = resume;
        run.progress = [stopAfter, reports = 0](double) mutable { return stopAfter < 0 || ++reports < stopAfter; };
        run.warn = [this](const std::string& line) { warnings.push_back(line); };
        return run;
    }
};

}  // namespace job_fixture
