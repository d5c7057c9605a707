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

TEST_F(WindowFixture, FixedSizeCaptionAndStartState)
{
    EXPECT_EQ(window.windowTitle(), "Velto022");
    // The form keeps its size under the menu bar.
    auto* bar = window.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(window.size(), QSize(854, 703 + bar->height()));
    EXPECT_EQ(widget<QWidget>("Form1")->size(), QSize(854, 703));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(widget<QCheckBox>("chkbxFixOrigin")->isChecked());
    auto* styles = widget<QComboBox>("ComboBox1");
    EXPECT_TRUE(styles->isEditable());
    EXPECT_EQ(styles->count(), 5);
    EXPECT_EQ(styles->currentText(), "1");
    EXPECT_EQ(text("labelFadeMin"), "40");
    EXPECT_EQ(text("labelXRand"), "1");
    EXPECT_EQ(widget<QSlider>("tbBGColor")->value(), 0);
    EXPECT_EQ(widget<QLabel>("labelBGColor")->palette().color(QPalette::Window), QColor(0, 0, 0));
    EXPECT_EQ(widget<QWidget>("Image1")->size(), QSize(700, 700));
    EXPECT_EQ(widget<QWidget>("Image1")->mapTo(widget<QWidget>("Form1"), QPoint(0, 0)), QPoint(153, 1));
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(WindowFixture, TooltipsWhereTheControlsHaveThem)
{
    const std::pair<const char*, const char*> tips[] = {
        {"Image1", "Click here to draw"},
        {"btnClear", "Clears the canvas and resets canvas colour"},
        {"btnRandom", "Draws with random settings"},
        {"btnDraw", "Draws with current settings"},
        {"buttonSetFade", "Set Fade to Fade Minimum"},
        {"Button3", "Set the random thing to the minimum"},
        {"btnSave", "Save the picture"},
        {"tbFadeMin", "Fade Minimum"},
        {"tbBGColor", "Canvas colour... black to white. Changes when you Clear the canvas"},
        {"tbXOffset", "X offset - positive is LEFT"},
        {"tbYOffset", "Y offset  - positive is UP"},
        {"tbRange", "Zoom (1 -- zoomed in, 2000 -- zoomed out)"},
        {"tbStrength", ""},
        {"tbWidth", ""},
        {"tbXM1", ""},
        {"tbYM2", ""},
        {"tbXrand", ""},
        {"tbYRand", ""},
        {"chkbxFixOrigin", ""},
        {"btnResetOrigin", ""},
        {"labelFadeMin", ""},
    };
    for (const auto& [name, tip] : tips) EXPECT_EQ(widget<QWidget>(name)->toolTip(), tip) << name;
}

TEST_F(WindowFixture, ButtonsRunTheirCommands)
{
    const std::uint32_t start = generatorState();
    QTest::mouseClick(widget<QPushButton>("btnDraw"), Qt::LeftButton);
    EXPECT_EQ(generatorState(), afterPasses(start, 1));
    EXPECT_FALSE(text("labelFadeValue").isEmpty());

    QTest::mouseClick(widget<QPushButton>("btnRandom"), Qt::LeftButton);
    EXPECT_NE(text("labelWidth"), "500");

    widget<QSlider>("tbBGColor")->setValue(0);
    window.model().document.params.labelBGColor.text = "90";
    QTest::mouseClick(widget<QPushButton>("btnClear"), Qt::LeftButton);
    EXPECT_EQ(widget<QSlider>("tbBGColor")->value(), 90);
    EXPECT_EQ(window.model().document.draw.colorPlanes.at(0, 10, 10), 90);

    window.model().document.params.labelFadeValue.text = "55";
    QTest::mouseClick(widget<QPushButton>("buttonSetFade"), Qt::LeftButton);
    EXPECT_EQ(text("labelFadeMin"), "55");
    EXPECT_EQ(widget<QSlider>("tbFadeMin")->value(), 55);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(WindowFixture, SliderMovementRewritesItsLabel)
{
    auto* width = widget<QSlider>("tbWidth");
    width->setFocus();
    QTest::keyClick(width, Qt::Key_Right);
    EXPECT_EQ(text("labelWidth"), "501");
    EXPECT_EQ(window.model().document.params.tbWidth.position(), 501);
    window.model().document.params.labelWidth.text = "typed";
    width->triggerAction(QAbstractSlider::SliderMove);  // a move to where it stands
    EXPECT_EQ(text("labelWidth"), "501");
}

TEST_F(WindowFixture, PictureClicksDrawOnceAndRightClicksNever)
{
    auto* picture = widget<QWidget>("Image1");
    const std::uint32_t start = generatorState();
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(generatorState(), afterPasses(start, 1));
    EXPECT_NE(settings().find("style1min="), std::string::npos);

    // A double-click as the window system delivers it: press, release, press,
    // double-click, release.
    const QPoint at(20, 20);
    QTest::mousePress(picture, Qt::LeftButton, {}, at);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, at);
    QTest::mousePress(picture, Qt::LeftButton, {}, at);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, picture->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                            {});
    QApplication::sendEvent(picture, &doubleClick);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, at);
    EXPECT_EQ(generatorState(), afterPasses(start, 2));

    QCursor::setPos(picture->mapToGlobal(QPoint(0, 0)));
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(0, 0), picture->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(picture, &rightClick);
    EXPECT_EQ(generatorState(), afterPasses(start, 2));
    EXPECT_EQ(text("labelXOffset"), "-350");
    EXPECT_EQ(widget<QSlider>("tbYOffset")->value(), -350);
}

TEST_F(WindowFixture, ChoosingAStyleLoadsItsSlot)
{
    auto* styles = widget<QComboBox>("ComboBox1");
    styles->setCurrentIndex(3);
    emit styles->activated(3);
    window.model().document.params.labelWidth.text = "321";
    QTest::mouseClick(widget<QPushButton>("btnDraw"), Qt::LeftButton);
    styles->setCurrentIndex(0);
    emit styles->activated(0);
    EXPECT_EQ(window.model().document.styleIndex, 0);
    EXPECT_EQ(text("labelWidth"), "500");

    styles->lineEdit()->selectAll();
    QTest::keyClicks(styles->lineEdit(), "3");
    EXPECT_EQ(window.model().document.styleIndex, 3);
    EXPECT_EQ(text("labelWidth"), "321");

    QTest::keyClicks(styles->lineEdit(), "9");
    QTest::keyClick(styles->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(styles->count(), 5);
    EXPECT_EQ(window.model().document.styleIndex, 3);
}

TEST_F(WindowFixture, DrawShowsBusyWhilePaintingAndRestoresAfterwards)
{
    struct PaintSpy : QObject {
        QStringList captions;
        bool waitCursorSeen = false;
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                captions << static_cast<QPushButton*>(object)->text();
                const QCursor* cursor = QApplication::overrideCursor();
                waitCursorSeen |= cursor && cursor->shape() == Qt::WaitCursor;
            }
            return false;
        }
    } spy;
    auto* draw = widget<QPushButton>("btnDraw");
    draw->installEventFilter(&spy);
    QTest::mouseClick(draw, Qt::LeftButton);
    EXPECT_TRUE(spy.captions.contains("Busy"));
    EXPECT_TRUE(spy.waitCursorSeen);
    EXPECT_EQ(draw->text(), "Draw");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WindowFixture, ErrorsGoToTheReporterAndTheWindowStaysUsable)
{
    window.model().document.params.labelWidth.text = "junk";
    QTest::mouseClick(widget<QPushButton>("btnDraw"), Qt::LeftButton);
    ASSERT_EQ(reported, QStringList{"'junk' is not a valid integer value."});
    EXPECT_EQ(widget<QPushButton>("btnDraw")->text(), "Draw");

    window.model().document.params.labelWidth.text = "250";
    window.model().document.params.tbSpazMin.setPosition(1);
    window.model().document.params.labelSpazMin.text = "0";
    window.model().document.params.labelSpazRange.text = "0";
    QTest::mouseClick(widget<QPushButton>("btnDraw"), Qt::LeftButton);
    EXPECT_EQ(reported.back(), "Floating point division by zero.");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ErrorText, FullStopOnlyAfterLettersAndDigits)
{
    EXPECT_EQ(withFullStop("Unable to write to /x/velto022.ini"), "Unable to write to /x/velto022.ini.");
    EXPECT_EQ(withFullStop("Cannot create file \"/x.png\". Permission denied"),
              "Cannot create file \"/x.png\". Permission denied.");
    EXPECT_EQ(withFullStop("ends with a stop."), "ends with a stop.");
    EXPECT_EQ(withFullStop("quoted'"), "quoted'");
}

int main(int argc, char** argv)
{
    velto::floating_point::setUp();
    // Headless unless told otherwise, also when CTest lists the tests.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

TEST_F(WindowFixture, ShortcutsUndoAndRedoThePictureAndPanel)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(widget<QPushButton>("btnDraw"), Qt::LeftButton);
    const QImage drawn = widget<QWidget>("Image1")->grab().toImage();
    const QString width = text("labelWidth");
    // A Random draw may put its ring off the picture; the next one will not.
    QImage randomised = drawn;
    for (int tries = 0; tries < 10 && randomised == drawn; ++tries) {
        if (tries > 0) QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QTest::mouseClick(widget<QPushButton>("btnRandom"), Qt::LeftButton);
        randomised = widget<QWidget>("Image1")->grab().toImage();
    }
    ASSERT_NE(randomised, drawn);

    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(widget<QWidget>("Image1")->grab().toImage(), drawn);
    EXPECT_EQ(text("labelWidth"), width);
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(widget<QWidget>("Image1")->grab().toImage(), randomised);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(widget<QWidget>("Image1")->grab().toImage(), randomised);
    EXPECT_TRUE(reported.isEmpty());
}

// The panel's right-click and a Shift+right-click on the picture open the
// program's menu, its shortcuts beside its items; a plain right-click on the
// picture still only re-centres.
TEST_F(WindowFixture, TheMenuOffersDrawingHistoryFilesAndAbout)
{
    const QStringList expected = {"Draw\tCtrl+D",
                                  "Random\tCtrl+R",
                                  "Clear\tCtrl+L",
                                  "Variations…\tCtrl+M",
                                  "Palettes…\tCtrl+Shift+P",
                                  "Undo\tCtrl+Z",
                                  "Redo\tCtrl+Shift+Z",
                                  "Open…\tCtrl+O",
                                  "Open Recent\t",
                                  "Gallery…\tCtrl+G",
                                  "Save\tCtrl+S",
                                  "Save As…\tCtrl+Shift+S",
                                  "Export large…\tCtrl+E",
                                  "Export film…\tCtrl+Shift+E",
                                  "Jobs…\tCtrl+J",
                                  "Copy picture code\tCtrl+Shift+C",
                                  "Paste picture code\tCtrl+V",
                                  "Export QR code…\t",
                                  "About Velto022\t"};
    const MenuItems panel = menuShownBy([&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 600), window.mapToGlobal(QPoint(20, 600)));
        QApplication::sendEvent(widget<QWidget>("labelWidth"), &event);
    });
    EXPECT_EQ(panel.items, expected);
    EXPECT_EQ(panel.enabled, QList<bool>({true, true, true, true, true, false, false, true, false, true, true, true,
                                          true, true, true, true, true, true, true}));  // nothing recent yet
    const MenuItems picture = menuShownBy([&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(300, 300), window.mapToGlobal(QPoint(300, 300)),
                                Qt::ShiftModifier);
        QApplication::sendEvent(widget<QWidget>("Image1"), &event);
    });
    EXPECT_EQ(picture.items, expected);
    const std::string offset = window.model().document.params.labelXOffset.text;
    EXPECT_EQ(offset, "0");
}

// Draw, Random and Clear have shortcuts that run them as their buttons do.
TEST_F(WindowFixture, ShortcutsDrawRandomAndClear)
{
    const std::uint32_t start = generatorState();
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(generatorState(), afterPasses(start, 1));
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_NE(text("labelWidth"), "500");
    window.model().document.params.tbBGColor.setPosition(90);
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(window.model().document.draw.colorPlanes.at(0, 10, 10), 90);
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}

// A screen reader finds a name on every control; clicking the caption
// "fixed" ticks the fix-origin box.
TEST_F(WindowFixture, EveryControlHasAnAccessibleName)
{
    const QStringList unnamed = unnamedControls(&window);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
    for (const char* name : {"tbWidth", "labelWidth", "btnDraw", "ComboBox1", "chkbxFixOrigin", "Image1"})
        EXPECT_FALSE(widget<QWidget>(name)->accessibleName().isEmpty()) << name;
    EXPECT_EQ(widget<QWidget>("tbWidth")->accessibleName(), "Width");
    // A list is heard by its name, its choice as its value.
    QAccessibleInterface* styles = QAccessible::queryAccessibleInterface(widget<QComboBox>("ComboBox1"));
    EXPECT_EQ(styles->text(QAccessible::Name), "Style");
    EXPECT_EQ(styles->text(QAccessible::Value), widget<QComboBox>("ComboBox1")->currentText());
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    auto* variations = window.findChild<VariationsWindow*>("VariationsWindow");
    ASSERT_NE(variations, nullptr);
    for (const char* list : {"variationStrength", "variationGridSize"}) {
        auto* box = variations->findChild<QComboBox*>(list);
        ASSERT_NE(box, nullptr) << list;
        EXPECT_NE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), box->currentText()) << list;
    }

    auto* fixed = widget<QCheckBox>("chkbxFixOrigin");
    const bool before = fixed->isChecked();
    QTest::mouseClick(widget<QLabel>("Label5"), Qt::LeftButton);
    EXPECT_NE(fixed->isChecked(), before);
    EXPECT_NE(window.model().chkbxFixOrigin, before);
}

TEST_F(WindowFixture, ADroppedPictureOpens)
{
    window.model().btnDrawClick("btnRandom");
    window.model().btnSaveClick();
    const QImage saved = widget<QWidget>("Image1")->grab().toImage();
    const QString png = QDir(QString::fromStdString(dir.path().string())).entryList({"*.png"}, QDir::Files).first();
    window.model().document.params.tbBGColor.setPosition(90);  // a grey no saved picture is
    QTest::mouseClick(widget<QPushButton>("btnClear"), Qt::LeftButton);
    ASSERT_NE(widget<QWidget>("Image1")->grab().toImage(), saved);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.file(png.toStdString())))});
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    EXPECT_EQ(widget<QWidget>("Image1")->grab().toImage(), saved);
    EXPECT_TRUE(reported.isEmpty());
}

TEST(WindowStartUp, ALongInvalidValueIsReportedShortAndAtOnce)
{
    TempDir dir;
    writeFile(dir.file("velto022.ini"), "[width]\nstyle1width=" + std::string(1 << 20, 'w') + "\n");
    QStringList reported;
    MainWindow window{dir.file("velto022"), [&](QWidget*, const QString& message) { reported << message; }};
    window.FormCreate();
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0], "'" + QString(200, 'w') + "…' is not a valid integer value.");
}

TEST(MessageForBox, ShowsNulBytesAndKeepsShortValues)
{
    EXPECT_EQ(messageForBox(std::string("'50\0"
                                        "0' is not a valid integer value",
                                        35)),
              "'50\\00' is not a valid integer value.");
    const std::string exact = "'" + std::string(200, '7') + "' is not a valid integer value";
    EXPECT_EQ(messageForBox(exact), QString::fromStdString(exact) + ".");
    EXPECT_EQ(messageForBox("Unable to write to /x/velto022.ini"), "Unable to write to /x/velto022.ini.");
}

// Run at screen scale factors 1, 1.5 and 2 (QT_SCALE_FACTOR).
TEST_F(WindowFixture, ThePictureStaysSharpAndPointsMapToTheirCanvasPixels)
{
    auto* picture = widget<PictureWidget>("Image1");
    const double ratio = picture->devicePixelRatioF();
    const int scale = std::max(1, static_cast<int>(std::floor(ratio + 1e-9)));
    const double offset = std::max(0.0, std::floor((700 * ratio - 700 * scale) / 2));
    // A right-click reads the cursor: at canvas pixel (100, 600) it shifts the
    // view by that pixel's distance from the centre (zoom 700: one to one).
    const QPointF target((offset + 100.5 * scale) / ratio, (offset + 600.5 * scale) / ratio);
    QCursor::setPos(picture->mapToGlobal(QPoint(static_cast<int>(target.x()), static_cast<int>(target.y()))));
    window.model().Image1ContextPopup();
    // Cursor positions come in whole logical pixels, finer than canvas
    // pixels only where the scale factor is not whole.
    const int slack = scale == ratio ? 0 : 1;
    EXPECT_LE(std::abs(std::stoi(window.model().document.params.labelXOffset.text) + 250), slack);
    EXPECT_LE(std::abs(std::stoi(window.model().document.params.labelYOffset.text) - 250), slack);

    window.model().btnDrawClick("btnRandom");
    const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB888);
    const std::uint8_t* canvas = window.model().document.draw.canvas.data();
    for (const QPoint c : {QPoint(0, 0), QPoint(350, 123), QPoint(699, 699), QPoint(17, 650)}) {
        const std::uint8_t* bgr = canvas + c.y() * 2100 + 3 * c.x();
        for (int d = 0; d < scale; ++d) {
            const QColor seen = shown.pixelColor(static_cast<int>(offset) + c.x() * scale + d,
                                                 static_cast<int>(offset) + c.y() * scale + d);
            EXPECT_EQ(seen, QColor(bgr[2], bgr[1], bgr[0])) << c.x() << "," << c.y();
        }
        const QPointF centre((offset + (c.x() + 0.5) * scale) / ratio, (offset + (c.y() + 0.5) * scale) / ratio);
        EXPECT_EQ(picture->canvasPointAt(centre), c);
    }
}

namespace {

// Answers the export's scale question.
void answerExport(int scale)
{
    whenModal<ExportDialog>([=](ExportDialog* ask) {
        ask->findChild<QSpinBox*>()->setValue(scale);
        EXPECT_TRUE(ask->estimate().startsWith(QString("%1 × %1 pixels").arg(700 * scale)));
        ask->accept();
    });
}

}  // namespace

TEST_F(WindowFixture, ExportRendersLargerWithSidecarAndRecord)
{
    window.model().btnDrawClick("btnRandom");
    answerExport(2);
    window.exportPicture();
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
    window.exportPicture();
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
        if (button->text() == "&Cancel") button->click();
    ASSERT_TRUE(jobsDone(window));
    EXPECT_EQ(window.jobs().entries()[0].state, JobQueue::State::Cancelled);
    EXPECT_EQ(dir.entryCount(), before);
    EXPECT_FALSE(widget<QPushButton>("jobsIndicator")->isVisible());
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}

// A job left running when the window closed is offered at the next start,
// and finishes from the parts it made to the bytes of a run never stopped.
TEST_F(WindowFixture, AJobLeftAtCloseIsOfferedAndFinishesWithTheSameBytes)
{
    for (int pass = 0; pass < 5; ++pass) window.model().btnDrawClick("btnRandom");
    answerExport(10);
    window.exportPicture();
    const velto::Job job = window.jobs().entries()[0].job;
    ASSERT_EQ(velto::partCount(job), 7);
    // Closed once the first of seven parts is made: the six left take seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(velto::partPath(job, 0)); }, 120000));
    window.close();
    auto* closed = new MainWindow(dir.file("velto022"), [this](QWidget*, const QString& text) { reported << text; });
    delete closed;  // a start and a close with the job kept, not touched
    {
        MainWindow next{dir.file("velto022"), [this](QWidget*, const QString& text) { reported << text; }};
        next.FormCreate();
        auto* resume = next.findChild<QPushButton*>("resumeKeptJobs");
        ASSERT_NE(resume, nullptr);
        EXPECT_TRUE(std::filesystem::exists(velto::partPath(job, 0)));
        resume->click();
        ASSERT_TRUE(jobsDone(next));
        EXPECT_EQ(next.jobs().entries()[0].state, JobQueue::State::Finished);
    }
    velto::Job whole = job;
    whole.output = dir.file("whole.png");
    velto::WorkerPool pool(2);
    velto::JobRun run;
    run.pool = &pool;
    ASSERT_TRUE(velto::runJob(whole, run));
    EXPECT_EQ(readFile(job.output), readFile(whole.output));
    EXPECT_TRUE(std::filesystem::exists(job.output + ".json"));
    EXPECT_FALSE(std::filesystem::exists(velto::partsFolder(job)));
    MainWindow third{dir.file("velto022"), [this](QWidget*, const QString& text) { reported << text; }};
    third.FormCreate();
    EXPECT_EQ(third.findChild<QPushButton*>("resumeKeptJobs"), nullptr) << "a finished job was offered again";
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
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

TEST_F(WindowFixture, VariationsOfferAGridWhoseTileIsDrawnAsAStepAndStarredIntoFavourites)
{
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    auto* variations = window.findChild<VariationsWindow*>("VariationsWindow");
    ASSERT_NE(variations, nullptr);
    ASSERT_TRUE(variations->isVisible());
    // Nine tiles, less one where none of a tile's tries changed the picture.
    const auto waitForGrid = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return variations->showsCurrentGrid(); }, 120000));
        EXPECT_LE(variations->tileCount(), 9);
        return variations->tileCount();
    };
    ASSERT_GE(waitForGrid(), 3);
    velto::PictureDocument& document = window.model().document;
    const std::vector<std::uint8_t> before(document.draw.canvas.data(),
                                           document.draw.canvas.data() + velto::Canvas::rowBytes * 700);
    const std::uint32_t state = generatorState();
    const std::size_t steps = document.history.depth();
    const velto::Candidate second = variations->grid().tiles[1];

    QTest::mouseClick(variations->findChild<QToolButton*>("variationTile2"), Qt::LeftButton);
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
    EXPECT_EQ(document.history.depth(), steps + 1);
    EXPECT_EQ(generatorState(), state);
    EXPECT_EQ(velto::thumbnailOf(document.draw.canvas), second.thumbnail);
    EXPECT_EQ(text("labelMaxRed").toInt(), second.pass.values.Mr);
    // The grid stays while the picture is as the tile left it, so that a
    // star clicked next lands on the candidate it is under.
    EXPECT_TRUE(variations->showsCurrentGrid());
    EXPECT_EQ(variations->grid().tiles[1].thumbnail, second.thumbnail);
    const velto::Candidate third = variations->grid().tiles[2];
    variations->findChild<QToolButton*>("variationStar3")->click();
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
    const QDir favourites(QString::fromStdString(window.model().picturesFolder() + "/Favourites"));
    ASSERT_EQ(favourites.entryList({"*.png"}).size(), 1);
    EXPECT_EQ(favourites.entryList({"*.png.json"}).size(), 1);
    EXPECT_TRUE(variations->findChild<QLabel*>("variationStatus")->text().contains(favourites.absolutePath()));
    EXPECT_EQ(document.history.depth(), steps + 1) << "starring drew on the picture";
    {
        velto::NoScreen screen;
        velto::PictureDocument starred(std::make_unique<velto::SettingsInMemory>(), screen, 2);
        starred.start(1);
        starred.open((favourites.absolutePath() + "/" + favourites.entryList({"*.png"}).front()).toStdString());
        EXPECT_EQ(velto::thumbnailOf(starred.draw.canvas), third.thumbnail) << "the star saved another candidate";
    }

    // Another tile draws instead of the one taken.
    QTest::mouseClick(variations->findChild<QToolButton*>("variationTile3"), Qt::LeftButton);
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
    EXPECT_EQ(document.history.depth(), steps + 1);
    EXPECT_EQ(velto::thumbnailOf(document.draw.canvas), third.thumbnail);
    EXPECT_EQ(variations->grid().tiles[2].thumbnail, third.thumbnail);

    // Undo works from the Variations window too; the picture changed by
    // something else, the grid follows it.
    QTest::keyClick(variations, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), document.draw.canvas.data()));
    QTest::mouseClick(widget<QPushButton>("btnRandom"), Qt::LeftButton);
    ASSERT_GE(waitForGrid(), 3);
    EXPECT_NE(variations->grid().tiles[2].thumbnail, third.thumbnail);
}

// The Variations window fits a small screen, placed within it, its tiles
// as large as the window lets them be.
TEST_F(WindowFixture, TheVariationsWindowFitsASmallScreenAndItsTilesFollowItsSize)
{
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);  // a drawn picture, whose grid is full
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    auto* variations = window.findChild<VariationsWindow*>("VariationsWindow");
    ASSERT_NE(variations, nullptr);
    EXPECT_LE(variations->sizeHint().width(), 1366);
    EXPECT_LE(variations->sizeHint().height(), 768 - 60);
    EXPECT_LE(variations->size().height(), 768 - 60);
    const QRect screen = variations->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(variations->frameGeometry().topLeft())) << "off the screen";
    const QSize smallest = variations->minimumSizeHint() + QSize(8, 36);  // with a frame
    if (screen.width() >= smallest.width() && screen.height() >= smallest.height()) {
        EXPECT_TRUE(screen.contains(variations->frameGeometry())) << "beyond the screen";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return variations->showsCurrentGrid(); }, 120000));
    auto* tile = variations->findChild<QToolButton*>("variationTile1");
    ASSERT_NE(tile, nullptr);
    const int before = tile->iconSize().width();
    variations->resize(variations->width() - 120, variations->height() - 120);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->iconSize().width() < before; }, 60000));
}

TEST_F(WindowFixture, PalettesAreKeptEditedImportedAndGiveRandomItsColours)
{
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    auto* palettes = window.findChild<PalettesWindow*>("PalettesWindow");
    ASSERT_NE(palettes, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palettes));
    EXPECT_LE(palettes->sizeHint().width(), 1366);
    EXPECT_LE(palettes->sizeHint().height(), 768 - 60);
    EXPECT_LE(palettes->frameGeometry().height(), 768 - 60);
    EXPECT_TRUE(unnamedControls(palettes).isEmpty()) << unnamedControls(palettes).join(", ").toStdString();
    // A new user starts with the built-in palettes, each a .gpl file.
    EXPECT_EQ(palettes->paletteList()->count(), static_cast<int>(velto::builtinPalettes().size()));
    EXPECT_TRUE(std::filesystem::exists(dir.file("velto022.palettes/Coast.gpl")));

    writeFile(dir.file("two.map"), "250 40 40\n40 40 250\n");
    palettes->importPalette(QString::fromStdString(dir.file("two.map")));
    ASSERT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
    EXPECT_EQ(palettes->paletteList()->currentItem()->text(), "two");
    EXPECT_EQ(palettes->swatches()->item(1)->text(), "#2828fa");
    EXPECT_EQ(readFile(dir.file("velto022.palettes/two.gpl")).substr(0, 23), "GIMP Palette\nName: two\n");

    // A picture of three flat colours gives those three.
    QImage three(30, 10, QImage::Format_RGB32);
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 10; ++y)
            three.setPixel(x, y, x < 10 ? qRgb(255, 0, 0) : x < 20 ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
    ASSERT_TRUE(three.save(QString::fromStdString(dir.file("three.png"))));
    palettes->takeFromImage(QString::fromStdString(dir.file("three.png")), 8);
    EXPECT_EQ(palettes->paletteList()->currentItem()->text(), "three");
    EXPECT_EQ(palettes->swatches()->count(), 3);

    // Hex colours pasted make a palette; text that is not colours is one message.
    QGuiApplication::clipboard()->setText("#264653 #2a9d8f\n#e9c46a");
    palettes->findChild<QPushButton*>("palettePaste")->click();
    EXPECT_EQ(palettes->paletteList()->currentItem()->text(), "Pasted");
    EXPECT_EQ(palettes->swatches()->count(), 3);
    palettes->pastePalette("Dear diary");
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.front().startsWith("Cannot make a palette of the text pasted: line 1"))
        << reported.front().toStdString();
    reported.clear();

    // A FIFO is refused at once, not waited on.
    ASSERT_EQ(mkfifo(dir.file("fifo.png").c_str(), 0600), 0);
    palettes->takeFromImage(QString::fromStdString(dir.file("fifo.png")), 8);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.front().contains("not a regular file")) << reported.front().toStdString();
    reported.clear();

    // A malformed file is one message and changes nothing.
    const int count = palettes->paletteList()->count();
    writeFile(dir.file("bad.gpl"), "GIMP Palette\n1 2 3\n1 2\n");
    palettes->importPalette(QString::fromStdString(dir.file("bad.gpl")));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.front().contains("line 3")) << reported.front().toStdString();
    EXPECT_EQ(palettes->paletteList()->count(), count);
    reported.clear();

    // Random draws from the palette chosen for the style, and the style's slot keeps it.
    QComboBox* active = palettes->activeChoice();
    EXPECT_EQ(active->currentIndex(), 0);  // none
    const int two = active->findText("two");
    active->setCurrentIndex(two);
    emit active->activated(two);
    ASSERT_TRUE(window.model().document.params.palette);
    for (int k = 0; k < 3; ++k) {
        QTest::mouseClick(widget<QPushButton>("btnRandom"), Qt::LeftButton);
        const int red = text("labelMaxRed").toInt(), blue = text("labelMaxBlue").toInt();
        EXPECT_LE(std::abs(text("labelMaxGreen").toInt() - 40), velto::paletteDeviation);
        const bool nearRed = std::abs(red - 250) <= 24 && std::abs(blue - 40) <= 24;
        const bool nearBlue = std::abs(red - 40) <= 24 && std::abs(blue - 250) <= 24;
        EXPECT_TRUE(nearRed || nearBlue) << red << " " << blue;
    }
    EXPECT_NE(settings().find("style1colors=#fa2828 #2828fa"), std::string::npos) << settings();

    // Reordering the active palette's colours saves the file and keeps it active.
    palettes->paletteList()->setCurrentRow(
        palettes->paletteList()->row(palettes->paletteList()->findItems("two", Qt::MatchExactly).front()));
    palettes->swatches()->setCurrentRow(0);
    palettes->findChild<QPushButton*>("colourLater")->click();
    EXPECT_EQ(palettes->swatches()->item(0)->text(), "#2828fa");
    EXPECT_NE(readFile(dir.file("velto022.palettes/two.gpl")).find(" 40  40 250\t#2828fa\n250  40  40"),
              std::string::npos);
    EXPECT_EQ(window.model().document.params.palette->colours.front(), (velto::Color{40, 40, 250}));
    EXPECT_EQ(active->currentText(), "two");

    // Another style's slot has none, and the choice follows the style.
    auto* styles = widget<QComboBox>("ComboBox1");
    styles->setCurrentIndex(3);
    emit styles->activated(3);
    EXPECT_FALSE(window.model().document.params.palette);
    EXPECT_EQ(active->currentIndex(), 0);
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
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
    window.exportQrCodeTo(QString::fromStdString(dir.file("code.png")));
    window.exportQrCodeTo(QString::fromStdString(dir.file("code.svg")));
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
    window.openPictureCode(code.left(code.size() - 5));
    window.openPictureCode("hello");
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
    window.copyPictureCode();
    EXPECT_GT(QGuiApplication::clipboard()->text().size(), 2953);
    window.exportQrCodeTo(QString::fromStdString(dir.file("long.png")));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.front().contains("too long for a QR code")) << reported.front().toStdString();
    EXPECT_FALSE(std::filesystem::exists(dir.file("long.png")));
}

namespace {

// A PNG that says it is 100,000 pixels a side: read, it would take 40 GB.
std::string bombPng()
{
    const auto chunk = [](const std::string& type, const std::string& data) {
        std::string bytes;
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((data.size() >> shift) & 0xFF);
        const std::string body = type + data;
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        bytes += body;
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((crc >> shift) & 0xFF);
        return bytes;
    };
    const std::string side("\x00\x01\x86\xa0", 4);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", side + side + std::string("\x08\x02\x00\x00\x00", 5)) +
           chunk("IEND", "");
}

QListWidgetItem* itemNamed(GalleryWindow* gallery, const QString& name)
{
    const QList<QListWidgetItem*> found = gallery->list()->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

}  // namespace

TEST_F(WindowFixture, TheGalleryListsPicturesWithTheirFactsOpensThemAndFollowsTheFolder)
{
    TempDir xdg;
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(xdg.file("cache")));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(xdg.file("data")));
    QTest::mouseClick(widget<QPushButton>("btnRandom"), Qt::LeftButton);
    const QString saved = QString::fromStdString(window.model().btnSaveClick());
    velto::makeRandomPicture(velto::RandomBatchWork{3, 5, 2, 1, 1, {}}, 0, dir.file("velto022_3_5_1.png"), 2,
                             velto::Placement::NewName);
    writeFile(dir.file("bomb.png"), bombPng());
    ASSERT_EQ(mkfifo(dir.file("fifo.png").c_str(), 0600), 0);

    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
    auto* gallery = window.findChild<GalleryWindow*>("GalleryWindow");
    ASSERT_NE(gallery, nullptr);
    EXPECT_LE(gallery->size().height(), 768 - 60);
    EXPECT_TRUE(unnamedControls(gallery).isEmpty()) << unnamedControls(gallery).join(", ").toStdString();
    // The FIFO and the bomb get placeholders; nothing waits on them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->settled(); }, 120000));
    ASSERT_EQ(gallery->list()->count(), 4);
    const velto::PictureFacts random = gallery->factsOf(itemNamed(gallery, "velto022_3_5_1.png"));
    EXPECT_EQ(random.origin, velto::PictureOrigin::Random);
    EXPECT_EQ(random.style, 3);
    EXPECT_EQ(random.passes, 3u);
    EXPECT_FALSE(gallery->factsOf(itemNamed(gallery, "fifo.png")).readable);

    // Thumbnails where the freedesktop standard says, keyed by URI and time, and reused.
    const Thumbnails thumbnails(QString::fromStdString(xdg.file("cache")));
    const QString thumbnail = thumbnails.thumbnailPath(saved);
    EXPECT_EQ(QFileInfo(thumbnail).path(), QString::fromStdString(xdg.file("cache/thumbnails/normal")));
    const QImage kept(thumbnail);
    EXPECT_EQ(kept.text("Thumb::URI"), QUrl::fromLocalFile(saved).toString(QUrl::FullyEncoded));
    EXPECT_EQ(kept.text("Thumb::MTime"), QString::number(QFileInfo(saved).lastModified().toSecsSinceEpoch()));
    EXPECT_EQ(kept.text("velto022.record"), QString()) << "the picture's own texts went into its thumbnail";
    EXPECT_LE(std::max(kept.width(), kept.height()), 128);
    const QDateTime made = QFileInfo(thumbnail).lastModified();
    EXPECT_FALSE(thumbnails.thumbnail(saved).isNull());
    EXPECT_EQ(QFileInfo(thumbnail).lastModified(), made) << "the thumbnail was made again";
    EXPECT_TRUE(QFileInfo::exists(thumbnails.failurePath(QString::fromStdString(dir.file("bomb.png")))));

    // Dragged out, a thumbnail is its file.
    const QModelIndex dragged = gallery->list()->indexFromItem(itemNamed(gallery, QFileInfo(saved).fileName()));
    std::unique_ptr<QMimeData> drag(gallery->list()->model()->mimeData({dragged}));
    ASSERT_TRUE(drag && drag->hasUrls());
    EXPECT_EQ(drag->urls(), QList<QUrl>{QUrl::fromLocalFile(saved)});

    // Sorted by name, filtered by name and by origin.
    gallery->findChild<QComboBox*>("gallerySort")->setCurrentIndex(2);
    EXPECT_EQ(gallery->list()->item(0)->text(), "bomb.png");
    gallery->findChild<QLineEdit*>("galleryFilter")->setText("velto022_3");
    const auto visible = [&] {
        QStringList names;
        for (int row = 0; row < gallery->list()->count(); ++row)
            if (!gallery->list()->item(row)->isHidden()) names << gallery->list()->item(row)->text();
        return names;
    };
    EXPECT_EQ(visible(), QStringList{"velto022_3_5_1.png"});
    gallery->findChild<QLineEdit*>("galleryFilter")->clear();
    auto* show = gallery->findChild<QComboBox*>("galleryShow");
    show->setCurrentIndex(show->findText("Origin: random"));
    EXPECT_EQ(visible(), QStringList{"velto022_3_5_1.png"});
    show->setCurrentIndex(0);

    // Opened as Open opens a file: a step that Undo takes back.
    gallery->list()->setCurrentItem(itemNamed(gallery, "velto022_3_5_1.png"));
    gallery->findChild<QPushButton*>("galleryOpen")->click();
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
    EXPECT_EQ(window.windowTitle(), "velto022_3_5_1.png[*] — Velto022");
    EXPECT_EQ(window.model().document.styleIndex, 3);
    EXPECT_TRUE(window.model().document.canUndo());

    // Starred: moved into Favourites with its sidecars.
    gallery->list()->setCurrentItem(itemNamed(gallery, "velto022_3_5_1.png"));
    gallery->findChild<QPushButton*>("galleryStar")->click();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(dir.file("Favourites/velto022_3_5_1.png.json"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->settled() && itemNamed(gallery, "velto022_3_5_1.png"); }, 60000));
    EXPECT_TRUE(gallery->factsOf(itemNamed(gallery, "velto022_3_5_1.png")).favourite);

    // A file that appears is listed, one that vanishes is not.
    std::filesystem::copy_file(saved.toStdString(), dir.file("copy.png"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return itemNamed(gallery, "copy.png") != nullptr; }, 60000));
    std::filesystem::remove(dir.file("copy.png"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return itemNamed(gallery, "copy.png") == nullptr; }, 60000));

    // Moved to the freedesktop trash, sidecars too.
    gallery->list()->setCurrentItem(itemNamed(gallery, QFileInfo(saved).fileName()));
    gallery->findChild<QPushButton*>("galleryTrash")->click();
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(saved));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(xdg.file("data/Trash/files/")) + QFileInfo(saved).fileName()));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(xdg.file("data/Trash/info/")) + QFileInfo(saved).fileName() +
                                  ".json.trashinfo"));
    EXPECT_EQ(itemNamed(gallery, QFileInfo(saved).fileName()), nullptr);
    qunsetenv("XDG_CACHE_HOME");
    qunsetenv("XDG_DATA_HOME");
}
