/*
 * Puts a short message in a label over the foot of a widget; the label is made on the first call
 * and reused by later ones, each of which replaces the text and then measures and places it
 * afresh.
 */
#include "ui/shell/brief_message.h"

#include <QDesktopServices>
#include <QLabel>
#include <QTimer>
#include <QUrl>

void BriefMessage::show(const QString& name, const QString& html, const QString& toolTip)
{
    if (!label_) {
        label_ = new QLabel(over_);
        label_->setObjectName("savedMessage");
        label_->setStyleSheet("background: rgba(0, 0, 0, 190); color: white; padding: 6px; border-radius: 4px;");
        label_->setCursor(Qt::PointingHandCursor);
        label_->setTextInteractionFlags(Qt::NoTextInteraction);
        // The link holds a plain folder path, not a URL, so fromLocalFile has to turn it into one.
        QObject::connect(label_, &QLabel::linkActivated, label_,
                         [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
    }
    label_->setAccessibleName(name);
    label_->setText(html);
    label_->setToolTip(toolTip);
    label_->setWordWrap(html.size() > 120);
    label_->setMaximumWidth(over_->width() - 40);
    label_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The size must be settled before the move, which centres by it: a 200 × 30 label over a 700 ×
    // 700 widget lands at (250, 658).
    label_->adjustSize();
    label_->move((over_->width() - label_->width()) / 2, over_->height() - label_->height() - 12);
    label_->show();
    label_->raise();
    QTimer::singleShot(4000, label_, &QLabel::hide);
}
