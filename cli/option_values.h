#pragma once

#include "cli/usage_error.h"
#include "params/palette.h"

#include <QCommandLineParser>

#include <cstdint>
#include <optional>
#include <string>

namespace velto::cli {

// Parses the arguments; --help prints the usage and returns false.
bool parseArguments(QCommandLineParser& parser, const QStringList& arguments);

// A whole number within [min, max] given as text; what names it in the
// usage error ("--scale", "N").
std::int64_t wholeNumber(const QString& text, const std::string& what, std::int64_t min, std::int64_t max);
// An option's whole number within [min, max], or its fallback when absent.
std::int64_t numberOption(const QCommandLineParser& parser, const QString& name, std::int64_t min, std::int64_t max,
                          std::int64_t fallback);

// --overwrite: without it an existing file stops the command before
// anything is written.
bool overwriteAsked(const QCommandLineParser& parser);

// -j N: threads to use, 0 (the default) for every core.
int threadsAsked(const QCommandLineParser& parser);

// --palette FILE: the palette read from the file, if asked.
std::optional<Palette> paletteAsked(const QCommandLineParser& parser);

// A path given on the command line (each byte read as one character), as
// the bytes the file system takes.
std::string pathArgument(const QString& argument);

}  // namespace velto::cli
