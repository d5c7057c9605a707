/*
 * Shows the state of a job queue over the picture. Each changed signal leads to update(), which
 * counts the pending jobs, sets the button's text and puts it back in its corner, or hides it when
 * there are none. The end of a job goes out through the hooks, as a brief message or as a report.
 * Kept jobs take a separate path: offerKeptJobs() puts up a bar whose choices resume them or ask
 * before discarding them.
 */
#include "ui/shell/jobs_indicator.h"

#include "document/picture_document.h"
#include "ui/shell/job_queue.h"
#include "ui/shell/offer_bar.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

JobsIndicator::JobsIndicator(JobQueue& jobs, QWidget* picture, Hooks hooks)
    : QObject(picture), jobs_(jobs), picture_(picture), hooks_(std::move(hooks)), button_(new QPushButton(picture))
{
    button_->setObjectName("jobsIndicator");
    button_->setAccessibleName(tr("Jobs"));
    button_->setAccessibleDescription(tr("Shows the list of jobs"));
    button_->setStyleSheet("background: rgba(0, 0, 0, 190); color: white; padding: 4px 8px; border: none;"
                           "border-radius: 4px;");
    button_->hide();
    connect(button_, &QPushButton::clicked, this, [this] { hooks_.showJobs(); });
    connect(&jobs_, &JobQueue::changed, this, &JobsIndicator::update);
    connect(&jobs_, &JobQueue::jobFinished, this, [this](const velto::Job& job) {
        // Inside run() an exception from finishExport is reported, and the message that the file
        // was made is skipped.
        hooks_.run([&] {
            if (std::holds_alternative<velto::LargeRenderWork>(job.work))
                velto::PictureDocument::finishExport(job.output, job.picture);
            const QFileInfo file(QFile::decodeName(job.output.c_str()));
            // The link carries the folder, not the file, as that is what a click opens; both names
            // are escaped because a path may hold & or <.
            hooks_.brief(tr("Made"),
                         tr("Made <a style=\"color: white\" href=\"%1\">%2</a>")
                             .arg(file.absolutePath().toHtmlEscaped(), file.fileName().toHtmlEscaped()),
                         tr("Open the folder %1").arg(file.absolutePath()));
        });
    });
    connect(&jobs_, &JobQueue::jobFailed, this, [this](const velto::Job& job, const QString& message) {
        // Both texts go into one arg() call, so a %2 in the title's file name is not replaced.
        hooks_.report(tr("%1 failed: %2").arg(JobQueue::title(job), message));
    });
}

void JobsIndicator::update()
{
    const int pending = jobs_.pendingCount();
    button_->setVisible(pending > 0);
    if (pending == 0) return;
    const int running = jobs_.runningRow();
    // The count includes the running job: three pending with 0.456 done reads "Jobs: 3, 45%".
    // Without a running job, the pending ones are queued or paused.
    const QString text =
        running < 0 ? tr("Jobs: %1 not running").arg(pending)
                    : tr("Jobs: %1, %2%").arg(pending).arg(static_cast<int>(jobs_.entries()[running].done * 100));
    button_->setText(text);
    button_->setAccessibleName(text);
    // Fitted before the move, which needs the new width to keep the right edge 8 pixels inside the
    // picture's.
    button_->adjustSize();
    button_->move(picture_->width() - button_->width() - 8, 8);
    button_->raise();
}

void JobsIndicator::offerKeptJobs()
{
    const auto kept = static_cast<int>(jobs_.keptFiles().size());
    if (kept == 0) return;
    showOfferBar(
        picture_, "keptJobsOffer", tr("Unfinished jobs"),
        kept == 1 ? tr("1 unfinished job was kept") : tr("%1 unfinished jobs were kept").arg(kept),
        {{"resumeKeptJobs", tr("Resume"), tr("Goes on with the jobs left unfinished when the program last closed"),
          [this] { jobs_.resumeKept(); }},
         {"discardKeptJobs", tr("Discard"), tr("Gives up the jobs left unfinished and removes what they made"),
          [this] { discardKeptJobs(); }}},
        -48);
}

// Discard says what it will remove, once, and keeps the jobs unless told.
void JobsIndicator::discardKeptJobs()
{
    const auto kept = static_cast<int>(jobs_.keptFiles().size());
    QMessageBox ask(QMessageBox::Question, tr("Discard the unfinished jobs?"),
                    kept == 1 ? tr("Discard the unfinished job?") : tr("Discard the %1 unfinished jobs?").arg(kept),
                    QMessageBox::NoButton, picture_->window());
    ask.setInformativeText(tr("What they made so far is removed; other files, and other jobs' files, are left "
                              "alone."));
    QPushButton* discard = ask.addButton(tr("Discard"), QMessageBox::DestructiveRole);
    // Keeping is the default button, so pressing Enter at once does not discard anything.
    ask.setDefaultButton(ask.addButton(tr("Keep them"), QMessageBox::RejectRole));
    ask.exec();
    // Only a click on Discard removes the jobs; closing the box any other way counts as keeping
    // them.
    if (ask.clickedButton() == discard)
        jobs_.discardKept();
    else
        offerKeptJobs();  // the offer stays
}
