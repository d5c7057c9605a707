#include "ui/thumbnails.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QUrl>

namespace {

constexpr int normalSide = 128;
// Pictures of more pixels than this are not decoded for a thumbnail.
constexpr qint64 maxPixels = qint64{40} << 20;

QString uriOf(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

QString keyOf(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(uriOf(path).toUtf8(), QCryptographicHash::Md5).toHex()) +
           ".png";
}

QString modifiedOf(const QString& path)
{
    return QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch());
}

// Whether a kept thumbnail or failure entry is the file's as it is now.
bool isCurrent(const QString& kept, const QString& path)
{
    if (!QFileInfo(kept).isFile()) return false;
    // Read whole: a thumbnail is small, and its texts may follow its header.
    const QImage image(kept);
    return image.text(QStringLiteral("Thumb::URI")) == uriOf(path) &&
           image.text(QStringLiteral("Thumb::MTime")) == modifiedOf(path);
}

// Written whole under a temporary name and renamed, readable by the user
// alone; with the standard's texts and none of the picture's own.
void keep(const QImage& picture, const QString& at, const QString& path)
{
    QImage image =
        QImage(picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine(), picture.format()).copy();
    QDir().mkpath(QFileInfo(at).absolutePath());
    QFile::setPermissions(QFileInfo(at).absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    image.setText(QStringLiteral("Thumb::URI"), uriOf(path));
    image.setText(QStringLiteral("Thumb::MTime"), modifiedOf(path));
    image.setText(QStringLiteral("Software"), QStringLiteral("Velto022"));
    QSaveFile file(at);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (image.save(&file, "PNG")) file.commit();
}

QImage decoded(const QString& path)
{
    // A FIFO or a device would be waited on, not read.
    if (!QFileInfo(path).isFile()) return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || qint64{size.width()} * size.height() > maxPixels) return {};
    if (size.width() > normalSide || size.height() > normalSide)
        reader.setScaledSize(size.scaled(normalSide, normalSide, Qt::KeepAspectRatio));
    return reader.read();
}

}  // namespace

Thumbnails::Thumbnails(QString cacheHome) : cacheHome_(std::move(cacheHome)) {}

QString Thumbnails::thumbnailPath(const QString& path) const
{
    return cacheHome_ + "/thumbnails/normal/" + keyOf(path);
}

QString Thumbnails::failurePath(const QString& path) const
{
    return cacheHome_ + "/thumbnails/fail/velto022/" + keyOf(path);
}

QImage Thumbnails::thumbnail(const QString& path) const
{
    const QString kept = thumbnailPath(path);
    if (isCurrent(kept, path)) return QImage(kept);
    if (isCurrent(failurePath(path), path)) return {};
    const QImage image = decoded(path);
    if (image.isNull()) {
        if (QFileInfo(path).isFile()) {
            QImage mark(1, 1, QImage::Format_ARGB32);
            mark.fill(Qt::transparent);
            keep(mark, failurePath(path), path);
        }
        return {};
    }
    keep(image, kept, path);
    return image;
}
