#pragma once

#include <QStringList>

namespace velto::cli {

// Each takes its own arguments (the program name first, the subcommand's
// name left out) and returns the exit status; bad usage throws UsageError.
int renderCommand(const QStringList& arguments);
int randomCommand(const QStringList& arguments);
int variationsCommand(const QStringList& arguments);
int filmCommand(const QStringList& arguments);
int joinCommand(const QStringList& arguments);
int farmCommand(const QStringList& arguments);
int runSliceCommand(const QStringList& arguments);
int assembleCommand(const QStringList& arguments);
int codeCommand(const QStringList& arguments);

}  // namespace velto::cli
