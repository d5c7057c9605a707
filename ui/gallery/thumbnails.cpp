#include "ui/gallery/thumbnails.h"

#include "params/atomic_file.h"
#include "ui/model/state_folder.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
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

// Written whole and linked into place, over the entry itself (a link
// planted at the name is replaced, never followed), readable by the user
// alone; into a cache folder only when it is the user's own, which nobody
// else can write; with the standard's texts and none of the picture's own.
void keep(const QImage& picture, const QString& at, const QString& path)
{
    QImage image =
        QImage(picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine(), picture.format()).copy();
    const QString folder = QFileInfo(at).absolutePath();
    if (!velto::privateFolderProblem(QFileInfo(folder).absolutePath().toStdString()).empty() ||
        !velto::privateFolderProblem(folder.toStdString()).empty())
        return;
    image.setText(QStringLiteral("Thumb::URI"), uriOf(path));
    image.setText(QStringLiteral("Thumb::MTime"), modifiedOf(path));
    image.setText(QStringLiteral("Software"), QStringLiteral("Velto022"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return;
    const std::string target = at.toStdString();
    if (velto::writeFileWhole(target, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                              velto::Placement::ReplaceEntry) == 0)
        ::chmod(target.c_str(), 0600);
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
