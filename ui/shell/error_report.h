#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

// Shows an error's text, as it is to be read, to the user; tests put a
// recorder in its place.
using ErrorReporter = std::function<void(QWidget* parent, const QString& message)>;

// The text as shown: a full stop is added when the last character sorts
// after the full stop, as letters and digits do.
QString withFullStop(const QString& message);

// An error's text made fit for a message box: NUL bytes show as \0 and a
// quoted value longer than about 200 characters is cut short with "…", since
// laying out megabytes of text would freeze the window. Then withFullStop.
QString messageForBox(const std::string& message);

// The default reporter: a message box.
void showErrorBox(QWidget* parent, const QString& message);
