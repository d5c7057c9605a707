// The studio's commands: keys added and typed, flights zoomed, grown, opened and saved, films rendered.
#include "ui/film_studio/film_studio.h"

#include "ui/film_studio/studio_shared.h"
#include "export/sound_track.h"
#include "export/video_encoder.h"
#include "params/velto_error.h"
#include "ui/film_studio/detail_strip.h"
#include "ui/film_studio/film_settings_panel.h"
#include "ui/film_studio/flight_viewport.h"
#include "ui/model/main_window_model.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

using namespace studio;

// Places a key at the current frame's time, frame 45 at 30 frames/s being 1.5 s. moved_ has to be
// read before edited(), which clears it by way of setFrame().
void FilmStudio::addKey()
{
    const double t = static_cast<double>(frame()) / framesPerSecond();
    velto::Camera camera;
    if (moved_) {
        camera = *moved_;
    } else {
        // The camera on the path at this frame, in the film's pixels.
        const auto [width, height] = filmSize();
        // Planned anew at the film's size because previewPlan_ holds zooms for the preview. at()
        // throws if the plan has no such frame.
        camera = plan(width, height).at(static_cast<std::size_t>(frame())).camera;
    }
    const std::size_t row = editor_.placeKey(t, camera);
    // The table is refilled here, so the new key's row can be selected only afterwards.
    edited();
    keys_->setCurrentCell(static_cast<int>(row), 0);
}

// Takes a typed cell into its key. Filling the table in showFlight() changes cells too, and
// showing_ keeps those from coming back as edits.
void FilmStudio::keyTyped(int row, int column)
{
    if (showing_ || row < 0 || row >= static_cast<int>(editor_.flight().keys.size())) return;
    // Row and column are captured by reference, so run_ has to call this before it returns.
    run_([&] {
        // Starts from the stored key and changes one field, so the others keep their full
        // precision although their cells show ten digits.
        velto::Keyframe key = editor_.flight().keys[static_cast<std::size_t>(row)];
        bool ok = false;
        const double value = keys_->item(row, column)->text().toDouble(&ok);
        // Indexed by column, from Time to Rotation. Easing has no entry; showFlight() makes its
        // cells read-only.
        double* fields[] = {&key.t, &key.camera.centreX, &key.camera.centreY, &key.camera.zoom, &key.camera.rotation};
        // The zoom has to be above 0 and the time within a day, while centre and rotation may be
        // negative: -45 is valid as a rotation but not as a zoom.
        const bool valid = ok && std::isfinite(value) && (column != Zoom || (value > 0 && value <= 1e7)) &&
                           (column != Time || (value >= 0 && value <= 86400)) &&
                           (column == Time || column == Zoom || std::fabs(value) <= 1e7);
        if (!valid) {
            showFlight();
            throw velto::Error("\"" + keys_->horizontalHeaderItem(column)->text().toStdString() +
                               "\" takes a number in its range, not \"" +
                               keys_->item(row, column)->text().toStdString() + "\"");
        }
        *fields[column] = value;
        // If the editor refuses the key, the table is filled from the flight again before the
        // error goes on, so the cell does not keep a value the flight lacks.
        try {
            editor_.changeKey(static_cast<std::size_t>(row), key);
        } catch (const velto::Error&) {
            showFlight();
            throw;
        }
        edited();
    });
}

// Keeps the length of the flight it replaces. Without a clicked point it throws before anything is
// changed.
void FilmStudio::zoomIntoPoint(double depth)
{
    const std::optional<std::pair<double, double>> point = model_.lastRightClick();
    if (!point) throw velto::Error("Right-click a point of the picture first: the flight goes into it");
    const auto [width, height] = filmSize();
    const velto::Camera whole = velto::wholePicture(width, height);
    const double end = velto::flightLength(editor_.flight());
    // The floor of 0.001 s keeps the second key after the first when the old flight has no length.
    // The zoom is multiplied by depth: 300 for the whole picture and a depth of 1000 end at
    // 300000. No value for the frames per pass means the finished picture is filmed.
    editor_.replaceKeys(
        {{0, whole, velto::Easing::linear},
         {std::max(end, 0.001), {point->first, point->second, whole.zoom * depth, 0}, velto::Easing::linear}},
        std::nullopt);
    edited();
}

// A single key holds the camera still, so only the painting moves. A frames-per-pass value already
// set is kept; otherwise each pass takes 8 frames.
void FilmStudio::showGrowth()
{
    const auto [width, height] = filmSize();
    editor_.replaceKeys({{0, velto::wholePicture(width, height), velto::Easing::linear}},
                        editor_.flight().settings.framesPerPass.value_or(8));
    edited();
}

// Works on a copy of the settings, so if the check of the file throws, the flight keeps the sound
// it had.
void FilmStudio::setSound(const QString& path)
{
    velto::FlightSettings settings = editor_.flight().settings;
    settings.sound.reset();
    if (!path.isEmpty()) {
        velto::checkSoundFile(localPath(path));
        settings.sound = localPath(path);
    }
    editor_.setSettings(settings);
    edited();
}

void FilmStudio::chooseSound()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Sound for the film"), QString(),
                                                      tr("Sound and video files (*.mp3 *.ogg *.oga *.opus *.flac *.wav "
                                                         "*.m4a *.aac *.mp4 *.webm *.mkv);;All files (*)"));
    // A cancelled dialog gives an empty path, which setSound() would take as a wish for no sound.
    if (!path.isEmpty()) run_([&] { setSound(path); });
}

// Reads before it touches any state: if readFlight() throws, the flight and flightFile_ stay as
// they were.
void FilmStudio::openFlight(const QString& path)
{
    velto::Flight flight = velto::readFlight(localPath(path));
    flightFile_ = localPath(path);
    if (!flight.settings.width) std::tie(flight.settings.width, flight.settings.height) = defaultSize;
    editor_.load(std::move(flight));
    edited();
}

void FilmStudio::saveFlight(const QString& path)
{
    velto::writeFlight(editor_.flight(), localPath(path));
    // Set only once the file is written, since renderFilm() looks for the sound beside it.
    flightFile_ = localPath(path);
}

void FilmStudio::chooseOpen()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open keyframes"), QString(), tr("Keyframes (*.json);;All files (*)"));
    if (!path.isEmpty()) run_([&] { openFlight(path); });
}

void FilmStudio::chooseSave()
{
    QString path =
        QFileDialog::getSaveFileName(this, tr("Save keyframes"), tr("flight.json"), tr("Keyframes (*.json)"));
    if (path.isEmpty()) return;
    // A typed "flight" is saved as "flight.json".
    if (!path.endsWith(QStringLiteral(".json"))) path += QStringLiteral(".json");
    run_([&] { saveFlight(path); });
}

void FilmStudio::chooseRender()
{
    const int format = formatIndex(editor_.flight().settings);
    QString output;
    if (format == 2) {
        output = QFileDialog::getExistingDirectory(this, tr("Folder for the frames"));
        if (output.isEmpty()) return;
        // renderFilm() tells a folder from a video by this slash. The root folder already ends in
        // one.
        if (!output.endsWith(QLatin1Char('/'))) output += QLatin1Char('/');
    } else {
        const QString ending = format == 1 ? QStringLiteral(".webm") : QStringLiteral(".mp4");
        QString suggested = QFile::decodeName(model_.filmName().c_str());
        // The suggested name carries .mp4; for VP9 it is offered with .webm instead.
        suggested.replace(QStringLiteral(".mp4"), ending);
        output =
            QFileDialog::getSaveFileName(this, tr("Render film"), suggested,
                                         (format == 1 ? tr("VP9 video") : tr("H.264 video")) + " (*" + ending + ")");
        if (output.isEmpty()) return;
        // renderFilm() reads the video format from the path, so the ending has to agree with the
        // format chosen.
        if (!output.endsWith(ending)) output += ending;
    }
    run_([&] { renderFilm(output); });
}

// Builds the job at the film's full size and queues it last, so a check that throws leaves nothing
// in the queue.
void FilmStudio::renderFilm(const QString& output)
{
    const std::string path = localPath(output);
    const bool frameFolder = path.ends_with('/');
    const auto [width, height] = filmSize();
    if (!frameFolder) velto::checkVideoSize(velto::videoFormatOf(path), width, height);
    const velto::FlightSettings& settings = editor_.flight().settings;
    velto::Job job =
        model_.filmJob(plan(width, height), {width, height, settings.antiAlias.value_or(1)}, framesPerSecond(), path);
    auto& work = std::get<velto::FilmWork>(job.work);
    work.frameFolder = frameFolder;
    // Without a quality in the settings, the job keeps the one filmJob() gave it.
    if (settings.quality && !frameFolder) work.quality = *settings.quality;
    if (settings.sound && !frameFolder) {
        // The sound's path is resolved against the flight's file if one was opened or saved, and
        // used as it stands otherwise. It is checked again because the file may have gone since
        // setSound(), or have come in through openFlight(), which makes no such check itself.
        work.sound = flightFile_.empty() ? *settings.sound : velto::besideFile(flightFile_, *settings.sound);
        velto::checkSoundFile(work.sound);
    }
    queue_(std::move(job));
}
