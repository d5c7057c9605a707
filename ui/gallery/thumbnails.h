#pragma once

#include <QImage>
#include <QString>

// Thumbnails as the freedesktop Thumbnail Managing Standard keeps them, so
// that file managers and the gallery share them: in
// <cache home>/thumbnails/normal/<MD5 of the file's URI>.png, 128 pixels at
// most a side, with Thumb::URI and Thumb::MTime; a picture that cannot be
// read gets an entry in thumbnails/fail/velto022/ instead, and is not tried
// again while its time of change stays.
class Thumbnails {
public:
    explicit Thumbnails(QString cacheHome);

    // The picture's thumbnail, from the cache when it is the file's as it is
    // now, else made and kept there; a null image when it cannot be read (a
    // FIFO, a picture too large to decode, not a picture). Safe to call on
    // several threads at once.
    QImage thumbnail(const QString& path) const;

    // Where the picture's thumbnail, or its failure entry, is kept.
    QString thumbnailPath(const QString& path) const;
    QString failurePath(const QString& path) const;

private:
    QString cacheHome_;
};
