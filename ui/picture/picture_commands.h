#pragma once

#include "ui/shell/picture_host.h"

#include <QCoreApplication>
#include <QString>

#include <string>

// The commands on the picture, each through the host: Save and Save As
// (and the message saying where the picture went), Export large, the
// picture's code copied, pasted and exported as a QR code, and the offer of
// the picture left unsaved at the last close.
class PictureCommands {
    Q_DECLARE_TR_FUNCTIONS(PictureCommands)
public:
    explicit PictureCommands(PictureHost host) : host_(std::move(host)) {}

    // Ctrl+S: the named picture again, or a new snapshot.
    void save();
    // The Save button: always a new timestamped snapshot.
    void saveSnapshot();
    void saveAs();
    void showSaved(const std::string& png);
    void exportLarge();

    void copyCode();
    // Opens a code as Open opens a file; text that is no code is one line.
    void openCode(const QString& text);
    void exportQr();
    void exportQrTo(const QString& path);

    // A bar over the picture offering the picture left unsaved, if any.
    void offerLastUnsaved();

private:
    PictureHost host_;
};
