/*
 * Checks how a thumbnail is stored in a cache folder on disk. Each test starts with a saved
 * picture and an existing but empty folder for its thumbnail, sets that folder's permissions, then
 * asks for the thumbnail. An image must come back in either case; what differs is whether a file
 * is left in the folder.
 */
#include "ui/gallery/thumbnails.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

QString picture(const TempDir& dir)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = QString::fromStdString(dir.file("picture.png"));
    EXPECT_TRUE(image.save(path));
    return path;
}

// A picture, the cache beside it and the folder its thumbnail goes in.
struct ThumbnailCache : ::testing::Test {
    TempDir dir;
    const QString path = picture(dir);
    const Thumbnails thumbnails{QString::fromStdString(dir.file("cache"))};
    // Members are initialised in the order declared, and this path needs both the picture and the
    // cache above it.
    const fs::path kept = thumbnails.thumbnailPath(path).toStdString();
    ThumbnailCache() { fs::create_directories(kept.parent_path()); }
};

}  // namespace

TEST_F(ThumbnailCache, ALinkPlantedAtTheCacheNameIsReplacedNeverWrittenThrough)
{
    fs::permissions(dir.file("cache/thumbnails"), fs::perms::owner_all);
    // Only the owner may write here, so the folder is accepted and the store really happens.
    fs::permissions(kept.parent_path(), fs::perms::owner_all);
    writeFile(dir.file("victim.txt"), "the victim's text");
    fs::create_symlink(dir.file("victim.txt"), kept);

    EXPECT_FALSE(thumbnails.thumbnail(path).isNull());
    EXPECT_EQ(readFile(dir.file("victim.txt")), "the victim's text");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(kept)));
    EXPECT_EQ(QImage(QString::fromStdString(kept.string())).text("Thumb::URI").isEmpty(), false);
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ThumbnailCache, ACacheFolderOthersCanWriteIsNotWrittenInto)
{
    fs::permissions(kept.parent_path(), fs::perms::all);
    EXPECT_FALSE(thumbnails.thumbnail(path).isNull());
    // The folder stays empty, without even a temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(kept.parent_path()), {}), 0);
}
