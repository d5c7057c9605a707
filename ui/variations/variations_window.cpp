/*
 * Offers previews of further passes on the picture, computed on a worker thread and shown on the
 * window's own. Picture changes, showing the window and its controls lead to makeGrid, which stops
 * a running job, renews a stale base and starts a thread; the result comes back through newest_ to
 * showGrid or showFailure. base_ and takenRevision_ together tell whether the grid still belongs
 * to the picture. The thread uses the model and cancel_ through this, so it must be joined before
 * another starts or the window goes.
 */
#include "ui/variations/variations_window.h"

#include "params/velto_error.h"
#include "ui/shell/window_placement.h"
#include "variations/take_candidate.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Slider drags change the panel many times a second; the grid waits for a pause.
constexpr int settleMs = 150;

QPixmap thumbnailPixmap(const velto::Candidate& candidate, int side)
{
    // Wraps the candidate's bytes without copying, so they must outlive this image. The row length
    // is given because QImage would otherwise expect rows padded to four bytes.
    const QImage image(candidate.thumbnail.data(), velto::thumbnailSize, velto::thumbnailSize, velto::thumbnailRowBytes,
                       QImage::Format_BGR888);
    return QPixmap::fromImage(image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

VariationsWindow::VariationsWindow(velto::MainWindowModel& model, Runner run, QWidget* parent)
    : ToolWindow(parent), model_(model), run_(std::move(run))
{
    setObjectName(QStringLiteral("VariationsWindow"));
    setWindowTitle(tr("Variations — Velto022"));
    buildControls();
    settle_.setSingleShot(true);
    settle_.setInterval(settleMs);
    connect(&settle_, &QTimer::timeout, this, [this] {
        // Checked again when the pause ends, since by then the picture may be back at the base or
        // stand as a taken tile left it.
        if (!baseIsCurrent() && !showsTakenTile()) makeGrid(0);
    });
    auto* close = new QShortcut(QKeySequence::Close, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

VariationsWindow::~VariationsWindow()
{
    // Destroying a std::thread that is still joinable would end the program.
    stopJob();
}

int VariationsWindow::tilePixels() const
{
    const int side = tilesWanted() == 9 ? 3 : 4;
    // Room for each tile's star and the spacing around it.
    const int width = tileArea_->width() / side - 16, height = tileArea_->height() / side - 44;
    // The tighter direction decides: an area of 640 by 600 with 3 a side gives 197 and 156, so
    // 156. At 300 by 300 with 4 a side the height leaves 31, raised to 32.
    return std::max(32, std::min(width, height));
}

void VariationsWindow::sizeTiles()
{
    const int pixels = tilePixels();
    for (int tile = 0; tile < tileCount(); ++tile) {
        // Found by the name showGrid gave it; the icon is scaled again from the kept thumbnail, so
        // resizing needs no new grid.
        auto* button = findChild<QToolButton*>(QStringLiteral("variationTile%1").arg(tile + 1));
        if (!button) continue;
        button->setIcon(thumbnailPixmap(grid_.tiles[static_cast<std::size_t>(tile)], pixels));
        button->setIconSize(QSize(pixels, pixels));
    }
}

void VariationsWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sizeTiles();
}

velto::VariationChoice VariationsWindow::choice() const
{
    velto::VariationChoice choice;
    for (std::size_t group = 0; group < locks_.size(); ++group) choice.locked[group] = locks_[group]->isChecked();
    choice.strength = static_cast<velto::VariationStrength>(strength_->currentIndex());
    return choice;
}

int VariationsWindow::tilesWanted() const
{
    const int side = gridSize_->currentIndex() == 0 ? 3 : 4;
    return side * side;
}

// False while there is no base. The panel is compared as well as the revision, and last, so its
// values are captured only when the rest agrees.
bool VariationsWindow::baseIsCurrent()
{
    const velto::PictureDocument& document = model_.document;
    return base_ && base_->revision == document.revision() && base_->style == document.styleIndex &&
           base_->panel == velto::captureParameters(model_.document.params);
}

bool VariationsWindow::showsTakenTile() const
{
    return takenRevision_ && *takenRevision_ == model_.document.revision();
}

bool VariationsWindow::showsCurrentGrid()
{
    // Compares the number asked for, not the number shown: a grid of 16 may hold fewer tiles when
    // some candidates are left out.
    return !settle_.isActive() && !making() && (baseIsCurrent() || showsTakenTile()) &&
           gridTilesAsked_ == tilesWanted();
}

void VariationsWindow::pictureChanged()
{
    // Starting a running timer restarts it, so the wait counts from the last change. A hidden
    // window does nothing here; showEvent catches up.
    if (isVisible() && !baseIsCurrent() && !showsTakenTile()) settle_.start();
}

void VariationsWindow::showEvent(QShowEvent* event)
{
    ToolWindow::showEvent(event);
    fitOnScreen(*this);
    // The empty case matters after hiding: a job stopped then leaves a current base but no tiles.
    if ((!baseIsCurrent() && !showsTakenTile()) || grid_.tiles.empty()) makeGrid(0);
}

void VariationsWindow::hideEvent(QHideEvent* event)
{
    stopJob();
    ToolWindow::hideEvent(event);
}

void VariationsWindow::stopJob()
{
    settle_.stop();
    if (!job_.joinable()) return;
    // Set before the join so the job can stop early. Posted results are dropped only after it,
    // because the thread may post until it ends.
    cancel_ = true;
    job_.join();
    newest_.dropAll();
}

void VariationsWindow::makeGrid(std::uint32_t firstIndex)
{
    stopJob();
    if (!model_.document.draw.canvas.exists()) return;
    // Candidates count from their base, so a new base starts again at 0 whatever index was asked
    // for.
    if (!baseIsCurrent()) {
        base_ = std::make_shared<const velto::VariationBase>(velto::captureVariationBase(model_.document));
        takenRevision_.reset();
        firstIndex = 0;
    }
    cancel_ = false;
    jobDone_ = false;
    more_->setEnabled(false);
    status_->setText(tr("Making variations…"));
    const NewestOnly::Round round = newest_.begin();
    // The lambda shares ownership of the base and reads the controls here, on the window's thread,
    // so the job touches no widget. Exceptions are turned into a posted message, since one leaving
    // the thread would end the program.
    job_ = std::thread([this, base = base_, choice = choice(), firstIndex, tiles = tilesWanted(), round] {
        try {
            auto grid = std::make_shared<velto::CandidateGrid>(
                velto::makeCandidateGrid(*base, choice, firstIndex, tiles, model_.document.workers, &cancel_));
            newest_.post(round, [this, grid, tiles] { showGrid(grid, tiles); });
        } catch (const std::exception& error) {
            const QString message = QString::fromStdString(error.what());
            newest_.post(round, [this, message] { showFailure(message); });
        }
        jobDone_ = true;
    });
}

void VariationsWindow::showGrid(std::shared_ptr<velto::CandidateGrid> grid, int tilesAsked)
{
    if (job_.joinable()) job_.join();
    grid_ = std::move(*grid);
    gridTilesAsked_ = tilesAsked;
    // takeAt hands over the layout item but not its widget, so both are deleted; the cell takes
    // its button and star with it.
    while (QLayoutItem* item = tiles_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const int side = tilesWanted() == 9 ? 3 : 4;
    const int pixels = tilePixels();
    for (int tile = 0; tile < tileCount(); ++tile) {
        auto* cell = new QWidget;
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("variationTile%1").arg(tile + 1));
        button->setAccessibleName(tr("Variation %1").arg(tile + 1));
        button->setToolTip(tr("Draw this variation on the picture"));
        button->setIcon(thumbnailPixmap(grid_.tiles[static_cast<std::size_t>(tile)], pixels));
        button->setIconSize(QSize(pixels, pixels));
        // The tile number indexes grid_, which holds because buttons and grid are replaced
        // together.
        connect(button, &QToolButton::clicked, this, [this, tile] { takeTile(tile); });
        auto* star = new QToolButton;
        star->setObjectName(QStringLiteral("variationStar%1").arg(tile + 1));
        star->setAccessibleName(tr("Save variation %1 to Favourites").arg(tile + 1));
        star->setToolTip(tr("Save to Favourites"));
        star->setCheckable(true);
        star->setText(QStringLiteral("☆"));
        connect(star, &QToolButton::toggled, this, [this, tile, star](bool on) {
            star->setText(on ? QStringLiteral("★") : QStringLiteral("☆"));
            if (on) starTile(tile);
        });
        column->addWidget(button);
        column->addWidget(star, 0, Qt::AlignHCenter);
        tiles_->addWidget(cell, tile / side, tile % side);
    }
    more_->setEnabled(true);
    status_->setText(grid_.tiles.empty() ? tr("No variation of this picture changes it") : QString());
}

void VariationsWindow::showFailure(const QString& message)
{
    if (job_.joinable()) job_.join();
    more_->setEnabled(true);
    status_->setText(message.toHtmlEscaped());
}

void VariationsWindow::takeTile(int tile)
{
    // Copied, so the handler does not depend on grid_ staying as it is.
    const velto::Candidate candidate = grid_.tiles[static_cast<std::size_t>(tile)];
    run_([this, candidate] {
        velto::PictureDocument& document = model_.document;
        if (showsTakenTile()) {
            // Another tile instead of the one just taken: the grid's own
            // picture comes back (as a base of the same content, which
            // offers the same candidates) and this tile is drawn on it.
            model_.undo();
            base_ = std::make_shared<const velto::VariationBase>(velto::captureVariationBase(document));
        }
        velto::takeCandidate(document, *base_, candidate);
        // Noted after the pass is drawn, so the refresh that follows the handler sees a taken tile
        // and keeps the grid.
        takenRevision_ = document.revision();
    });
}

void VariationsWindow::starTile(int tile)
{
    const velto::Candidate& candidate = grid_.tiles[static_cast<std::size_t>(tile)];
    bool saved = false;
    // Captures locals by reference, so the runner must finish the handler before it returns. It
    // reports errors itself, and saved stays false when the handler fails.
    run_([&] {
        std::string notice;
        const std::string png = model_.saveFavourite(*base_, candidate, notice);
        const QFileInfo file(QFile::decodeName(png.c_str()));
        const QString folder = file.absolutePath();
        status_->setText(
            notice.empty() ? tr("Saved %1 to <a href=\"favourites\">%2</a>")
                                 .arg(file.fileName().toHtmlEscaped(), QDir::toNativeSeparators(folder).toHtmlEscaped())
                           : QString::fromStdString(notice).toHtmlEscaped());
        saved = true;
    });
    if (!saved) {
        auto* star = findChild<QToolButton*>(QStringLiteral("variationStar%1").arg(tile + 1));
        // With its signals blocked the star's toggled handler does not run, so the text is reset
        // by hand.
        const QSignalBlocker blocker(star);
        star->setChecked(false);
        star->setText(QStringLiteral("☆"));
    }
}
