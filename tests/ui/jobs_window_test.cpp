// The window's jobs: queued, kept at close and offered at the next start.
#include "history/record_file.h"
#include "params/velto_error.h"
#include "ui/shell/main_window.h"
#include "ui/picture/export_dialog.h"
#include "ui/shell/job_queue.h"
#include "ui/jobs/jobs_window.h"
#include "ui/palettes/palettes_window.h"
#include "ui/gallery/gallery_window.h"
#include "ui/gallery/thumbnails.h"
#include "jobs/random_batch.h"
#include "palettes/builtin_palettes.h"
#include "jobs/job_parts.h"
#include "jobs/job_runner.h"
#include "ui/shell/picture_widget.h"
#include "render/no_screen.h"
#include "ui/variations/variations_window.h"
#include "temp_dir.h"
#include "ui/window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <cmath>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFrame>
#include <QMenu>
#include <QMessageBox>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QProgressDialog>
#include <QProcess>
#include <QImageReader>
#include <QUrl>
#include <zlib.h>
#include <QGuiApplication>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTableWidget>
#include <filesystem>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <sys/stat.h>

// A job left running when the window closed is offered at the next start,
// and finishes from the parts it made to the bytes of a run never stopped.
TEST_F(WindowFixture, AJobLeftAtCloseIsOfferedAndFinishesWithTheSameBytes)
{
    // The drawing comes first because the export is made from the window's current picture, and
    // answerExport runs ahead of exportLarge so that the answer is ready when it is asked for.
    for (int pass = 0; pass < 5; ++pass) window.model().btnDrawClick("btnRandom");
    answerExport(10);
    window.picture().exportLarge();
    const velto::Job job = window.jobs().entries()[0].job;
    // The count is pinned because the test depends on parts still being unmade at close. With a
    // single part the job could be over by then, and there would be nothing to offer.
    ASSERT_EQ(velto::partCount(job), 7);
    // Closed once the first of seven parts is made: the six left take seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(velto::partPath(job, 0)); }, 120000));
    window.close();
    // FormCreate is not called on this window, unlike on the two after it, so the kept job has to
    // survive a MainWindow that is merely constructed and destroyed.
    auto* closed = new MainWindow(dir.file("velto022"), [this](QWidget*, const QString& text) { reported << text; });
    delete closed;  // a start and a close with the job kept, not touched
    {
        // The inner block ends this window's life before the files are compared and before another
        // start is made on the same path.
        MainWindow next{dir.file("velto022"), [this](QWidget*, const QString& text) { reported << text; }};
        next.FormCreate();
        auto* resume = next.findChild<QPushButton*>("resumeKeptJobs");
        ASSERT_NE(resume, nullptr);
        // In words, one job as one.
        QStringList said;
        for (const QLabel* label : next.findChild<QWidget*>("keptJobsOffer")->findChildren<QLabel*>())
            said << label->text();
        EXPECT_TRUE(said.contains("1 unfinished job was kept")) << said.join("|").toStdString();
        // Neither the start in between nor the offer itself may remove finished parts; resuming
        // builds on them.
        EXPECT_TRUE(std::filesystem::exists(velto::partPath(job, 0)));
        resume->click();
        ASSERT_TRUE(jobsDone(next));
        EXPECT_EQ(next.jobs().entries()[0].state, JobQueue::State::Finished);
    }
    // Only the output path differs from the resumed job, so the uninterrupted run makes the same
    // picture without overwriting the file it is compared with.
    velto::Job whole = job;
    whole.output = dir.file("whole.png");
    velto::WorkerPool pool(2);
    velto::JobRun run;
    // The run holds the pool by address, so the pool has to outlive runJob.
    run.pool = &pool;
    ASSERT_TRUE(velto::runJob(whole, run));
    EXPECT_EQ(readFile(job.output), readFile(whole.output));
    EXPECT_TRUE(std::filesystem::exists(job.output + ".json"));
    // Parts exist only to allow a resume; once the output is written their folder has to be gone.
    EXPECT_FALSE(std::filesystem::exists(velto::partsFolder(job)));
    MainWindow third{dir.file("velto022"), [this](QWidget*, const QString& text) { reported << text; }};
    third.FormCreate();
    EXPECT_EQ(third.findChild<QPushButton*>("resumeKeptJobs"), nullptr) << "a finished job was offered again";
    // The windows made here all append to this one list, so a single check covers the bare start,
    // the resume and the last start.
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}

// Cancel and Discard say what they remove and ask once; kept, nothing goes.
TEST_F(WindowFixture, CancelAndDiscardAskFirstAndKeepTheJobUnlessTold)
{
    for (int pass = 0; pass < 3; ++pass) window.model().btnDrawClick("btnRandom");
    answerExport(10);
    window.picture().exportLarge();
    const velto::Job job = window.jobs().entries()[0].job;
    // One part must be on disk before the pause, or the later checks that it stays or goes would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(velto::partPath(job, 0)); }, 120000));
    window.jobs().pause(0);
    // Pausing is waited for rather than assumed, because the check after "Keep job" expects Paused
    // and would otherwise race with the running job.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.jobs().entries()[0].state == JobQueue::State::Paused; }, 120000));
    auto* list = window.showTool<JobsWindow>("jobs");
    list->findChild<QTableWidget*>()->selectRow(0);
    QPushButton* cancel = nullptr;
    // The button is found by its caption, and text() returns that with the mnemonic's ampersand
    // still in it.
    for (QPushButton* button : list->findChildren<QPushButton*>())
        if (button->text() == "&Cancel") cancel = button;
    ASSERT_NE(cancel, nullptr);
    // The answer is arranged before the click, since click() runs the button's handlers before it
    // returns and a question asked there would wait for a reply.
    answerQuestion("Keep job");
    cancel->click();
    EXPECT_EQ(window.jobs().entries()[0].state, JobQueue::State::Paused);
    EXPECT_TRUE(std::filesystem::exists(velto::partPath(job, 0)));
    answerQuestion("Cancel job");
    cancel->click();
    EXPECT_EQ(window.jobs().entries()[0].state, JobQueue::State::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(velto::partPath(job, 0)));
}

// Closes the window on a running job, then refuses and accepts the discard at the next start. The
// part file on disk shows which answer took effect.
TEST_F(WindowFixture, DiscardingKeptJobsAsksAndKeepsThemUnlessTold)
{
    for (int pass = 0; pass < 3; ++pass) window.model().btnDrawClick("btnRandom");
    answerExport(10);
    window.picture().exportLarge();
    const velto::Job job = window.jobs().entries()[0].job;
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(velto::partPath(job, 0)); }, 120000));
    window.close();
    MainWindow next{dir.file("velto022"), [this](QWidget*, const QString& text) { reported << text; }};
    next.FormCreate();
    // The button is looked up afresh at each use, so no pointer is held across a refusal that may
    // take the offer down and put it up again.
    const auto discard = [&] { return next.findChild<QPushButton*>("discardKeptJobs"); };
    ASSERT_NE(discard(), nullptr);
    answerQuestion("Keep them");
    discard()->click();
    EXPECT_TRUE(std::filesystem::exists(velto::partPath(job, 0)));
    // Waiting lets events run, so an offer that returns a little after the refusal still counts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return discard() != nullptr; }, 60000)) << "the offer went";
    answerQuestion("Discard");
    discard()->click();
    EXPECT_FALSE(std::filesystem::exists(velto::partPath(job, 0)));
}
