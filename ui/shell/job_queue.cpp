/*
 * Runs jobs one at a time on a detached thread and, given a folder, keeps those not yet over as
 * files. add() writes the file, appends an entry and calls startNext(), which hands the first
 * queued entry to a thread; progress and the end come back through a QPromise and watcher_ to
 * onProgress() and onEnded(), which starts the next. Pausing or cancelling a running job only
 * cancels its future, and pausing_ tells onEnded() which was meant. The running job is known by
 * id, not by row, since rows move.
 */
#include "ui/shell/job_queue.h"

#include "jobs/job_file.h"
#include "jobs/job_runner.h"
#include "params/velto_error.h"

#include <QFile>
#include <QFileInfo>
#include <QPromise>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace {

// Kept job files are named in the order they were queued.
std::string jobFileName(int id)
{
    char name[32];
    std::snprintf(name, sizeof name, "job_%06d.json", id);
    return name;
}

}  // namespace

JobQueue::JobQueue(std::string folder, QObject* parent) : QObject(parent), folder_(std::move(folder))
{
    connect(&watcher_, &QFutureWatcher<void>::progressValueChanged, this, &JobQueue::onProgress);
    connect(&watcher_, &QFutureWatcher<void>::finished, this, &JobQueue::onEnded);
    if (folder_.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    // With an error code, a folder that cannot be opened gives an empty range instead of throwing.
    for (const auto& file : std::filesystem::directory_iterator(folder_, error)) {
        const std::string name = file.path().filename().string();
        if (name.rfind("job_", 0) == 0 && file.path().extension() == ".json") kept_.push_back(file.path().string());
    }
    std::sort(kept_.begin(), kept_.end());
    // Names padded to six digits sort by number, so the last one holds the highest:
    // job_000012.json makes the next id 13, and new files do not overwrite kept ones.
    if (!kept_.empty()) nextId_ = std::stoi(std::filesystem::path(kept_.back()).filename().string().substr(4, 6)) + 1;
}

JobQueue::~JobQueue()
{
    stopAndKeep();
}

void JobQueue::stopAndKeep()
{
    stopped_ = true;
    // No progress or end signal may reach the queue from here on, as the entry is settled below.
    watcher_.disconnect(this);
    QFuture<void> future = watcher_.future();
    // A job that ended before the stop is not kept: it would be offered again.
    const bool ended = future.isFinished() && !future.isCanceled();
    future.cancel();
    try {
        // The detached thread uses pool_ through this, so the queue must not be destroyed before
        // the thread's work has finished.
        future.waitForFinished();
    } catch (...) {  // a job that failed as the window closed has nothing to resume
    }
    // Ids start at 1, so a second call, with runningId_ at 0, finds no row and changes no entry.
    const int row = runningRow();
    runningId_ = 0;
    if (row < 0) return;
    if (ended) {
        entries_[row].state = State::Finished;
        forget(entries_[row]);
    } else {
        entries_[row].state = State::Paused;
    }
}

void JobQueue::add(velto::Job job)
{
    Entry entry;
    entry.id = nextId_++;
    entry.job = std::move(job);
    if (!folder_.empty()) {
        entry.file = (std::filesystem::path(folder_) / jobFileName(entry.id)).string();
        // Written before the entry is appended, so that if this throws the list is unchanged.
        velto::writeJobFile(entry.job, entry.file);
    }
    entries_.push_back(std::move(entry));
    emit changed();
    startNext();
}

int JobQueue::pendingCount() const
{
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& entry) {
        return entry.state == State::Queued || entry.state == State::Running || entry.state == State::Paused;
    }));
}

int JobQueue::runningRow() const
{
    return rowOf(runningId_);
}

int JobQueue::rowOf(int id) const
{
    for (std::size_t row = 0; row < entries_.size(); ++row)
        if (entries_[row].id == id) return static_cast<int>(row);
    return -1;
}

void JobQueue::startNext()
{
    if (runningId_ != 0 || stopped_) return;
    const auto next =
        std::find_if(entries_.begin(), entries_.end(), [](const Entry& entry) { return entry.state == State::Queued; });
    if (next == entries_.end()) return;
    next->state = State::Running;
    next->clock.start();
    next->doneAtStart = next->done;
    runningId_ = next->id;
    pausing_ = false;
    QPromise<void> promise;
    watcher_.setFuture(promise.future());
    promise.setProgressRange(0, 1000);
    promise.start();
    // The thread gets its own copies of the job and the flag, since entries_ may be reordered or
    // reallocated while it runs.
    std::thread([this, job = next->job, resume = next->resume, promise = std::move(promise)]() mutable {
        velto::runInBackground();
        velto::JobRun run;
        run.pool = &pool_;
        run.resume = resume;
        run.progress = [&promise](double done) {
            promise.setProgressValue(static_cast<int>(done * 1000));
            // This false is how a cancelled future reaches the running job.
            return !promise.isCanceled();
        };
        try {
            // A false from runJob is passed on as a cancelled future, which onEnded() can tell
            // from a finished one.
            if (!velto::runJob(job, run)) promise.future().cancel();
        } catch (...) {
            promise.setException(std::current_exception());
        }
        // A promise destroyed unfinished cancels its future, so without this a completed job would
        // end as cancelled.
        promise.finish();
    }).detach();
    emit changed();
}

void JobQueue::onProgress(int permille)
{
    const int row = runningRow();
    if (row < 0) return;
    // The share of the whole job finished: a resumed run counts its kept
    // parts again from the start, which must not take the share back.
    entries_[row].done = std::max(entries_[row].done, permille / 1000.0);
    emit changed();
}

void JobQueue::onEnded()
{
    const int row = runningRow();
    runningId_ = 0;
    if (row < 0) return;
    Entry& entry = entries_[row];
    QFuture<void> future = watcher_.future();
    try {
        future.waitForFinished();  // throws the job's failure
        // Tested before isCanceled(), because pause() cancels the future too.
        if (pausing_) {
            entry.state = State::Paused;
            entry.resume = true;
        } else if (future.isCanceled()) {
            entry.state = State::Cancelled;
            velto::discardJobParts(entry.job);
            forget(entry);
        } else {
            entry.state = State::Finished;
            entry.done = 1;
            forget(entry);
            emit jobFinished(entry.job);
        }
    } catch (const std::exception& error) {
        entry.state = State::Failed;
        entry.message = QString::fromStdString(error.what());
        forget(entry);
        emit jobFailed(entry.job, entry.message);
    }
    emit changed();
    startNext();
}

void JobQueue::forget(Entry& entry)
{
    // The name is empty when no folder is used or the file was already forgotten.
    if (entry.file.empty()) return;
    std::error_code error;
    std::filesystem::remove(entry.file, error);
    entry.file.clear();
}

void JobQueue::cancel(int row)
{
    Entry& entry = entries_.at(row);
    if (entry.state == State::Running) {
        // A cancel after a pause wins; onEnded() then sets the state and discards the parts once
        // the job has stopped.
        pausing_ = false;
        watcher_.future().cancel();
        return;
    }
    if (entry.state != State::Queued && entry.state != State::Paused) return;
    entry.state = State::Cancelled;
    velto::discardJobParts(entry.job);
    forget(entry);
    emit changed();
}

void JobQueue::pause(int row)
{
    Entry& entry = entries_.at(row);
    if (entry.state == State::Running) {
        pausing_ = true;
        watcher_.future().cancel();
    } else if (entry.state == State::Queued) {
        entry.state = State::Paused;
        emit changed();
    }
}

// The entry waits again at its own row, not at the end. Its resume flag is left alone: onEnded()
// has set it if the job was paused while running.
void JobQueue::resume(int row)
{
    Entry& entry = entries_.at(row);
    if (entry.state != State::Paused) return;
    entry.state = State::Queued;
    emit changed();
    startNext();
}

void JobQueue::move(int row, int by)
{
    const int other = row + by;
    if (row < 0 || other < 0 || row >= static_cast<int>(entries_.size()) || other >= static_cast<int>(entries_.size()))
        return;
    // The running job may be swapped too, since it is found by its id.
    std::swap(entries_[row], entries_[other]);
    emit changed();
}

void JobQueue::removeEnded()
{
    std::erase_if(entries_, [](const Entry& entry) {
        return entry.state == State::Finished || entry.state == State::Failed || entry.state == State::Cancelled;
    });
    emit changed();
}

void JobQueue::resumeKept()
{
    for (const std::string& file : kept_) {
        Entry entry;
        entry.id = nextId_++;
        entry.resume = true;
        // The old file name stays although the id is new, so forget() later removes the file the
        // job was read from.
        entry.file = file;
        try {
            entry.job = velto::readJobFile(file);
        } catch (const velto::Error& error) {
            entry.state = State::Failed;
            entry.message = QString::fromStdString(error.what());
            // A file that does not read is removed, while its entry stays in the list to say why.
            forget(entry);
        }
        entries_.push_back(std::move(entry));
    }
    kept_.clear();
    emit changed();
    startNext();
}

void JobQueue::discardKept()
{
    for (const std::string& file : kept_) {
        try {
            velto::discardJobParts(velto::readJobFile(file));
        } catch (const velto::Error&) {
            // A job file that does not read names no parts to remove.
        }
        // The file goes even when it did not read, so that it is not offered again.
        std::error_code error;
        std::filesystem::remove(file, error);
    }
    kept_.clear();
    emit changed();
}

QString JobQueue::title(const velto::Job& job)
{
    const QString name = QFileInfo(QFile::decodeName(job.output.c_str())).fileName();
    // The name is filled in last, because a further arg() would replace a %1 inside it.
    if (const auto* film = std::get_if<velto::FilmWork>(&job.work))
        return tr("Film of %1 frames: %2").arg(film->plan.size()).arg(name);
    const int side = 700 * std::get<velto::LargeRenderWork>(job.work).scale;
    return tr("Large render %1 × %1: %2").arg(side).arg(name);
}

double JobQueue::secondsLeft(int row) const
{
    const Entry& entry = entries_.at(row);
    // Only the share made in this run counts, as the clock started with it.
    const double made = entry.done - entry.doneAtStart;
    if (entry.state != State::Running || made <= 0.01) return -1;
    // From 0.2 to 0.5 done in 30 seconds gives 30 × 0.5 / 0.3, so 50 seconds are left.
    return entry.clock.elapsed() / 1000.0 * (1 - entry.done) / made;
}
