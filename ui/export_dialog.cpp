/*
 * Lets the user pick a scale and keeps a line of text under it that tells what the render will
 * cost. The costs are measured at scale 1 by the caller and grow with the square of the scale.
 */
#include "ui/export_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>

namespace {

// The unit changes at 90 s and 5400 s: 0.2 gives "about 1 s" rather than 0, 90 gives "about 2 min"
// and 5400 gives "about 1.5 h".
QString duration(double seconds)
{
    if (seconds < 90) return QObject::tr("about %1 s").arg(std::max(1, qRound(seconds)));
    if (seconds < 5400) return QObject::tr("about %1 min").arg(qRound(seconds / 60));
    return QObject::tr("about %1 h").arg(seconds / 3600, 0, 'f', 1);
}

}  // namespace

ExportDialog::ExportDialog(QWidget* parent, double secondsAtScaleOne, double pngBytesAtScaleOne)
    : QDialog(parent), scale_(new QSpinBox(this)), estimate_(new QLabel(this)),
      seconds_(secondsAtScaleOne), bytes_(pngBytesAtScaleOne)
{
    setWindowTitle(tr("Export large picture"));
    scale_->setRange(2, 32);
    scale_->setValue(4);
    scale_->setSuffix(QStringLiteral("×"));
    auto* layout = new QFormLayout(this);
    layout->addRow(tr("Scale:"), scale_);
    layout->addRow(QString(), estimate_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Export"));
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(scale_, &QSpinBox::valueChanged, this, [this] { estimate_->setText(estimate()); });
    // The signal was connected after setValue(4), so the label needs this first fill.
    estimate_->setText(estimate());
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
    return tr("%1 × %1 pixels, %2, %3")
        .arg(700 * k)
        .arg(duration(seconds_ * k * k))
        .arg(QLocale().formattedDataSize(static_cast<qint64>(bytes)));
}
