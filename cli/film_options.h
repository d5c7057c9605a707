#pragma once

#include "export/picture_texts.h"
#include "film/film_output.h"
#include "film/keyframes.h"
#include "jobs/job.h"
#include "render/pass_record.h"

#include <QCommandLineParser>

#include <vector>

namespace velto::cli {

// A film asked for: the picture's passes, the frames, their size and where
// they go.
struct FilmJob {
    PictureTexts picture;
    std::vector<PassRecord> passes;
    std::vector<FilmFrame> plan;
    int width = 0, height = 0;
    int antiAlias = 1;
    FilmTarget target;
};

// The work of a film asked for, as a job holds it.
FilmWork filmWorkOf(const FilmJob& film);

// The film the parsed options ask for, every option checked before the
// picture is read. Bad usage throws UsageError.
FilmJob filmJobFrom(const QCommandLineParser& parser);
// Where the film goes (-o) and at what rate and quality; a keyframe file's
// settings stand where no option is given.
FilmTarget filmTargetFrom(const QCommandLineParser& parser, const FlightSettings& composed = {});

}  // namespace velto::cli
