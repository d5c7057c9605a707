#pragma once

#include <QRect>
#include <QString>

#include <map>
#include <string>

// Where the user last put each tool window, kept in the state folder's
// "window-places" (one line a window: id, x, y, width, height), so that a
// tool window comes back there; nothing is kept without a state folder.
class ToolPlaces {
public:
    explicit ToolPlaces(const std::string& stateFolder);

    // The tool window's last place, or an empty rectangle when none is kept.
    QRect place(const QString& id) const;
    // Keeps where it is now (its frame's top-left corner and its size).
    void keep(const QString& id, const QRect& place);

private:
    std::string file_;
    std::map<QString, QRect> places_;
};
