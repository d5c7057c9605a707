/*
 * Drives the main window with simulated clicks, keys, drops and context-menu events, then checks
 * the widgets, the model behind them and the random generator's state. Many tests write a value
 * straight into the model's parameters and then press a button, which shows that the command reads
 * that value. Comparing generatorState with afterPasses counts the draws a gesture caused. Errors
 * arrive as text in the reported list instead of a message box, so an empty list means nothing
 * went wrong. The main function is here too, and it chooses the Qt platform before the application
 * object is made.
 */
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
    // An assertion rather than an expectation, because the next line dereferences the bar.
    ASSERT_NE(bar, nullptr);
    // The bar's height is measured, not written as a number, since it depends on the style and
    // font in use.
    EXPECT_EQ(window.size(), QSize(854, 703 + bar->height()));
    EXPECT_EQ(widget<QWidget>("Form1")->size(), QSize(854, 703));
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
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
    // The 700-pixel picture starts at 153, so it ends at 853, one pixel inside the 854-wide form;
    // vertically it ends at 701 of 703.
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
    // The control's name is streamed so that a failure tells which entry of the table differs, and
    // the loop still goes on to the rest.
    for (const auto& [name, tip] : tips) EXPECT_EQ(widget<QWidget>(name)->toolTip(), tip) << name;
}

TEST_F(WindowFixture, ButtonsRunTheirCommands)
{
    // The state is read before the click, so the comparison after it shows exactly one pass:
    // neither a missed draw nor a doubled one.
    const std::uint32_t start = generatorState();
    QTest::mouseClick(widget<QPushButton>("btnDraw"), Qt::LeftButton);
    EXPECT_EQ(generatorState(), afterPasses(start, 1));
    EXPECT_FALSE(text("labelFadeValue").isEmpty());

    QTest::mouseClick(widget<QPushButton>("btnRandom"), Qt::LeftButton);
    EXPECT_NE(text("labelWidth"), "500");

    // Slider and label are made to disagree, 0 against 90. After Clear both the slider and the
    // canvas hold 90, so the label's text is what the command goes by.
    widget<QSlider>("tbBGColor")->setValue(0);
    window.model().document.params.labelBGColor.text = "90";
    QTest::mouseClick(widget<QPushButton>("btnClear"), Qt::LeftButton);
    EXPECT_EQ(widget<QSlider>("tbBGColor")->value(), 90);
    EXPECT_EQ(window.model().document.draw.colorPlanes.at(0, 10, 10), 90);

    // Here too the label's text is the source: 55 must reach both the Fade Minimum label and its
    // slider.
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
    // One press of the arrow key is a single step, from 500 to 501, and label and model must both
    // follow.
    QTest::keyClick(width, Qt::Key_Right);
    EXPECT_EQ(text("labelWidth"), "501");
    EXPECT_EQ(window.model().document.params.tbWidth.position(), 501);
    window.model().document.params.labelWidth.text = "typed";
    // The value stays at 501, so Qt sends no valueChanged here, only actionTriggered. A label
    // updated from valueChanged alone would keep the text "typed".
    width->triggerAction(QAbstractSlider::SliderMove);  // a move to where it stands
    EXPECT_EQ(text("labelWidth"), "501");
}

TEST_F(WindowFixture, PictureClicksDrawOnceAndRightClicksNever)
{
    auto* picture = widget<QWidget>("Image1");
    const std::uint32_t start = generatorState();
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(generatorState(), afterPasses(start, 1));
    // A draw also writes the current style's settings to the file, so the slot of style 1 must be
    // there after the first click.
    EXPECT_NE(settings().find("style1min="), std::string::npos);

    // A double-click as the window system delivers it: press, release, press,
    // double-click, release.
    const QPoint at(20, 20);
    QTest::mousePress(picture, Qt::LeftButton, {}, at);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, at);
    QTest::mousePress(picture, Qt::LeftButton, {}, at);
    // The event is built by hand and sent directly so that it arrives with the double-click type
    // at this exact place in the sequence.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, picture->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                            {});
    QApplication::sendEvent(picture, &doubleClick);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, at);
    // The count still runs from the start: one pass for the earlier single click and one for this
    // whole sequence, although it holds two presses and a double-click.
    EXPECT_EQ(generatorState(), afterPasses(start, 2));

    // The cursor itself is moved, not just the event's position. The corner (0, 0) lies 350 pixels
    // left of and above the centre (350, 350), hence -350 on both axes below.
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
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the test
    // emits it itself.
    emit styles->activated(3);
    window.model().document.params.labelWidth.text = "321";
    // Drawing is what stores 321 in the slot of style 3. Style 0 then shows its own 500, and going
    // back to 3 brings 321 again.
    QTest::mouseClick(widget<QPushButton>("btnDraw"), Qt::LeftButton);
    styles->setCurrentIndex(0);
    emit styles->activated(0);
    EXPECT_EQ(window.model().document.styleIndex, 0);
    EXPECT_EQ(text("labelWidth"), "500");

    // Selecting all makes the typed digit replace the old text. The style has to load from the
    // typing alone, without Return.
    styles->lineEdit()->selectAll();
    QTest::keyClicks(styles->lineEdit(), "3");
    EXPECT_EQ(window.model().document.styleIndex, 3);
    EXPECT_EQ(text("labelWidth"), "321");

    // The 9 is added to the 3 already there, giving "39", which names no style. Return in an
    // editable list would by default add it as a new entry, so the count must stay 5 and the style
    // 3.
    QTest::keyClicks(styles->lineEdit(), "9");
    QTest::keyClick(styles->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(styles->count(), 5);
    EXPECT_EQ(window.model().document.styleIndex, 3);
}

TEST_F(WindowFixture, DrawShowsBusyWhilePaintingAndRestoresAfterwards)
{
    // The busy state is over by the time mouseClick returns, so it can be observed only from
    // inside a paint event that happens during the draw.
    struct PaintSpy : QObject {
        QStringList captions;
        bool waitCursorSeen = false;
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                // The cast holds because the filter is installed on the Draw button alone.
                captions << static_cast<QPushButton*>(object)->text();
                const QCursor* cursor = QApplication::overrideCursor();
                // overrideCursor is null when none is set, hence the guard, and |= keeps a
                // sighting through later paints with the normal cursor.
                waitCursorSeen |= cursor && cursor->shape() == Qt::WaitCursor;
            }
            // False passes the event on, so the button still paints itself.
            return false;
        }
    } spy;
    auto* draw = widget<QPushButton>("btnDraw");
    draw->installEventFilter(&spy);
    QTest::mouseClick(draw, Qt::LeftButton);
    EXPECT_TRUE(spy.captions.contains("Busy"));
    EXPECT_TRUE(spy.waitCursorSeen);
    EXPECT_EQ(draw->text(), "Draw");
    // Override cursors form a stack; null means that each one pushed was popped again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WindowFixture, ErrorsGoToTheReporterAndTheWindowStaysUsable)
{
    window.model().document.params.labelWidth.text = "junk";
    QTest::mouseClick(widget<QPushButton>("btnDraw"), Qt::LeftButton);
    // The whole list is compared, so the bad width must be reported exactly once, and the button
    // must have its caption back after the failure.
    ASSERT_EQ(reported, QStringList{"'junk' is not a valid integer value."});
    EXPECT_EQ(widget<QPushButton>("btnDraw")->text(), "Draw");

    // The width is made valid again first, so that the draw gets past it to the division.
    window.model().document.params.labelWidth.text = "250";
    window.model().document.params.tbSpazMin.setPosition(1);
    window.model().document.params.labelSpazMin.text = "0";
    window.model().document.params.labelSpazRange.text = "0";
    QTest::mouseClick(widget<QPushButton>("btnDraw"), Qt::LeftButton);
    EXPECT_EQ(reported.back(), "Floating point division by zero.");
    // The wait cursor must also be taken down when a draw ends in an error.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The last character decides: a letter or digit gets a full stop, while a stop or a closing quote
// is left alone.
TEST(ErrorText, FullStopOnlyAfterLettersAndDigits)
{
    EXPECT_EQ(withFullStop("Unable to write to /x/velto022.ini"), "Unable to write to /x/velto022.ini.");
    EXPECT_EQ(withFullStop("Cannot create file \"/x.png\". Permission denied"),
              "Cannot create file \"/x.png\". Permission denied.");
    EXPECT_EQ(withFullStop("ends with a stop."), "ends with a stop.");
    EXPECT_EQ(withFullStop("quoted'"), "quoted'");
}

// Tests defined below this function run as well, because the test macros register them during
// static initialisation, before main starts.
int main(int argc, char** argv)
{
    velto::floating_point::setUp();
    // Headless unless told otherwise, also when CTest lists the tests.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the platform's name in this constructor, so the variable has to be set earlier. The
    // object lives until main returns, because widgets need it throughout the tests.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// A screen reader finds a name on every control; clicking the caption
// "fixed" ticks the fix-origin box.
TEST_F(WindowFixture, EveryControlHasAnAccessibleName)
{
    // The helper collects the controls without a name, so a failure lists them all at once instead
    // of stopping at the first.
    const QStringList unnamed = unnamedControls(&window);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
    for (const char* name : {"tbWidth", "labelWidth", "btnDraw", "ComboBox1", "chkbxFixOrigin", "Image1"})
        EXPECT_FALSE(widget<QWidget>(name)->accessibleName().isEmpty()) << name;
    EXPECT_EQ(widget<QWidget>("tbWidth")->accessibleName(), "Width");
    // A list is heard by its name, its choice as its value.
    QAccessibleInterface* styles = QAccessible::queryAccessibleInterface(widget<QComboBox>("ComboBox1"));
    EXPECT_EQ(styles->text(QAccessible::Name), "Style");
    EXPECT_EQ(styles->text(QAccessible::Value), widget<QComboBox>("ComboBox1")->currentText());
    // The variations window is opened by its shortcut first, since its two lists are looked up
    // inside it.
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    auto* variations = window.findChild<VariationsWindow*>("VariationsWindow");
    ASSERT_NE(variations, nullptr);
    for (const char* list : {"variationStrength", "variationGridSize"}) {
        auto* box = variations->findChild<QComboBox*>(list);
        ASSERT_NE(box, nullptr) << list;
        // A list without a name of its own could be announced by its current choice, so the name
        // must differ from that choice.
        EXPECT_NE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), box->currentText()) << list;
    }

    auto* fixed = widget<QCheckBox>("chkbxFixOrigin");
    // The state is remembered, not assumed, and both the box and the model's flag must end up
    // different from it.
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
    // The program picks the file name when saving, so the test looks for the PNG in its folder.
    const QString png = QDir(QString::fromStdString(dir.path().string())).entryList({"*.png"}, QDir::Files).first();
    window.model().document.params.tbBGColor.setPosition(90);  // a grey no saved picture is
    QTest::mouseClick(widget<QPushButton>("btnClear"), Qt::LeftButton);
    // Guards the final comparison: if the cleared canvas still looked like the saved picture, a
    // drop that did nothing would pass.
    ASSERT_NE(widget<QWidget>("Image1")->grab().toImage(), saved);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.file(png.toStdString())))});
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // In a real drag Qt delivers the drop only where the drag was accepted. These events are sent
    // directly, so acceptance needs its own check.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    EXPECT_EQ(widget<QWidget>("Image1")->grab().toImage(), saved);
    EXPECT_TRUE(reported.isEmpty());
}

TEST(WindowStartUp, ALongInvalidValueIsReportedShortAndAtOnce)
{
    TempDir dir;
    // The value is 1,048,576 characters long. The settings file must exist before the window
    // starts, which is why this test makes its own folder and window.
    writeFile(dir.file("velto022.ini"), "[width]\nstyle1width=" + std::string(1 << 20, 'w') + "\n");
    QStringList reported;
    MainWindow window{dir.file("velto022"), [&](QWidget*, const QString& message) { reported << message; }};
    window.FormCreate();
    ASSERT_EQ(reported.size(), 1);
    // Only the first 200 characters are quoted, with an ellipsis inside the quotes to mark the
    // cut.
    EXPECT_EQ(reported[0], "'" + QString(200, 'w') + "…' is not a valid integer value.");
}

TEST(MessageForBox, ShowsNulBytesAndKeepsShortValues)
{
    // The literal is split because "\00" would be read as a single octal escape and swallow the
    // digit. The length 35 is given since a string built from the bare pointer would end at the
    // NUL: 6 characters up to the closing quote, then 29.
    EXPECT_EQ(messageForBox(std::string("'50\0"
                                        "0' is not a valid integer value",
                                        35)),
              "'50\\00' is not a valid integer value.");
    // Exactly 200 characters is the longest value shown uncut, so this pins the boundary from the
    // inside.
    const std::string exact = "'" + std::string(200, '7') + "' is not a valid integer value";
    EXPECT_EQ(messageForBox(exact), QString::fromStdString(exact) + ".");
    EXPECT_EQ(messageForBox("Unable to write to /x/velto022.ini"), "Unable to write to /x/velto022.ini.");
}

// Run at screen scale factors 1, 1.5 and 2 (QT_SCALE_FACTOR).
TEST_F(WindowFixture, ThePictureStaysSharpAndPointsMapToTheirCanvasPixels)
{
    auto* picture = widget<PictureWidget>("Image1");
    const double ratio = picture->devicePixelRatioF();
    // Canvas pixels are drawn as whole blocks of device pixels: a ratio of 1.5 gives 1 and a ratio
    // of 2 gives 2. The small addition keeps a ratio a hair under a whole number from being
    // rounded down.
    const int scale = std::max(1, static_cast<int>(std::floor(ratio + 1e-9)));
    // The margin that centres the picture, in device pixels. At 1.5 the widget has 1050 and the
    // picture takes 700, leaving 175 on each side; at 2 nothing is left.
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
    // Conversion to RGB888 drops the alpha channel, so the colours read back are opaque like the
    // QColor they are compared with.
    const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB888);
    const std::uint8_t* canvas = window.model().document.draw.canvas.data();
    for (const QPoint c : {QPoint(0, 0), QPoint(350, 123), QPoint(699, 699), QPoint(17, 650)}) {
        // A row is 700 pixels of 3 bytes with no padding, hence 2100. The bytes run blue, green,
        // red, which is why the comparison below reverses them.
        const std::uint8_t* bgr = canvas + c.y() * 2100 + 3 * c.x();
        // Walks the diagonal of the pixel's block, so at scale 2 both (0, 0) and (1, 1) must have
        // the exact colour; a smoothed picture would blend them.
        for (int d = 0; d < scale; ++d) {
            const QColor seen = shown.pixelColor(static_cast<int>(offset) + c.x() * scale + d,
                                                 static_cast<int>(offset) + c.y() * scale + d);
            EXPECT_EQ(seen, QColor(bgr[2], bgr[1], bgr[0])) << c.x() << "," << c.y();
        }
        // The reverse mapping is given the exact fractional centre, not a whole cursor position,
        // so no slack is allowed here.
        const QPointF centre((offset + (c.x() + 0.5) * scale) / ratio, (offset + (c.y() + 0.5) * scale) / ratio);
        EXPECT_EQ(picture->canvasPointAt(centre), c);
    }
}
