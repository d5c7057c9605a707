/*
 * Asks for one of three kinds of film and turns the answer into its frames. The radio buttons
 * choose the kind, showMode() enables the numbers that kind uses, and plan() reads the same
 * buttons to choose the function that lays out the frames. plan() takes its frame size from
 * shape(), so a caller that asks for both gets cameras made for the size it renders. The widgets
 * are read at the time of each call and hold the answers after the dialog has closed.
 */
#include "ui/film_dialog.h"

#include "film/keyframes.h"
#include "ui/frame_sizes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

FilmDialog::FilmDialog(QWidget* parent, std::optional<std::pair<double, double>> point)
    : QDialog(parent), point_(point), growth_(new QRadioButton(tr("The picture being &painted"), this)),
      intoPoint_(new QRadioButton(tr("A flight into the point last &right-clicked"), this)),
      throughKeys_(new QRadioButton(tr("A flight through &keyframes:"), this)), keysFile_(new QLineEdit(this)),
      size_(new QComboBox(this)), fps_(new QSpinBox(this)), seconds_(new QDoubleSpinBox(this)),
      depth_(new QDoubleSpinBox(this)), perPass_(new QSpinBox(this)), antiAlias_(new QSpinBox(this))
{
    setWindowTitle(tr("Export film"));
    // The radio buttons share the dialog as their parent, which makes them exclusive: checking one
    // unchecks the others, here and in chooseKeyframes().
    growth_->setChecked(true);
    intoPoint_->setEnabled(point.has_value());
    if (!point) intoPoint_->setToolTip(tr("Right-click a point of the picture first"));
    keysFile_->setPlaceholderText(tr("keyframes.json"));
    keysFile_->setAccessibleName(tr("Keyframe file"));
    auto* browse = new QPushButton(tr("Browse…"), this);
    connect(browse, &QPushButton::clicked, this, &FilmDialog::chooseKeyframes);
    auto* keys = new QHBoxLayout;
    keys->addWidget(throughKeys_);
    keys->addWidget(keysFile_);
    keys->addWidget(browse);
    // Filled in the order of frameSizes, as shape() uses the box's index to look the size up
    // again.
    for (const FrameSize& size : frameSizes) size_->addItem(tr(size.caption));
    size_->setAccessibleName(tr("Frame size"));
    fps_->setRange(1, 240);
    fps_->setValue(30);
    fps_->setSuffix(tr(" frames/s"));
    seconds_->setRange(0.1, 3600);
    seconds_->setValue(10);
    seconds_->setSuffix(tr(" s"));
    depth_->setRange(1, 100000);
    depth_->setValue(50);
    depth_->setSuffix(QStringLiteral("×"));
    perPass_->setRange(1, 700);
    perPass_->setValue(8);
    antiAlias_->setRange(1, 4);
    antiAlias_->setPrefix(tr("K = "));
    antiAlias_->setAccessibleName(tr("Anti-aliasing"));
    antiAlias_->setToolTip(tr("Each pixel the mean of K × K points: fine rings shimmer less, K × K times the work"));
    auto* layout = new QFormLayout(this);
    layout->addRow(growth_);
    layout->addRow(intoPoint_);
    layout->addRow(keys);
    layout->addRow(tr("Frame size:"), size_);
    layout->addRow(tr("Frame rate:"), fps_);
    layout->addRow(tr("&Anti-aliasing:"), antiAlias_);
    layout->addRow(tr("Frames per pass:"), perPass_);
    layout->addRow(tr("Flight length:"), seconds_);
    layout->addRow(tr("Zoom into the point:"), depth_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Export…"));
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QRadioButton* mode : {growth_, intoPoint_, throughKeys_})
        connect(mode, &QRadioButton::toggled, this, &FilmDialog::showMode);
    // growth_ was checked before the connections were made, so the first state has to be set by a
    // direct call.
    showMode();
}

void FilmDialog::chooseKeyframes()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Keyframes"), QString(), tr("Keyframes (*.json);;All files (*)"));
    // A cancelled file dialog gives an empty path and leaves the file and the kind of film as they
    // were.
    if (path.isEmpty()) return;
    keysFile_->setText(path);
    // Picking a file also picks the flight through it; if that changes the kind, toggled runs
    // showMode().
    throughKeys_->setChecked(true);
}

void FilmDialog::showMode()
{
    // A switch calls this twice, for the button going off and for the one going on; each call
    // reads the buttons afresh, so the last one leaves the right state.
    perPass_->setEnabled(growth_->isChecked());
    seconds_->setEnabled(!growth_->isChecked());
    depth_->setEnabled(intoPoint_->isChecked());
}

velto::FrameShape FilmDialog::shape() const
{
    const FrameSize& size = frameSizes[size_->currentIndex()];
    return {size.width, size.height, antiAlias_->value()};
}

int FilmDialog::framesPerSecond() const
{
    return fps_->value();
}

std::vector<velto::FilmFrame> FilmDialog::plan(const std::vector<velto::PassRecord>& passes) const
{
    const velto::FrameShape frame = shape();
    // The flight length plays no part in this film, which is why showMode() disables it here.
    if (growth_->isChecked())
        return velto::growthFrames(passes, perPass_->value(), fps_->value(), frame.width, frame.height);
    // point_ is tested too because it is dereferenced below. The path and the frames must get the
    // same number of seconds, and of the passes a flight takes only their count.
    if (intoPoint_->isChecked() && point_)
        return velto::flightFrames(velto::CameraPath::zoomInto(point_->first, point_->second, depth_->value(),
                                                               frame.width, frame.height, seconds_->value()),
                                   passes.size(), fps_->value(), seconds_->value());
    // Reached when neither kind above applies. The file is read on each call, not when it is
    // chosen, so a file that holds no keyframes throws from here.
    const std::string file = QFile::encodeName(keysFile_->text()).toStdString();
    return velto::keyedFlightFrames(velto::readFlight(file), passes.size(), fps_->value(), seconds_->value(), 0, 1);
}
