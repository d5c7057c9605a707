#pragma once

#include <QWidget>

// Gives every control of the form a name and a description for screen
// readers (the form's object names mean nothing to a listener); nothing
// visible changes. The caption "fixed" becomes the fix-origin box's buddy:
// clicking it ticks the box.
void nameControls(QWidget* form);
