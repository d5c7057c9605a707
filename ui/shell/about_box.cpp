// About Velto022: MainWindow::showAbout.
#include "ui/shell/main_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

void MainWindow::showAbout()
{
    const auto place = [](const std::string& path) {
        // Escaped last, because the box shows rich text: a folder named "a&b" must reach it as
        // "a&amp;b".
        return QDir::toNativeSeparators(QFileInfo(QFile::decodeName(path.c_str())).absoluteFilePath()).toHtmlEscaped();
    };
    // One arg call fills all three places in a single pass, so a "%2" inside a path is not itself
    // replaced.
    QMessageBox::about(
        this, tr("About Velto022"),
        tr("<h3>Velto022 %1</h3>"
           "<p>Makes abstract pictures from a ring field.</p>"
           "<p>Settings: %2<br>Pictures: %3</p>"
           "<p>© 2026 The Velto022 developers. All rights reserved.</p>")
            .arg(QCoreApplication::applicationVersion(), place(model_.settingsPath()), place(model_.picturesFolder())));
}
