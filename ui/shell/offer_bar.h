#pragma once

#include <QFrame>
#include <QString>

#include <functional>
#include <vector>

// A choice offered at start in a bar over the picture (the last unsaved
// picture, jobs left unfinished): a line of text and its buttons, each of
// which closes the bar and then does what it says.
struct OfferChoice {
    QString objectName, text, description;
    std::function<void()> act;
};
QFrame* showOfferBar(QWidget* picture, const QString& objectName, const QString& accessibleName, const QString& text,
                     const std::vector<OfferChoice>& choices, int top);
