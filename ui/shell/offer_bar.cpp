/*
 * Builds a dark bar as a child of the picture widget, holding one line of text and a button for
 * each choice. The returned bar deletes itself after a click, so callers must not keep the pointer
 * beyond that.
 */
#include "ui/shell/offer_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QFrame* showOfferBar(QWidget* picture, const QString& objectName, const QString& accessibleName, const QString& text,
                     const std::vector<OfferChoice>& choices, int top)
{
    auto* bar = new QFrame(picture);
    bar->setObjectName(objectName);
    bar->setAccessibleName(accessibleName);
    bar->setStyleSheet(QStringLiteral("QFrame#%1 { background: rgba(0, 0, 0, 200); border-radius: 4px; }"
                                      "QLabel { color: white; }")
                           .arg(objectName));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 4, 4);
    row->addWidget(new QLabel(text, bar));
    for (const OfferChoice& choice : choices) {
        auto* button = new QPushButton(choice.text, bar);
        button->setObjectName(choice.objectName);
        button->setAccessibleDescription(choice.description);
        row->addWidget(button);
        // Deletion waits for the event loop, so the bar and button outlive act(), which is the
        // lambda's own copy.
        QObject::connect(button, &QPushButton::clicked, bar, [bar, act = choice.act] {
            bar->deleteLater();
            act();
        });
    }
    bar->adjustSize();
    // A negative top counts up from the bottom: height 700, bar 40 and top -48 give y 612.
    bar->move((picture->width() - bar->width()) / 2, top < 0 ? picture->height() - bar->height() + top : top);
    bar->show();
    bar->raise();
    return bar;
}
