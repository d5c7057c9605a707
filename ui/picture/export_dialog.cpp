/*
 * Lets the user choose a render scale directly or through a print size, and keeps the two in step.
 * A new size or resolution sets the scale through pickScaleForPrint(); a new scale sets the size
 * through showPrintSize(). settingPrint_ and a signal blocker stop each from setting off the
 * other. The sums rest on a picture 700 pixels a side at scale 1.
 */
#include "ui/picture/export_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace {

// Half a second or less still reads "about 1 s". From 90 seconds on it counts minutes, so 90 gives
// 1.5, rounded to "about 2 min"; 9000 gives "about 2.5 h".
QString duration(double seconds)
{
    if (seconds < 90) return QObject::tr("about %1 s").arg(std::max(1, qRound(seconds)));
    if (seconds < 5400) return QObject::tr("about %1 min").arg(qRound(seconds / 60));
    return QObject::tr("about %1 h").arg(seconds / 3600, 0, 'f', 1);
}

}  // namespace

ExportDialog::ExportDialog(QWidget* parent, double secondsAtScaleOne, double pngBytesAtScaleOne)
    : QDialog(parent), scale_(new QSpinBox(this)), printSize_(new QDoubleSpinBox(this)),
      printUnit_(new QComboBox(this)), dotsPerInch_(new QSpinBox(this)), antiAlias_(new QSpinBox(this)),
      estimate_(new QLabel(this)), seconds_(secondsAtScaleOne), bytes_(pngBytesAtScaleOne)
{
    setWindowTitle(tr("Export large picture"));
    scale_->setRange(2, 32);
    scale_->setValue(4);
    scale_->setSuffix(QStringLiteral("×"));
    printSize_->setRange(0.5, 1000);
    printSize_->setDecimals(1);
    printSize_->setAccessibleName(tr("Print size"));
    // The order matters: unitsPerInch() takes index 1 for inches.
    printUnit_->addItems({tr("cm"), tr("in")});
    printUnit_->setAccessibleName(tr("Print size unit"));
    dotsPerInch_->setRange(72, 2400);
    dotsPerInch_->setValue(300);
    dotsPerInch_->setSuffix(tr(" dpi"));
    dotsPerInch_->setAccessibleName(tr("Print resolution"));
    antiAlias_->setRange(1, 4);
    antiAlias_->setPrefix(tr("K = "));
    antiAlias_->setAccessibleName(tr("Anti-aliasing"));
    antiAlias_->setToolTip(tr("Each pixel the mean of K × K points: smoother fine rings, K × K times the work"));
    auto* print = new QHBoxLayout;
    print->addWidget(printSize_);
    print->addWidget(printUnit_);
    print->addWidget(new QLabel(tr("at"), this));
    print->addWidget(dotsPerInch_);
    auto* layout = new QFormLayout(this);
    layout->addRow(tr("Scale:"), scale_);
    layout->addRow(tr("Print:"), print);
    layout->addRow(tr("&Anti-aliasing:"), antiAlias_);
    layout->addRow(QString(), estimate_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Export"));
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(scale_, &QSpinBox::valueChanged, this, [this] {
        showPrintSize();
        estimate_->setText(estimate());
    });
    connect(antiAlias_, &QSpinBox::valueChanged, this, [this] { estimate_->setText(estimate()); });
    connect(printSize_, &QDoubleSpinBox::valueChanged, this, &ExportDialog::pickScaleForPrint);
    // Typed, the size gives way to the one the scale it picked prints at.
    connect(printSize_, &QDoubleSpinBox::editingFinished, this, &ExportDialog::showPrintSize);
    // A new unit keeps the scale and restates its size, while a new resolution keeps the size and
    // looks for a new scale.
    connect(printUnit_, &QComboBox::currentIndexChanged, this, &ExportDialog::showPrintSize);
    connect(dotsPerInch_, &QSpinBox::valueChanged, this, &ExportDialog::pickScaleForPrint);
    // The values were set before the signals were connected, so the first texts are filled in by
    // hand: 700 × 4 / 300 × 2.54 shows 23.7 cm.
    showPrintSize();
    estimate_->setText(estimate());
}

int ExportDialog::dotsPerInch() const
{
    return dotsPerInch_->value();
}

// The smallest scale whose pixels cover the print at its resolution.
void ExportDialog::pickScaleForPrint()
{
    if (settingPrint_) return;
    // 30 cm at 300 dpi needs 30 / 2.54 × 300 = 3543 pixels; divided by 700 that is 5.06, so scale
    // 6.
    const double pixels = printSize_->value() / unitsPerInch() * dotsPerInch_->value();
    // While this is set, the scale's valueChanged updates the estimate but showPrintSize() returns
    // at once, so the number being typed is not overwritten.
    settingPrint_ = true;
    // The tiny subtraction keeps rounding noise from pushing an exact fit, such as 8400 / 700 =
    // 12, up to 13.
    scale_->setValue(
        std::clamp(static_cast<int>(std::ceil(pixels / 700 - 1e-9)), scale_->minimum(), scale_->maximum()));
    settingPrint_ = false;
}

// The side of the print the scale gives at the resolution.
void ExportDialog::showPrintSize()
{
    if (settingPrint_) return;
    // Without the blocker the rounded size would pick a scale again: scale 7 at 300 dpi is 41.49
    // cm, shown as 41.5, which needs scale 8.
    const QSignalBlocker blocker(printSize_);
    printSize_->setSuffix(unitsPerInch() == 1 ? tr(" in") : tr(" cm"));
    printSize_->setValue(700.0 * scale() / dotsPerInch_->value() * unitsPerInch());
}

double ExportDialog::unitsPerInch() const
{
    return printUnit_->currentIndex() == 1 ? 1 : 2.54;
}

int ExportDialog::antiAlias() const
{
    return antiAlias_->value();
}

int ExportDialog::scale() const
{
    return scale_->value();
}

QString ExportDialog::estimate() const
{
    const int k = scale();
    // Larger renders of the same picture compress somewhat better.
    const double bytes = bytes_ * k * k * 0.7;
    // Time grows with the pixels and the points in each: scale 4 with K = 2 takes 4 × 4 × 2 × 2 =
    // 64 times as long. The file size leaves K out, as the pixel count stays the same.
    return tr("%1 × %1 pixels, %2, %3")
        .arg(700 * k)
        .arg(duration(seconds_ * k * k * antiAlias() * antiAlias()))
        .arg(QLocale().formattedDataSize(static_cast<qint64>(bytes)));
}
