// The Palettes window: palettes kept, edited, imported, and the one Random draws from.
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

// One window goes through every step, and later steps lean on earlier ones: the palette "two"
// imported near the start is the one Random draws from and the one reordered at the end. Messages
// gather in reported, so a step that expects one checks for exactly one and then clears the list,
// or the next count would be off.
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

    // Two lines of red, green and blue. The palette takes its name from the file, without the
    // extension, and the second line becomes swatch 1: 40 is hex 28 and 250 is fa, hence #2828fa.
    writeFile(dir.file("two.map"), "250 40 40\n40 40 250\n");
    palettes->importPalette(QString::fromStdString(dir.file("two.map")));
    ASSERT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
    EXPECT_EQ(palettes->paletteList()->currentItem()->text(), "two");
    EXPECT_EQ(palettes->swatches()->item(1)->text(), "#2828fa");
    // The first 23 characters are the two header lines, 13 and 10 long with their newlines: the
    // .map was kept as a .gpl.
    EXPECT_EQ(readFile(dir.file("velto022.palettes/two.gpl")).substr(0, 23), "GIMP Palette\nName: two\n");

    // A picture of three flat colours gives those three.
    QImage three(30, 10, QImage::Format_RGB32);
    // Columns 0 to 9 are red, 10 to 19 green and 20 to 29 blue.
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 10; ++y)
            three.setPixel(x, y, x < 10 ? qRgb(255, 0, 0) : x < 20 ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
    // PNG is lossless, so the file holds exactly three colours. Up to 8 are asked for below, and
    // the palette must not be padded to reach that number.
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
    // Nothing has the FIFO open for writing, so a plain blocking open for reading would hang the
    // test here.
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
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // the signal is emitted by hand.
    active->setCurrentIndex(two);
    emit active->activated(two);
    ASSERT_TRUE(window.model().document.params.palette);
    for (int k = 0; k < 3; ++k) {
        QTest::mouseClick(widget<QPushButton>("btnRandom"), Qt::LeftButton);
        const int red = text("labelMaxRed").toInt(), blue = text("labelMaxBlue").toInt();
        EXPECT_LE(std::abs(text("labelMaxGreen").toInt() - 40), velto::paletteDeviation);
        // Red and blue are judged as a pair, since the two colours swap them: 240 and 50 pass as
        // the first colour, while 250 and 250 match neither. Green is 40 in both, so it is checked
        // alone.
        const bool nearRed = std::abs(red - 250) <= 24 && std::abs(blue - 40) <= 24;
        const bool nearBlue = std::abs(red - 40) <= 24 && std::abs(blue - 250) <= 24;
        EXPECT_TRUE(nearRed || nearBlue) << red << " " << blue;
    }
    EXPECT_NE(settings().find("style1colors=#fa2828 #2828fa"), std::string::npos) << settings();

    // Reordering the active palette's colours saves the file and keeps it active.
    palettes->paletteList()->setCurrentRow(
        palettes->paletteList()->row(palettes->paletteList()->findItems("two", Qt::MatchExactly).front()));
    // Moving the first colour one place later puts the second one in front.
    palettes->swatches()->setCurrentRow(0);
    palettes->findChild<QPushButton*>("colourLater")->click();
    EXPECT_EQ(palettes->swatches()->item(0)->text(), "#2828fa");
    // Each number is padded to three characters, so 40 is written with a leading space, and a tab
    // parts the numbers from the colour's name.
    EXPECT_NE(readFile(dir.file("velto022.palettes/two.gpl")).find(" 40  40 250\t#2828fa\n250  40  40"),
              std::string::npos);
    // The picture's own copy of the colours follows the edit without the palette being chosen
    // again.
    EXPECT_EQ(window.model().document.params.palette->colours.front(), (velto::Color{40, 40, 250}));
    EXPECT_EQ(active->currentText(), "two");

    // Another style's slot has none, and the choice follows the style.
    auto* styles = widget<QComboBox>("ComboBox1");
    styles->setCurrentIndex(3);
    // As with the palette choice, the signal is emitted by hand to act as a user's pick.
    emit styles->activated(3);
    EXPECT_FALSE(window.model().document.params.palette);
    EXPECT_EQ(active->currentIndex(), 0);
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
}
