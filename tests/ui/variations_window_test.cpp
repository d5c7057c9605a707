// The Variations window: its grid, its tiles drawn as steps, its favourites.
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

// Drives the Variations window by key presses and clicks sent through the main window, then checks
// the document, its history and the files on disk. The grid arrives some time after the window
// opens, so each test waits for showsCurrentGrid() before it touches a tile. The first test is one
// chain in which order matters: take a tile, star another, take that one, undo, then draw
// something new, with each check relying on the state left before. The second looks at sizes and
// placement only.
TEST_F(WindowFixture, VariationsOfferAGridWhoseTileIsDrawnAsAStepAndStarredIntoFavourites)
{
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    auto* variations = window.findChild<VariationsWindow*>("VariationsWindow");
    ASSERT_NE(variations, nullptr);
    ASSERT_TRUE(variations->isVisible());
    // Nine tiles, less one where none of a tile's tries changed the picture.
    const auto waitForGrid = [&] {
        // ASSERT_GE cannot be used in here, since it returns void and this lambda returns a count;
        // callers assert on the count instead. The wait keeps the event loop turning for up to two
        // minutes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return variations->showsCurrentGrid(); }, 120000));
        EXPECT_LE(variations->tileCount(), 9);
        return variations->tileCount();
    };
    // Three is the least the test can work with, as it reads tiles[2] and clicks variationTile3
    // below.
    ASSERT_GE(waitForGrid(), 3);
    velto::PictureDocument& document = window.model().document;
    // A copy of all 700 rows, since the canvas itself is drawn over before the undo is compared
    // with it.
    const std::vector<std::uint8_t> before(document.draw.canvas.data(),
                                           document.draw.canvas.data() + velto::Canvas::rowBytes * 700);
    const std::uint32_t state = generatorState();
    const std::size_t steps = document.history.depth();
    // Tiles count from 0 and the buttons' names from 1, so tiles[1] belongs to variationTile2.
    // Taken by value, to outlast any change of the grid.
    const velto::Candidate second = variations->grid().tiles[1];

    QTest::mouseClick(variations->findChild<QToolButton*>("variationTile2"), Qt::LeftButton);
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
    EXPECT_EQ(document.history.depth(), steps + 1);
    // Taking a tile must use up no random numbers, or the pictures drawn afterwards would depend
    // on which tiles were tried.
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
    // Fatal when it fails, because front() is called on this list further down.
    ASSERT_EQ(favourites.entryList({"*.png"}).size(), 1);
    EXPECT_EQ(favourites.entryList({"*.png.json"}).size(), 1);
    EXPECT_TRUE(variations->findChild<QLabel*>("variationStatus")->text().contains(favourites.absolutePath()));
    EXPECT_EQ(document.history.depth(), steps + 1) << "starring drew on the picture";
    {
        // A separate document with its settings in memory reads the favourite back, so the
        // window's own picture and history stay as they are for the steps that follow.
        velto::NoScreen screen;
        velto::PictureDocument starred(std::make_unique<velto::SettingsInMemory>(), screen, 2);
        starred.start(1);
        starred.open((favourites.absolutePath() + "/" + favourites.entryList({"*.png"}).front()).toStdString());
        EXPECT_EQ(velto::thumbnailOf(starred.draw.canvas), third.thumbnail) << "the star saved another candidate";
    }

    // Another tile draws instead of the one taken.
    QTest::mouseClick(variations->findChild<QToolButton*>("variationTile3"), Qt::LeftButton);
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
    // Still one step above the start, not two: the second tile takes the place of the first in the
    // history.
    EXPECT_EQ(document.history.depth(), steps + 1);
    EXPECT_EQ(velto::thumbnailOf(document.draw.canvas), third.thumbnail);
    EXPECT_EQ(variations->grid().tiles[2].thumbnail, third.thumbnail);

    // Undo works from the Variations window too; the picture changed by
    // something else, the grid follows it.
    QTest::keyClick(variations, Qt::Key_Z, Qt::ControlModifier);
    // One undo is enough to get back to the picture from before both tiles, as they share a single
    // step.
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
    // A screen 768 high less 60 kept free leaves 708 pixels; both the preferred and the actual
    // height must stay within that.
    EXPECT_LE(variations->sizeHint().height(), 768 - 60);
    EXPECT_LE(variations->size().height(), 768 - 60);
    const QRect screen = variations->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(variations->frameGeometry().topLeft())) << "off the screen";
    // 8 is 4 + 4 for the sides and 36 is 32 + 4 for the title bar and bottom edge, the frame
    // assumed here. A hint of 500 x 400 would need a screen of 508 x 436 before the whole window
    // is expected inside it.
    const QSize smallest = variations->minimumSizeHint() + QSize(8, 36);  // with a frame
    if (screen.width() >= smallest.width() && screen.height() >= smallest.height()) {
        EXPECT_TRUE(screen.contains(variations->frameGeometry())) << "beyond the screen";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return variations->showsCurrentGrid(); }, 120000));
    auto* tile = variations->findChild<QToolButton*>("variationTile1");
    ASSERT_NE(tile, nullptr);
    const int before = tile->iconSize().width();
    // The icon may shrink only after the resize returns, hence the wait for a smaller width rather
    // than a direct comparison.
    variations->resize(variations->width() - 120, variations->height() - 120);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->iconSize().width() < before; }, 60000));
}
