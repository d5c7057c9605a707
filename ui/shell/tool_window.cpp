/*
 * Closes a tool window on Escape and reports its place whenever it is hidden.
 */
#include "ui/shell/tool_window.h"

#include <QAction>

ToolWindow::ToolWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    auto* close = new QAction(tr("Close"), this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
}

void ToolWindow::hideEvent(QHideEvent* event)
{
    // The frame's corner suits move() and the inner size suits resize(), which restore the place
    // later.
    if (keepPlace_) keepPlace_(QRect(frameGeometry().topLeft(), size()));
    QWidget::hideEvent(event);
}
