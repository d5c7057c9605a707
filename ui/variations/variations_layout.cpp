// The Variations window's controls: the locks, the strength, the grid's size, the tiles and their stars, More.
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

// The tiles' area is never smaller than this a side.
constexpr int minimumGridPixels = 300;

}  // namespace

// Fills the widget pointers the other methods use without a null check, so it must run before any
// of them. Each box gets its items and first selection before its signal is connected: a signal
// sent while building could reach makeGrid with more_ and status_ still null.
void VariationsWindow::buildControls()
{
    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(tr("Lock:")));
    for (int group = 0; group < velto::parameterGroupCount; ++group) {
        const auto name = velto::groupName(static_cast<velto::ParameterGroup>(group));
        // The length is passed along because the name need not end in a zero byte. It must not be
        // empty, as its first letter is changed next.
        QString caption = QString::fromLatin1(name.data(), static_cast<int>(name.size()));
        caption[0] = caption[0].toUpper();
        auto* lock = new QCheckBox(caption);
        lock->setObjectName(QStringLiteral("lock") + caption);
        lock->setToolTip(tr("Keep the panel's %1 values in every variation").arg(caption.toLower()));
        connect(lock, &QCheckBox::toggled, this, [this] { makeGrid(0); });
        controls->addWidget(lock);
        // Stored under the group's own number, the index choice() uses to read the lock back.
        locks_[static_cast<std::size_t>(group)] = lock;
    }
    controls->addSpacing(12);
    auto* strengthLabel = new QLabel(tr("&Strength:"));
    controls->addWidget(strengthLabel);
    strength_ = new QComboBox;
    strengthLabel->setBuddy(strength_);
    strength_->setObjectName(QStringLiteral("variationStrength"));
    strength_->addItems({tr("Slight"), tr("Medium"), tr("Wild")});
    // choice() casts the index straight back to the enum, so the captions must stay in the order
    // of its values.
    strength_->setCurrentIndex(static_cast<int>(velto::VariationStrength::Medium));
    strength_->setAccessibleName(tr("Strength"));
    strength_->setToolTip(tr("How far values stray: within 10 % or 30 % of a slider's range, or anywhere in it"));
    connect(strength_, &QComboBox::currentIndexChanged, this, [this] { makeGrid(0); });
    controls->addWidget(strength_);
    gridSize_ = new QComboBox;
    gridSize_->setObjectName(QStringLiteral("variationGridSize"));
    // tilesWanted() reads index 0 as 3 a side and any other as 4, so another size needs a change
    // there too.
    gridSize_->addItems({tr("3 × 3"), tr("4 × 4")});
    gridSize_->setAccessibleName(tr("Grid size"));
    connect(gridSize_, &QComboBox::currentIndexChanged, this, [this] { makeGrid(0); });
    controls->addWidget(gridSize_);
    controls->addStretch();
    more_ = new QPushButton(tr("More"));
    more_->setObjectName(QStringLiteral("variationMore"));
    more_->setToolTip(tr("The next variations"));
    // Goes on where the shown grid ended; makeGrid starts from 0 instead when the picture has
    // moved on.
    connect(more_, &QPushButton::clicked, this, [this] { makeGrid(grid_.nextIndex); });
    controls->addWidget(more_);

    tileArea_ = new QWidget;
    tileArea_->setMinimumSize(minimumGridPixels, minimumGridPixels);
    tileArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tiles_ = new QGridLayout(tileArea_);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("variationStatus"));
    status_->setWordWrap(true);
    // Rich text is needed for the Favourites link, so file names and messages must be escaped
    // before they are set.
    status_->setTextFormat(Qt::RichText);
    connect(status_, &QLabel::linkActivated, this, &VariationsWindow::favouritesRequested);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(tileArea_, 1);
    layout->addWidget(status_);
    resize(680, 640);
}
