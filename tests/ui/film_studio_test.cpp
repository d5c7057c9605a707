// The film studio composes a flight with the keyboard and the mouse; its
// previews are the program's own frames; every key edit undoes.
#include "film/keyframes.h"
#include "ui/film_studio/detail_strip.h"
#include "ui/film_studio/film_studio.h"
#include "ui/film_studio/flight_viewport.h"
#include "ui/shell/job_queue.h"
#include "ui/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>

namespace {

// The frame the program makes of picture at width x height, flown by keys.
QImage programFrame(const std::string& picture, const std::string& keys, int width, int height, int frame,
                    const std::string& folder)
{
    QProcess film;
    film.start(VELTO_PROGRAM, {"film", QString::fromStdString(picture), "--keys", QString::fromStdString(keys),
                               "--size", QString("%1x%2").arg(width).arg(height), "--frames",
                               QString("%1:%2").arg(frame).arg(frame + 1), "-o", QString::fromStdString(folder + "/")});
    if (!film.waitForFinished(120000) || film.exitCode() != 0) {
        ADD_FAILURE() << "film failed: " << film.readAllStandardError().toStdString();
        return {};
    }
    return QImage(QString::fromStdString(folder + QString("/frame_%1.png").arg(frame, 6, 10, QChar('0')).toStdString()))
        .convertToFormat(QImage::Format_RGB888);
}

void wheel(QWidget* widget, QPoint at, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent event(QPointF(at), widget->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

TEST_F(WindowFixture, TheFilmStudioComposesAFlightWhosePreviewsAreTheFilmsFramesAndRendersItAsAJob)
{
    for (int k = 0; k < 3; ++k) window.model().btnDrawClick("btnRandom");
    const std::string picture = window.model().btnSaveClick();
    ASSERT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();

    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    auto* studio = window.findChild<FilmStudio*>("FilmStudio");
    ASSERT_NE(studio, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(studio));
    studio->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(studio));
    EXPECT_LE(studio->sizeHint().width(), 1366);
    EXPECT_LE(studio->sizeHint().height(), 768 - 60);
    EXPECT_TRUE(unnamedControls(studio).isEmpty()) << unnamedControls(studio).join(", ").toStdString();
    EXPECT_EQ(studio->previewSize(), std::make_pair(320, 180));
    const FlightEditor& editor = studio->editor();
    ASSERT_EQ(editor.flight().keys.size(), 1u);

    studio->findChild<QDoubleSpinBox*>("studioLength")->setValue(3);
    // Key 2, a second in: zoomed and panned from the keyboard.
    auto* frame = studio->findChild<QSpinBox*>("studioFrame");
    frame->setValue(30);
    auto* view = studio->findChild<FlightViewport*>("studioView");
    view->setFocus();
    for (const Qt::Key key : {Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Right, Qt::Key_BracketLeft})
        QTest::keyClick(view, key);
    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(editor.flight().keys.size(), 2u) << reported.join("\n").toStdString();
    const velto::Keyframe second = editor.flight().keys[1];
    EXPECT_DOUBLE_EQ(second.t, 1);
    EXPECT_NEAR(second.camera.zoom, velto::wholePicture(1280, 720).zoom * 1.5625, 1e-12);
    EXPECT_EQ(second.camera.rotation, 5);

    // Key 3 at two seconds: dragged, zoomed about the pointer and turned with the mouse.
    frame->setValue(60);
    const QPoint middle = view->rect().center();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(view, middle + QPoint(40, 10));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, middle + QPoint(40, 10));
    wheel(view, middle + QPoint(-30, 20), 3);
    wheel(view, middle, -2, Qt::ShiftModifier);
    QTest::keyClick(studio, Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(editor.flight().keys.size(), 3u);
    EXPECT_EQ(editor.flight().keys[2].camera.rotation, 5 - 10);
    EXPECT_NE(editor.flight().keys[2].camera.centreX, second.camera.centreX);

    // Every key edit undoes and redoes.
    const velto::Flight three = editor.flight();
    QTest::keyClick(studio, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.flight().keys.size(), 2u);
    QTest::keyClick(studio, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor.flight(), three);
    auto* keys = studio->findChild<QTableWidget*>("studioKeys");
    keys->setCurrentCell(0, 0);
    studio->findChild<QComboBox*>("studioEasing")->setCurrentIndex(1);  // smooth
    keys->item(1, 4)->setText("-30");                                   // typed: the second key's rotation
    studio->findChild<QCheckBox*>("studioLoop")->setChecked(true);
    ASSERT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
    EXPECT_EQ(editor.flight().keys[0].easing, velto::Easing::smooth);
    EXPECT_EQ(editor.flight().keys[1].camera.rotation, -30);
    EXPECT_TRUE(editor.flight().loop);
    const velto::Flight composed = editor.flight();
    for (int k = 0; k < 3; ++k) QTest::keyClick(studio, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.flight(), three);
    for (int k = 0; k < 3; ++k) QTest::keyClick(studio, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor.flight(), composed);

    // The keyframe file written reads back to the flight and writes the same bytes.
    const std::string keysFile = dir.file("flight.json");
    studio->saveFlight(QString::fromStdString(keysFile));
    const std::string written = readFile(keysFile);
    studio->openFlight(QString::fromStdString(keysFile));
    EXPECT_EQ(editor.flight(), composed);
    studio->saveFlight(QString::fromStdString(keysFile));
    EXPECT_EQ(readFile(keysFile), written);

    // A preview frame is the program's frame at the preview's size: on the
    // way out, on the eased way, after the turn and on the loop back.
    for (const int n : {0, 12, 45, 75, 89}) {
        studio->setFrame(n);
        const QImage expected = programFrame(picture, keysFile, 320, 180, n, dir.file("frames"));
        ASSERT_FALSE(expected.isNull());
        EXPECT_TRUE(studio->preview() == expected) << "frame " << n;
    }

    // Each frame's detail along the timeline, measured behind the window.
    DetailStrip* strip = studio->detailStrip();
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->finished(); }, 120000));
    ASSERT_EQ(strip->frames().size(), 90u);
    EXPECT_TRUE(std::any_of(strip->details().begin(), strip->details().end(), [](double d) { return d > 0; }));

    // A key's mark dragged along the strip moves it in time, undoably.
    const auto xOfFrame = [strip](int n) { return static_cast<int>(std::lround(n / 89.0 * (strip->width() - 1))); };
    QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, QPoint(xOfFrame(30), 7));
    QTest::mouseMove(strip, QPoint(xOfFrame(45), 7));
    QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, QPoint(xOfFrame(45), 7));
    ASSERT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
    EXPECT_DOUBLE_EQ(editor.flight().keys[1].t, 1.5);
    QTest::keyClick(studio, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.flight(), composed);

    // Rendered as a job; the window stays the studio's.
    const std::string film = dir.file("flight.webm");
    studio->findChild<QComboBox*>("studioSize")->setCurrentIndex(6);  // the canvas's 700 x 700
    EXPECT_EQ(editor.flight().settings.width, 700);
    studio->renderFilm(QString::fromStdString(film));
    ASSERT_TRUE(jobsDone(window));
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
    ASSERT_TRUE(std::filesystem::exists(film));
    EXPECT_TRUE(studio->isVisible());
}

TEST_F(WindowFixture, TheFilmStudioSaysWhatIsMissingFillsTheZoomPresetAndKeepsItsFlight)
{
    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    auto* studio = window.findChild<FilmStudio*>("FilmStudio");
    ASSERT_NE(studio, nullptr);
    studio->findChild<QDoubleSpinBox*>("studioLength")->setValue(0.5);
    // A loop too short to come back from its last key is said, not thrown.
    studio->setFrame(14);  // the last frame
    studio->addKey();
    studio->findChild<QCheckBox*>("studioLoop")->setChecked(true);
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
    EXPECT_TRUE(studio->findChild<QLabel*>("studioEstimate")->text().contains("looped flight"));
    // The zoom preset asks for a point first, then fills the timeline.
    studio->findChild<QPushButton*>("studioIntoPoint")->click();
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.front().startsWith("Right-click a point of the picture first"))
        << reported.front().toStdString();
    reported.clear();
    window.model().Image1ContextPopup();  // a right-click on the picture
    ASSERT_TRUE(window.model().lastRightClick().has_value());
    const auto [x, y] = *window.model().lastRightClick();
    studio->findChild<QPushButton*>("studioIntoPoint")->click();
    ASSERT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
    ASSERT_EQ(studio->editor().flight().keys.size(), 2u);
    EXPECT_EQ(studio->editor().flight().keys[0].camera, velto::wholePicture(1280, 720));
    EXPECT_EQ(studio->editor().flight().keys[1].camera,
              (velto::Camera{x, y, velto::wholePicture(1280, 720).zoom * 50, 0}));
    studio->close();
    // Composed last time: there again in a new window.
    const velto::Flight kept = studio->editor().flight();
    MainWindow again{dir.file("velto022"), [this](QWidget*, const QString& message) { reported << message; }};
    again.FormCreate();
    EXPECT_EQ(again.showTool<FilmStudio>("film")->editor().flight(), kept);
}

// Export film opens the studio; its Growth preset films the painting as it
// grows, at a typed size, the settings kept in the keyframe file the
// program reads to the same frames.
TEST_F(WindowFixture, TheFilmStudioFilmsTheGrowingPaintingAtATypedSizeAndRendersIt)
{
    for (int k = 0; k < 2; ++k) window.model().btnDrawClick("btnRandom");
    const std::string picture = window.model().btnSaveClick();
    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    auto* studio = window.findChild<FilmStudio*>("FilmStudio");
    ASSERT_NE(studio, nullptr);
    studio->findChild<QPushButton*>("studioGrowth")->click();
    ASSERT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
    const FlightEditor& editor = studio->editor();
    EXPECT_EQ(editor.flight().settings.framesPerPass, 8);
    ASSERT_EQ(editor.flight().keys.size(), 1u);
    // Two drawn passes of 8 frames, then a second held; the length follows the growth.
    auto* length = studio->findChild<QDoubleSpinBox*>("studioLength");
    EXPECT_FALSE(length->isEnabled());
    EXPECT_NEAR(length->value(), (2 * 8 + 30) / 30.0, 0.001);
    studio->findChild<QSpinBox*>("studioPerPass")->setValue(2);
    EXPECT_EQ(editor.flight().settings.framesPerPass, 2);
    EXPECT_EQ(studio->findChild<QSpinBox*>("studioFrame")->maximum(), 2 * 2 + 30 - 1);

    // A typed size is a custom one; the keys keep their view.
    auto* width = studio->findChild<QSpinBox*>("studioWidth");
    auto* height = studio->findChild<QSpinBox*>("studioHeight");
    width->setValue(400);
    height->setValue(300);
    EXPECT_EQ(studio->findChild<QComboBox*>("studioSize")->currentText(), "Custom size");
    EXPECT_EQ(editor.flight().keys[0].camera, velto::wholePicture(400, 300));
    EXPECT_EQ(studio->previewSize(), std::make_pair(320, 240));
    studio->findChild<QSpinBox*>("studioQuality")->setValue(30);
    EXPECT_EQ(editor.flight().settings.quality, 30);

    // The preview is the program's own frame.
    const std::string keysFile = dir.file("growth.json");
    studio->saveFlight(QString::fromStdString(keysFile));
    studio->setFrame(0);
    const QImage first = programFrame(picture, keysFile, 320, 240, 0, dir.file("frames"));
    EXPECT_TRUE(studio->preview() == first);

    // Undo takes back the five edits, the preset whole.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(studio));
    studio->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(studio));
    for (int k = 0; k < 5; ++k) QTest::keyClick(studio, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.flight().settings.framesPerPass, std::nullopt);
    for (int k = 0; k < 5; ++k) QTest::keyClick(studio, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor.flight().settings.framesPerPass, 2);

    const std::string film = dir.file("growth.mp4");
    studio->renderFilm(QString::fromStdString(film));
    ASSERT_TRUE(jobsDone(window));
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
    EXPECT_EQ(readFile(film).substr(4, 4), "ftyp");
}

// The estimate is read out with what it says, in words without "(s)".
TEST_F(WindowFixture, TheStudiosEstimateSaysWhatItIsInPlainWords)
{
    auto* studio = window.showTool<FilmStudio>("film");
    ASSERT_NE(studio, nullptr);
    auto* estimate = studio->findChild<QLabel*>("studioEstimate");
    ASSERT_NE(estimate, nullptr);
    EXPECT_FALSE(estimate->text().contains("(s)")) << estimate->text().toStdString();
    EXPECT_EQ(estimate->accessibleName(), "Estimate: " + estimate->text());
}
