/*
 * Puts error messages on screen in a critical box, which holds the caller until it is dismissed.
 */
#include "ui/error_report.h"

#include <QMessageBox>

QString withFullStop(const QString& message)
{
    if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
    return message;
}

void showErrorBox(QWidget* parent, const QString& message)
{
    QMessageBox::critical(parent, QStringLiteral("Velto022"), message);
}
