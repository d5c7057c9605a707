#pragma once

#include <QWidget>

// What every tool window is: a window of its own beside the main window,
// closed by Escape, and told that the picture, its style or the panel
// changed through pictureChanged() alone.
class ToolWindow : public QWidget {
    Q_OBJECT
public:
    explicit ToolWindow(QWidget* parent);

    // The picture's state changed: show it again. Called for each open
    // tool window whenever the main window shows the model again.
    virtual void pictureChanged() {}
};
