// The Gallery: pictures with their facts and thumbnails, opened, starred, trashed.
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

namespace {

// A PNG that says it is 100,000 pixels a side: read, it would take 40 GB.
std::string bombPng()
{
    // A PNG chunk is the data's length, the type, the data and a CRC. The length counts the data
    // alone but the CRC covers the type as well, which is why body joins the two.
    const auto chunk = [](const std::string& type, const std::string& data) {
        std::string bytes;
        // PNG numbers are big-endian, so the top byte goes first: the 13 bytes of IHDR data give
        // 00 00 00 0D.
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((data.size() >> shift) & 0xFF);
        const std::string body = type + data;
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        bytes += body;
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((crc >> shift) & 0xFF);
        return bytes;
    };
    // 0x000186A0 is 100,000. The explicit length of 4 keeps the leading zero byte, at which a
    // plain C string would end.
    const std::string side("\x00\x01\x86\xa0", 4);
    // The five bytes after the sides say 8 bits a channel, RGB and no interlacing. No IDAT chunk
    // follows, so the file stays tiny whatever size it declares.
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", side + side + std::string("\x08\x02\x00\x00\x00", 5)) +
           chunk("IEND", "");
}

// Gives null if no item has exactly this name, so that a test can wait for one to appear or
// vanish. The item belongs to the list, so it is looked up again for each step and not kept.
QListWidgetItem* itemNamed(GalleryWindow* gallery, const QString& name)
{
    const QList<QListWidgetItem*> found = gallery->list()->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

}  // namespace

// One pass through the gallery in which the steps build on each other: the batch picture is
// filtered for, opened and starred, and the saved one is trashed last because copy.png is made
// from it.
TEST_F(WindowFixture, TheGalleryListsPicturesWithTheirFactsOpensThemAndFollowsTheFolder)
{
    TempDir xdg;
    // The thumbnail cache and the trash go to a second folder, apart from the pictures being
    // listed and from the user's own. Both are set before the gallery opens.
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(xdg.file("cache")));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(xdg.file("data")));
    QTest::mouseClick(widget<QPushButton>("btnRandom"), Qt::LeftButton);
    const QString saved = QString::fromStdString(window.model().btnSaveClick());
    velto::makeRandomPicture(velto::RandomBatchWork{3, 5, 2, 1, 1, {}}, 0, dir.file("velto022_3_5_1.png"), 2,
                             velto::Placement::NewName);
    writeFile(dir.file("bomb.png"), bombPng());
    // Opening a FIFO to read normally blocks until something opens it to write, and nothing here
    // does, so a gallery that simply opened it would hang.
    ASSERT_EQ(mkfifo(dir.file("fifo.png").c_str(), 0600), 0);

    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
    auto* gallery = window.findChild<GalleryWindow*>("GalleryWindow");
    ASSERT_NE(gallery, nullptr);
    EXPECT_LE(gallery->size().height(), 768 - 60);
    EXPECT_TRUE(unnamedControls(gallery).isEmpty()) << unnamedControls(gallery).join(", ").toStdString();
    // The FIFO and the bomb get placeholders; nothing waits on them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->settled(); }, 120000));
    // The saved picture, the batch's, the bomb and the FIFO; the sidecars beside the pictures are
    // not listed.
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
    // A thumbnail is out of date when this time, in whole seconds, differs from that of its
    // picture.
    EXPECT_EQ(kept.text("Thumb::MTime"), QString::number(QFileInfo(saved).lastModified().toSecsSinceEpoch()));
    // QImage::text gives an empty string for a key the image lacks.
    EXPECT_EQ(kept.text("velto022.record"), QString()) << "the picture's own texts went into its thumbnail";
    EXPECT_LE(std::max(kept.width(), kept.height()), 128);
    const QDateTime made = QFileInfo(thumbnail).lastModified();
    EXPECT_FALSE(thumbnails.thumbnail(saved).isNull());
    EXPECT_EQ(QFileInfo(thumbnail).lastModified(), made) << "the thumbnail was made again";
    // An unreadable picture leaves a failure entry instead of a thumbnail, which spares later
    // visits another attempt.
    EXPECT_TRUE(QFileInfo::exists(thumbnails.failurePath(QString::fromStdString(dir.file("bomb.png")))));

    // Dragged out, a thumbnail is its file.
    const QModelIndex dragged = gallery->list()->indexFromItem(itemNamed(gallery, QFileInfo(saved).fileName()));
    // mimeData returns a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<QMimeData> drag(gallery->list()->model()->mimeData({dragged}));
    ASSERT_TRUE(drag && drag->hasUrls());
    EXPECT_EQ(drag->urls(), QList<QUrl>{QUrl::fromLocalFile(saved)});

    // Sorted by name, filtered by name and by origin.
    gallery->findChild<QComboBox*>("gallerySort")->setCurrentIndex(2);
    EXPECT_EQ(gallery->list()->item(0)->text(), "bomb.png");
    gallery->findChild<QLineEdit*>("galleryFilter")->setText("velto022_3");
    // Filtering hides rows and does not remove them, so count() still includes them and isHidden()
    // has to be asked.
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
    // The saved picture is not listed although btnRandom drew it; only the one made by the batch
    // has this origin.
    EXPECT_EQ(visible(), QStringList{"velto022_3_5_1.png"});
    show->setCurrentIndex(0);

    // Opened as Open opens a file: a step that Undo takes back.
    gallery->list()->setCurrentItem(itemNamed(gallery, "velto022_3_5_1.png"));
    gallery->findChild<QPushButton*>("galleryOpen")->click();
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
    // The [*] is Qt's place for the mark of unsaved changes; windowTitle() returns it as it was
    // set, whether or not the mark is showing.
    EXPECT_EQ(window.windowTitle(), "velto022_3_5_1.png[*] — Velto022");
    EXPECT_EQ(window.model().document.styleIndex, 3);
    EXPECT_TRUE(window.model().document.canUndo());

    // Starred: moved into Favourites with its sidecars.
    gallery->list()->setCurrentItem(itemNamed(gallery, "velto022_3_5_1.png"));
    gallery->findChild<QPushButton*>("galleryStar")->click();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(dir.file("Favourites/velto022_3_5_1.png.json"))));
    // The name has to turn up again from inside Favourites, so the list covers that folder too.
    // Being settled is not enough by itself, since the item could still be missing then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->settled() && itemNamed(gallery, "velto022_3_5_1.png"); }, 60000));
    EXPECT_TRUE(gallery->factsOf(itemNamed(gallery, "velto022_3_5_1.png")).favourite);

    // A file that appears is listed, one that vanishes is not.
    std::filesystem::copy_file(saved.toStdString(), dir.file("copy.png"));
    // Changes made outside the gallery reach it through the event loop, which qWaitFor keeps
    // running until the item shows or a minute has passed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return itemNamed(gallery, "copy.png") != nullptr; }, 60000));
    std::filesystem::remove(dir.file("copy.png"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return itemNamed(gallery, "copy.png") == nullptr; }, 60000));

    // Moved to the freedesktop trash, sidecars too.
    gallery->list()->setCurrentItem(itemNamed(gallery, QFileInfo(saved).fileName()));
    gallery->findChild<QPushButton*>("galleryTrash")->click();
    EXPECT_TRUE(reported.isEmpty()) << reported.join("; ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(saved));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(xdg.file("data/Trash/files/")) + QFileInfo(saved).fileName()));
    // The trash keeps a .trashinfo entry for each file it takes. This one bears the sidecar's
    // name, so the sidecar was trashed as a file of its own.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(xdg.file("data/Trash/info/")) + QFileInfo(saved).fileName() +
                                  ".json.trashinfo"));
    // No wait here, unlike for a file removed from outside: the item must be gone once the click
    // returns.
    EXPECT_EQ(itemNamed(gallery, QFileInfo(saved).fileName()), nullptr);
    // Later tests in the same process would otherwise inherit paths into a folder that is removed
    // with xdg.
    qunsetenv("XDG_CACHE_HOME");
    qunsetenv("XDG_DATA_HOME");
}
