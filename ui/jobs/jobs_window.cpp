/*
 * Shows a JobQueue as a table with one row per entry and passes the button presses back to the
 * queue. The row number is the entry's index and the only link between the two; the state stays in
 * the queue. The queue's changed signal runs refresh(), which rewrites the rows, and both that and
 * a change of selection run updateButtons(). Apart from cancelSelected(), the handlers for the
 * selected job use the row unchecked, relying on updateButtons() to have disabled what does not
 * fit it.
 */
#include "ui/jobs/jobs_window.h"

#include "jobs/job_runner.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString stateText(JobQueue::State state)
{
    // With no default label a compiler can warn when a new state is not handled here; a value
    // outside the cases gives an empty text.
    switch (state) {
    case JobQueue::State::Queued:
        return QObject::tr("Queued");
    case JobQueue::State::Running:
        return QObject::tr("Running");
    case JobQueue::State::Paused:
        return QObject::tr("Paused");
    case JobQueue::State::Finished:
        return QObject::tr("Finished");
    case JobQueue::State::Failed:
        return QObject::tr("Failed");
    case JobQueue::State::Cancelled:
        return QObject::tr("Cancelled");
    }
    return {};
}

QString timeText(double seconds)
{
    // A negative time leaves the cell blank.
    if (seconds < 0) return {};
    // Rounded before the unit is chosen, so 59.6 becomes 60 and reads "1 min 0 s", never "60 s".
    const long long whole = static_cast<long long>(seconds + 0.5);
    if (whole < 60) return QObject::tr("%1 s").arg(whole);
    if (whole < 3600) return QObject::tr("%1 min %2 s").arg(whole / 60).arg(whole % 60);
    // Seconds are dropped from an hour up: 3725 gives 3725 / 3600 = 1 and 3725 / 60 % 60 = 2, so
    // "1 h 2 min".
    return QObject::tr("%1 h %2 min").arg(whole / 3600).arg(whole / 60 % 60);
}

QString outputOf(const JobQueue::Entry& entry)
{
    return QFile::decodeName(entry.job.output.c_str());
}

}  // namespace

JobsWindow::JobsWindow(JobQueue& queue, QWidget* parent) : ToolWindow(parent), queue_(queue)
{
    setWindowTitle(tr("Jobs — Velto022"));
    setObjectName("jobsWindow");
    table_ = new QTableWidget(0, 4, this);
    table_->setObjectName("jobsTable");
    table_->setAccessibleName(tr("Jobs"));
    table_->setHorizontalHeaderLabels({tr("Job"), tr("State"), tr("Progress"), tr("Time left")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->verticalHeader()->hide();
    auto* buttons = new QHBoxLayout;
    // Buttons stand in the row in the order of these calls. The window is their parent and deletes
    // them.
    const auto add = [&](const QString& text, const QString& description, void (JobsWindow::*handler)()) {
        auto* button = new QPushButton(text, this);
        button->setAccessibleDescription(description);
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
        return button;
    };
    pause_ = add(tr("&Pause"), tr("Stops the selected job, keeping what it made"), &JobsWindow::pauseSelected);
    resume_ = add(tr("&Resume"), tr("Goes on with the selected job from what it made"), &JobsWindow::resumeSelected);
    cancel_ = add(tr("&Cancel"), tr("Gives up the selected job and removes what it made"), &JobsWindow::cancelSelected);
    up_ = add(tr("Move &up"), tr("Makes the selected job sooner"), &JobsWindow::moveSelectedUp);
    down_ = add(tr("Move &down"), tr("Makes the selected job later"), &JobsWindow::moveSelectedDown);
    open_ = add(tr("&Open file"), tr("Opens the selected job's file"), &JobsWindow::openSelected);
    folder_ =
        add(tr("&Show in folder"), tr("Opens the folder of the selected job's file"), &JobsWindow::showSelectedFolder);
    clear_ = add(tr("C&lear ended"), tr("Removes finished, failed and cancelled jobs from the list"),
                 &JobsWindow::clearEnded);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    resize(900, 320);
    // Connected once all the buttons exist, because refresh() ends in updateButtons(), which uses
    // every one of them.
    connect(&queue_, &JobQueue::changed, this, &JobsWindow::refresh);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &JobsWindow::updateButtons);
    // The queue may already hold jobs; without this call they would not show until its next
    // change.
    refresh();
}

void JobsWindow::refresh()
{
    // The selection is kept by row number, not by job, which is why the move handlers select the
    // new row themselves.
    const int selected = selectedRow();
    const auto& entries = queue_.entries();
    // Shrinking deletes the items and bars of the surplus rows; growing adds empty cells, so a new
    // row has no bar yet.
    table_->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const JobQueue::Entry& entry = entries[row];
        auto* title = new QTableWidgetItem(JobQueue::title(entry.job));
        title->setToolTip(entry.message.isEmpty() ? outputOf(entry) : entry.message);
        table_->setItem(row, 0, title);
        table_->setItem(row, 1, new QTableWidgetItem(stateText(entry.state)));
        // The bar is reused from one refresh to the next, while the text items are replaced;
        // setItem() deletes the item it replaces, and the table owns the bar.
        auto* bar = qobject_cast<QProgressBar*>(table_->cellWidget(row, 2));
        if (!bar) {
            bar = new QProgressBar;
            bar->setRange(0, 1000);
            table_->setCellWidget(row, 2, bar);
        }
        // The range of 1000 shows tenths of a percent: a done of 0.375 sets 375.
        bar->setValue(static_cast<int>(entry.done * 1000));
        bar->setAccessibleName(tr("Progress of %1").arg(title->text()));
        table_->setItem(row, 3, new QTableWidgetItem(timeText(queue_.secondsLeft(row))));
    }
    // When the list has become shorter than the old row, nothing is selected in its place.
    if (selected >= 0 && selected < table_->rowCount()) table_->selectRow(selected);
    // Needed even when the selection stays, since a job can change state without
    // itemSelectionChanged being sent.
    updateButtons();
}

int JobsWindow::selectedRow() const
{
    // Whole rows are selected, one at a time, so any selected item gives the row; -1 stands for no
    // selection.
    const QList<QTableWidgetItem*> items = table_->selectedItems();
    return items.isEmpty() ? -1 : items.first()->row();
}

void JobsWindow::updateButtons()
{
    const int row = selectedRow();
    // Without a selection entries() must not be indexed, so an ended state stands in, which
    // enables nothing.
    const auto state = row < 0 ? JobQueue::State::Cancelled : queue_.entries()[row].state;
    const bool waiting = state == JobQueue::State::Queued || state == JobQueue::State::Paused;
    pause_->setEnabled(row >= 0 && (state == JobQueue::State::Running || state == JobQueue::State::Queued));
    resume_->setEnabled(row >= 0 && state == JobQueue::State::Paused);
    cancel_->setEnabled(row >= 0 && (waiting || state == JobQueue::State::Running));
    // Only waiting jobs move. The first row cannot go up nor the last one down: of three rows, row
    // 0 can only go down and row 2 only up.
    up_->setEnabled(row > 0 && waiting);
    down_->setEnabled(row >= 0 && waiting && row + 1 < table_->rowCount());
    open_->setEnabled(row >= 0 && state == JobQueue::State::Finished);
    folder_->setEnabled(open_->isEnabled());
}

void JobsWindow::pauseSelected()
{
    queue_.pause(selectedRow());
}

void JobsWindow::resumeSelected()
{
    queue_.resume(selectedRow());
}

// Cancel says what it will remove, once, and keeps the job unless told.
void JobsWindow::cancelSelected()
{
    const int row = selectedRow();
    if (row < 0) return;
    const velto::Job& job = queue_.entries()[static_cast<std::size_t>(row)].job;
    const int made = velto::madePartCount(job);
    QMessageBox ask(QMessageBox::Question, tr("Cancel the job?"), tr("Cancel “%1”?").arg(JobQueue::title(job)),
                    QMessageBox::NoButton, this);
    ask.setInformativeText(made == 0 ? tr("It has made nothing yet.")
                           : made == 1
                               ? tr("The 1 part it has made is removed; no other file is touched.")
                               : tr("The %1 parts it has made are removed; no other file is touched.").arg(made));
    // The button is remembered because it is compared with the clicked one after exec().
    QPushButton* cancel = ask.addButton(tr("Cancel job"), QMessageBox::DestructiveRole);
    // Enter keeps the job, and so does Escape, as this is the only button with the reject role.
    ask.setDefaultButton(ask.addButton(tr("Keep job"), QMessageBox::RejectRole));
    ask.exec();
    if (ask.clickedButton() == cancel) queue_.cancel(row);
}

void JobsWindow::moveSelectedUp()
{
    const int row = selectedRow();
    queue_.move(row, -1);
    // A refresh during the move selects the old row number again, which now holds the neighbour.
    // Selecting row - 1 follows the job: moved from row 3, it is selected at row 2.
    table_->selectRow(row - 1);
}

void JobsWindow::moveSelectedDown()
{
    const int row = selectedRow();
    queue_.move(row, 1);
    table_->selectRow(row + 1);
}

void JobsWindow::openSelected()
{
    // fromLocalFile() takes the text as a path, so a # or ? in a file name is not read as URL
    // syntax.
    QDesktopServices::openUrl(QUrl::fromLocalFile(outputOf(queue_.entries()[selectedRow()])));
}

void JobsWindow::showSelectedFolder()
{
    // A relative output path is resolved against the current directory before its folder is taken.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(outputOf(queue_.entries()[selectedRow()])).absolutePath()));
}

void JobsWindow::clearEnded()
{
    queue_.removeEnded();
}
