#pragma once

#include "jobs/job.h"
#include "render/worker_pool.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <string>
#include <vector>

// The window's jobs (large exports, films), made one at a time behind the
// painting on threads that yield to it. Each job waiting or running is kept
// as a job file in a folder of the program's state, so that after a crash, a
// kill or a close the next start can resume it from its checked parts.
class JobQueue : public QObject {
    Q_OBJECT
public:
    enum class State { Queued, Running, Paused, Finished, Failed, Cancelled };
    struct Entry {
        int id = 0;
        velto::Job job;
        State state = State::Queued;
        double done = 0;
        QString message;      // why it failed
        bool resume = false;  // keeps the parts made before
        std::string file;     // its job file while it is not over
        QElapsedTimer clock;
        double doneAtStart = 0;
    };

    // folder: where jobs are kept; empty: nowhere.
    explicit JobQueue(std::string folder, QObject* parent = nullptr);
    // A job still running stops between its parts and stays kept.
    ~JobQueue() override;
    // The same now: nothing runs any more, what is not over stays kept.
    void stopAndKeep();

    void add(velto::Job job);
    const std::vector<Entry>& entries() const { return entries_; }
    // Jobs waiting, running or paused.
    int pendingCount() const;
    int runningRow() const;

    void cancel(int row);
    void pause(int row);
    void resume(int row);
    // Moves a waiting job up (by -1) or down (by 1).
    void move(int row, int by);
    void removeEnded();

    // What an earlier run left unfinished, found when the queue was made.
    const std::vector<std::string>& keptFiles() const { return kept_; }
    void resumeKept();
    void discardKept();

    // "Large render 22400 × 22400: name.png", "Film of 90 frames: name.mp4".
    static QString title(const velto::Job& job);
    // Seconds left of a running job, or -1 when not yet known.
    double secondsLeft(int row) const;

signals:
    void changed();
    void jobFinished(const velto::Job& job);
    void jobFailed(const velto::Job& job, const QString& message);

private:
    void startNext();
    void onProgress(int permille);
    void onEnded();
    int rowOf(int id) const;
    void forget(Entry& entry);

    std::string folder_;
    std::vector<Entry> entries_;
    std::vector<std::string> kept_;
    int nextId_ = 1;
    int runningId_ = 0;
    bool pausing_ = false;
    bool stopped_ = false;
    QFutureWatcher<void> watcher_;
    velto::WorkerPool pool_{0, velto::ThreadPriority::Background};
};
