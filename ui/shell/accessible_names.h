#pragma once

#include <QWidget>

// Gives every control of the form a name and a description for screen
// readers (the form's object names mean nothing to a listener); nothing
// visible changes. The caption "fixed" becomes the fix-origin box's buddy:
// clicking it ticks the box. Combo boxes of every window are heard by
// their accessible name from then on, not by their current text.
void nameControls(QWidget* form);
