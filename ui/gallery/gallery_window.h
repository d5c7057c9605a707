#pragma once

#include "ui/shell/newest_only.h"
#include "ui/shell/tool_window.h"

#include "library/picture_facts.h"
#include "ui/gallery/thumbnails.h"

#include <QFileSystemWatcher>
#include <QListWidget>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Every picture in the pictures folder, its Favourites and the folders the
// user adds, as thumbnails with the facts each file carries (style, passes,
// size, date, origin, favourite): sorted and filtered by them and by name,
// opened, shown in their folder, starred (moved into Favourites, or out),
// moved to the trash, dragged out. Facts and thumbnails are read on
// background threads, the list usable at once; it follows files that
// appear, change or vanish while it is open.
class GalleryWindow : public ToolWindow {
    Q_OBJECT
public:
    // The folder beside the pictures that holds the favourites.
    static QString favouritesFolderName() { return QStringLiteral("Favourites"); }
    struct Places {
        QString pictures;     // where Save writes; its Favourites folder is listed too
        QString cacheHome;    // $XDG_CACHE_HOME
        QString dataHome;     // $XDG_DATA_HOME, for the trash
        QString foldersFile;  // the folders the user added, one a line
    };
    using Opener = std::function<void(const QString& path)>;
    using Reporter = std::function<void(const QString& message)>;
    GalleryWindow(Places places, Opener open, Reporter report, QWidget* parent);
    ~GalleryWindow() override;

    // Shows the Favourites alone, or everything.
    void showFavourites(bool only);
    void addFolder(const QString& folder);

    // Whether every listed picture's facts and thumbnail are in.
    bool settled() const { return pending_ == 0 && !rescan_.isActive(); }
    QListWidget* list() const { return list_; }
    // The facts of the picture an item shows.
    const velto::PictureFacts& factsOf(const QListWidgetItem* item) const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Entry {
        velto::PictureFacts facts;
        QListWidgetItem* item = nullptr;
        bool loaded = false;
    };
    QStringList folders() const;
    void rescan();
    void load(const QString& path);
    void loaded(const QString& path, const velto::PictureFacts& facts, const QImage& thumbnail);
    void arrange();
    void updateButtons();
    QListWidgetItem* current() const;
    void openCurrent();
    void showCurrentInFolder();
    void starCurrent();
    void trashCurrent();
    void addFolderDialog();
    // Moves a picture with its .ini and .json into folder; returns its new path.
    QString movePicture(const QString& path, const QString& folder);

    Places places_;
    Opener open_;
    Reporter report_;
    Thumbnails thumbnails_;
    std::map<QString, Entry> entries_;
    QStringList extraFolders_;
    QListWidget* list_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QComboBox* show_ = nullptr;
    QComboBox* sort_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton *openButton_ = nullptr, *folder_ = nullptr, *star_ = nullptr, *trash_ = nullptr;
    QFileSystemWatcher watcher_;
    QTimer rescan_;
    QThreadPool pool_;
    int pending_ = 0;
    NewestOnly newest_{this};
};
