// The window's jobs: MainWindow::queueJob, the indicator over the
// picture and, at start, the offer of jobs an earlier run left unfinished.
#include "document/picture_document.h"
#include "ui/shell/job_queue.h"
#include "ui/shell/main_window.h"
#include "ui/shell/offer_bar.h"

#include "ui_main_window.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>

// Must run before queueJob(), updateJobsIndicator() or offerKeptJobs(), which use jobs_ or the
// indicator unchecked. The queue's signals drive everything after that: changed refreshes the
// indicator, and the other two report how a job ended.
void MainWindow::createJobs()
{
    jobs_ = std::make_unique<JobQueue>(model_.jobsFolder());
    jobsIndicator_ = new QPushButton(ui_->Image1);
    jobsIndicator_->setObjectName("jobsIndicator");
    jobsIndicator_->setAccessibleName(tr("Jobs"));
    jobsIndicator_->setAccessibleDescription(tr("Shows the list of jobs"));
    jobsIndicator_->setStyleSheet("background: rgba(0, 0, 0, 190); color: white; padding: 4px 8px; border: none;"
                                  "border-radius: 4px;");
    jobsIndicator_->hide();
    connect(jobsIndicator_, &QPushButton::clicked, this, [this] { showTool("jobs"); });
    connect(jobs_.get(), &JobQueue::changed, this, &MainWindow::updateJobsIndicator);
    connect(jobs_.get(), &JobQueue::jobFinished, this, [this](const velto::Job& job) {
        // Finishing can throw; inside run() that becomes a report, and the message that the file
        // was made is then not shown.
        run([&] {
            // Only a large render has this finishing step; other kinds of job go straight to the
            // message.
            if (std::holds_alternative<velto::LargeRenderWork>(job.work))
                velto::PictureDocument::finishExport(job.output, job.picture);
            const QFileInfo file(QFile::decodeName(job.output.c_str()));
            // The names are escaped because they go into HTML. Passing both to one arg() call
            // keeps a "%2" in a folder's name from being taken for a placeholder.
            brief_->show(tr("Made"),
                         tr("Made <a style=\"color: white\" href=\"%1\">%2</a>")
                             .arg(file.absolutePath().toHtmlEscaped(), file.fileName().toHtmlEscaped()),
                         tr("Open the folder %1").arg(file.absolutePath()));
        });
    });
    connect(jobs_.get(), &JobQueue::jobFailed, this, [this](const velto::Job& job, const QString& message) {
        reporter_(this, tr("%1 failed: %2").arg(JobQueue::title(job), message));
    });
}

void MainWindow::queueJob(velto::Job job)
{
    jobs_->add(std::move(job));
}

void MainWindow::updateJobsIndicator()
{
    const int pending = jobs_->pendingCount();
    jobsIndicator_->setVisible(pending > 0);
    if (pending == 0) return;
    // A negative row means that no job is running. Otherwise the share done is cut to a whole
    // percent: 3 pending with 0.456 done reads "Jobs: 3, 45%".
    const int running = jobs_->runningRow();
    const QString text =
        running < 0 ? tr("Jobs: %1 waiting").arg(pending)
                    : tr("Jobs: %1, %2%").arg(pending).arg(static_cast<int>(jobs_->entries()[running].done * 100));
    jobsIndicator_->setText(text);
    jobsIndicator_->setAccessibleName(text);
    jobsIndicator_->adjustSize();
    // Measured after adjustSize(), since the text changes the width: 120 wide on a 700-wide
    // picture gives x 572, keeping 8 pixels to the right edge.
    jobsIndicator_->move(ui_->Image1->width() - jobsIndicator_->width() - 8, 8);
    jobsIndicator_->raise();
}

void MainWindow::offerKeptJobs()
{
    const auto kept = static_cast<int>(jobs_->keptFiles().size());
    if (kept == 0) return;
    // The offer sits 48 pixels above the picture's bottom edge, and either button removes it
    // before acting on the queue.
    showOfferBar(
        ui_->Image1, "keptJobsOffer", tr("Unfinished jobs"), tr("%n unfinished job(s) were kept", "", kept),
        {{"resumeKeptJobs", tr("Resume"), tr("Goes on with the jobs left unfinished when the program last closed"),
          [this] { jobs_->resumeKept(); }},
         {"discardKeptJobs", tr("Discard"), tr("Gives up the jobs left unfinished and removes what they made"),
          [this] { jobs_->discardKept(); }}},
        -48);
}
