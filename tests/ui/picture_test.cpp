// The picture's files from the window: export, open, save, picture codes and QR codes.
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

TEST_F(WindowFixture, ExportRendersLargerWithSidecarAndRecord)
{
    window.model().btnDrawClick("btnRandom");
    answerExport(2);
    window.picture().exportLarge();
    ASSERT_TRUE(jobsDone(window));
    const QStringList png = QDir(QString::fromStdString(dir.path().string())).entryList({"*_2x.png"}, QDir::Files);
    ASSERT_EQ(png.size(), 1);
    const std::string path = dir.file(png.first().toStdString());
    const std::string header = readFile(path).substr(16, 8);  // IHDR width and height
    EXPECT_EQ(header, std::string("\0\0\x05\x78\0\0\x05\x78", 8));
    EXPECT_TRUE(std::filesystem::exists(path + ".ini"));
    EXPECT_TRUE(std::filesystem::exists(path + ".json"));
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}

// A long record replays behind a progress dialog; Cancel leaves the picture
// that was there.
TEST_F(WindowFixture, ACancelledOpenLeavesThePreviousPicture)
{
    window.model().document.styleIndex = 4;
    window.model().btnDrawClick("btnRandom");
    window.model().btnSaveClick();
    const QString png = QDir(QString::fromStdString(dir.path().string())).entryList({"*.png"}, QDir::Files).first();
    // A long record alone, without the PNG (whose own record would win).
    velto::PictureRecord picture = velto::readRecordFile(dir.file(png.toStdString()) + ".json");
    while (picture.passes.size() < velto::maxRecordedPasses) picture.passes.push_back(picture.passes.back());
    const std::string record = dir.file("long.png.json");
    velto::writeRecordFile(picture, record);
    window.model().btnDrawClick("btnRandom");
    const QImage before = widget<QWidget>("Image1")->grab().toImage();
    const std::string panelBefore = window.model().document.params.labelWidth.text;

    bool cancelled = false;
    whenModal<QProgressDialog>([&](QProgressDialog* progress) {
        progress->cancel();
        cancelled = true;
    });
    window.openPicture(QString::fromStdString(record));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(widget<QWidget>("Image1")->grab().toImage(), before);
    EXPECT_EQ(text("labelWidth").toStdString(), panelBefore);
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}

// An export runs as a job while the painting goes on; cancelled from the
// list of jobs, it leaves no file.
TEST_F(WindowFixture, DrawingGoesOnDuringAnExportAndACancelledOneLeavesNoFile)
{
    window.model().btnDrawClick("btnRandom");
    const long before = dir.entryCount();
    answerExport(32);
    window.picture().exportLarge();
    ASSERT_EQ(window.jobs().runningRow(), 0);
    // A snapshot of the picture was queued: drawing and undoing go on.
    const std::size_t depth = window.model().document.history.depth();
    QTest::mouseClick(widget<QPushButton>("btnDraw"), Qt::LeftButton);
    QTest::mouseClick(widget<QPushButton>("btnRandom"), Qt::LeftButton);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window.model().document.history.depth(), depth + 2);
    EXPECT_TRUE(window.model().document.canRedo());
    EXPECT_EQ(window.jobs().runningRow(), 0);
    EXPECT_TRUE(widget<QPushButton>("jobsIndicator")->isVisible());

    QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier);
    auto* list = window.showTool<JobsWindow>("jobs");
    list->table()->selectRow(0);
    for (QPushButton* button : list->findChildren<QPushButton*>())
        if (button->text() == "&Cancel") {
            answerQuestion("Cancel job");
            button->click();
        }
    ASSERT_TRUE(jobsDone(window));
    EXPECT_EQ(window.jobs().entries()[0].state, JobQueue::State::Cancelled);
    EXPECT_EQ(dir.entryCount(), before);
    EXPECT_FALSE(widget<QPushButton>("jobsIndicator")->isVisible());
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}

// A print size at a resolution picks the scale whose pixels cover it.
TEST(ExportDialogPrint, APrintSizeAtAResolutionPicksTheScale)
{
    ExportDialog ask(nullptr, 0.1, 1e5);
    auto* centimetres = ask.findChild<QDoubleSpinBox*>();
    ASSERT_NE(centimetres, nullptr);
    EXPECT_EQ(ask.dotsPerInch(), 300);
    centimetres->setValue(40);  // 40 cm at 300 dpi: 4724 pixels, 6.75 times 700
    EXPECT_EQ(ask.scale(), 7);
    ask.findChildren<QSpinBox*>().at(1)->setValue(600);
    EXPECT_EQ(ask.scale(), 14);
    ask.findChild<QSpinBox*>()->setValue(4);
    EXPECT_NEAR(centimetres->value(), 700.0 * 4 / 600 * 2.54, 0.05);

    // Typed, a size shows what the scale it picked prints at; inches too.
    ask.findChildren<QSpinBox*>().at(1)->setValue(300);
    centimetres->setValue(40);
    emit centimetres->editingFinished();
    EXPECT_EQ(ask.scale(), 7);
    EXPECT_NEAR(centimetres->value(), 41.5, 0.05);
    ask.findChild<QComboBox*>()->setCurrentIndex(1);
    EXPECT_EQ(centimetres->suffix(), " in");
    EXPECT_NEAR(centimetres->value(), 700.0 * 7 / 300, 0.05);
    centimetres->setValue(10);  // 3000 pixels: 4.3 times 700
    EXPECT_EQ(ask.scale(), 5);
}

// The decoded text of the QR codes in a picture, as a real reader finds them.
// Only QR codes are looked for: a reader trying every symbology now and then
// also finds a bar code in the modules' pattern (a DataBar's digits).
QString decodedQr(const std::string& path)
{
    QProcess zbar;
    zbar.start("zbarimg",
               {"--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", "-Sbinary", QString::fromStdString(path)});
    if (!zbar.waitForFinished(120000)) return "(zbarimg did not finish)";
    return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
}

TEST_F(WindowFixture, APictureCodeIsCopiedPastedAndExportedAsAQrCodeARealReaderReads)
{
    for (int k = 0; k < 3; ++k) QTest::mouseClick(widget<QPushButton>("btnRandom"), Qt::LeftButton);
    const std::vector<std::uint8_t> drawn(window.model().document.draw.canvas.data(),
                                          window.model().document.draw.canvas.data() +
                                              velto::Canvas::rowBytes * velto::Canvas::size);
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString code = QGuiApplication::clipboard()->text();
    ASSERT_TRUE(code.startsWith("velto022:")) << code.toStdString();
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();

    // Exported as a QR code, PNG and SVG: a real reader reads the code back.
    window.picture().exportQrTo(QString::fromStdString(dir.file("code.png")));
    window.picture().exportQrTo(QString::fromStdString(dir.file("code.svg")));
    ASSERT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
    EXPECT_EQ(decodedQr(dir.file("code.png")), code);
    EXPECT_TRUE(readFile(dir.file("code.svg")).rfind("<?xml", 0) == 0);
    // The SVG drawn by librsvg at its own size.
    ASSERT_EQ(QProcess::execute("rsvg-convert", {QString::fromStdString(dir.file("code.svg")), QStringLiteral("-o"),
                                                 QString::fromStdString(dir.file("svg.png"))}),
              0);
    EXPECT_EQ(decodedQr(dir.file("svg.png")), code);

    // Pasted after a Clear, the code opens the picture as a step of its own.
    QTest::mouseClick(widget<QPushButton>("btnClear"), Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), window.model().document.draw.canvas.data()));
    EXPECT_EQ(window.windowTitle(), "Picture from a code[*] — Velto022");
    EXPECT_TRUE(window.model().document.canUndo());

    // A damaged code or other text is one message, and the picture stays.
    // (The shortcut was shown above; an opening's progress may have taken the focus since.)
    window.picture().openCode(code.left(code.size() - 5));
    window.picture().openCode("hello");
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(reported[0].toStdString(), "Cannot open the picture code: it is damaged.");
    EXPECT_TRUE(reported[1].contains("no picture code")) << reported[1].toStdString();
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), window.model().document.draw.canvas.data()));
    reported.clear();

    // A picture whose code outgrows one QR code still has a code, and the export says so.
    std::string noise;
    for (std::uint32_t k = 0, state = 7; k < 4000; ++k)
        noise += static_cast<char>('!' + (state = state * 69069u + 1u) % 90);
    window.model().document.params.labelXRand.text = noise;  // a text the panel keeps, as it is, in the settings
    window.picture().copyCode();
    EXPECT_GT(QGuiApplication::clipboard()->text().size(), 2953);
    window.picture().exportQrTo(QString::fromStdString(dir.file("long.png")));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.front().contains("too long for a QR code")) << reported.front().toStdString();
    EXPECT_FALSE(std::filesystem::exists(dir.file("long.png")));
}

// The title names the picture once it has a file, with a mark while it has
// unsaved draws; Save says briefly where the picture went.
TEST_F(WindowFixture, TheTitleNamesThePictureAndSaveSaysWhereItWent)
{
    EXPECT_EQ(window.windowTitle(), "Velto022");
    QTest::mouseClick(widget<QPushButton>("btnRandom"), Qt::LeftButton);
    EXPECT_EQ(window.windowTitle(), "Velto022");  // no file yet: as it always was
    QTest::mouseClick(widget<QPushButton>("btnSave"), Qt::LeftButton);
    const QString png = QDir(QString::fromStdString(dir.path().string())).entryList({"*.png"}, QDir::Files).first();
    EXPECT_EQ(window.windowTitle(), png + "[*] — Velto022");
    EXPECT_FALSE(window.isWindowModified());
    auto* message = window.findChild<QLabel*>("savedMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains(png));
    QTest::mouseClick(widget<QPushButton>("btnDraw"), Qt::LeftButton);
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}

// Pictures saved are offered again after a restart, and a picture left
// unsaved at close comes back exactly as the last unsaved picture.
TEST_F(WindowFixture, RecentAndLastUnsavedPicturesOutliveTheWindow)
{
    QTest::mouseClick(widget<QPushButton>("btnRandom"), Qt::LeftButton);
    QTest::mouseClick(widget<QPushButton>("btnSave"), Qt::LeftButton);
    QTest::mouseClick(widget<QPushButton>("btnRandom"), Qt::LeftButton);
    const velto::Canvas& canvas = window.model().document.draw.canvas;
    const std::vector<std::uint8_t> unsaved(canvas.data(),
                                            canvas.data() + velto::Canvas::rowBytes * velto::Canvas::size);
    const std::uint32_t state = generatorState();
    window.close();

    MainWindow next{dir.file("velto022"), [this](QWidget*, const QString& text) { reported << text; }};
    next.FormCreate();
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    EXPECT_EQ(next.model().recent.paths().size(), 1u);
    ASSERT_TRUE(next.model().lastUnsaved().has_value());
    // Offered at once, over the picture.
    auto* offer = next.findChild<QFrame*>("unsavedOffer");
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->isVisible());
    QTest::mouseClick(next.findChild<QPushButton*>("openUnsaved"), Qt::LeftButton);
    const velto::Canvas& reopened = next.model().document.draw.canvas;
    EXPECT_TRUE(std::equal(unsaved.begin(), unsaved.end(), reopened.data()));
    EXPECT_EQ(next.model().document.draw.generator.randomState, state);
    // Still unsaved, with no file of its own.
    EXPECT_EQ(next.windowTitle(), "Last unsaved picture[*] — Velto022");
    EXPECT_TRUE(next.isWindowModified());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !next.findChild<QFrame*>("unsavedOffer"); }, 60000));
    next.close();

    // Discarded, it is gone for good.
    MainWindow third{dir.file("velto022"), [this](QWidget*, const QString& text) { reported << text; }};
    third.FormCreate();
    auto* discard = third.findChild<QPushButton*>("discardUnsaved");
    ASSERT_NE(discard, nullptr);
    discard->click();
    EXPECT_FALSE(third.model().lastUnsaved().has_value());
    EXPECT_EQ(third.windowTitle(), "Velto022");
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}
