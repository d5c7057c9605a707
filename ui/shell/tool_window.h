#pragma once

#include <QRect>
#include <QWidget>

#include <functional>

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

    // Told where the window was (its frame's top-left corner and its size)
    // each time it is hidden, so that it comes back there.
    void keepPlaceWith(std::function<void(const QRect&)> keep) { keepPlace_ = std::move(keep); }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    std::function<void(const QRect&)> keepPlace_;
};
