#pragma once

#include "cli/usage_error.h"

#include <QCommandLineParser>

#include <cstdint>
#include <string>

namespace velto::cli {

// Parses the arguments; --help prints the usage and returns false.
bool parseArguments(QCommandLineParser& parser, const QStringList& arguments);

// An option's whole number within [min, max], or its fallback when absent.
std::int64_t numberOption(const QCommandLineParser& parser, const QString& name, std::int64_t min, std::int64_t max,
                          std::int64_t fallback);

// --overwrite, the same for every subcommand that writes files: without it
// an existing file stops the command before anything is written.
QCommandLineOption overwriteOption();
bool overwriteAsked(const QCommandLineParser& parser);

// -j N, the same for every subcommand that renders: threads to use, 0
// (the default) for every core.
QCommandLineOption threadsOption();
int threadsAsked(const QCommandLineParser& parser);

// --job JOB.json: the job written to a file for run-slice and assemble (on
// a farm, or by hand), instead of made.
QCommandLineOption jobFileOption();

// A path given on the command line (each byte read as one character), as
// the bytes the file system takes.
std::string pathArgument(const QString& argument);

}  // namespace velto::cli
