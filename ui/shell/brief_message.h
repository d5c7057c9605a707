#pragma once

#include <QString>

class QLabel;
class QWidget;

// A message over the foot of a widget (the picture) for a few seconds, as
// canvas programs show one, without a box to dismiss; a link in it opens
// the folder it names.
class BriefMessage {
public:
    explicit BriefMessage(QWidget* over) : over_(over) {}
    // name is what a screen reader announces; html the text, its links folders.
    void show(const QString& name, const QString& html, const QString& toolTip);

private:
    QWidget* over_;
    QLabel* label_ = nullptr;
};
