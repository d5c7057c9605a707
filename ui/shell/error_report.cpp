/*
 * Turns raw error text into text a message box can show, escaping and shortening it before the
 * closing full stop goes on.
 */
#include "ui/shell/error_report.h"

#include <QMessageBox>

QString withFullStop(const QString& message)
{
    // '9' and 'z' sort after '.', while '!' and ')' sort before it, so only the first two gain a
    // stop.
    if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
    return message;
}

QString messageForBox(const std::string& message)
{
    std::string visible;
    for (const char c : message) {
        if (c == '\0')
            visible += "\\0";
        else
            visible += c;
    }
    QString text = QString::fromStdString(visible);
    constexpr qsizetype longestValue = 200;
    const QString valueEnd = QStringLiteral("' is not a valid integer value");
    if (text.startsWith('\'') && text.endsWith(valueEnd)) {
        // A value of 250 digits makes a text of 281 characters, and 281 - 1 - 30 gives back 250;
        // the cut then keeps the opening quote, 200 digits and the ending.
        const qsizetype valueLength = text.size() - 1 - valueEnd.size();
        if (valueLength > longestValue) text = text.left(1 + longestValue) + QStringLiteral("…") + valueEnd;
    }
    return withFullStop(text);
}

void showErrorBox(QWidget* parent, const QString& message)
{
    QMessageBox::critical(parent, QStringLiteral("Velto022"), message);
}
